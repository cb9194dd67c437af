# One level played by the autoplay bot, headless with a fixed frame time, in a fresh data
# folder: the report must show the level completed, money paid and a later level saved.
#   cmake -DGAME=dustdash -DLEVEL=N -DWORK=dir -P CheckAutoplay.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(report ${WORK}/report.json)
# 100 s of game time: the longest level takes a little over a minute.
execute_process(
  COMMAND ${GAME} --headless --fixed-dt 0.0166667 --autoplay --level ${LEVEL} --frames 6000
          --data-dir ${WORK}/data --report ${report}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "level ${LEVEL}: dustdash exited with ${status}\n${out}\n${err}")
endif()
file(READ ${report} text)
string(JSON entry ERROR_VARIABLE missing GET "${text}" autoplay 0)
if(missing)
  message(FATAL_ERROR "level ${LEVEL}: the report has no autoplay entry: ${missing}")
endif()
string(JSON played GET "${entry}" level)
string(JSON completed GET "${entry}" completed)
string(JSON money GET "${entry}" money)
string(JSON saved GET "${text}" saved level)
string(JSON power GET "${entry}" peakPower)
if(NOT played EQUAL LEVEL)
  message(FATAL_ERROR "level ${LEVEL}: the bot played level ${played}")
endif()
if(NOT completed STREQUAL "ON" AND NOT completed STREQUAL "true")
  message(FATAL_ERROR "level ${LEVEL}: not completed in 6000 frames\n${entry}")
endif()
if(NOT money GREATER 0)
  message(FATAL_ERROR "level ${LEVEL}: completed without money\n${entry}")
endif()
# The bot goes on into the next levels while frames remain; each completion saves.
if(NOT saved GREATER LEVEL)
  message(FATAL_ERROR "level ${LEVEL}: saved level ${saved}, expected at least ${LEVEL} + 1")
endif()
string(JSON time GET "${entry}" time)
message(STATUS "level ${LEVEL}: completed in ${time} s, money ${money}, peak power ${power}")
