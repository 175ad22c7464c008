# The Debian package: `cpack -G DEB` in a build folder configured with
# CMAKE_INSTALL_PREFIX=/usr (./dev package does both).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tekurichat)
set(CPACK_PACKAGE_VENDOR "Tekurichat maintainers")
set(CPACK_PACKAGE_CONTACT ${TEKURI_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drawing chat over IRC")
set(CPACK_PACKAGE_DESCRIPTION
    "TekuriChat (テクリチャット) is a drawing chat over any ordinary IRC
server. Everybody joins one channel, draws small pictures (256 x 128
pixels, 13 colours, three pens, an eraser and text stamps, Japanese
included) and sends them: every client in the channel files each picture
in a numbered history, shows it with the time and the sender's nickname,
and can save it as a BMP file.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TEKURI_HOMEPAGE})
# The Qt libraries come from dpkg-shlibdeps; the text stamps are drawn in IPA Gothic; the
# history store's SQLite driver is a plugin and QtKeychain loads libsecret when it first
# asks the keyring, neither of which dpkg-shlibdeps can see.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, libqt6sql6-sqlite, libsecret-1-0")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
