# The Windows zip: the command lines, the link libraries they load and the
# compiler's run-time libraries, side by side in bin/ so that the programs
# run from wherever the zip is unpacked. `scripts/package.sh windows` runs
# `cpack -G ZIP` in the windows build.
set(uhf_windows_programs tagwright-cli tmx410b-cli wfw-pack)
set(uhf_libraries corvel qublink dfu)

# Each program carries its application manifest (long paths, UTF-8).
set(uhf_manifest_rc ${CMAKE_CURRENT_BINARY_DIR}/program_manifest.rc)
file(WRITE ${uhf_manifest_rc}
  "1 24 \"${CMAKE_CURRENT_SOURCE_DIR}/windows/program.manifest\"\n")
foreach(program ${uhf_windows_programs})
  target_sources(${program} PRIVATE ${uhf_manifest_rc})
endforeach()
install(TARGETS ${uhf_libraries} ${uhf_windows_programs}
  RUNTIME DESTINATION bin COMPONENT programs
  LIBRARY DESTINATION bin COMPONENT programs
  ARCHIVE DESTINATION lib COMPONENT dev)
foreach(lib ${uhf_libraries})
  get_target_property(lib_source_dir ${lib} SOURCE_DIR)
  install(DIRECTORY ${lib_source_dir}/include/ DESTINATION include COMPONENT dev)
endforeach()

# The compiler's run-time libraries (cmake/UhfMingwRuntime.cmake).
install(FILES ${UHF_MINGW_RUNTIME_DLLS} DESTINATION bin COMPONENT programs)
# A README for the people who use the programs, and the licence notices of
# the run-time libraries, taken from the packages that ship them here.
install(FILES windows/README.txt DESTINATION . COMPONENT programs)
set(uhf_runtime_notices
  gcc-runtime.txt /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright
  mingw-w64.txt /usr/share/doc/mingw-w64-x86-64-dev/copyright)
while(uhf_runtime_notices)
  list(POP_FRONT uhf_runtime_notices notice_name notice_source)
  if(NOT EXISTS ${notice_source})
    message(FATAL_ERROR "the licence notice ${notice_source} of a shipped DLL was not found")
  endif()
  install(FILES ${notice_source} DESTINATION licences RENAME ${notice_name} COMPONENT programs)
endwhile()
install(FILES windows/licences/README.txt DESTINATION licences COMPONENT programs)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME uhf-tools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "UHF host tools developers")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)

if(UHF_BUILD_TESTS)
  add_test(NAME packaging.windows_zip_contents
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
            -DOUT=${CMAKE_CURRENT_BINARY_DIR}/zip_check -P ${CMAKE_CURRENT_SOURCE_DIR}/windows/check_zip.cmake)
endif()
