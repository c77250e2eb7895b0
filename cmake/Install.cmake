# Installing the game like any desktop program, and packaging it as a .deb:
#   <prefix>/bin/steelshift
#   <prefix>/share/steelshift/...                       the assets (found from the program's folder)
#   <prefix>/share/applications/com.steelshift.game.desktop
#   <prefix>/share/metainfo/com.steelshift.game.metainfo.xml
#   <prefix>/share/icons/hicolor/<size>/apps/com.steelshift.game.png
#   <prefix>/share/doc/steelshift/settings.example.toml, README.md

include(GNUInstallDirs)

set(SS_APP_ID "com.steelshift.game")
set(STEELSHIFT_SCREENSHOT_BASE_URL "https://steelshift.example/screenshots"
    CACHE STRING "Where the screenshots named in the AppStream metainfo are published")

install(TARGETS steelshift RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/steelshift)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${SS_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 64 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${SS_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/docs/settings.example.toml ${CMAKE_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/steelshift)

# The metainfo lists every picture of docs/screenshots; the first is the default one.
file(GLOB SS_SCREENSHOTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/screenshots/*.png)
set(STEELSHIFT_METAINFO_SCREENSHOTS "")
set(ss_first TRUE)
foreach(shot ${SS_SCREENSHOTS})
  get_filename_component(name ${shot} NAME_WE)
  string(REPLACE "-" " " caption ${name})
  if(ss_first)
    set(kind " type=\"default\"")
    set(ss_first FALSE)
  else()
    set(kind "")
  endif()
  string(APPEND STEELSHIFT_METAINFO_SCREENSHOTS
         "    <screenshot${kind}>\n      <caption>${caption}</caption>\n"
         "      <image>${STEELSHIFT_SCREENSHOT_BASE_URL}/${name}.png</image>\n    </screenshot>\n")
endforeach()
string(REGEX REPLACE "\n$" "" STEELSHIFT_METAINFO_SCREENSHOTS "${STEELSHIFT_METAINFO_SCREENSHOTS}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/${SS_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${SS_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${SS_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# cpack -G DEB: the runtime libraries are found by dpkg-shlibdeps from the program.
set(CPACK_PACKAGE_NAME "steelshift")
set(CPACK_PACKAGE_VENDOR "Steelshift Studio")
set(CPACK_PACKAGE_CONTACT "Steelshift Studio <studio@steelshift.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "steelshift")
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time rather than linked: the GL driver, the fonts, the desktop opener.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, libegl1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
include(CPack)
