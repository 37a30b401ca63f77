# `cpack -G DEB` in the build folder: a Debian package of the installed layout under /usr.
# dpkg-shlibdeps finds the libraries the program and the zip libraries link (Qt 6, zlib,
# libdeflate, ISA-L); what is only loaded at run time is named here: Qt's platform plugins,
# and its German texts for its own dialogs.
set(CPACK_PACKAGE_NAME qibarchiver)
set(CPACK_PACKAGE_VENDOR "Morvane")
set(CPACK_PACKAGE_CONTACT "QIB Archiver SE <qibarchiver@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Datensicherung in Zip-Archive, ordnerweise")
set(CPACK_PACKAGE_DESCRIPTION
    "QIB Archiver SE sichert einen Baum von Ordnern in je ein Zip-Archiv pro Ordner, auf Wunsch \
verschlüsselt, und stellt sie wieder her.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
