# Debian packages with CPack: `scripts/package.sh` configures, builds and
# runs `cpack -G DEB`. Dependencies on other packages come from the shared
# libraries that the binaries load (dpkg-shlibdeps), not from a hand list.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME uhf-tools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_VENDOR "UHF host tools developers")
set(CPACK_PACKAGE_CONTACT "UHF host tools team <uhf-tools@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://uhf-tools.example.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL libs dev programs)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_LIBS_PACKAGE_NAME ${UHF_DEB_PACKAGE_LIBS})
set(CPACK_DEBIAN_LIBS_PACKAGE_SECTION libs)
# The dynamic linker's cache is refreshed once per dpkg run, not per package.
set(CPACK_DEBIAN_LIBS_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/debian/triggers)
set(CPACK_COMPONENT_LIBS_DESCRIPTION "link libraries of the UHF host tools
Corvel, the serial link to a UHF RFID reader, and Qublink, the HID link to
the USB bridge of the TMX-410-B2 card reader.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${UHF_DEB_PACKAGE_DEV})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DEPENDS libs)
set(CPACK_COMPONENT_DEV_DESCRIPTION "development files of the UHF host tools' link libraries
Headers, development links and the CMake package (find_package(UhfTools))
of Corvel and Qublink.")

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME ${UHF_DEB_PACKAGE_PROGRAMS})
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION electronics)
set(CPACK_COMPONENT_PROGRAMS_DEPENDS libs)
# The window programs lay out in units of Arial; Liberation Sans has its
# metrics (gui/fonts.h). Added to what dpkg-shlibdeps finds.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION "host tools for UHF RFID readers
Tagwright, the utility of a UHF reader on a serial port (window program and
command line); the configuration tool of the TMX-410-B2 card reader; the
serial terminal Ferrow; simulated readers and bridges to try them without
hardware; the udev rule that gives the logged-in user the reader's bridge.")

include(CPack)
