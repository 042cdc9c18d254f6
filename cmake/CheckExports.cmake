# cmake -DLIBRARY=<file> -DALLOWED=<regex> -P CheckExports.cmake
# Fails when the shared library exports a defined symbol outside its API.
execute_process(COMMAND nm -DC --defined-only ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(stray "")
foreach(line IN LISTS lines)
  # "<address> <type> <name>"; weak typeinfo of the standard library may stay.
  if(line MATCHES "^[0-9a-f]+ [A-Za-z] (.*)$")
    set(name "${CMAKE_MATCH_1}")
    if(NOT name MATCHES "${ALLOWED}" AND NOT name MATCHES "^typeinfo( name)? for std::|^std::_Sp_make_shared_tag")
      string(APPEND stray "  ${name}\n")
    endif()
  endif()
endforeach()
if(stray)
  message(FATAL_ERROR "${LIBRARY} exports symbols outside its interface:\n${stray}")
endif()
