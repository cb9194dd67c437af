cmake_minimum_required(VERSION 3.25)
# Build test: the compiler cache is the default launcher, and a launcher of the user's own
# wins over it. Configures the tree (no tests, no benchmarks) twice in WORK and reads the
# generated build rules. Run by ctest with ROOT, WORK, CXX and CC.
find_program(ccache ccache)
if(NOT ccache)
  message(STATUS "no compiler cache on this machine: nothing to keep out of the way")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
set(common -S ${ROOT} -B ${WORK} -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUSTDASH_TESTS=OFF
  -DDUSTDASH_BENCH=OFF -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_C_COMPILER=${CC})

function(configure)
  # Launchers from the environment are the user's too: none here.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=CMAKE_CXX_COMPILER_LAUNCHER
                          --unset=CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} ${common} ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configuring failed:\n${out}")
  endif()
  file(READ ${WORK}/CMakeFiles/rules.ninja rules)
  set(rules "${rules}" PARENT_SCOPE)
endfunction()

configure()
if(NOT rules MATCHES "command = [^ ]*ccache ")
  message(FATAL_ERROR "the compiler cache is not the default launcher")
endif()
# A launcher of one's own (here: the environment runner, which runs the compiler as it is).
configure(-DCMAKE_CXX_COMPILER_LAUNCHER=/usr/bin/env -DCMAKE_C_COMPILER_LAUNCHER=/usr/bin/env)
file(REMOVE_RECURSE ${WORK})
if(rules MATCHES "ccache")
  message(FATAL_ERROR "the compiler cache overrides the user's launcher")
endif()
if(NOT rules MATCHES "command = /usr/bin/env ")
  message(FATAL_ERROR "the user's launcher is not used")
endif()
message(STATUS "the user's launcher is kept, the compiler cache otherwise")
