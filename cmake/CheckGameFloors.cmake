cmake_minimum_required(VERSION 3.25)
# Layer test for the game's side: util, lib and the game's folders each include only the
# floors below them (and the engine). Run by ctest with ROOT, the source folder.
# From the bottom up: generic utilities; the maker's libraries; the game's model and input map;
# the level's objects and players (which know each other); the HUD; the game's flow; and the
# listeners that only react to the flow (sounds, juice). A new dependency between floors is a
# design decision: it goes in this table.
set(floors util lib game/model game/input game/objects game/players game/ui game/flow
  game/sound game/juice)
set(below_util "")
set(below_lib util)
set(below_game/model lib util)
set(below_game/input lib util)
set(below_game/objects game/players game/model game/input lib util)
set(below_game/players game/objects game/model game/input lib util)
set(below_game/ui game/objects game/players game/model game/input lib util)
set(below_game/flow game/ui game/objects game/players game/model game/input lib util)
set(below_game/sound game/flow ${below_game/flow})
set(below_game/juice game/flow ${below_game/flow})
# The one include that points up: the parameter asset lists the level templates and reads each
# as a template whose root carries a Level, so its loader needs the Level class. The record's
# loader takes its new-game default from the parameter asset, and the game model is built from
# the record, so neither can sit above the level's objects.
set(upward "game/model/GameParameter.cpp -> game/objects/Level.h")

file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/util/*.h ${ROOT}/util/*.cpp ${ROOT}/lib/*.h
  ${ROOT}/lib/*.cpp ${ROOT}/game/*.h ${ROOT}/game/*.cpp)
set(problems "")
foreach(f ${sources})
  if(f MATCHES "^(util|lib)/")
    set(floor "${CMAKE_MATCH_1}")
  elseif(f MATCHES "^(game/[^/]+)/")
    set(floor "${CMAKE_MATCH_1}")
  else()
    string(APPEND problems "  ${f}: game files live in one of the floors: ${floors}\n")
    continue()
  endif()
  if(NOT floor IN_LIST floors)
    string(APPEND problems "  ${f}: ${floor} is not in the floor table of cmake/CheckGameFloors.cmake\n")
    continue()
  endif()
  file(STRINGS ${ROOT}/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
  foreach(line ${includes})
    string(REGEX MATCH "[\"<]([^\">]+)[\">]" _ "${line}")
    set(path "${CMAKE_MATCH_1}")
    if(path MATCHES "^(app|tools|tests)/")
      string(APPEND problems "  ${f}: includes \"${path}\": the game's floors never include ${CMAKE_MATCH_1}/\n")
      continue()
    endif()
    if(path MATCHES "^(util|lib)/")
      set(target "${CMAKE_MATCH_1}")
    elseif(path MATCHES "^(game/[^/]+)/")
      set(target "${CMAKE_MATCH_1}")
    else()
      continue()  # the engine, the standard library, the platform's headers
    endif()
    if("${f} -> ${path}" IN_LIST upward)
      continue()
    endif()
    if(NOT target STREQUAL floor AND NOT target IN_LIST below_${floor})
      string(REPLACE ";" ", " allowed "${below_${floor}}")
      if(NOT allowed)
        set(allowed "only the engine")
      endif()
      string(APPEND problems "  ${f}: includes \"${path}\": ${floor} may include ${allowed}\n")
    endif()
  endforeach()
endforeach()
list(LENGTH sources n)
if(problems)
  message(FATAL_ERROR "Floor rule broken (the game's includes point down only):\n${problems}")
endif()
message(STATUS "${n} files of util, lib and game include only the floors below them")
