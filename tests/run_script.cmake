# Runs one end-to-end script against the real game, headless; the script's own expect lines decide.
file(MAKE_DIRECTORY ${OUT})
get_filename_component(name ${SCRIPT} NAME_WE)
execute_process(
  COMMAND ${GAME} --headless --script ${SCRIPT}
  WORKING_DIRECTORY ${OUT}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
file(WRITE ${OUT}/${name}.out "${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${name}: exit ${rc}\n${err}")
endif()
