# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Writes the Debian copyright file (DEP-5) from .reuse/dep5 and the texts in LICENSES/: one
# source, so the package says what the tree says. Everything the dep5 names no other licence for
# is the code's, MIT. Usage: cmake -DSRC=DIR -DOUT=FILE -P copyright.cmake
file(READ ${SRC}/.reuse/dep5 dep5)
string(REGEX REPLACE "\n\n+" ";" paragraphs "${dep5}")
list(POP_FRONT paragraphs header)
set(text "${header}\n\nFiles: *\nCopyright: The Keyhole developers\nLicense: MIT\n")
set(licences MIT)
foreach(p ${paragraphs})
  string(REGEX MATCH "\nLicense: ([^\n]+)" _ "${p}")
  set(id ${CMAKE_MATCH_1})
  if(NOT id STREQUAL "MIT")
    string(STRIP "${p}" p)
    string(APPEND text "\n${p}\n")
    list(APPEND licences ${id})
  endif()
endforeach()
list(REMOVE_DUPLICATES licences)
foreach(id ${licences})
  file(READ ${SRC}/LICENSES/${id}.txt body)
  string(STRIP "${body}" body)
  # DEP-5 continuation lines: one space in front, a lone "." for an empty line.
  string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" body "${body}")
  string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" body "${body}")
  string(REPLACE "\n" "\n " body "${body}")
  string(APPEND text "\nLicense: ${id}\n ${body}\n")
endforeach()
file(WRITE ${OUT} "${text}")
