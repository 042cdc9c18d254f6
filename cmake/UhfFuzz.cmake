# uhf_add_fuzzer(NAME <target> SOURCES <files...> [INCLUDES <dirs...>]
#                [LIBS <libs...>] [DEFINES <defs...>] [DICT <file>] [SEEDS <dir>])
# A libFuzzer program built with its own instrumented copy of the code it
# fuzzes (so coverage feedback reaches into it while the programs keep the
# plain library), and a short bounded ctest run for CI (label fuzz). New
# inputs go to a corpus folder in the build tree; SEEDS is only read.
# libFuzzer needs clang: with another compiler nothing is added.
function(uhf_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;DICT;SEEDS" "SOURCES;INCLUDES;LIBS;DEFINES" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(STATUS "${F_NAME} skipped: libFuzzer needs clang")
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_include_directories(${F_NAME} PRIVATE ${F_INCLUDES})
  target_compile_definitions(${F_NAME} PRIVATE ${F_DEFINES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)

  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus_${F_NAME})
  file(MAKE_DIRECTORY ${corpus})
  set(run_limits -max_total_time=20 -runs=5000000 -timeout=5 -rss_limit_mb=1024)
  if(F_DICT)
    list(APPEND run_limits -dict=${F_DICT})
  endif()
  add_test(NAME ${F_NAME} COMMAND ${F_NAME} ${run_limits} ${corpus} ${F_SEEDS})
  set_tests_properties(${F_NAME} PROPERTIES TIMEOUT 120 LABELS fuzz)
endfunction()
