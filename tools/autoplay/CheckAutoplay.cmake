# One level played by the autoplay bot, headless with a fixed frame time, in a fresh data
# folder: the report must show the level completed with money paid, a later level saved, a
# battery transfer of at most 6 s, the goal row eaten up to its last pickup (which nothing pays)
# and, once the bot has gone on into the next level, the music started only once. On the
# default screen and on a tall one with a notch and a wide one, no number the player decides by
# is covered, under the HUD, off the safe area or behind glass in any frame.
#   cmake -DGAME=dustdash -DLEVEL=N -DWORK=dir -P CheckAutoplay.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(report ${WORK}/report.json)
# 100 s of game time: the longest level takes under a minute.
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

# The batteries fly in 0.2 s apart: from the transfer state to the vacbot state at most 6 s.
# CMake counts in integers: times are taken in whole milliseconds.
function(milliseconds seconds out)
  if(NOT seconds MATCHES "^([0-9]+)(\\.([0-9]*))?$")
    message(FATAL_ERROR "level ${LEVEL}: a time that is not a plain number: ${seconds}")
  endif()
  string(SUBSTRING "${CMAKE_MATCH_3}000" 0 3 fraction)
  math(EXPR ms "${CMAKE_MATCH_1} * 1000 + 1${fraction} - 1000")
  set(${out} ${ms} PARENT_SCOPE)
endfunction()
string(JSON batteries GET "${entry}" batteriesAtVacbot)
string(JSON count LENGTH "${text}" stateHistory)
math(EXPR last "${count} - 2")
set(transfer "")
foreach(i RANGE ${last})
  string(JSON state GET "${text}" stateHistory ${i} state)
  if(state STREQUAL "BatteryTransferGameState")
    math(EXPR next "${i} + 1")
    string(JSON from GET "${text}" stateHistory ${i} time)
    string(JSON to GET "${text}" stateHistory ${next} time)
    milliseconds(${from} from_ms)
    milliseconds(${to} to_ms)
    math(EXPR transfer "${to_ms} - ${from_ms}")
    break()
  endif()
endforeach()
if(transfer STREQUAL "")
  message(FATAL_ERROR "level ${LEVEL}: no battery transfer in the state history")
endif()
if(transfer GREATER 6000)
  message(FATAL_ERROR "level ${LEVEL}: the transfer of ${batteries} batteries took ${transfer} ms")
endif()

# A good run eats the goal row up to its last pickup.
string(JSON pickups GET "${entry}" goalPickups)
string(JSON paid GET "${entry}" goalPickupsPaid)
math(EXPR payable "${pickups} - 1")
if(NOT paid EQUAL payable)
  message(FATAL_ERROR "level ${LEVEL}: the run paid ${paid} of the goal row's ${pickups} pickups, "
                      "expected all but the last")
endif()

# Two levels played: the music started once and went on through the reload.
string(JSON second ERROR_VARIABLE none GET "${text}" autoplay 1 completed)
if(second STREQUAL "ON" OR second STREQUAL "true")
  string(JSON music ERROR_VARIABLE silent GET "${text}" sounds Bgm)
  if(NOT music EQUAL 1)
    message(FATAL_ERROR "level ${LEVEL}: two levels played, the music started ${music} times")
  endif()
endif()
string(JSON time GET "${entry}" time)
message(STATUS "level ${LEVEL}: completed in ${time} s, money ${money}, ${batteries} batteries "
               "in ${transfer} ms, peak power ${power}, goal ${paid}/${pickups}")

# Readable in every frame, on every shape of screen.
function(check_readable text screen)
  foreach(count frames overlaps underHud offSafeArea behindGlass)
    string(JSON ${count} ERROR_VARIABLE missing GET "${text}" readability ${count})
    if(missing)
      message(FATAL_ERROR "level ${LEVEL} at ${screen}: no readability.${count} in the report")
    endif()
  endforeach()
  if(NOT frames EQUAL 6000)
    message(FATAL_ERROR "level ${LEVEL} at ${screen}: readability measured ${frames} frames of 6000")
  endif()
  foreach(count overlaps underHud offSafeArea behindGlass)
    if(NOT ${count} EQUAL 0)
      message(FATAL_ERROR "level ${LEVEL} at ${screen}: ${count} ${${count}} "
                          "(readability: overlaps ${overlaps}, underHud ${underHud}, "
                          "offSafeArea ${offSafeArea}, behindGlass ${behindGlass})")
    endif()
  endforeach()
endfunction()
check_readable("${text}" 540x960)
foreach(screen "540x1170;--safe-area;notch" "720x960")
  list(GET screen 0 size)
  execute_process(
    COMMAND ${GAME} --headless --fixed-dt 0.0166667 --autoplay --level ${LEVEL} --frames 6000
            --window ${screen} --data-dir ${WORK}/data-${size} --report ${WORK}/report-${size}.json
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "level ${LEVEL} at ${size}: dustdash exited with ${status}\n${err}")
  endif()
  file(READ ${WORK}/report-${size}.json other)
  check_readable("${other}" ${size})
endforeach()
