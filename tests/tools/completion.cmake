# The bash completion the package installs, run in bash on a folder of its own.
add_test(NAME tools_completion
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/completion/check.sh ${CMAKE_SOURCE_DIR}/packaging/completion/fareboard.bash
        ${CMAKE_CURRENT_BINARY_DIR}/tools_completion $<TARGET_FILE:fareboard> $<TARGET_FILE:ticketplugin>)
set_tests_properties(tools_completion PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
