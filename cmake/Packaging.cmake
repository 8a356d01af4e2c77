# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack -G DEB` in the build folder makes inkferry_<version>_<arch>.deb, installable with
# `apt-get install ./inkferry_*.deb` on Debian 12: the shared libraries are found by
# dpkg-shlibdeps; what is loaded at run time only (Qt's image-format and SVG plugins, the Japanese
# font the text pages use, Qt's translations, and libheif and libarchive, opened on the first HEIF
# photo or archive) is named here.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME inkferry)
set(CPACK_PACKAGE_VENDOR "The Inkferry developers")
set(CPACK_PACKAGE_CONTACT "The Inkferry developers <inkferry@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prepare pages for the WG-N10 note device and send them")
set(CPACK_PACKAGE_HOMEPAGE_URL ${INKFERRY_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-image-formats-plugins, libqt6svg6, qt6-translations-l10n, fonts-ipafont-gothic, fontconfig, libheif1, libarchive13")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, libc-l10n, udisks2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
# CPack puts the summary first and indents these lines itself (an empty line becomes " .").
set(CPACK_PACKAGE_DESCRIPTION "Inkferry turns pictures, text files and documents into pages for the WG-N10
electronic note device (600 x 700 pixels, 16 greys, 4-bit BMP) and copies
them into the device's IMPORT folder when it is connected as a drive.

The window shows the pages as thumbnails; it is Japanese, or English on an
English desktop. The companion inkferry-pages does the same work from
scripts, without a display.")

include(CPack)
