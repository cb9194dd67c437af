# Every level of the parameter asset, headless for 600 frames without a touch: nothing is paid
# and no floor cell pays before the first touch (so no popup flies over the start screen).
#   cmake -DGAME=dustdash -DLEVELS=8 -DWORK=dir -P CheckQuietStart.cmake
file(REMOVE_RECURSE ${WORK})
math(EXPR last "${LEVELS} - 1")
foreach(level RANGE ${last})
  set(report ${WORK}/report-${level}.json)
  file(MAKE_DIRECTORY ${WORK}/data-${level})
  execute_process(
    COMMAND ${GAME} --headless --fixed-dt 0.0166667 --level ${level} --frames 600
            --data-dir ${WORK}/data-${level} --report ${report}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "level ${level}: dustdash exited with ${status}\n${out}\n${err}")
  endif()
  file(READ ${report} text)
  string(JSON state GET "${text}" state)
  string(JSON money GET "${text}" moneyEarned)
  string(JSON cells GET "${text}" cellsPaid)
  if(NOT state STREQUAL "WaitForInputGameState")
    message(FATAL_ERROR "level ${level}: without a touch the game went on to ${state}")
  endif()
  if(NOT money EQUAL 0 OR NOT cells EQUAL 0)
    message(FATAL_ERROR "level ${level}: before the first touch ${money} was paid by ${cells} cells")
  endif()
endforeach()
message(STATUS "${LEVELS} levels: nothing paid before the first touch")
