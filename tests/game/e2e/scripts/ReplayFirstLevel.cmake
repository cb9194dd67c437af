# Replays a recorded play of the whole first level through the dustdash executable and checks
# what it leaves: the save file of the completed level with the money earned, and the states in
# the run's report.
#   cmake -DGAME=<dustdash> -DSCRIPT=<touch script> -DDIR=<scratch folder> -P ReplayFirstLevel.cmake
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
execute_process(
  COMMAND "${GAME}" --headless --input-script "${SCRIPT}" --frames 2200 --data-dir "${DIR}"
          --report "${DIR}/report.json"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dustdash exited with ${rc}")
endif()

file(READ "${DIR}/report.json" report)
string(JSON earned GET "${report}" moneyEarned)
string(JSON cells GET "${report}" cellsPaid)
if(earned LESS_EQUAL 0 OR cells LESS_EQUAL 0)
  message(FATAL_ERROR "nothing was paid: money ${earned}, cells ${cells}")
endif()

set(save_file "${DIR}/SaveData/UserData/user_data.txt")
if(NOT EXISTS "${save_file}")
  message(FATAL_ERROR "the completed level wrote no save file")
endif()
file(READ "${save_file}" save)
set(expected "{\"money\":${earned},\"level\":1}\n")
if(NOT save STREQUAL expected)
  message(FATAL_ERROR "save file reads '${save}', expected '${expected}'")
endif()

set(states)
string(JSON count LENGTH "${report}" stateHistory)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON state GET "${report}" stateHistory ${i} state)
  list(APPEND states ${state})
endforeach()
set(want InitializeGameState WaitForInputGameState StartGameState CollectorGameState
         BatteryTransferGameState VacbotGameState GoalGameState CompleteGameState
         InitializeGameState WaitForInputGameState)
if(NOT states STREQUAL want)
  message(FATAL_ERROR "states ${states}, expected ${want}")
endif()
string(JSON level GET "${report}" model levelIndex)
if(NOT level EQUAL 1)
  message(FATAL_ERROR "the next level did not load (level index ${level})")
endif()
message(STATUS "first level replayed: ${earned} money from ${cells} cells, saved")
