# One level played by a bot of another style than the good one, headless, in a fresh data
# folder, for 5,000 frames (83 s of game time):
#   idle      one tap, then nothing: it passes at most half of the level's gates;
#   careless  into the red gates and the stronger enemies;
# and with FAILS set the level is never completed (the saved level stays where it was), with
# FAILS unset the bot completes it.
#   cmake -DGAME=dustdash -DLEVEL=N -DSTYLE=idle|careless -DFAILS=ON|OFF -DWORK=dir -P CheckBotStyle.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(report ${WORK}/report.json)
execute_process(
  COMMAND ${GAME} --headless --fixed-dt 0.0166667 --autoplay ${STYLE} --level ${LEVEL}
          --frames 5000 --data-dir ${WORK}/data --report ${report}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "level ${LEVEL}: dustdash exited with ${status}\n${out}\n${err}")
endif()
file(READ ${report} text)
string(JSON entry ERROR_VARIABLE missing GET "${text}" autoplay 0)
if(missing)
  message(FATAL_ERROR "level ${LEVEL}: the report has no autoplay entry: ${missing}")
endif()
string(JSON saved GET "${text}" saved level)
string(JSON attempts LENGTH "${text}" autoplay)
string(JSON gates GET "${entry}" gates)
string(JSON passed GET "${entry}" gatesPassed)
if(STYLE STREQUAL "idle")
  if(passed STREQUAL "null" OR passed STREQUAL "")
    message(FATAL_ERROR "level ${LEVEL}: the idle run never reached the vacbot\n${entry}")
  endif()
  math(EXPR twice "2 * ${passed}")
  if(twice GREATER gates)
    message(FATAL_ERROR "level ${LEVEL}: a run down the middle passed ${passed} of ${gates} gates")
  endif()
endif()
if(FAILS)
  if(NOT saved EQUAL LEVEL)
    message(FATAL_ERROR "level ${LEVEL}: the ${STYLE} bot completed it (saved level ${saved})\n${text}")
  endif()
  message(STATUS "level ${LEVEL}: the ${STYLE} bot failed it, ${attempts} attempts")
else()
  if(NOT saved GREATER LEVEL)
    message(FATAL_ERROR "level ${LEVEL}: the ${STYLE} bot did not complete it\n${entry}")
  endif()
  message(STATUS "level ${LEVEL}: the ${STYLE} bot completed it")
endif()
