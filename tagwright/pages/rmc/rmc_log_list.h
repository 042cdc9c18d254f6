// The RMC page's communication log list: the shared log list where it is
// built, else a stand-in with the same calls.
#pragma once

#if __has_include("rfid_list_box.h")
#include "rfid_list_box.h"
using CRmcLogList = CRFIDListBox;
#else
#include "rmc_log_stand_in.h"
using CRmcLogList = CRmcLogStandIn;
#endif
