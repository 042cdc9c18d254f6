# The Windows zip: the command lines, the link libraries they load and the
# compiler's run-time libraries, side by side in bin/ so that the programs
# run from wherever the zip is unpacked. `scripts/package.sh windows` runs
# `cpack -G ZIP` in the windows build.
set(uhf_windows_programs tagwright-cli tmx410b-cli wfw-pack)
set(uhf_libraries corvel qublink dfu)
install(TARGETS ${uhf_libraries} ${uhf_windows_programs}
  RUNTIME DESTINATION bin COMPONENT programs
  LIBRARY DESTINATION bin COMPONENT programs
  ARCHIVE DESTINATION lib COMPONENT dev)
foreach(lib ${uhf_libraries})
  get_target_property(lib_source_dir ${lib} SOURCE_DIR)
  install(DIRECTORY ${lib_source_dir}/include/ DESTINATION include COMPONENT dev)
endforeach()

# The run-time libraries of mingw-w64's g++ (posix threads).
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
    message(FATAL_ERROR "the compiler's ${dll} was not found")
  endif()
  install(FILES ${dll_path} DESTINATION bin COMPONENT programs)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . COMPONENT programs)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME uhf-tools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "UHF host tools developers")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
