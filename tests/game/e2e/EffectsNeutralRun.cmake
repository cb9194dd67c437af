# The juice and the comforts never change the game: a recorded play of the whole first level,
# to the level-complete banner and the next level's start, gives the same report with the effects
# and vibration switched off in the settings file as with everything on. Only the sounds heard
# differ (the effects setting silences them), so that entry is left out of the comparison, as
# are the start-up timings.
#   cmake -DDUSTDASH=<exe> -DSCRIPT=<touch script> -DWORK=<folder> -P EffectsNeutralRun.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/off/SaveData/UserData")
file(WRITE "${WORK}/off/SaveData/UserData/settings.txt"
     "{\"music\":false,\"effects\":false,\"vibration\":false}\n")

foreach(run on off)
  execute_process(
    COMMAND "${DUSTDASH}" --headless --frames 2300
            --input-script "${SCRIPT}" --report "${WORK}/${run}.json" --data-dir "${WORK}/${run}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dustdash (${run}) exited with ${status}")
  endif()
  file(READ "${WORK}/${run}.json" report_${run})
  string(JSON sounds_${run} GET "${report_${run}}" sounds)
  string(JSON report_${run} REMOVE "${report_${run}}" sounds)
  string(JSON report_${run} REMOVE "${report_${run}}" startup)
endforeach()

# The run must reach the goal and the banner, or it would not show much.
string(JSON level GET "${report_on}" model levelIndex)
if(NOT level EQUAL 1)
  message(FATAL_ERROR "the run did not complete the first level:\n${report_on}")
endif()
string(JSON equal EQUAL "${report_on}" "${report_off}")
if(NOT equal)
  message(FATAL_ERROR "the effects changed the game:\non:  ${report_on}\noff: ${report_off}")
endif()
# And the settings file was read: with the effects off no effect was heard.
foreach(clip Battery Payment Complete)
  string(JSON plays ERROR_VARIABLE missing GET "${sounds_off}" ${clip})
  if(NOT missing AND plays GREATER 0)
    message(FATAL_ERROR "${clip} was heard with the effects off: ${sounds_off}")
  endif()
  string(JSON plays GET "${sounds_on}" ${clip})
  if(NOT plays GREATER 0)
    message(FATAL_ERROR "${clip} was not heard with the effects on: ${sounds_on}")
  endif()
endforeach()
