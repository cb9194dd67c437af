# The bot plays every level of the parameter asset headless; each must complete and pay.
# Included by the top-level list when the tests are built.
set(parameter ${CMAKE_SOURCE_DIR}/assets/Parameters/GameParameter.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${parameter})
file(READ ${parameter} parameter_text)
string(JSON level_count LENGTH "${parameter_text}" _levels)
math(EXPR last_level "${level_count} - 1")
foreach(level RANGE ${last_level})
  add_test(NAME autoplay_level_${level}
    COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:dustdash> -DLEVEL=${level}
            -DWORK=${CMAKE_BINARY_DIR}/autoplay/level_${level}
            -P ${CMAKE_CURRENT_LIST_DIR}/CheckAutoplay.cmake)
  set_tests_properties(autoplay_level_${level} PROPERTIES TIMEOUT 300 LABELS autoplay)
endforeach()
