# make package: two Debian packages of what make install puts in place,
# under /usr, each with its dependencies on the runtime libraries found by
# dpkg-shlibdeps from its own programs: trimel (the reader, the authors'
# tools, the bundled issue, the manual pages) and trimel-web (the reader's
# web page, its recorded tunes, some 10 MB, and trimel-web, which copies
# them), which needs trimel. The packages are native, the project being its
# own packager: version 1.0.0, changelog.gz.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trimel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TRIMEL_TEAM_CONTACT}")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL trimel web)
set(CPACK_DEBIAN_TRIMEL_PACKAGE_NAME trimel)
set(CPACK_DEBIAN_WEB_PACKAGE_NAME trimel-web)
set(CPACK_DEBIAN_WEB_PACKAGE_DEPENDS "trimel (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_WEB_PACKAGE_SECTION web)
# One line each, as dpkg shows them, the first the synopsis; an empty line
# parts two paragraphs. (With no CPACK_PACKAGE_DESCRIPTION_SUMMARY of its
# own, CPack puts none in front of each package's.)
set(CPACK_DEBIAN_TRIMEL_DESCRIPTION [=[
full-screen text-mode reader for an electronic magazine
trimel shows one issue of an electronic magazine in the terminal, or in a
window of its own that draws the PC's VGA screen: a cover, a rolling menu of
the issue's articles and a pager for each, with palette fades between the
screens and FM-synth music in the background.

It comes with one issue, PHOSPHOR 9, a magazine about text-mode art, tracker
music and small demos, and with the authors' tools: trimel-pack packs an
issue from its text sources, trimel-check reports what the reader would show
of one otherwise than meant, trimel-shot draws any screen of the reader into
a PNG file, and trimel-tunes lists, exports and renders the reader's tunes.
The package trimel-web makes an issue's web page.]=])
set(CPACK_DEBIAN_WEB_DESCRIPTION [=[
web page of the trimel magazine reader, and trimel-web
trimel-web writes a folder for any web server that shows an issue of an
electronic magazine in the browser as the trimel reader's window shows it:
the reader compiled to WebAssembly, its page, and its five FM-synth tunes
recorded as Ogg Opus. Nothing runs on the server.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # trimel_1.0.0_amd64.deb, trimel-web_1.0.0_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Stripped as Debian strips its own packages, every ELF file that any install
# rule puts in the package (packaging/strip_binaries.cmake).
set(CPACK_STRIP_FILES OFF)
set(CPACK_TRIMEL_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip_binaries.cmake)
include(CPack)
