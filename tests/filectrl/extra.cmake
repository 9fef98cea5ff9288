# The abbreviation tests measure with FreeType themselves, to compare.
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
target_link_libraries(test_filectrl PRIVATE Freetype::Freetype Fontconfig::Fontconfig)
