// Control numbers of the reader page (dialog 104).
#pragma once

namespace tagwright::reader {

// Reader information.
inline constexpr int kIdReaderInfoGroup = 1006;
inline constexpr int kIdComPortLabel = 1007;
inline constexpr int kIdFirmwareLabel = 1008;
inline constexpr int kIdReaderIdLabel = 1009;
inline constexpr int kIdComPortText = 1011;
inline constexpr int kIdFirmwareVersion = 1078;
inline constexpr int kIdReaderId = 1079;

// Basic commands.
inline constexpr int kIdBasicGroup = 1036;
inline constexpr int kIdIntervalLabel = 1035;
inline constexpr int kIdInterval = 1010;
inline constexpr int kIdRepeatLabel = 1071;
inline constexpr int kIdEpc = 1014;
inline constexpr int kIdEpcResult = 1015;
inline constexpr int kIdEpcRepeat = 1016;
inline constexpr int kIdTid = 1037;
inline constexpr int kIdTidResult = 1038;
inline constexpr int kIdTidRepeat = 1050;
inline constexpr int kIdMulti = 1056;
inline constexpr int kIdMultiRepeat = 1060;

// Select.
inline constexpr int kIdSelectGroup = 1053;
inline constexpr int kIdSelectBank = 1065;
inline constexpr int kIdBitAddress = 1066;
inline constexpr int kIdBitLength = 1067;
inline constexpr int kIdBitData = 1068;
inline constexpr int kIdSelect = 1057;
inline constexpr int kIdSelectPreProcess = 1082;

// Parameter settings.
inline constexpr int kIdParameterGroup = 1017;
inline constexpr int kIdBankLabel = 1018;
inline constexpr int kIdAddressLabel = 1019;
inline constexpr int kIdLengthLabel = 1020;
inline constexpr int kIdBank = 1021;
inline constexpr int kIdAddress = 1022;
inline constexpr int kIdLength = 1023;

// Read and write.
inline constexpr int kIdReadWriteGroup = 1024;
inline constexpr int kIdRead = 1025;
inline constexpr int kIdWrite = 1026;
inline constexpr int kIdReadData = 1027;
inline constexpr int kIdWriteData = 1028;
inline constexpr int kIdAccessPasswordLabel = 1040;
inline constexpr int kIdAccessPassword = 1042;
inline constexpr int kIdPasswordPreProcess = 1069;
inline constexpr int kIdReadWriteStatus = 1080;

// Lock.
inline constexpr int kIdLockGroup = 1077;
inline constexpr int kIdLockMask = 1047;
inline constexpr int kIdLockAction = 1049;
inline constexpr int kIdLock = 1051;
inline constexpr int kIdLockStatus = 1081;

// Kill.
inline constexpr int kIdKillGroup = 1070;
inline constexpr int kIdKillPassword = 1041;
inline constexpr int kIdRecommissionBits = 1044;
inline constexpr int kIdKill = 1052;
inline constexpr int kIdKillStatus = 1055;

// Communication log.
inline constexpr int kIdMessageGroup = 1030;
inline constexpr int kIdMessageList = 1031;
inline constexpr int kIdLogFile = 1032;
inline constexpr int kIdLineNumberOptions = 1033;

// Repeat timers of EPC, TID and Multi.
inline constexpr int kTimerEpc = 1;
inline constexpr int kTimerTid = 2;
inline constexpr int kTimerMulti = 3;

}  // namespace tagwright::reader
