# The command tests run the built ilanguage program.
add_dependencies(test_tools ilanguage)
# The JSON answers are read back with the same library the command writes them with.
ilanguage_require(nlohmann_json nlohmann-json3-dev ILANGUAGE_BUILD_TESTS)
target_link_libraries(test_tools PRIVATE nlohmann_json::nlohmann_json)
target_compile_definitions(test_tools PRIVATE ILANGUAGE_VERSION="${PROJECT_VERSION}")
# Path widths are checked against FreeType's own advances.
find_package(Freetype REQUIRED)
target_link_libraries(test_tools PRIVATE Freetype::Freetype)
# The commands' own rules are tested beside the library's, from their library.
target_link_libraries(test_tools PRIVATE ilanguage_tools)
# The manual page shows every command the help lists.
add_test(NAME man-page COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/man-page ${ILANGUAGE_MAN_PAGE} $<TARGET_FILE:ilanguage>)
# The report's screenshot is read back with libpng.
find_package(PNG REQUIRED)
target_link_libraries(test_tools PRIVATE PNG::PNG)
