# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Kinds of test, so a contributor runs one kind: ctest -L unit | end-to-end | network | package.
# The unit and network kinds of the GoogleTest cases are set where they are discovered.
get_property(KEYHOLE_ALL_TESTS DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY TESTS)
foreach(t ${KEYHOLE_ALL_TESTS})
  if(t MATCHES "^script\\." OR t STREQUAL "cli" OR t STREQUAL "determinism")
    set_property(TEST ${t} APPEND PROPERTY LABELS end-to-end)
  endif()
endforeach()

# Start-up without a display, and in a window without an audio device.
add_test(NAME startup.no_display
         COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:keyhole> -DOUT=${CMAKE_BINARY_DIR}
                 -P ${CMAKE_SOURCE_DIR}/tests/no_display.cmake)
# in English whatever the machine's locale (a window run speaks the locale's language)
set_tests_properties(startup.no_display PROPERTIES LABELS end-to-end ENVIRONMENT_MODIFICATION "LC_ALL=set:C.UTF-8")
find_program(XVFB Xvfb)
find_program(XDOTOOL xdotool)
if(XVFB AND XDOTOOL)
  add_test(NAME startup.window COMMAND ${CMAKE_SOURCE_DIR}/tests/window.sh $<TARGET_FILE:keyhole>)
  set_tests_properties(startup.window PROPERTIES LABELS end-to-end SKIP_RETURN_CODE 77)
endif()
