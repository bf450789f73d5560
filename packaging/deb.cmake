# The Debian package: cd build && cpack -G DEB
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fareboard)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "fareboard project")
set(CPACK_PACKAGE_CONTACT "fareboard project <fareboard@fareboard.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Japanese route bus fare board simulator")
set(CPACK_PACKAGE_DESCRIPTION "A simulator of the fare board of a Japanese route bus: a fare panel
with 70 seven-segment fare cells and a dot-matrix stop-name display, driven
from an operator console, with announcements through Open JTalk, a ticket
preview, sample routes, and the qm3 tool that makes fare data files from a
CSV or a GTFS-JP feed.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${FAREBOARD_HOMEPAGE})
# The voice comes from contrib, so the package belongs there too.
set(CPACK_DEBIAN_PACKAGE_SECTION contrib/education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages are computed from the programs; these are what the
# program finds at run time: the faces, the MIDI patches, the speech engine
# with its dictionary and voice, Qt's Japanese texts, ffmpeg for the
# recording, and SDL2 with SDL2_mixer, which the program loads at its first
# sound instead of linking them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-dseg, fonts-ipafont-gothic, fonts-ipafont-mincho, freepats, qt6-translations-l10n, open-jtalk, open-jtalk-mecab-naist-jdic, hts-voice-nitech-jp-atr503-m001, ffmpeg, libsdl2-2.0-0, libsdl2-mixer-2.0-0")
# An X font package may only be recommended (Debian policy); without it the
# stop names are drawn from the IPA faces at 16 pixels.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-shinonome")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian's copyright and changelog, in the package's documentation folder.
set(deb_doc ${CMAKE_CURRENT_BINARY_DIR}/deb-doc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${deb_doc}/changelog @ONLY)
add_custom_command(OUTPUT ${deb_doc}/changelog.gz
    COMMAND gzip -9nf -k ${deb_doc}/changelog
    DEPENDS ${deb_doc}/changelog
    VERBATIM)
add_custom_target(deb_changelog ALL DEPENDS ${deb_doc}/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${deb_doc}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
include(CPack)
