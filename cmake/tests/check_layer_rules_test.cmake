# cmake -DCHECK=<CheckLayerRules.cmake> -DFIXTURE=<folder> -P check_layer_rules_test.cmake
# Runs the layer rules over a small tree that breaks each rule once beside
# look-alikes that break none, and checks that exactly the breaks are named.
set(root ${FIXTURE})
execute_process(
  COMMAND ${CMAKE_COMMAND} "-DSYSTEM_FREE=${root}/corvel;${root}/session;${root}/gui"
          "-DQT_FREE=${root}/corvel" -DLAYER1=platform -DLAYER2=corvel -DLAYER3=session
          -DLAYER4=gui -DSOURCE_ROOT=${root} -P ${CHECK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the broken tree passed:\n${out}")
endif()
set(expected
  "system call outside platform/: [^\n]*calls.cpp: FILE\\* a = std::fopen"
  "system call outside platform/: [^\n]*calls.cpp: const char\\* b = getenv"
  "system call outside platform/: [^\n]*calls.cpp: int c = ::system"
  "layer 2 includes layer 4: corvel/src/link.cpp: #include \"gui/services.h\"")
foreach(line IN LISTS expected)
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "not found: ${line}\n${out}")
  endif()
endforeach()
string(REGEX MATCHALL "(system call outside platform/|Qt below gui/|layer [1-4] includes layer [1-4]): " hits "${out}")
list(LENGTH hits count)
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
  message(FATAL_ERROR "${count} breaks named, ${wanted} wanted:\n${out}")
endif()
