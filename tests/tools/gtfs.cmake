# The GTFS import is tested directly (the tests link the qm3 commands) and
# through the real binary on zip archives of the sample feed.
foreach(t tst_tools_GtfsCsv tst_tools_GtfsImport)
    if(TARGET ${t})
        target_link_libraries(${t} PRIVATE qm3_tool)
    endif()
endforeach()

# Zip archives of the sample feed: files at the top, and files in a folder.
set(gtfs_zips ${CMAKE_CURRENT_BINARY_DIR}/gtfs-zips)
file(GLOB gtfs_sample_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/samples/gtfs/*.txt)
set(gtfs_sample_names)
foreach(f IN LISTS gtfs_sample_files)
    get_filename_component(n ${f} NAME)
    list(APPEND gtfs_sample_names ${n})
endforeach()
add_custom_command(OUTPUT ${gtfs_zips}/minato.zip ${gtfs_zips}/minato-in-folder.zip
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${gtfs_zips}/tree
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/samples/gtfs ${gtfs_zips}/tree/minato-gtfs
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_SOURCE_DIR}/samples/gtfs
        ${CMAKE_COMMAND} -E tar cf ${gtfs_zips}/minato.zip --format=zip -- ${gtfs_sample_names}
    COMMAND ${CMAKE_COMMAND} -E chdir ${gtfs_zips}/tree
        ${CMAKE_COMMAND} -E tar cf ${gtfs_zips}/minato-in-folder.zip --format=zip -- minato-gtfs
    DEPENDS ${gtfs_sample_files}
    COMMENT "Zipping the sample GTFS-JP feed for the tests"
    VERBATIM)
add_custom_target(gtfs_sample_zips ALL DEPENDS ${gtfs_zips}/minato.zip ${gtfs_zips}/minato-in-folder.zip)
if(TARGET tst_tools_GtfsImport)
    add_dependencies(tst_tools_GtfsImport gtfs_sample_zips)
    target_compile_definitions(tst_tools_GtfsImport PRIVATE GTFS_ZIPS="${gtfs_zips}")
endif()

# What the build imported from the sample feed can be loaded.
foreach(route 50 51 60)
    add_test(NAME tools_gtfs_sample_${route} COMMAND qm3 check ${CMAKE_BINARY_DIR}/samples/${route}.qm3)
    set_tests_properties(tools_gtfs_sample_${route} PROPERTIES PASS_REGULAR_EXPRESSION "can be loaded: ")
endforeach()
