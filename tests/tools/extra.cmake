# The command tests run the built ilanguage program.
add_dependencies(test_tools ilanguage)
