# Helpers for the Qt 6 window programs. Qt itself is found once by the
# top-level CMakeLists.txt before this file is included.

# uhf_qt_folder(): moc and rcc for every target of the calling folder and its
# sub-folders. Call it first in a folder that holds Qt code only, so that
# toolkit-free targets elsewhere get no code generation step.
macro(uhf_qt_folder)
  set(CMAKE_AUTOMOC ON)
  set(CMAKE_AUTORCC ON)
endmacro()

# uhf_add_qtest(NAME <target> SOURCES <files...> [LIBS <libs...>]
#               [LABELS <labels...>] [TIMEOUT <s>])
# A QtTest program run by ctest on the offscreen platform, labelled "gui".
# Links the shared GUI layer's recording fake (uhf::gui_testing) and Qt Test.
function(uhf_add_qtest)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT UHF_BUILD_TESTS OR NOT UHF_BUILD_GUI)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON AUTORCC ON)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} uhf::gui_testing Qt6::Test Threads::Threads)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT ${T_TIMEOUT}
    LABELS "gui;${T_LABELS}")
endfunction()
