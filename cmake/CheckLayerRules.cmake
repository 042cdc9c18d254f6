# cmake -DDIRS=<dir;dir> -P CheckNoSystemCalls.cmake
# Fails when a source under DIRS includes a system header or calls the
# system directly: that belongs behind the platform layer.
set(pattern "#[ \t]*include[ \t]*<(sys/[^>]*|unistd\\.h|fcntl\\.h|termios\\.h|poll\\.h|pthread\\.h|dlfcn\\.h|time\\.h|signal\\.h)>|::syscall[ \t]*\\(|::gettimeofday|::setpriority")
set(found "")
foreach(dir IN LISTS DIRS)
  file(GLOB_RECURSE sources "${dir}/*.cpp" "${dir}/*.h")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" hits REGEX "${pattern}")
    foreach(hit IN LISTS hits)
      string(APPEND found "  ${source}: ${hit}\n")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "system calls outside the platform layer:\n${found}")
endif()
