# The abbreviation tests measure with FreeType themselves, to compare.
if(NOT WIN32)
  find_package(Freetype REQUIRED)
  target_link_libraries(test_filectrl PRIVATE Freetype::Freetype)
endif()
