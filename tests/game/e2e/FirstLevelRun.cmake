# The hand-made level (the game's fourth, started with --level 3) played from the command line
# as a player would, with a recorded finger, and
# checked from outside through the end-of-run report: batteries gathered by touch and through
# the ring, both gates on the left passed, the vacbot reached and charged 10 a battery, and the
# states entered in their order.
#   cmake -DDUSTDASH=<exe> -DSCRIPT=<touch script> -DWORK=<folder> -P FirstLevelRun.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
# The transfer ends near frame 900; the run stops soon after, before the vacbot could reach
# anything that changes its power.
execute_process(
  COMMAND "${DUSTDASH}" --headless --fixed-dt 0.016666 --frames 1100 --level 3
          --input-script "${SCRIPT}" --report "${WORK}/report.json" --data-dir "${WORK}/data"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dustdash exited with ${status}")
endif()
file(READ "${WORK}/report.json" report)

function(expect what actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    message(FATAL_ERROR "${what}: expected ${expected}, got ${actual}\n${report}")
  endif()
endfunction()

string(JSON state GET "${report}" state)
expect("final state" "${state}" "VacbotGameState")
string(JSON active GET "${report}" activePlayer name)
expect("active player" "${active}" "Vacbot")

# 1 to start, 4 in the middle row, 5 in the left cluster, +5 at the first gate, 5 beside the
# left lane that only the ring reaches, -2 at the second gate.
string(JSON carried GET "${report}" carriedBatteries)
expect("carried batteries" "${carried}" "18")
string(JSON power GET "${report}" model vacbotPower)
math(EXPR expectedPower "10 * ${carried}")
expect("vacbot power" "${power}" "${expectedPower}")

set(order InitializeGameState WaitForInputGameState StartGameState CollectorGameState
          BatteryTransferGameState VacbotGameState)
string(JSON entries LENGTH "${report}" stateHistory)
list(LENGTH order wanted)
expect("states entered" "${entries}" "${wanted}")
set(previousTime 0)
set(i 0)
foreach(name ${order})
  string(JSON entered GET "${report}" stateHistory ${i} state)
  expect("state ${i}" "${entered}" "${name}")
  string(JSON frame GET "${report}" stateHistory ${i} frame)
  if(frame LESS 1 OR frame GREATER 1100)
    message(FATAL_ERROR "state ${i} entered at frame ${frame}")
  endif()
  math(EXPR i "${i} + 1")
endforeach()
# The transfer of 18 batteries: 17 waits of 0.2 s between departures, each ending on the first
# frame past it (13 frames of 0.016666 s), then the last flight's 51 physics steps of 0.02 s.
string(JSON transferFrame GET "${report}" stateHistory 4 frame)
string(JSON vacbotFrame GET "${report}" stateHistory 5 frame)
math(EXPR transferFrames "${vacbotFrame} - ${transferFrame}")
if(transferFrames LESS 277 OR transferFrames GREATER 287)
  message(FATAL_ERROR "the transfer took ${transferFrames} frames")
endif()
