# Every test runs with a home and configuration folders of its own in the
# build tree (test-homes/<test>/), made afresh before each ctest run, so that
# no test reads or writes the user's ~/.config, ~/Pictures or ~/Videos; what a
# test draws for a person to look at goes to its pictures/ (FAREBOARD_TEST_OUTPUT).
#
# Included: fareboard_test_homes() gives every test of the calling directory
# its folders; call it after that directory's last add_test.
# As a script (cmake -DHOMES=... -DTESTS=a,b,... -P TestHomes.cmake): empties
# HOMES and makes each test's folders there.
if(CMAKE_SCRIPT_MODE_FILE)
    if(NOT HOMES MATCHES "/test-homes/[^/]+$")
        message(FATAL_ERROR "TestHomes.cmake: HOMES is not a folder of test-homes: '${HOMES}'")
    endif()
    file(REMOVE_RECURSE ${HOMES})
    string(REPLACE "," ";" tests "${TESTS}")
    foreach(t IN LISTS tests)
        file(MAKE_DIRECTORY ${HOMES}/${t}/home ${HOMES}/${t}/config)
    endforeach()
    return()
endif()

function(fareboard_test_homes)
    get_property(tests DIRECTORY PROPERTY TESTS)
    set(homes ${CMAKE_BINARY_DIR}/test-homes)
    string(REPLACE ";" "," names "${tests}")
    # The setup test of this directory; ctest runs it before any test that needs it.
    file(RELATIVE_PATH setup ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" setup "test_homes_${setup}")
    add_test(NAME ${setup} COMMAND ${CMAKE_COMMAND} -DHOMES=${homes}/${setup}
        -DTESTS=${names} -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE})
    set_tests_properties(${setup} PROPERTIES FIXTURES_SETUP ${setup})
    foreach(t IN LISTS tests)
        set(home ${homes}/${setup}/${t})
        set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT
            "HOME=${home}/home" "XDG_CONFIG_HOME=${home}/config" "XDG_DATA_HOME=${home}/home/.local/share"
            "XDG_CACHE_HOME=${home}/home/.cache" "XDG_STATE_HOME=${home}/home/.local/state"
            "FAREBOARD_TEST_OUTPUT=${home}/pictures")
        set_property(TEST ${t} APPEND PROPERTY FIXTURES_REQUIRED ${setup})
    endforeach()
endfunction()
