# Installation on a Linux desktop (`cmake --install`) and its Debian package
# (`cpack -G DEB`, see scripts/package): the executable, a menu entry and
# the icon in the hicolor sizes.

include(GNUInstallDirs)

install(TARGETS orvet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(UNIX AND NOT APPLE)
    set(ORVET_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/cmake/desktop)
    install(FILES ${ORVET_DESKTOP_DIR}/orvet.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    foreach(size 16 24 32 48 64 128 256)
        install(FILES ${ORVET_DESKTOP_DIR}/icons/orvet-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME orvet.png)
    endforeach()
endif()

# Packaging installs what is built, without building the tests first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_PACKAGE_NAME orvet)
set(CPACK_PACKAGE_VENDOR "Équipe Orvet")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Assistant de recherche dans les documents du portail Socle")
set(CPACK_PACKAGE_DESCRIPTION
    "Orvet cherche dans l’index Solr du portail Socle et montre les résultats groupés par type de document, les mots de la question surlignés, filtrés par Socle.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(ORVET_PACKAGE_MAINTAINER "Équipe Orvet <orvet@localhost>" CACHE STRING
    "Maintainer recorded in the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVET_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The shared libraries are found by dpkg-shlibdeps; the QML modules, the X11
# platform plugin, the French translations of the toolkit and Qt Quick
# Controls' library (which comes with the style, after the first frame) are loaded
# at run time and are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtqml-workerscript, qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qt6-qpa-plugins, libqt6svg6, libqt6quickcontrols2-6, qt6-translations-l10n")
include(CPack)
