#include <vector>

#include "gui/services.h"
#include "platform/system.h"
