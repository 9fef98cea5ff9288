# cmake --install: the libraries, the headers, the command and its manual page,
# a CMake package and a pkg-config file. Only a build of this project itself
# installs: a project that adds it with add_subdirectory installs what it chooses.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Three components, as Debian splits a library: the run-time libraries, the
# files a host is built with, and the command.
install(FILES ${ILANGUAGE_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ILanguage COMPONENT development)
install(TARGETS ILanguage QEL_link EXPORT ILanguageTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
if(WIN32)
  install(FILES ${ILANGUAGE_MSVC_IMPORT_LIB} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
endif()
# The command and its manual page, when they are built.
if(TARGET ilanguage)
  install(TARGETS ilanguage RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT command)
  if(TARGET ilanguage_man_page)
    install(FILES ${ILANGUAGE_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT command)
  endif()
endif()
install(EXPORT ILanguageTargets NAMESPACE ILanguage:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ILanguage
  COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ILanguageConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ILanguageConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ILanguage)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ILanguageConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ILanguageConfig.cmake ${PROJECT_BINARY_DIR}/ILanguageConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ILanguage COMPONENT development)
# The system prefix as Debian's other .pc files give it; any other prefix as
# seen from the .pc file, so that a moved prefix still works (the library
# folder may be more than one level deep: lib/x86_64-linux-gnu).
if(ILANGUAGE_SYSTEM_PREFIX)
  set(ILANGUAGE_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
else()
  file(RELATIVE_PATH ILANGUAGE_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" ILANGUAGE_PC_TO_PREFIX "${ILANGUAGE_PC_TO_PREFIX}")
  set(ILANGUAGE_PC_PREFIX "\${pcfiledir}/${ILANGUAGE_PC_TO_PREFIX}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/ilanguage.pc.in ${PROJECT_BINARY_DIR}/ilanguage.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ilanguage.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
