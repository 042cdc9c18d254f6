# cmake -DLIBRARY=<file> -DALLOWED=<regex> [-DOBJDUMP=<tool> -DCXXFILT=<tool>]
#       -P CheckExports.cmake
# Fails when the shared library exports a defined symbol outside its API.
# With OBJDUMP the library is a Windows DLL, whose export table lists only
# what the export macro marked.
if(OBJDUMP)
  execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE table RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${LIBRARY}")
  endif()
  string(REPLACE "\n" ";" lines "${table}")
  set(in_table FALSE)
  set(stray "")
  set(count 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "Ordinal/Name Pointer. Table")
      set(in_table TRUE)
    elseif(in_table AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
      execute_process(COMMAND ${CXXFILT} "${CMAKE_MATCH_1}"
        OUTPUT_VARIABLE name OUTPUT_STRIP_TRAILING_WHITESPACE)
      math(EXPR count "${count} + 1")
      if(NOT name MATCHES "${ALLOWED}")
        string(APPEND stray "  ${name}\n")
      endif()
    elseif(in_table)
      set(in_table FALSE)
    endif()
  endforeach()
  if(count EQUAL 0)
    message(FATAL_ERROR "${LIBRARY} exports nothing")
  endif()
  if(stray)
    message(FATAL_ERROR "${LIBRARY} exports symbols outside its interface:\n${stray}")
  endif()
  return()
endif()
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
