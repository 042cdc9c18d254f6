# uhf_add_gtest(NAME <target> SOURCES <files...> LIBS <libs...>)
# Builds a GoogleTest executable into <build>/bin and registers its cases with ctest.
function(uhf_add_gtest)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT UHF_BUILD_TESTS)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  # The executable's name leads each case's name, so equal suite names in two
  # executables cannot clash.
  gtest_discover_tests(${T_NAME}
    TEST_PREFIX "${T_NAME}."
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt.
function(uhf_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# uhf_alias(<target>): the namespaced name uhf::<target> that the rest of the
# build links against; a typo in it is an error at configure time, where a
# plain target name would quietly become a linker flag.
function(uhf_alias target)
  add_library(uhf::${target} ALIAS ${target})
endfunction()

# uhf_add_export_check(<shared library target> <regex of its API names>)
# A test that the library exports nothing but its API. Only optimised,
# uninstrumented builds: at -O0 and under the sanitizers the compiler leaves
# weak copies of library templates and instrumentation symbols behind.
function(uhf_add_export_check target allowed)
  if(NOT UHF_BUILD_TESTS OR UHF_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
    return()
  endif()
  add_test(NAME ${target}_exports
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${target}> "-DALLOWED=${allowed}"
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckExports.cmake)
endfunction()

# uhf_add_layer_check(<name> <source folder>...)
# A test that the folders reach the operating system only through platform/.
function(uhf_add_layer_check name)
  if(NOT UHF_BUILD_TESTS)
    return()
  endif()
  add_test(NAME ${name}_layering
    COMMAND ${CMAKE_COMMAND} "-DDIRS=${ARGN}" -P ${CMAKE_SOURCE_DIR}/cmake/CheckNoSystemCalls.cmake)
endfunction()
