# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Installation, as a Linux desktop expects it: the game in games/ (Debian's place for games,
# /usr/games; -DKEYHOLE_INSTALL_BINDIR=bin for a home folder's ~/.local/bin), its assets in
# share/keyhole/assets/ (where the game looks beside its executable), and the desktop entry,
# AppStream metainfo, icons and manual page where desktops and software centres find them.
# keyhole-server installs into a package of its own, with an example systemd unit.
include(GNUInstallDirs)
# Not GNUInstallDirs' CMAKE_INSTALL_BINDIR: a build folder configured before keeps "bin" in its
# cache, and its packages would put the game where Debian's games do not go.
set(KEYHOLE_INSTALL_BINDIR games CACHE PATH "Where the game and its server install (under the prefix)")

set(KEYHOLE_APP_ID example.keyhole.Keyhole)
option(KEYHOLE_SYSTEM_FONTS
  "Link the game's DejaVu fonts to the system's copies (fonts-dejavu-core) instead of installing them" ON)
set(KEYHOLE_SYSTEM_FONT_DIR /usr/share/fonts/truetype/dejavu)

install(TARGETS keyhole RUNTIME DESTINATION ${KEYHOLE_INSTALL_BINDIR} COMPONENT game)

set(KEYHOLE_INSTALL_ASSETS ${CMAKE_INSTALL_DATADIR}/keyhole/assets)
install(DIRECTORY assets/ DESTINATION ${KEYHOLE_INSTALL_ASSETS} COMPONENT data
        PATTERN fonts EXCLUDE PATTERN icon.png EXCLUDE)
# The build's record of the assets it checked, beside them: start-up checks only what differs.
install(FILES ${CMAKE_BINARY_DIR}/assets.manifest DESTINATION ${CMAKE_INSTALL_DATADIR}/keyhole COMPONENT data)
file(GLOB KEYHOLE_FONTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/fonts/*.ttf)
foreach(font ${KEYHOLE_FONTS})
  get_filename_component(name ${font} NAME)
  if(KEYHOLE_SYSTEM_FONTS AND EXISTS ${KEYHOLE_SYSTEM_FONT_DIR}/${name})
    # A distribution ships one copy of a font; the package depends on it (see package.cmake).
    # The link is relative, as Debian's policy wants, so it also holds in a staging root.
    install(CODE "
      set(dir \"\${CMAKE_INSTALL_PREFIX}/${KEYHOLE_INSTALL_ASSETS}/fonts\")
      file(RELATIVE_PATH target \"\${dir}\" \"${KEYHOLE_SYSTEM_FONT_DIR}/${name}\")
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${dir}\")
      file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${dir}/${name}\" SYMBOLIC)
      message(STATUS \"Linking: \$ENV{DESTDIR}\${dir}/${name} -> \${target}\")"
      COMPONENT data)
    set(KEYHOLE_LINKED_FONTS ON)
  else()
    install(FILES ${font} DESTINATION ${KEYHOLE_INSTALL_ASSETS}/fonts COMPONENT data)
  endif()
endforeach()

# translated by cmake/translations.cmake
install(FILES ${KEYHOLE_TRANSLATED_DATA}/${KEYHOLE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${KEYHOLE_TRANSLATED_DATA}/${KEYHOLE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
foreach(size 16 22 24 32 48 64 128 256 512)
  install(FILES data/icons/hicolor/${size}x${size}/apps/${KEYHOLE_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()
install(FILES data/icons/${KEYHOLE_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)

# The manual page carries the version; Debian installs manual pages compressed.
configure_file(data/keyhole.6.in ${CMAKE_BINARY_DIR}/man/keyhole.6 @ONLY)
find_program(GZIP gzip)
if(GZIP)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/keyhole.6.gz
    COMMAND ${GZIP} -9nkf ${CMAKE_BINARY_DIR}/man/keyhole.6
    DEPENDS ${CMAKE_BINARY_DIR}/man/keyhole.6 VERBATIM)
  add_custom_target(keyhole_man ALL DEPENDS ${CMAKE_BINARY_DIR}/man/keyhole.6.gz)
  install(FILES ${CMAKE_BINARY_DIR}/man/keyhole.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
else()
  install(FILES ${CMAKE_BINARY_DIR}/man/keyhole.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
endif()
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/keyhole COMPONENT game)
# The window's icon, read by the game from its assets folder (the build tree's assets/icon.png is a
# link to the same picture).
install(FILES data/icons/hicolor/128x128/apps/${KEYHOLE_APP_ID}.png DESTINATION ${KEYHOLE_INSTALL_ASSETS}
        RENAME icon.png COMPONENT data)

if(TARGET keyhole-server)
  # Debian's game servers (wesnothd, freeciv-server, teeworlds-server) live in /usr/games beside
  # their games, not in /usr/sbin: it is a program a player may start, with no privileges.
  install(TARGETS keyhole-server RUNTIME DESTINATION ${KEYHOLE_INSTALL_BINDIR} COMPONENT server)
  # What the server serves, where it looks beside its executable: <exe>/../share/keyhole-server.
  set(KHS_SHARE ${CMAKE_INSTALL_DATADIR}/keyhole-server)
  install(FILES server/data/catalogue.toml DESTINATION ${KHS_SHARE} COMPONENT server)
  install(DIRECTORY server/data/pictures DESTINATION ${KHS_SHARE} COMPONENT server FILES_MATCHING PATTERN "*.png")
  # The walkthrough video is the game's asset too: the server's package links to keyhole-data's
  # copy instead of carrying a second one (relative, so it holds in a staging root).
  install(CODE "
    set(dir \"\${CMAKE_INSTALL_PREFIX}/${KHS_SHARE}\")
    file(RELATIVE_PATH target \"\${dir}\" \"\${CMAKE_INSTALL_PREFIX}/${KEYHOLE_INSTALL_ASSETS}/video\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${dir}\")
    file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${dir}/videos\" SYMBOLIC)"
    COMPONENT server)
  install(FILES data/keyhole-server.service data/server/haproxy.cfg data/server/nginx-keyhole.conf
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/keyhole-server/examples COMPONENT server)
  configure_file(data/keyhole-server.8.in ${CMAKE_BINARY_DIR}/man/keyhole-server.8 @ONLY)
  if(GZIP)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/keyhole-server.8.gz
      COMMAND ${GZIP} -9nkf ${CMAKE_BINARY_DIR}/man/keyhole-server.8
      DEPENDS ${CMAKE_BINARY_DIR}/man/keyhole-server.8 VERBATIM)
    add_custom_target(keyhole_server_man ALL DEPENDS ${CMAKE_BINARY_DIR}/man/keyhole-server.8.gz)
    install(FILES ${CMAKE_BINARY_DIR}/man/keyhole-server.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT server)
  else()
    install(FILES ${CMAKE_BINARY_DIR}/man/keyhole-server.8 DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT server)
  endif()
endif()

# The desktop files pass the validators that software centres and distributions run.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(DESKTOP_FILE_VALIDATE)
  add_test(NAME desktop.entry COMMAND ${DESKTOP_FILE_VALIDATE} ${CMAKE_SOURCE_DIR}/data/${KEYHOLE_APP_ID}.desktop)
  set_tests_properties(desktop.entry PROPERTIES LABELS unit FAIL_REGULAR_EXPRESSION "error|warning")
  add_test(NAME desktop.entry_translated COMMAND ${DESKTOP_FILE_VALIDATE} ${KEYHOLE_TRANSLATED_DATA}/${KEYHOLE_APP_ID}.desktop)
  set_tests_properties(desktop.entry_translated PROPERTIES LABELS unit FAIL_REGULAR_EXPRESSION "error|warning")
endif()
if(APPSTREAMCLI)
  add_test(NAME desktop.metainfo
           COMMAND ${APPSTREAMCLI} validate --pedantic --no-net ${CMAKE_SOURCE_DIR}/data/${KEYHOLE_APP_ID}.metainfo.xml)
  set_tests_properties(desktop.metainfo PROPERTIES LABELS unit)
  add_test(NAME desktop.metainfo_translated
           COMMAND ${APPSTREAMCLI} validate --no-net ${KEYHOLE_TRANSLATED_DATA}/${KEYHOLE_APP_ID}.metainfo.xml)
  set_tests_properties(desktop.metainfo_translated PROPERTIES LABELS unit)
endif()

# What the README's commands start: the game and its server (tools/run.sh builds this).
add_custom_target(programs)
add_dependencies(programs keyhole)
if(TARGET keyhole-server)
  add_dependencies(programs keyhole-server)
endif()

# Every file of the tree says its licence (tests/reuse.sh).
add_test(NAME licence.reuse COMMAND ${CMAKE_SOURCE_DIR}/tests/reuse.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(licence.reuse PROPERTIES LABELS unit SKIP_RETURN_CODE 77)
# The manual pages name every option of --help and every settings key (tests/manpages.sh).
if(TARGET keyhole-server)
  add_test(NAME manpages COMMAND ${CMAKE_SOURCE_DIR}/tests/manpages.sh $<TARGET_FILE:keyhole> ${CMAKE_BINARY_DIR}/man/keyhole.6
                                 $<TARGET_FILE:keyhole-server> ${CMAKE_BINARY_DIR}/man/keyhole-server.8)
  set_tests_properties(manpages PROPERTIES LABELS unit)
endif()
