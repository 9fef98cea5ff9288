# cpack -G DEB: the Debian packages, one per install component, in a build
# configured for the system prefix (-DCMAKE_INSTALL_PREFIX=/usr):
# libilanguage1 (the run-time libraries), libilanguage-dev (headers, the .so
# links, the CMake package and pkg-config files) and ilanguage (the command).
set(ILANGUAGE_RUNTIME_PACKAGE libilanguage${PROJECT_VERSION_MAJOR})
set(ILANGUAGE_PACKAGE_DOCS ${PROJECT_SOURCE_DIR}/cmake/package)

# Each package carries its copyright and its changelog, as Debian asks (the
# changelog compressed once, at configure time), and the README.
set(ILANGUAGE_CHANGELOG_GZ ${PROJECT_BINARY_DIR}/package/changelog.gz)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
file(COPY_FILE ${ILANGUAGE_PACKAGE_DOCS}/changelog ${PROJECT_BINARY_DIR}/package/changelog ONLY_IF_DIFFERENT)
execute_process(COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/package/changelog)
foreach(component_and_package runtime:${ILANGUAGE_RUNTIME_PACKAGE} development:libilanguage-dev command:ilanguage)
  string(REPLACE ":" ";" pair ${component_and_package})
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES ${ILANGUAGE_PACKAGE_DOCS}/copyright ${ILANGUAGE_CHANGELOG_GZ} ${PROJECT_SOURCE_DIR}/README.md
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()
# The reference beside the README, where a package's user looks for it: all of
# it with the headers, the command's and the translators' with the command.
file(GLOB ILANGUAGE_REFERENCE ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${ILANGUAGE_REFERENCE} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libilanguage-dev/docs
  COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/docs/command.md ${PROJECT_SOURCE_DIR}/docs/translators.md
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ilanguage/docs COMPONENT command)
# The pictures the pages show.
foreach(component_and_package development:libilanguage-dev command:ilanguage)
  string(REPLACE ":" ";" pair ${component_and_package})
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/images DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}/docs
    COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ilanguage)
set(CPACK_PACKAGE_VENDOR "The ILanguage developers")
set(CPACK_PACKAGE_CONTACT "The ILanguage developers <developers@ilanguage.example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# No package-wide summary: CPack would put it before each package's own.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development command)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The command and the link-time files need libILanguage.so.1 of the run-time
# package, which dpkg-shlibdeps finds only where CPack lays that package out.
set(CPACK_PACKAGE_FILE_NAME ilanguage-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  ${PROJECT_BINARY_DIR}/_CPack_Packages/${CMAKE_SYSTEM_NAME}/DEB/${CPACK_PACKAGE_FILE_NAME}/runtime/${CMAKE_INSTALL_FULL_LIBDIR})
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${ILANGUAGE_RUNTIME_PACKAGE})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The loader's cache is refreshed by dpkg's ldconfig trigger alone; the
# scripts CPack writes to call ldconfig too are taken out once it is done.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${ILANGUAGE_PACKAGE_DOCS}/triggers)
set(CPACK_POST_BUILD_SCRIPTS ${ILANGUAGE_PACKAGE_DOCS}/DropLdconfigScripts.cmake)
# Each package's synopsis first, then its description as plain paragraphs
# (CPack indents each line by the one space Debian asks).
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "library for user-interface texts from UTF-16 message files
ILanguage gives a host application the texts of its user interface: the
host registers UTF-16 message files, loads them into one process-wide
key-to-text table and looks texts up by key; a missing key comes back
marked as unregistered. It also offers file and path utilities: display
abbreviation, relative paths, file name checks, file copy and shortcut
files.

This package holds the run-time libraries.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libilanguage-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "development files for the ILanguage message-text library
ILanguage gives a host application the texts of its user interface from
UTF-16 message files, and file and path utilities.

This package holds the headers, the link-time libraries, the CMake package
and the pkg-config file, with the library's reference in its doc folder.")

set(CPACK_DEBIAN_COMMAND_PACKAGE_NAME ilanguage)
set(CPACK_DEBIAN_COMMAND_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_COMMAND_DEPENDS runtime)
set(CPACK_COMPONENT_COMMAND_DESCRIPTION "look up, check and convert UTF-16 message files
The ilanguage command runs the ILanguage library from a shell: it looks
texts up in message files as a host would, checks and compares
translations, makes pseudo-translations, exchanges texts with PO files,
and runs the library's path and file utilities.")
include(CPack)
