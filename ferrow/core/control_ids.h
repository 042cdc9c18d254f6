// Control numbers of the terminal's dialog (template 102). Handlers, the
// worker threads' display writes and the tests address controls by them.
#pragma once

namespace ferrow {

enum ControlId : int {
    kIdComPort = 1000,         // drop-down list "COM Port"
    kIdOpenPort = 1001,        // "Open COM Port"
    kIdSendData = 1002,        // "Send Data"
    kIdExit = 1003,            // "E&xit"
    kIdRxData = 1005,          // receive edit
    kIdClearRxData = 1008,     // "Clear Rx Data"
    kIdTxData = 1009,          // transmit edit
    kIdClearTxData = 1010,     // "Clear Tx Data"
    kIdClosePort = 1011,       // "Close COM Port"
    kIdShowRxData = 1012,      // check box "Show Rx Data"
    kIdRxCounter = 1013,       // read-only edit "Rx Counter"
    kIdClearRxCounter = 1014,  // "Clear Rx Counter"
    kIdBaudrate = 1015,        // drop-down list "Baudrate"
    kIdLoadFile = 1016,        // "Load File"
    kIdFileSize = 1017,        // edit "File Size"
    kIdTxCounter = 1018,       // edit "Tx Counter"
    kIdSendFile = 1019,        // "Send File"
    kIdRxTime = 1020,          // edit "Rx Time"
    kIdTxTime = 1023,          // edit "Tx Time"
    kIdStopBit = 1024,         // drop-down list "Stop bit"
    kIdParity = 1025,          // drop-down list "Parity value"
};

}  // namespace ferrow
