# The run-time libraries of mingw-w64's g++ (posix threads), copied (without
# their debugging sections) beside
# the programs in <build>/bin so that they run there as they do from the
# Windows zip, which ships the same files (packaging/WindowsZip.cmake).
set(UHF_MINGW_RUNTIME_DLLS "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
    message(FATAL_ERROR "the compiler's ${dll} was not found")
  endif()
  file(REAL_PATH ${dll_path} dll_path)
  set(copy ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${dll})
  if(NOT EXISTS ${copy} OR ${dll_path} IS_NEWER_THAN ${copy})
    file(COPY ${dll_path} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    # Debian ships them with their debugging sections (libstdc++ is 23 MB so).
    execute_process(COMMAND ${CMAKE_STRIP} --strip-debug ${copy})
  endif()
  list(APPEND UHF_MINGW_RUNTIME_DLLS ${copy})
endforeach()
