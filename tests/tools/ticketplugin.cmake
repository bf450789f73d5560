# The ticketplugin checker on the sample tickets and on a refused file, and a
# rendering of each sample.
add_test(NAME tools_ticketplugin
    COMMAND ${CMAKE_COMMAND}
        -DTOOL=$<TARGET_FILE:ticketplugin>
        -DSAMPLES=${CMAKE_SOURCE_DIR}/samples/tickets
        -DWORK=${CMAKE_CURRENT_BINARY_DIR}/tools_ticketplugin
        -P ${CMAKE_CURRENT_LIST_DIR}/ticketplugin/check.cmake)
set_tests_properties(tools_ticketplugin PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
