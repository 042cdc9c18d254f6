# GoogleTest built from its sources (Debian's googletest, /usr/src/googletest)
# with the build's own compiler, for cross builds that have no packaged copy.
# Its targets keep the names of find_package(GTest): GTest::gtest and
# GTest::gtest_main.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
# Built without the project's warning flags, and its headers count as system
# headers, so that -Werror applies to the project's code only.
get_directory_property(uhf_saved_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
add_subdirectory(${UHF_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${uhf_saved_options}")
foreach(target gtest gtest_main)
  get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  set_target_properties(${target} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${dirs}")
  if(NOT TARGET GTest::${target})
    add_library(GTest::${target} ALIAS ${target})
  endif()
endforeach()
