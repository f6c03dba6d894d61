# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Debian packages with CPack: `cpack -G DEB` in the build folder writes keyhole_<version>_<arch>.deb
# (and keyhole-server_... when the server is built). The runtime libraries a package needs are
# read off its binaries by dpkg-shlibdeps, so they follow the libraries the build links.
set(CPACK_PACKAGE_NAME keyhole)
set(CPACK_PACKAGE_VENDOR "The Keyhole developers")
set(CPACK_PACKAGE_CONTACT "The Keyhole developers <keyhole@keyhole.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://keyhole.example/")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The Debian revision: the packages are made here, not by the distribution, but they are not a
# native package's either, so they carry both an upstream and a Debian changelog.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(KEYHOLE_DEB_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data)
if(TARGET keyhole-server)
  list(APPEND CPACK_COMPONENTS_ALL server)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# What every package carries in /usr/share/doc/<package>: the copyright file, written from the
# tree's own licence data, and the two changelogs, compressed without a time stamp so that two
# builds are the same.
set(KEYHOLE_DEB_DOC ${CMAKE_BINARY_DIR}/deb-doc)
add_custom_command(OUTPUT ${KEYHOLE_DEB_DOC}/copyright
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR} -DOUT=${KEYHOLE_DEB_DOC}/copyright
          -P ${CMAKE_SOURCE_DIR}/cmake/copyright.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/copyright.cmake ${CMAKE_SOURCE_DIR}/.reuse/dep5 VERBATIM)
set(KEYHOLE_DEB_DOC_FILES ${KEYHOLE_DEB_DOC}/copyright)
if(GZIP)
  foreach(log changelog debian/changelog)
    string(REPLACE "debian/changelog" "changelog.Debian" name ${log})
    add_custom_command(OUTPUT ${KEYHOLE_DEB_DOC}/${name}.gz
      COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/data/${log} > ${KEYHOLE_DEB_DOC}/${name}.gz
      DEPENDS ${CMAKE_SOURCE_DIR}/data/${log})
    list(APPEND KEYHOLE_DEB_DOC_FILES ${KEYHOLE_DEB_DOC}/${name}.gz)
  endforeach()
endif()
add_custom_target(keyhole_deb_doc ALL DEPENDS ${KEYHOLE_DEB_DOC_FILES})
foreach(component game data server)
  set(package keyhole)
  if(NOT component STREQUAL "game")
    set(package keyhole-${component})
  endif()
  if(component STREQUAL "server" AND NOT TARGET keyhole-server)
    continue()
  endif()
  install(FILES ${KEYHOLE_DEB_DOC_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
  # These packages are made by the project, not uploaded to Debian: there is no ITP bug to close.
  install(FILES ${CMAKE_SOURCE_DIR}/data/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME ${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

# Descriptions: the synopsis, then the long text, wrapped to fit 80 columns with the leading space
# dpkg adds (CPack would otherwise put one summary above every package's own).
set(CPACK_DEBIAN_GAME_PACKAGE_NAME keyhole)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_DESCRIPTION "point-and-click escape from one locked room
Keyhole is a point-and-click escape game: one room drawn as 36 views, an
inventory bar, items dragged onto the places where they belong, code, colour,
icon and tile puzzles, and a door whose keyhole the last piece uncovers. It
plays with a mouse or on a touch screen, in a window or full screen.")
# The assets are the same on every architecture; the game wants exactly its own version of them.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "keyhole-data (= ${KEYHOLE_DEB_VERSION})")
# FFmpeg's libraries, where they are loaded when first needed instead of linked
# (runtime/media_libs.cpp), are named here.
foreach(package ${KEYHOLE_MEDIA_PACKAGES})
  string(APPEND CPACK_DEBIAN_GAME_PACKAGE_DEPENDS ", ${package}")
endforeach()
# The rate button and the store links open the browser through xdg-open.
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS xdg-utils)

set(CPACK_DEBIAN_DATA_PACKAGE_NAME keyhole-data)
set(CPACK_DEBIAN_DATA_PACKAGE_SECTION games)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DATA_DESCRIPTION "data of the Keyhole escape game
The drawings, clip timelines, sounds, music and walkthrough video of Keyhole,
a point-and-click escape game from one locked room.")
if(KEYHOLE_LINKED_FONTS)
  set(CPACK_DEBIAN_DATA_PACKAGE_DEPENDS fonts-dejavu-core)
endif()

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME keyhole-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION games)
# Its walkthrough video is keyhole-data's.
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "keyhole-data (= ${KEYHOLE_DEB_VERSION})")
set(CPACK_DEBIAN_SERVER_DESCRIPTION "HTTP server of the Keyhole escape game
Serves the game's connectivity probe, its catalogue and pictures, the click
counter and the walkthrough video, on loopback by default. An example systemd
unit is in /usr/share/doc/keyhole-server/examples.")

include(CPack)

# The package test builds the .deb itself, unpacks it and plays it (tests/package.sh).
find_program(DPKG_DEB dpkg-deb)
if(DPKG_DEB)
  add_test(NAME package.deb COMMAND ${CMAKE_SOURCE_DIR}/tests/package.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(package.deb PROPERTIES LABELS "package;end-to-end" SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
# Two builds in two folders make the same packages (tests/reproducible.sh: two release builds).
add_test(NAME package.reproducible COMMAND ${CMAKE_SOURCE_DIR}/tests/reproducible.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(package.reproducible PROPERTIES LABELS "package" TIMEOUT 2400 RUN_SERIAL ON)
