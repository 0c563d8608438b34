# The Debian package: `cpack -G DEB` in a Release build without tests (scripts/package.sh).
# It holds what the install rules install: the three programs, the catalogue and manual, the
# desktop entry, the AppStream metadata and the icons.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sonvirelle)
set(CPACK_PACKAGE_VENDOR "Sonvirelle developers")
set(CPACK_PACKAGE_CONTACT "Sonvirelle developers <${SONVIRELLE_MAIL_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor and librarian for the Orvanto Zq4n synthesizer")
set(CPACK_PACKAGE_DESCRIPTION
    "Sonvirelle edits the performances of the Orvanto Zq4n synthesizer over
MIDI and keeps them in banks and files: all layers, effects, arpeggiator
and controller settings on one panel, two banks of 128 performances, the
instrument's user banks received and sent, bank, performance, SysEx and
Standard MIDI Files.
.
The package also contains sonvirelle-cli, which lists and converts the
files in scripts, and zq4n-emulator, a virtual instrument on ALSA or JACK
MIDI ports.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SONVIRELLE_WEB_ADDRESS})
# The library dependencies come from dpkg-shlibdeps (package dpkg-dev) on the built programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its SQLite driver as a plugin at run time, which dpkg-shlibdeps cannot see; the
# performance library needs it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")

include(CPack)
