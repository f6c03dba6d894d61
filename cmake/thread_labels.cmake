# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Read by ctest after the GoogleTest cases are discovered: the cases that run the art workers, the
# video worker and the HTTP client keep their kind and are of the "threads" kind as well.
foreach(t IN LISTS keyhole_thread_unit_tests)
  set_tests_properties("${t}" PROPERTIES LABELS "unit;threads")
endforeach()
foreach(t IN LISTS keyhole_thread_network_tests)
  set_tests_properties("${t}" PROPERTIES LABELS "network;threads")
endforeach()
