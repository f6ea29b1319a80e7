# make package: a Debian package of what make install puts in place, under
# /usr, with its dependencies on the runtime libraries found by
# dpkg-shlibdeps from the programs themselves. The package is native, the
# project being its own packager: version 1.0.0, changelog.gz.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trimel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TRIMEL_TEAM_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen text-mode reader for an electronic magazine")
# One line each, as dpkg shows them; an empty line parts two paragraphs.
set(CPACK_PACKAGE_DESCRIPTION [=[
trimel shows one issue of an electronic magazine in the terminal, or in a
window of its own that draws the PC's VGA screen: a cover, a rolling menu of
the issue's articles and a pager for each, with palette fades between the
screens and FM-synth music in the background.

It comes with one issue, PHOSPHOR 9, a magazine about text-mode art, tracker
music and small demos, and with the authors' tools: trimel-pack packs an
issue from its text sources, trimel-check reports what the reader would show
of one otherwise than meant, and trimel-tunes lists, exports and renders the
reader's tunes.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # trimel_1.0.0_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Stripped as Debian strips its own packages, every ELF file that any install
# rule puts in the package (packaging/strip_binaries.cmake).
set(CPACK_STRIP_FILES OFF)
set(CPACK_TRIMEL_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip_binaries.cmake)
include(CPack)
