# Every tool that writes a file is run against the same table of targets.
if(TARGET tst_tools_WriteTargets)
    target_compile_definitions(tst_tools_WriteTargets PRIVATE
        TAPECSV="$<TARGET_FILE:tapecsv>"
        TICKETPLUGIN="$<TARGET_FILE:ticketplugin>"
        QM3="$<TARGET_FILE:qm3>"
        SOUNDGEN="$<TARGET_FILE:soundgen>"
        CP932_TABLES="$<TARGET_FILE:cp932_tables>")
    add_dependencies(tst_tools_WriteTargets tapecsv ticketplugin qm3 soundgen cp932_tables)
endif()
