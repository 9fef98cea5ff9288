# test_plugin reaches the language object through the framework stand-in.
target_link_libraries(test_plugin PRIVATE QEL_link)

# The load and unload order is watched from a program of its own that does
# not link libILanguage.so, so that dlopen and dlclose really load and unload it.
if(NOT WIN32)
  add_executable(plugin_load_order ${CMAKE_CURRENT_LIST_DIR}/helpers/LoadOrder.cpp)
  target_link_libraries(plugin_load_order PRIVATE QEL_link ${CMAKE_DL_LIBS})
  ilanguage_warnings(plugin_load_order)
  add_dependencies(test_plugin plugin_load_order ILanguage)
  target_compile_definitions(test_plugin PRIVATE
    LOAD_ORDER_HELPER="$<TARGET_FILE:plugin_load_order>"
    ILANGUAGE_LIBRARY="$<TARGET_FILE:ILanguage>")
endif()

# The example host, run on the sample message files.
if(TARGET ilanguage_host AND WIN32)
  # There by ctest under Wine: the English texts, and the switch to Korean
  # through the framework (the Korean texts are shown in the ANSI code page
  # Wine has, so they are not compared). The C runtime writes CR LF.
  add_test(NAME ExampleHostOnWindows COMMAND ilanguage_host ${PROJECT_SOURCE_DIR}/examples/lang)
  set_tests_properties(ExampleHostOnWindows PROPERTIES PASS_REGULAR_EXPRESSION
    "English:\r?\n  MENU_FILE_OPEN: &Open\\.\\.\\.\tCtrl\\+O\r?\n  DLG_SAVE_TITLE: Save As\r?\n.*Invoke\\(1, 1\\) through the framework: 1\r?\nKorean:")
elseif(TARGET ilanguage_host)
  target_sources(test_plugin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/host/ExampleHostTest.cpp)
  target_compile_definitions(test_plugin PRIVATE EXAMPLE_HOST="$<TARGET_FILE:ilanguage_host>")
  add_dependencies(test_plugin ilanguage_host)
endif()
