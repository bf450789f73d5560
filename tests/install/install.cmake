# The installed copy (cmake --install into a temporary DESTDIR) and the
# Debian package.
set(installed_work ${CMAKE_CURRENT_BINARY_DIR}/installed)
set(installed_sh ${CMAKE_CURRENT_LIST_DIR}/installed.sh)
add_test(NAME install_tree COMMAND ${installed_sh} install ${CMAKE_BINARY_DIR} ${installed_work})
set_tests_properties(install_tree PROPERTIES FIXTURES_SETUP installed)
foreach(step files desktop metainfo program)
    add_test(NAME install_${step} COMMAND ${installed_sh} ${step} ${installed_work})
    set_tests_properties(install_${step} PROPERTIES FIXTURES_REQUIRED installed SKIP_RETURN_CODE 77
        TIMEOUT 120)
endforeach()

# The package is built afresh from the source (scripts/package); a checking
# build has no use for a second build of it.
if(NOT FAREBOARD_SANITIZE)
add_test(NAME install_package
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/package.sh ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/package)
set_tests_properties(install_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1500)
endif()
