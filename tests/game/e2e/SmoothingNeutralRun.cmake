# Smooth motion only moves what is drawn: the bot's play of a level and into the next, headless,
# gives the same report with the bodies drawn between physics steps as with them drawn where
# the steps leave them (--no-smoothing). Only the start-up timings are left out.
#   cmake -DDUSTDASH=<exe> -DWORK=<folder> -P SmoothingNeutralRun.cmake
file(REMOVE_RECURSE "${WORK}")
foreach(run smooth stepped)
  set(extra "")
  if(run STREQUAL "stepped")
    set(extra --no-smoothing)
  endif()
  file(MAKE_DIRECTORY "${WORK}/${run}")
  execute_process(
    COMMAND "${DUSTDASH}" --headless --fixed-dt 0.016666666666666666 --autoplay --level 3
            --frames 2400 ${extra} --report "${WORK}/${run}.json" --data-dir "${WORK}/${run}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dustdash (${run}) exited with ${status}")
  endif()
  file(READ "${WORK}/${run}.json" report_${run})
  string(JSON report_${run} REMOVE "${report_${run}}" startup)
endforeach()
string(JSON level GET "${report_smooth}" model levelIndex)
if(NOT level EQUAL 4)
  message(FATAL_ERROR "the run did not complete the level:\n${report_smooth}")
endif()
string(JSON equal EQUAL "${report_smooth}" "${report_stepped}")
if(NOT equal)
  message(FATAL_ERROR "smooth motion changed the game:\nsmooth:  ${report_smooth}\nstepped: ${report_stepped}")
endif()
