# Runs the qm3 binary on every sample route: the built file is loadable, and
# dump followed by build gives it back byte for byte. A failing build leaves
# an existing file untouched.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(qm3)
    cmake_parse_arguments(A "" "STATUS;OUTPUT" "ARGS" ${ARGN})
    if(A_OUTPUT)
        execute_process(COMMAND ${QM3} ${A_ARGS} RESULT_VARIABLE rc OUTPUT_FILE ${A_OUTPUT}
            ERROR_VARIABLE err)
    else()
        execute_process(COMMAND ${QM3} ${A_ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out
            ERROR_VARIABLE err)
    endif()
    if(NOT rc EQUAL A_STATUS)
        message(FATAL_ERROR "qm3 ${A_ARGS}: exit status ${rc}, expected ${A_STATUS}\n${out}${err}")
    endif()
endfunction()

file(GLOB routes ${SAMPLES_SOURCE}/*.csv)
list(LENGTH routes n)
if(n LESS 3)
    message(FATAL_ERROR "expected at least three sample routes in ${SAMPLES_SOURCE}, found ${n}")
endif()

foreach(csv IN LISTS routes)
    get_filename_component(route ${csv} NAME_WE)
    set(built ${SAMPLES_BUILT}/${route}.qm3)
    if(NOT EXISTS ${built})
        message(FATAL_ERROR "${built} was not made by the build")
    endif()
    qm3(STATUS 0 ARGS check ${built})
    qm3(STATUS 0 ARGS build ${csv} ${WORK}/${route}.qm3)
    qm3(STATUS 0 ARGS dump ${built} OUTPUT ${WORK}/${route}.dump.csv)
    qm3(STATUS 0 ARGS build ${WORK}/${route}.dump.csv ${WORK}/${route}.again.qm3)
    foreach(copy ${WORK}/${route}.qm3 ${WORK}/${route}.again.qm3)
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${built} ${copy}
            RESULT_VARIABLE differ)
        if(differ)
            message(FATAL_ERROR "${copy} differs from ${built}")
        endif()
    endforeach()
    message(STATUS "route ${route}: dump and build give the same bytes")
endforeach()

# A CSV with an error: exit status 1, and the older file stays as it was.
file(WRITE ${WORK}/bad.csv "中央駅,1,170\n本町,2,190,99999\n")
file(COPY_FILE ${WORK}/${route}.qm3 ${WORK}/kept.qm3)
qm3(STATUS 1 ARGS build ${WORK}/bad.csv ${WORK}/kept.qm3)
qm3(STATUS 1 ARGS build ${WORK}/bad.csv ${WORK}/none.qm3)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${route}.qm3 ${WORK}/kept.qm3
    RESULT_VARIABLE differ)
if(differ OR EXISTS ${WORK}/none.qm3)
    message(FATAL_ERROR "a failed build wrote its output file")
endif()
