# Every program's --help fits 80 columns and --version names it and the project's version.
add_test(NAME tools_help
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/help/check.sh ${PROJECT_VERSION}
        fareboard=$<TARGET_FILE:fareboard> qm3=$<TARGET_FILE:qm3>
        tapecsv=$<TARGET_FILE:tapecsv> ticketplugin=$<TARGET_FILE:ticketplugin>
        soundgen=$<TARGET_FILE:soundgen> signview=$<TARGET_FILE:signview>)
set_tests_properties(tools_help PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
