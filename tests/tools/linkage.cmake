# The command-line tools that need no window and no sound load neither: their
# executables name no Qt GUI or Widgets library and no SDL library.
foreach(tool qm3 tapecsv soundgen)
    add_test(NAME tools_${tool}_linkage
        COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:${tool}>
            -P ${CMAKE_CURRENT_LIST_DIR}/linkage/check.cmake)
endforeach()
