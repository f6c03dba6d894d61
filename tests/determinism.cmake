# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# The same script always produces the same dumps and the same pictures: run one twice, compare.
set(D ${OUT}/determinism)
file(MAKE_DIRECTORY ${D}/a ${D}/b)
file(WRITE ${D}/play.khs "wait 100
tap gameAll.playbtn
tap gameAll.skipbtn
wait 2600
tap gameAll.games.mc1
tap gameAll.games.PickDoll1.doll1
wait 500
dump mid.json gameAll.games.PickDoll1.doll1 gameAll.games.speedControl.Doll1
wait 400
tap gameAll.games.downbtn
swipe -200 0
tap gameAll.games.mc9
tap gameAll.games.DoorDoll2.Door1
wait 300
shot shot.png
dump end.json gameAll.games.DoorDoll2 gameAll.games.speedControl.Doll1
")
foreach(run a b)
  execute_process(COMMAND ${GAME} --headless --script ${D}/play.khs WORKING_DIRECTORY ${D}/${run}
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${run}: exit ${rc}\n${err}")
  endif()
endforeach()
foreach(f mid.json end.json shot.png)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${D}/a/${f} ${D}/b/${f} RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "${f} differs between two runs of the same script")
  endif()
endforeach()
