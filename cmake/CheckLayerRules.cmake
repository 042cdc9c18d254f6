# cmake -DSYSTEM_FREE=<dir;dir> -DQT_FREE=<dir;dir> -P CheckLayerRules.cmake
# Fails when a source under SYSTEM_FREE includes a system header or calls the
# system directly (that belongs behind the platform layer), or when a source
# under QT_FREE includes Qt (that belongs to gui/ and above).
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
# A call through the global scope ("::write(fd, ...)"), not a member's "x::write(";
# the C library's thread-safe clock calls differ by system and go through it too.
set(system_pattern
  "#[ \t]*include[ \t]*<(${headers})>|(^|[^A-Za-z0-9_>.:])::(${calls})[ \t]*\\(|(^|[^A-Za-z0-9_])(sigaction|localtime_r|localtime_s|gmtime_r|gmtime_s)[ \t]*\\(")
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
if(found)
  message(FATAL_ERROR "layer rules broken:\n${found}")
endif()
message(STATUS "layer rules hold")
