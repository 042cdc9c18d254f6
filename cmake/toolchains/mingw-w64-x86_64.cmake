# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads):
# g++-mingw-w64-x86-64-posix, mingw-w64-tools. Programs and tests run here
# under wine64 (cmake/wine/run.sh), each build with a Wine prefix of its own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(UHF_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${UHF_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${UHF_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${UHF_MINGW_TRIPLE}-windres)

# Libraries and headers of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${UHF_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and the build's own helpers run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../wine/run.sh)
