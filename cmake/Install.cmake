# cmake --install: the libraries, the headers, a CMake package and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

file(GLOB ILANGUAGE_PUBLIC_HEADERS ${PROJECT_SOURCE_DIR}/include/*.h ${PROJECT_SOURCE_DIR}/platform/*.h
     ${PROJECT_SOURCE_DIR}/qel_link/*.h)
install(FILES ${ILANGUAGE_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ILanguage)
install(TARGETS ILanguage QEL_link EXPORT ILanguageTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT ILanguageTargets NAMESPACE ILanguage:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ILanguage)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ILanguageConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ILanguageConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ILanguage)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ILanguageConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ILanguageConfig.cmake ${PROJECT_BINARY_DIR}/ILanguageConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ILanguage)
configure_file(${PROJECT_SOURCE_DIR}/cmake/ilanguage.pc.in ${PROJECT_BINARY_DIR}/ilanguage.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ilanguage.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
