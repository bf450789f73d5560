# The qm3 commands are tested directly, and the real binary on the sample routes.
foreach(t tst_tools_RouteCsv tst_tools_Qm3)
    if(TARGET ${t})
        target_link_libraries(${t} PRIVATE qm3_tool)
    endif()
endforeach()

add_test(NAME tools_qm3_samples
    COMMAND ${CMAKE_COMMAND}
        -DQM3=$<TARGET_FILE:qm3>
        -DSAMPLES_SOURCE=${CMAKE_SOURCE_DIR}/samples
        -DSAMPLES_BUILT=${CMAKE_BINARY_DIR}/samples
        -DWORK=${CMAKE_CURRENT_BINARY_DIR}/tools_qm3_samples
        -P ${CMAKE_CURRENT_LIST_DIR}/qm3/samples.cmake)
