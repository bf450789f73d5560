file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run expect_rc expect_text)
    execute_process(COMMAND ${TOOL} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(FIND "${out}${err}" "${expect_text}" at)
    if(NOT rc EQUAL expect_rc OR at LESS 0)
        message(FATAL_ERROR "tapecsv ${ARGN}: exit status ${rc}, expected ${expect_rc} and '${expect_text}':\n${out}${err}")
    endif()
endfunction()

# Two records as UTF-8: check refuses it, build makes code page 932 of it.
file(WRITE ${WORK}/in.txt "次は、市役所前です。,1,2\n発車します。,0,3\n")
run(1 "in.txt: the text is UTF-8, not code page 932" check ${WORK}/in.txt)
run(0 "" build ${WORK}/in.txt ${WORK}/out.csv)
file(READ ${WORK}/out.csv hex HEX)
# 次 is 8E 9F in code page 932, and lines end in CR LF.
string(SUBSTRING "${hex}" 0 4 first)
if(NOT first STREQUAL "8e9f" OR NOT hex MATCHES "0d0a$")
    message(FATAL_ERROR "tapecsv build did not write code page 932 with CR LF: ${hex}")
endif()
run(0 "out.csv: 2 lines, 2 records" check ${WORK}/out.csv)
# Plain ASCII is the same in both, so it passes.
file(WRITE ${WORK}/ascii.csv "hello,0,1\r\n")
run(0 "ascii.csv: 1 lines, 1 records" check ${WORK}/ascii.csv)
run(0 "1tp.csv: 10 lines, 10 records" check ${SAMPLES_BUILT}/1tp.csv)
