# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# A window run with no display to open says so in one line and exits 2, before anything else
# (the audio libraries' own complaints included) reaches the terminal.
set(D ${OUT}/no_display)
file(REMOVE_RECURSE ${D})
file(MAKE_DIRECTORY ${D}/run)

function(expect_no_display what)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER --unset=SDL_AUDIODRIVER
            XDG_RUNTIME_DIR=${D}/run ${ARGN} ${GAME}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "${what}: exit ${rc}, wanted 2\n${out}${err}")
  endif()
  string(REGEX MATCHALL "\n" lines "${err}")
  list(LENGTH lines n)
  if(NOT n EQUAL 1 OR NOT out STREQUAL "")
    message(FATAL_ERROR "${what}: wanted one line on standard error, got:\n${out}${err}")
  endif()
  foreach(needle "no display" "DISPLAY" "WAYLAND_DISPLAY" "--headless")
    string(FIND "${err}" "${needle}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${what}: no \"${needle}\" in: ${err}")
    endif()
  endforeach()
endfunction()

expect_no_display("no DISPLAY" --unset=DISPLAY)
# An X server that is not there: SDL would fall back to drawing off-screen.
expect_no_display("a DISPLAY nobody serves" DISPLAY=:4093)
# ... and without a runtime folder, where the Wayland library would print its own complaint.
expect_no_display("a DISPLAY nobody serves, no XDG_RUNTIME_DIR" DISPLAY=:4093 --unset=XDG_RUNTIME_DIR)

# In the player's language, as the locale asks (the cases above read English: the test runs them
# under LC_ALL=C.UTF-8).
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=WAYLAND_DISPLAY --unset=DISPLAY --unset=LC_ALL --unset=LC_MESSAGES
          --unset=LANGUAGE LANG=fr_FR.UTF-8 XDG_RUNTIME_DIR=${D}/run ${GAME}
  RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 20)
if(NOT rc EQUAL 2 OR NOT err MATCHES "^keyhole: aucun affichage.*DISPLAY")
  message(FATAL_ERROR "LANG=fr_FR.UTF-8: exit ${rc}, wanted 2 and the message in French, got: ${err}")
endif()
