# The sound tests write their wave, MIDI and MPEG files with the samples' generator.
foreach(t tst_sound_SoundOutput tst_platform_SoundCommands)
    if(TARGET ${t})
        target_link_libraries(${t} PRIVATE soundgen_tool)
    endif()
endforeach()
