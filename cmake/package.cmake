# Debian packages with CPack: `cpack -G DEB` in the build folder writes keyhole_<version>_<arch>.deb
# (and keyhole-server_... when the server is built). The runtime libraries a package needs are
# read off its binaries by dpkg-shlibdeps, so they follow the libraries the build links.
set(CPACK_PACKAGE_NAME keyhole)
set(CPACK_PACKAGE_VENDOR "The Keyhole developers")
set(CPACK_PACKAGE_CONTACT "The Keyhole developers <keyhole@keyhole.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://keyhole.example/")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game)
if(TARGET keyhole-server)
  list(APPEND CPACK_COMPONENTS_ALL server)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME keyhole)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# The first line of each description is the package's synopsis (CPack would put one summary
# above every package's own).
set(CPACK_DEBIAN_GAME_DESCRIPTION "point-and-click escape from one locked room
Keyhole is a point-and-click escape game: one room drawn as 36 views, an inventory bar, items
dragged onto the places where they belong, code, colour, icon and tile puzzles, and a door
whose keyhole the last piece uncovers. It plays with a mouse or on a touch screen, in a window
or full screen.")
if(KEYHOLE_LINKED_FONTS)
  set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS fonts-dejavu-core)
endif()

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME keyhole-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION games)
set(CPACK_DEBIAN_SERVER_DESCRIPTION "the Keyhole game's own HTTP server
Serves the game's connectivity probe, its catalogue and pictures, the click counter and the
walkthrough video, on loopback. An example systemd unit is in
/usr/share/doc/keyhole-server/examples.")

include(CPack)

# The package test builds the .deb itself, unpacks it and plays it (tests/package.sh).
find_program(DPKG_DEB dpkg-deb)
if(DPKG_DEB)
  add_test(NAME package.deb COMMAND ${CMAKE_SOURCE_DIR}/tests/package.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(package.deb PROPERTIES LABELS "package;end-to-end" SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
