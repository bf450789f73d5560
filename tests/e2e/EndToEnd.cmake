# End-to-end: the real program under Xvfb, driven by real mouse clicks (xdotool).
find_program(XVFB_RUN xvfb-run)
find_program(XDOTOOL xdotool)
pkg_check_modules(XCB IMPORTED_TARGET xcb)
if(XVFB_RUN AND XDOTOOL AND XCB_FOUND)
    add_executable(e2e_fareboard ${CMAKE_CURRENT_LIST_DIR}/e2e_fareboard.cpp)
    target_link_libraries(e2e_fareboard PRIVATE fareboard_core Qt6::Test PkgConfig::XCB)
    target_include_directories(e2e_fareboard PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
    target_compile_definitions(e2e_fareboard PRIVATE
        FAREBOARD_BINARY_DIR="${CMAKE_BINARY_DIR}"
        FAREBOARD_EXE="$<TARGET_FILE:fareboard>")
    add_dependencies(e2e_fareboard fareboard samples)
    # The minimal reproduction of lost close requests, run by hand (see its head).
    add_executable(close_repro ${CMAKE_CURRENT_LIST_DIR}/close_repro.cpp)
    target_link_libraries(close_repro PRIVATE fareboard_core PkgConfig::XCB)
    add_test(NAME e2e_fareboard
        COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:e2e_fareboard>)
    set_tests_properties(e2e_fareboard PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;SDL_AUDIODRIVER=dummy"
        TIMEOUT 180)
else()
    message(WARNING "xvfb-run, xdotool or xcb missing: the end-to-end test is not built")
endif()
