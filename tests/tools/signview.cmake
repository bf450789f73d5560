# signview's window is tested directly: the tests link it.
if(TARGET tst_tools_SignView)
    target_link_libraries(tst_tools_SignView PRIVATE signview_tool)
endif()
