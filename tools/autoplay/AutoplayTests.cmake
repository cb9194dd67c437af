# The bots play every level of the parameter asset headless; included by the top-level list
# when the tests are built.
#   autoplay_level_N           the good bot completes the level with money, a transfer of at
#                              most 6 s and the goal row eaten up to its last pickup; every
#                              number readable in every frame at 9:16, 9:19.5 and 3:4
#   autoplay_idle_level_N      one tap, then nothing: at most half the gates passed; the levels
#                              of idle_fails (a stronger enemy on the centre line) are failed
#   autoplay_careless_level_N  into red gates and stronger enemies: every level from the third
#                              is failed
#   levels_quiet_before_the_first_touch  nothing paid in 600 frames without a touch
set(parameter ${CMAKE_SOURCE_DIR}/assets/Parameters/GameParameter.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${parameter})
file(READ ${parameter} parameter_text)
string(JSON level_count LENGTH "${parameter_text}" _levels)
math(EXPR last_level "${level_count} - 1")
# The idle player fails at least three of the eight levels: these.
set(idle_fails 2 4 6 7)
list(LENGTH idle_fails idle_fail_count)
if(idle_fail_count LESS 3)
  message(FATAL_ERROR "the idle player should fail at least 3 levels, not ${idle_fail_count}")
endif()
foreach(level RANGE ${last_level})
  add_test(NAME autoplay_level_${level}
    COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:dustdash> -DLEVEL=${level}
            -DWORK=${CMAKE_BINARY_DIR}/autoplay/level_${level}
            -P ${CMAKE_CURRENT_LIST_DIR}/CheckAutoplay.cmake)
  set_tests_properties(autoplay_level_${level} PROPERTIES TIMEOUT 300 LABELS autoplay)
  if(level IN_LIST idle_fails)
    set(fails ON)
  else()
    set(fails OFF)
  endif()
  add_test(NAME autoplay_idle_level_${level}
    COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:dustdash> -DLEVEL=${level} -DSTYLE=idle
            -DFAILS=${fails} -DWORK=${CMAKE_BINARY_DIR}/autoplay/idle_${level}
            -P ${CMAKE_CURRENT_LIST_DIR}/CheckBotStyle.cmake)
  set_tests_properties(autoplay_idle_level_${level} PROPERTIES TIMEOUT 300 LABELS autoplay)
  if(level GREATER_EQUAL 2)
    add_test(NAME autoplay_careless_level_${level}
      COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:dustdash> -DLEVEL=${level} -DSTYLE=careless
              -DFAILS=ON -DWORK=${CMAKE_BINARY_DIR}/autoplay/careless_${level}
              -P ${CMAKE_CURRENT_LIST_DIR}/CheckBotStyle.cmake)
    set_tests_properties(autoplay_careless_level_${level} PROPERTIES TIMEOUT 300 LABELS autoplay)
  endif()
endforeach()
add_test(NAME levels_quiet_before_the_first_touch
  COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:dustdash> -DLEVELS=${level_count}
          -DWORK=${CMAKE_BINARY_DIR}/autoplay/quiet
          -P ${CMAKE_CURRENT_LIST_DIR}/CheckQuietStart.cmake)
set_tests_properties(levels_quiet_before_the_first_touch PROPERTIES TIMEOUT 300 LABELS autoplay)
