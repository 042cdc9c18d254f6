# Header-only libraries that a cross build takes from the build machine
# (Debian's libcli11-dev): each gets a folder of its own under the build
# tree, so that the rest of /usr/include, made for the build machine's C
# library, stays out of the target's include path.
set(uhf_host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${uhf_host_headers})
foreach(folder CLI)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing (scripts/install-deps.sh installs it)")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${uhf_host_headers}/${folder} SYMBOLIC)
endforeach()
include_directories(SYSTEM ${uhf_host_headers})
set(CLI11_INCLUDE_DIR ${uhf_host_headers} CACHE PATH "CLI11 headers" FORCE)
