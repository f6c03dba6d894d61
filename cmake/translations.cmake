# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Translations: the .po sources of po/ compiled to .mo catalogues in <build>/locale (where a
# build tree's game reads them) and installed in share/locale, as gettext expects; the desktop
# entry and the AppStream metainfo get their translated names and summaries from the same .po.
include(GNUInstallDirs)
find_program(MSGFMT msgfmt REQUIRED)
file(STRINGS ${CMAKE_SOURCE_DIR}/po/LINGUAS KEYHOLE_LINGUAS REGEX "^[^#]")
set(KEYHOLE_MO_FILES)
foreach(lang ${KEYHOLE_LINGUAS})
  set(mo ${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES/keyhole.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES
    COMMAND ${MSGFMT} --check --output-file=${mo} ${CMAKE_SOURCE_DIR}/po/${lang}.po
    DEPENDS ${CMAKE_SOURCE_DIR}/po/${lang}.po VERBATIM)
  list(APPEND KEYHOLE_MO_FILES ${mo})
endforeach()
add_custom_target(keyhole_translations ALL DEPENDS ${KEYHOLE_MO_FILES})
add_dependencies(keyhole_game keyhole_translations)
install(DIRECTORY ${CMAKE_BINARY_DIR}/locale/ DESTINATION ${CMAKE_INSTALL_DATADIR}/locale COMPONENT game)

# The desktop entry and the metainfo with every language's Name[xx], Comment[xx] and
# xml:lang elements, made from the English ones in data/ and the .po files.
set(KEYHOLE_TRANSLATED_DATA ${CMAKE_BINARY_DIR}/data)
set(KEYHOLE_PO_FILES)
foreach(lang ${KEYHOLE_LINGUAS})
  list(APPEND KEYHOLE_PO_FILES ${CMAKE_SOURCE_DIR}/po/${lang}.po)
endforeach()
set(desktop example.keyhole.Keyhole.desktop)
set(metainfo example.keyhole.Keyhole.metainfo.xml)
add_custom_command(OUTPUT ${KEYHOLE_TRANSLATED_DATA}/${desktop}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KEYHOLE_TRANSLATED_DATA}
  COMMAND ${MSGFMT} --desktop --template=${CMAKE_SOURCE_DIR}/data/${desktop} -d ${CMAKE_SOURCE_DIR}/po
          -o ${KEYHOLE_TRANSLATED_DATA}/${desktop}
  DEPENDS ${CMAKE_SOURCE_DIR}/data/${desktop} ${CMAKE_SOURCE_DIR}/po/LINGUAS ${KEYHOLE_PO_FILES} VERBATIM)
add_custom_command(OUTPUT ${KEYHOLE_TRANSLATED_DATA}/${metainfo}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KEYHOLE_TRANSLATED_DATA}
  COMMAND ${MSGFMT} --xml --template=${CMAKE_SOURCE_DIR}/data/${metainfo} -d ${CMAKE_SOURCE_DIR}/po
          -o ${KEYHOLE_TRANSLATED_DATA}/${metainfo}
  DEPENDS ${CMAKE_SOURCE_DIR}/data/${metainfo} ${CMAKE_SOURCE_DIR}/po/LINGUAS ${KEYHOLE_PO_FILES} VERBATIM)
add_custom_target(keyhole_translated_data ALL
  DEPENDS ${KEYHOLE_TRANSLATED_DATA}/${desktop} ${KEYHOLE_TRANSLATED_DATA}/${metainfo})

# Every language has every text, and po/keyhole.pot holds what the sources give.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME po.up_to_date COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/po/update.py --check)
  set_tests_properties(po.up_to_date PROPERTIES LABELS unit)
endif()
find_program(MSGCMP msgcmp)
if(MSGCMP)
  foreach(lang ${KEYHOLE_LINGUAS})
    add_test(NAME po.complete.${lang} COMMAND ${MSGCMP} ${CMAKE_SOURCE_DIR}/po/${lang}.po ${CMAKE_SOURCE_DIR}/po/keyhole.pot)
    set_tests_properties(po.complete.${lang} PROPERTIES LABELS unit)
  endforeach()
endif()
