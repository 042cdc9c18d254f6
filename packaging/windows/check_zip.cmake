# What the Windows zip holds, from the programs component installed into
# a fresh folder: the programs and every DLL they need beside them, the
# README for Windows users and the notices of the run-time libraries.
#   cmake -DBUILD_DIR=<windows build> -DOUT=<folder> -P check_zip.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --component programs
  --prefix ${OUT} OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${rc}")
endif()
foreach(f bin/tagwright-cli.exe bin/tmx410b-cli.exe bin/wfw-pack.exe bin/libstdc++-6.dll
    bin/libgcc_s_seh-1.dll bin/libwinpthread-1.dll README.txt licences/README.txt
    licences/gcc-runtime.txt licences/mingw-w64.txt)
  if(NOT EXISTS ${OUT}/${f})
    message(FATAL_ERROR "${f} is missing")
  endif()
endforeach()
if(EXISTS ${OUT}/README.md)
  message(FATAL_ERROR "the developers' README.md is shipped")
endif()
file(READ ${OUT}/licences/gcc-runtime.txt gcc)
string(FIND "${gcc}" "GCC RUNTIME LIBRARY EXCEPTION" at)
if(at LESS 0)
  message(FATAL_ERROR "gcc-runtime.txt holds no GCC Runtime Library Exception")
endif()
file(READ ${OUT}/licences/mingw-w64.txt mingw)
string(FIND "${mingw}" "winpthreads" at)
if(at LESS 0)
  message(FATAL_ERROR "mingw-w64.txt says nothing of winpthreads")
endif()
# Each DLL of bin is ours or one whose notice licences/README.txt names.
file(READ ${OUT}/licences/README.txt notices)
file(GLOB dlls RELATIVE ${OUT}/bin ${OUT}/bin/*.dll)
foreach(dll ${dlls})
  string(FIND "${notices}" "${dll}" at)
  if(at LESS 0 AND NOT dll MATCHES "^lib(corvel|qublink|dfu)")
    message(FATAL_ERROR "${dll} is shipped without a notice")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
