# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# A broken asset stops start-up with exit code 2 and a message naming the file and the fault,
# never a blank view or silence. Each kind of asset is broken in turn, in a copy of assets/.
set(A ${OUT}/broken-assets)
file(REMOVE_RECURSE ${A})
file(COPY ${ASSETS}/ DESTINATION ${A})
# With the build's manifest beside the copy, as an installed game has it: each broken file is one
# that differs from the manifest, and is checked for that. (Without one, every file is checked:
# tests/app/startup_test.cpp.)
file(COPY_FILE ${MANIFEST} ${A}.manifest)
file(WRITE ${OUT}/broken-assets.khs "wait 10\n")

# break(FILE HOW): truncated (first half), garbage, empty, missing, directory.
function(break_asset file how)
  set(p ${A}/${file})
  if(how STREQUAL "truncated")
    file(SIZE ${ASSETS}/${file} size)
    math(EXPR half "${size} / 2")
    # CMake writes no raw bytes; head copies them exactly.
    execute_process(COMMAND head -c ${half} ${ASSETS}/${file} OUTPUT_FILE ${p})
  elseif(how STREQUAL "garbage")
    string(RANDOM LENGTH 4000 RANDOM_SEED 8 junk)
    file(WRITE ${p} "${junk}")
  elseif(how STREQUAL "empty")
    file(WRITE ${p} "")
  elseif(how STREQUAL "missing")
    file(REMOVE ${p})
  elseif(how STREQUAL "directory")
    file(REMOVE ${p})
    file(MAKE_DIRECTORY ${p})
  endif()
endfunction()

function(restore_asset file)
  file(REMOVE_RECURSE ${A}/${file})
  get_filename_component(dir ${A}/${file} DIRECTORY)
  file(COPY ${ASSETS}/${file} DESTINATION ${dir})
endfunction()

set(failures "")
foreach(file art/f19.svg sounds/fix.wav sounds/bg.ogg fonts/DejaVuSans.ttf clips/items.toml views.toml)
  foreach(how truncated garbage empty missing directory)
    break_asset(${file} ${how})
    execute_process(COMMAND ${GAME} --headless --assets ${A} --script ${OUT}/broken-assets.khs
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    get_filename_component(name ${file} NAME)
    # A timeline file that is gone leaves only the symbols it defined to say so.
    if(file MATCHES "^clips/" AND how STREQUAL "missing")
      set(name "no symbol")
    endif()
    string(FIND "${err}" "${name}" at)
    if(NOT rc EQUAL 2 OR at EQUAL -1)
      string(APPEND failures "${file} ${how}: exit ${rc}, wanted 2 and a message naming ${name}:\n${out}${err}\n")
    endif()
    restore_asset(${file})
  endforeach()
endforeach()
# The untouched copy still starts: the table above tests the breakage, not the copying.
execute_process(COMMAND ${GAME} --headless --assets ${A} --script ${OUT}/broken-assets.khs
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  string(APPEND failures "the restored copy does not start: exit ${rc}\n${err}\n")
endif()
file(REMOVE_RECURSE ${A} ${A}.manifest)
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
