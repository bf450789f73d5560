# signview's window is tested directly: the tests link it.
if(TARGET tst_tools_SignView)
    target_link_libraries(tst_tools_SignView PRIVATE signview_tool)
endif()

# Its help fits a terminal of 80 columns.
string(REPEAT "[^\n]" 80 signview_long_line)
add_test(NAME tools_signview_help COMMAND signview --help)
set_tests_properties(tools_signview_help PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    PASS_REGULAR_EXPRESSION "^Usage: signview \\[options\\]\n"
    FAIL_REGULAR_EXPRESSION "${signview_long_line}")
