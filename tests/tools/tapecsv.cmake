# tapecsv on a UTF-8 text, on what it builds from it, and on the samples it built.
add_test(NAME tools_tapecsv
    COMMAND ${CMAKE_COMMAND}
        -DTOOL=$<TARGET_FILE:tapecsv>
        -DSAMPLES_BUILT=${CMAKE_BINARY_DIR}/samples
        -DWORK=${CMAKE_CURRENT_BINARY_DIR}/tools_tapecsv
        -P ${CMAKE_CURRENT_LIST_DIR}/tapecsv/check.cmake)
