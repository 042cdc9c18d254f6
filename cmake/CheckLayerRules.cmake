# cmake -DSYSTEM_FREE=<dir;dir> -DQT_FREE=<dir;dir> -DLAYER1=<dir;dir> ... -DLAYER4=<dir;dir>
#       -DSOURCE_ROOT=<dir> -P CheckLayerRules.cmake
# Fails when a source under SYSTEM_FREE includes a system header or calls the
# system directly (that belongs behind the platform layer), when a source
# under QT_FREE includes Qt (that belongs to gui/ and above), and when a
# source of a layer includes a header of a layer above it (LAYER1 is the
# bottom; a layer may include its own headers and those below).
# Tests and fuzzers drive the system themselves and are not looked at.
set(system_headers
  "sys/[^>]*" "unistd\\.h" "fcntl\\.h" "termios\\.h" "poll\\.h" "pthread\\.h" "dlfcn\\.h"
  "time\\.h" "signal\\.h" "dirent\\.h" "pwd\\.h" "grp\\.h" "sched\\.h" "spawn\\.h" "netdb\\.h"
  "netinet/[^>]*" "arpa/[^>]*" "linux/[^>]*" "semaphore\\.h" "pty\\.h"
  "windows\\.h" "winsock2\\.h" "ws2tcpip\\.h" "setupapi\\.h" "hidsdi\\.h" "hidpi\\.h" "io\\.h"
  "process\\.h" "csignal")
list(JOIN system_headers "|" headers)
set(system_calls
  "open" "close" "read" "write" "stat" "lstat" "fstat" "ioctl" "fcntl" "poll" "select" "kill"
  "getpid" "unlink" "rename" "mkdir" "socket" "connect" "syscall" "gettimeofday" "setpriority")
list(JOIN system_calls "|" calls)
# The C library's file, environment and shell calls reach the system too,
# with or without std::.
set(c_library_calls "fopen" "freopen" "popen" "getenv" "secure_getenv" "putenv" "setenv" "system")
list(JOIN c_library_calls "|" c_calls)
# A call through the global scope ("::write(fd, ...)"), not a member's "x::write(";
# the C library's thread-safe clock calls differ by system and go through it too.
set(system_pattern
  "#[ \t]*include[ \t]*<(${headers})>|(^|[^A-Za-z0-9_>.:])::(${calls})[ \t]*\\(|(^|[^A-Za-z0-9_])(sigaction|localtime_r|localtime_s|gmtime_r|gmtime_s)[ \t]*\\(|(^|[^A-Za-z0-9_>.:]|std::|(^|[^A-Za-z0-9_:])::)(${c_calls})\\(")
set(qt_pattern "#[ \t]*include[ \t]*[<\"](Q[A-Za-z]+|Qt[A-Za-z]+/[^>\"]*)[>\"]")

set(found "")
function(scan dirs pattern what)
  foreach(dir IN LISTS dirs)
    if(NOT IS_DIRECTORY "${dir}")
      message(FATAL_ERROR "no folder ${dir}")
    endif()
    file(GLOB_RECURSE sources "${dir}/*.cpp" "${dir}/*.h")
    foreach(source IN LISTS sources)
      file(RELATIVE_PATH rel "${dir}" "${source}")
      if(rel MATCHES "(^|/)(tests|fuzz)/")
        continue()
      endif()
      file(STRINGS "${source}" hits REGEX "${pattern}")
      foreach(hit IN LISTS hits)
        string(APPEND found "  ${what}: ${source}: ${hit}\n")
      endforeach()
    endforeach()
  endforeach()
  set(found "${found}" PARENT_SCOPE)
endfunction()

scan("${SYSTEM_FREE}" "${system_pattern}" "system call outside platform/")
scan("${QT_FREE}" "${qt_pattern}" "Qt below gui/")

# Layer order. Every header of the layers is known by each of its path's
# tails with a folder in it ("tmx/frame/link.h", "frame/link.h", ...); an
# include names the lowest layer holding such a tail. Bare names
# ("window.h") are the folder's own and not looked at; includes that name
# no header of ours (the C++ library, Qt, generated headers) neither.
function(layer_of_path path out)
  set(best "")
  set(best_length 0)
  foreach(rank 1 2 3 4)
    foreach(dir IN LISTS LAYER${rank})
      string(LENGTH "${dir}" length)
      if((path STREQUAL dir OR path MATCHES "^${dir}/") AND length GREATER best_length)
        set(best ${rank})
        set(best_length ${length})
      endif()
    endforeach()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

foreach(rank 1 2 3 4)
  string(REPLACE "," ";" LAYER${rank} "${LAYER${rank}}")
endforeach()
foreach(rank 1 2 3 4)
  foreach(dir IN LISTS LAYER${rank})
    if(NOT IS_DIRECTORY "${SOURCE_ROOT}/${dir}")
      message(FATAL_ERROR "no folder ${dir}")
    endif()
    file(GLOB_RECURSE headers RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/${dir}/*.h")
    foreach(header IN LISTS headers)
      if(header MATCHES "(^|/)(tests|fuzz)/")
        continue()
      endif()
      layer_of_path("${header}" header_rank)
      set(tail "${header}")
      while(tail MATCHES "/")
        string(MAKE_C_IDENTIFIER "${tail}" key)
        if(NOT DEFINED header_layer_${key} OR header_rank LESS header_layer_${key})
          set(header_layer_${key} ${header_rank})
        endif()
        string(FIND "${tail}" "/" slash)
        math(EXPR slash "${slash} + 1")
        string(SUBSTRING "${tail}" ${slash} -1 tail)
      endwhile()
    endforeach()
  endforeach()
endforeach()

set(include_pattern "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*/[^>\"]*)[>\"]")
foreach(rank 1 2 3 4)
  foreach(dir IN LISTS LAYER${rank})
    file(GLOB_RECURSE sources RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/${dir}/*.cpp"
         "${SOURCE_ROOT}/${dir}/*.c" "${SOURCE_ROOT}/${dir}/*.h")
    foreach(source IN LISTS sources)
      if(source MATCHES "(^|/)(tests|fuzz)/")
        continue()
      endif()
      layer_of_path("${source}" source_rank)
      file(STRINGS "${SOURCE_ROOT}/${source}" lines REGEX "${include_pattern}")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "${include_pattern}.*" "\\1" included "${line}")
        get_filename_component(source_dir "${source}" DIRECTORY)
        if(EXISTS "${SOURCE_ROOT}/${source_dir}/${included}")
          continue()  # beside the source: its own folder
        endif()
        string(MAKE_C_IDENTIFIER "${included}" key)
        if(DEFINED header_layer_${key} AND header_layer_${key} GREATER source_rank)
          string(APPEND found
            "  layer ${source_rank} includes layer ${header_layer_${key}}: ${source}: ${line}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "layer rules broken:\n${found}")
endif()
message(STATUS "layer rules hold")
