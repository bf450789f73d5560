# The real program under a window manager (openbox in Xvfb): the console's
# place survives its frame, and it stays above a full-screen panel.
add_test(NAME e2e_window_manager
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/window-manager.sh $<TARGET_FILE:fareboard>
        ${CMAKE_SOURCE_DIR}/tests/install/send-close.py)
set_tests_properties(e2e_window_manager PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
