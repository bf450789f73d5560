# Makes a manual page from its template: @HELP@ becomes the program's --help
# text (so the page cannot disagree with it), set as troff text.
#   cmake -DPROGRAM=... -DTEMPLATE=... -DOUTPUT=...
#         -DPROJECT_VERSION=... -DFAREBOARD_RELEASE_DATE=... -P man.cmake
# @SHARE@ and @DOC@ stay for the install, which knows the prefix
# (install-man.cmake).
file(READ ${TEMPLATE} page)
if(page MATCHES "@HELP@")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${PROGRAM} --help
        RESULT_VARIABLE rc OUTPUT_VARIABLE help ERROR_VARIABLE err TIMEOUT 30)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${PROGRAM} --help: exit status ${rc}\n${err}")
    endif()
    string(REGEX REPLACE "\n+$" "" help "${help}")
    # A program that names itself by its path is named as it is installed.
    get_filename_component(name ${PROGRAM} NAME)
    string(REPLACE "${PROGRAM}" "${name}" help "${help}")
    # troff: a backslash is written \e; a line may not start with . or '.
    string(REPLACE "\\" "\\e" help "${help}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
    string(REPLACE "@HELP@" "${help}" page "${page}")
endif()
foreach(v PROJECT_VERSION FAREBOARD_RELEASE_DATE)
    string(REPLACE "@${v}@" "${${v}}" page "${page}")
endforeach()
file(WRITE ${OUTPUT} "${page}")
