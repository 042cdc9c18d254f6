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
  # "<address> <type> <name>". Vague-linkage copies of the standard library's
  # inline parts (weak W/V, unique u: typeinfo, vtables, inline functions and
  # variables that a build without optimisation keeps) and the sanitizer's
  # ODR markers of exported names are not the library's own.
  if(line MATCHES "^[0-9a-f]+ ([A-Za-z]) (.*)$")
    set(type "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    set(vague_std FALSE)
    # A template function demangles with its return type first
    # ("void std::__detail::__to_chars_10_impl<unsigned int>(...)").
    if(type MATCHES "^[WVu]$" AND name MATCHES "^((typeinfo( name)?|vtable) for |[A-Za-z_][A-Za-z0-9_:<>]* )?std::")
      set(vague_std TRUE)
    endif()
    set(odr_marker FALSE)
    if(name MATCHES "^__odr_asan\\.(.*)$")
      if(CMAKE_MATCH_1 MATCHES "${ALLOWED}")
        set(odr_marker TRUE)
      endif()
    endif()
    if(NOT name MATCHES "${ALLOWED}" AND NOT vague_std AND NOT odr_marker
       AND NOT name MATCHES "^typeinfo( name)? for std::|^std::_Sp_make_shared_tag")
      string(APPEND stray "  ${name}\n")
    endif()
  endif()
endforeach()
if(stray)
  message(FATAL_ERROR "${LIBRARY} exports symbols outside its interface:\n${stray}")
endif()
