# Installing the game the way a desktop expects it (GNUInstallDirs): the program, its data
# under share/vertushan, a desktop entry, icons in the hicolor theme and AppStream metainfo;
# CPack turns the same into a Debian package. Uses the targets vertushan, vertushan-gen and
# vertushan-headless only.
include(GNUInstallDirs)

# Identity for the desktop and the software centres. The project has no web home yet: the
# defaults sit on the reserved example.org domain and are meant to be replaced when it has.
set(VERTUSHAN_APP_ID "org.example.Vertushan" CACHE STRING
  "AppStream/desktop id; names the .desktop, metainfo and icon files")
set(VERTUSHAN_HOMEPAGE "https://example.org/vertushan" CACHE STRING "The game's web page")
set(VERTUSHAN_SCREENSHOT_URL "${VERTUSHAN_HOMEPAGE}/screenshot.png" CACHE STRING
  "Where software centres fetch the screenshot (docs/screenshot.png published)")
set(VERTUSHAN_LICENSE "LicenseRef-proprietary" CACHE STRING
  "SPDX licence of the game (no licence has been chosen: all rights reserved)")
set(VERTUSHAN_MAINTAINER "Vertushan developers <vertushan@example.org>" CACHE STRING
  "Maintainer field of the Debian package")

# The installed game finds its data beside its program (relocatable: a package unpacked
# anywhere works), else at the prefix it was built for.
set(VERTUSHAN_INSTALL_DATA_DIR "${CMAKE_INSTALL_DATADIR}/vertushan")
file(RELATIVE_PATH _vertushan_data_from_program "${CMAKE_INSTALL_FULL_BINDIR}"
  "${CMAKE_INSTALL_FULL_DATADIR}/vertushan")
target_compile_definitions(vertushan PRIVATE
  VERTUSHAN_DATA_FROM_PROGRAM="${_vertushan_data_from_program}"
  VERTUSHAN_INSTALLED_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/vertushan")

# What gets installed is made apart from build/data, which is also where the build-folder
# game plays and so collects the player's keys, screenshots and saved arenas.
find_package(PNG REQUIRED)
target_link_libraries(vertushan-gen PRIVATE PNG::PNG)
set(DIST_DIR ${CMAKE_BINARY_DIR}/dist)
file(GLOB_RECURSE _vertushan_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(
  OUTPUT ${DIST_DIR}/data.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${DIST_DIR}/data
  COMMAND vertushan-gen ${CMAKE_SOURCE_DIR}/assets ${DIST_DIR}/data
  COMMAND ${CMAKE_COMMAND} -E touch ${DIST_DIR}/data.stamp
  DEPENDS vertushan-gen ${_vertushan_assets}
  COMMENT "Generating the data directory to install")
set(VERTUSHAN_ICON_SIZES 16 32 48 64 128 256)
set(_vertushan_icons)
foreach(size ${VERTUSHAN_ICON_SIZES})
  list(APPEND _vertushan_icons ${DIST_DIR}/icons/${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${_vertushan_icons}
  COMMAND vertushan-gen --icons ${CMAKE_SOURCE_DIR}/assets ${DIST_DIR}/icons
  DEPENDS vertushan-gen ${_vertushan_assets}
  COMMENT "Generating the desktop icons")
add_custom_target(dist ALL DEPENDS ${DIST_DIR}/data.stamp ${_vertushan_icons})

set(VERTUSHAN_DESKTOP_FILE ${DIST_DIR}/${VERTUSHAN_APP_ID}.desktop)
set(VERTUSHAN_METAINFO_FILE ${DIST_DIR}/${VERTUSHAN_APP_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/packaging/vertushan.desktop.in ${VERTUSHAN_DESKTOP_FILE} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/vertushan.metainfo.xml.in ${VERTUSHAN_METAINFO_FILE}
  @ONLY)

install(TARGETS vertushan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(lang ${VERTUSHAN_LANGUAGES})
  install(FILES ${VERTUSHAN_BUILD_LOCALE_DIR}/${lang}/LC_MESSAGES/vertushan.mo
    DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
endforeach()
install(DIRECTORY ${DIST_DIR}/data/ DESTINATION ${VERTUSHAN_INSTALL_DATA_DIR})
install(FILES ${VERTUSHAN_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VERTUSHAN_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${VERTUSHAN_ICON_SIZES})
  install(FILES ${DIST_DIR}/icons/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${VERTUSHAN_APP_ID}.png)
endforeach()

# The room server (docs/server.md) and its systemd unit, which installing does not start.
install(TARGETS vertushan-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(CODE "set(VERTUSHAN_UNIT_TEMPLATE \"${CMAKE_SOURCE_DIR}/packaging/vertushan-server.service.in\")
  set(VERTUSHAN_UNIT_STAGE \"${DIST_DIR}\")
  set(VERTUSHAN_UNIT_BINDIR \"${CMAKE_INSTALL_BINDIR}\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallServerUnit.cmake)

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vertushan)
set(CPACK_PACKAGE_VERSION ${VERTUSHAN_VERSION})
set(CPACK_PACKAGE_CONTACT ${VERTUSHAN_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "arcade game: bombs, bricks and creatures for four players at one keyboard")
set(CPACK_PACKAGE_DESCRIPTION "\
Up to four people at one keyboard steer their figures through an arena, lay
bombs, blast bricks, pick up prizes, fight creatures and hunt for the exit gate
hidden under a brick. A campaign of 25 levels in five worlds, endless random
arenas, an arcade mode, and a battle in which the players bomb each other over
rounds until one has won the match. Computer players of three strengths can take
any seat, also as partners in the campaign; two to four machines can play one
game over the network, found on the local network or joined by address. Pads,
key rebinding and a level editor. The game speaks Russian and English. The package
also holds vertushan-server, a room server anyone can run: machines in two
homes meet by a five-letter code, directly or through it.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VERTUSHAN_HOMEPAGE})
# The libraries (SDL2, SDL2_ttf, SDL2_mixer, the C++ runtime) come from dpkg-shlibdeps; the
# files the game opens by path are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dejavu-extra, fluid-soundfont-gm")
include(CPack)

# Tests: the desktop entry and the metainfo as the desktop's own validators see them, the
# layout `cmake --install` makes, and the package installed and started from another folder.
add_test(NAME desktop_entry_valid COMMAND desktop-file-validate ${VERTUSHAN_DESKTOP_FILE})
add_test(NAME metainfo_valid COMMAND appstreamcli validate --no-net ${VERTUSHAN_METAINFO_FILE})
add_test(NAME install_layout COMMAND ${CMAKE_SOURCE_DIR}/tests/install/layout_test.sh
  ${CMAKE_BINARY_DIR} $<TARGET_FILE:vertushan-gen> ${CMAKE_SOURCE_DIR} ${VERTUSHAN_APP_ID})
add_test(NAME deb_package COMMAND ${CMAKE_SOURCE_DIR}/tests/install/deb_test.sh
  ${CMAKE_BINARY_DIR} $<TARGET_FILE:vertushan-headless> ${CMAKE_SOURCE_DIR})
# Both install the build folder's files; one at a time keeps their logs apart.
set_tests_properties(install_layout deb_package PROPERTIES TIMEOUT 120 RESOURCE_LOCK install)
