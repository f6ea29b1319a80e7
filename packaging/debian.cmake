# make package: a Debian package of what make install puts in place, under
# /usr, with its dependencies on the runtime libraries found by
# dpkg-shlibdeps from the programs themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trimel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The trimel authors <trimel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen text-mode reader for an electronic magazine")
set(CPACK_PACKAGE_DESCRIPTION "A reader for one issue of an electronic magazine in the terminal: a \
cover, a rolling menu of fifteen entries and articles in a pager, with palette fades and FM-synth \
music. It comes with one issue, PHOSPHOR 9, and the authors' tools trimel-pack, trimel-check and \
trimel-tunes.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # trimel_1.0.0_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
