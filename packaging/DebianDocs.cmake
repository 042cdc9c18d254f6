# /usr/share/doc/<package>/{copyright,changelog.Debian.gz} of each Debian
# package, as Debian policy asks.
foreach(component libs dev programs)
  string(TOUPPER ${component} upper)
  set(PACKAGE ${UHF_DEB_PACKAGE_${upper}})
  set(VERSION ${PROJECT_VERSION}-1)
  set(doc_dir ${CMAKE_CURRENT_BINARY_DIR}/doc/${PACKAGE})
  configure_file(debian/changelog.in ${doc_dir}/changelog.Debian @ONLY)
  execute_process(COMMAND gzip -n -9 -f ${doc_dir}/changelog.Debian)
  install(FILES ${doc_dir}/changelog.Debian.gz debian/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${PACKAGE} COMPONENT ${component})
endforeach()
