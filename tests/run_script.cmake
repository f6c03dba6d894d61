# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Runs one end-to-end script against the real game, headless; the script's own expect lines decide.
# These scripts play offline: the servers are a loopback port nothing listens on, so a
# keyhole-server that a developer has running on the default port does not change their answers.
file(MAKE_DIRECTORY ${OUT})
get_filename_component(name ${SCRIPT} NAME_WE)
set(offline http://127.0.0.1:9)
execute_process(
  COMMAND ${GAME} --headless --set servers.game=${offline} --set servers.catalogue=${offline}
          --set servers.video=${offline} --script ${SCRIPT}
  WORKING_DIRECTORY ${OUT}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
file(WRITE ${OUT}/${name}.out "${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${name}: exit ${rc}\n${err}")
endif()
