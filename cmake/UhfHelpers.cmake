# uhf_add_gtest(NAME <target> SOURCES <files...> LIBS <libs...> [PORTABLE]
#               [LABELS <labels...>] [TIMEOUT <s>])
# Builds a GoogleTest executable into <build>/bin and registers its cases with
# ctest. PORTABLE: the test needs neither a simulator nor POSIX, and is built
# for Windows too (run there under Wine); the others are Linux-only.
function(uhf_add_gtest)
  cmake_parse_arguments(T "PORTABLE" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT UHF_BUILD_TESTS OR (WIN32 AND NOT T_PORTABLE))
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  # Cross builds list the cases when ctest runs, under the emulator, rather
  # than in the build.
  set(discovery_mode POST_BUILD)
  if(CMAKE_CROSSCOMPILING)
    set(discovery_mode PRE_TEST)
  endif()
  # The executable's name leads each case's name, so equal suite names in two
  # executables cannot clash.
  gtest_discover_tests(${T_NAME}
    TEST_PREFIX "${T_NAME}."
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE ${discovery_mode}
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
endfunction()

# uhf_add_subfolders(<folder>...): adds the named sub-folders of the current
# folder, in the order given. A named folder that is missing fails here, at
# configure time, and so does a sub-folder with a build file that is not
# named: nothing is skipped silently.
function(uhf_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(child ${children})
    get_filename_component(folder ${child} DIRECTORY)
    if(NOT folder IN_LIST ARGN)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${folder} has a build file but is not listed in uhf_add_subfolders()")
    endif()
  endforeach()
  foreach(folder ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      message(FATAL_ERROR "uhf_add_subfolders: no build file in ${CMAKE_CURRENT_SOURCE_DIR}/${folder}")
    endif()
    add_subdirectory(${folder})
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
  set(pe_tools "")
  if(WIN32)
    # The DLL's export table, read with the cross tools of the same triple.
    string(REGEX REPLACE "g\\+\\+(-posix)?$" "c++filt" cxxfilt ${CMAKE_CXX_COMPILER})
    set(pe_tools -DOBJDUMP=${CMAKE_OBJDUMP} -DCXXFILT=${cxxfilt})
  endif()
  add_test(NAME ${target}_exports
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${target}> "-DALLOWED=${allowed}" ${pe_tools}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckExports.cmake)
endfunction()

# uhf_add_layer_check(SYSTEM_FREE <folder>... QT_FREE <folder>...
#                     LAYER1 <folder>... LAYER2 ... LAYER3 ... LAYER4 ...)
# The test "layer_rules": the SYSTEM_FREE folders reach the operating system
# only through platform/, the QT_FREE folders include no Qt, and a folder of
# LAYERn includes headers of layers up to n only. Folders are relative to the
# source root; a missing one is an error here, at configure time.
function(uhf_add_layer_check)
  cmake_parse_arguments(L "" "" "SYSTEM_FREE;QT_FREE;LAYER1;LAYER2;LAYER3;LAYER4" ${ARGN})
  if(NOT UHF_BUILD_TESTS)
    return()
  endif()
  set(system_free "")
  set(qt_free "")
  foreach(kind system_free qt_free)
    string(TOUPPER ${kind} key)
    foreach(folder IN LISTS L_${key})
      if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${folder})
        message(FATAL_ERROR "uhf_add_layer_check: no folder ${folder}")
      endif()
      list(APPEND ${kind} ${CMAKE_SOURCE_DIR}/${folder})
    endforeach()
  endforeach()
  set(layer_args "")
  foreach(rank 1 2 3 4)
    foreach(folder IN LISTS L_LAYER${rank})
      if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${folder})
        message(FATAL_ERROR "uhf_add_layer_check: no folder ${folder}")
      endif()
    endforeach()
    list(JOIN L_LAYER${rank} "," layer)
    list(APPEND layer_args "-DLAYER${rank}=${layer}")
  endforeach()
  add_test(NAME layer_rules
    COMMAND ${CMAKE_COMMAND} "-DSYSTEM_FREE=${system_free}" "-DQT_FREE=${qt_free}"
            ${layer_args} -DSOURCE_ROOT=${CMAKE_SOURCE_DIR}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayerRules.cmake)
  add_test(NAME layer_rules_name_each_break
    COMMAND ${CMAKE_COMMAND} -DCHECK=${CMAKE_SOURCE_DIR}/cmake/CheckLayerRules.cmake
            -DFIXTURE=${CMAKE_SOURCE_DIR}/cmake/tests/layer_rules
            -P ${CMAKE_SOURCE_DIR}/cmake/tests/check_layer_rules_test.cmake)
endfunction()
