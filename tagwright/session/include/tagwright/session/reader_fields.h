// The reader page's field texts as the operator left them, before any check.
#pragma once

#include <string>

namespace tagwright::session {

struct ReaderFields {
    int bank = 1;                              // 1021: 0 Reserved, 1 EPC, 2 TID, 3 USER
    std::string address = "2";                 // 1022
    std::string length = "6";                  // 1023
    std::string write_data;                    // 1028
    std::string access_password = "00000000";  // 1042
    bool password_pre_process = false;         // 1069
    int select_bank = 1;                       // 1065
    std::string bit_address = "0";             // 1066
    std::string bit_length = "1";              // 1067
    std::string bit_data;                      // 1068
    bool select_pre_process = false;           // 1082 (1069 wins when both are ticked)
    std::string lock_mask = "000";             // 1047
    std::string lock_action = "000";           // 1049
    std::string kill_password = "00000000";    // 1041
    std::string recommission_bits = "0";       // 1044
};

}  // namespace tagwright::session
