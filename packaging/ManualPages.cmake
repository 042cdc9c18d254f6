# Manual pages of the command-line programs, made at build time from the
# program's own --help. What --help does not say (description, exit status,
# files) lives in <program>.h2m beside the program's source, so the page and
# the help text cannot drift apart.
# A package build (UHF_PACKAGE_DEB) cannot do without them: it stops here
# rather than ship programs without their pages.
find_program(UHF_HELP2MAN help2man)
find_program(UHF_GZIP gzip)
if(UHF_PACKAGE_DEB AND (NOT UHF_HELP2MAN OR NOT UHF_GZIP))
  message(FATAL_ERROR "The package's manual pages need help2man and gzip: "
                      "install them (scripts/install-deps.sh) or configure without UHF_PACKAGE_DEB")
endif()

function(uhf_add_manual_page program)
  if(NOT UHF_HELP2MAN OR NOT UHF_GZIP)
    return()
  endif()
  get_target_property(source_dir ${program} SOURCE_DIR)
  set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1)
  set(include_args "")
  set(include_file "")
  foreach(candidate ${source_dir}/${program}.h2m ${source_dir}/src/${program}.h2m)
    if(EXISTS ${candidate})
      set(include_file ${candidate})
      set(include_args --include=${candidate})
    endif()
  endforeach()
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            ${UHF_HELP2MAN} --no-info --no-discard-stderr
            --version-string=${PROJECT_VERSION} ${include_args}
            --output=${page} $<TARGET_FILE:${program}>
    COMMAND ${UHF_GZIP} -n -9 -f ${page}
    DEPENDS ${program} ${include_file}
    COMMENT "Manual page of ${program}"
    VERBATIM)
  add_custom_target(man_${program} ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
endfunction()

# Window programs have no --help worth a page: theirs are written by hand in
# man/<program>.1.
function(uhf_add_written_manual_page program)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/man/${program}.1)
  if(NOT UHF_GZIP OR NOT EXISTS ${source})
    return()
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND ${UHF_GZIP} -n -9 -c ${source} > ${page}
    DEPENDS ${source}
    COMMENT "Manual page of ${program}")
  add_custom_target(man_${program} ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
endfunction()
