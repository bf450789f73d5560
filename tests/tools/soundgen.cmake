# soundgen's own options: --help is help, not a folder's name; another option is refused.
add_test(NAME tools_soundgen_help COMMAND soundgen --help)
set_tests_properties(tools_soundgen_help PROPERTIES PASS_REGULAR_EXPRESSION "^Usage: soundgen FOLDER\n")
add_test(NAME tools_soundgen_unknown_option COMMAND soundgen --frobnicate)
set_tests_properties(tools_soundgen_unknown_option PROPERTIES WILL_FAIL TRUE)
