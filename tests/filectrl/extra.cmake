# The abbreviation tests measure with FreeType themselves, to compare.
if(NOT WIN32)
  find_package(Freetype REQUIRED)
  target_link_libraries(test_filectrl PRIVATE Freetype::Freetype)
endif()

# The shortcuts the shell's objects write on Windows still read with lnkinfo
# on Linux: a Windows program writes them, a Linux script reads them.
if(WIN32)
  add_executable(write_shortcuts ${CMAKE_CURRENT_LIST_DIR}/helpers/WriteShortcuts.cpp)
  target_link_libraries(write_shortcuts PRIVATE ILanguage)
  target_link_options(write_shortcuts PRIVATE -municode)
  ilanguage_warnings(write_shortcuts)
  set(ILANGUAGE_SHORTCUTS ${PROJECT_BINARY_DIR}/shortcuts)
  # Wine shows the machine's root as drive Z:.
  string(REPLACE "/" "\\" ILANGUAGE_SHORTCUTS_ON_WINDOWS "Z:${ILANGUAGE_SHORTCUTS}")
  add_test(NAME ShortcutsWrittenOnWindows COMMAND write_shortcuts ${ILANGUAGE_SHORTCUTS_ON_WINDOWS})
  add_test(NAME ShortcutsReadByLnkinfo
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/helpers/check-shortcuts ${ILANGUAGE_SHORTCUTS})
  add_test(NAME ShortcutsFolderMade COMMAND ${CMAKE_COMMAND} -E make_directory ${ILANGUAGE_SHORTCUTS})
  add_test(NAME ShortcutsFolderRemoved COMMAND ${CMAKE_COMMAND} -E rm -rf ${ILANGUAGE_SHORTCUTS})
  set_tests_properties(ShortcutsFolderMade PROPERTIES FIXTURES_SETUP ShortcutsFolder)
  set_tests_properties(ShortcutsFolderRemoved PROPERTIES FIXTURES_CLEANUP ShortcutsFolder)
  set_tests_properties(ShortcutsWrittenOnWindows PROPERTIES
    FIXTURES_REQUIRED ShortcutsFolder FIXTURES_SETUP ShortcutsWritten)
  set_tests_properties(ShortcutsReadByLnkinfo PROPERTIES FIXTURES_REQUIRED "ShortcutsFolder;ShortcutsWritten")
endif()
