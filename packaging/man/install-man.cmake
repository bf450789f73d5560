# Installs the manual pages with the places an installed copy has, under the
# prefix of this install (cmake --install --prefix, /usr for the package):
# @SHARE@ and @DOC@ become them, and each page is gzipped without a time stamp.
# Included by the install script with FAREBOARD_MAN_BUILT (the pages the build
# made), FAREBOARD_MAN_PAGES ("lang/page" items, lang "en" for English),
# FAREBOARD_DATADIR, FAREBOARD_DOCDIR and FAREBOARD_MANDIR (relative to the prefix).
set(stage ${FAREBOARD_MAN_BUILT}/installed)
foreach(item IN LISTS FAREBOARD_MAN_PAGES)
    string(REPLACE "/" ";" parts "${item}")
    list(GET parts 0 lang)
    list(GET parts 1 page)
    file(READ ${FAREBOARD_MAN_BUILT}/${lang}/${page}.1 text)
    string(REPLACE "@SHARE@" "${CMAKE_INSTALL_PREFIX}/${FAREBOARD_DATADIR}/fareboard" text "${text}")
    string(REPLACE "@DOC@" "${CMAKE_INSTALL_PREFIX}/${FAREBOARD_DOCDIR}" text "${text}")
    file(MAKE_DIRECTORY ${stage}/${lang})
    file(WRITE ${stage}/${lang}/${page}.1 "${text}")
    execute_process(COMMAND gzip -9nf ${stage}/${lang}/${page}.1 RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "gzip ${stage}/${lang}/${page}.1 failed")
    endif()
    if(lang STREQUAL "en")
        set(dest ${CMAKE_INSTALL_PREFIX}/${FAREBOARD_MANDIR}/man1)
    else()
        set(dest ${CMAKE_INSTALL_PREFIX}/${FAREBOARD_MANDIR}/${lang}/man1)
    endif()
    file(INSTALL ${stage}/${lang}/${page}.1.gz DESTINATION ${dest})
endforeach()
