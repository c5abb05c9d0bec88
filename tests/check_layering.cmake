# Fails when engine/, game/ or ostrevin/ include an SDL header, or when engine/ or
# platform/ include anything of the game, or when a game module includes a header of a
# higher layer.

cmake_policy(VERSION 3.25)

# Fails with `what` and the files of the globs after it whose includes match `pattern`.
function(refuse_includes what pattern)
  file(GLOB_RECURSE _sources ${ARGN})
  set(_bad "")
  foreach(_f IN LISTS _sources)
    file(STRINGS ${_f} _hits REGEX "#[ \t]*include[ \t]*[<\"]${pattern}")
    if(_hits)
      list(APPEND _bad ${_f})
    endif()
  endforeach()
  if(_bad)
    message(FATAL_ERROR "${what}: ${_bad}")
  endif()
endfunction()

refuse_includes("SDL included outside platform/" "SDL"
                ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/game/*.h ${ROOT}/game/*.cpp
                ${ROOT}/ostrevin/*.h ${ROOT}/ostrevin/*.cpp)
# The engine knows no game.
refuse_includes("game/ included from engine/ or platform/" "(\\./)?game/"
                ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp)

# The game's modules stand in layers, one module a layer, listed bottom up in the README's
# "Game layers" table: a row `| N | `module` | ... |` puts a module in layer N. A game file
# may include headers of its own module and of lower layers; an include of a higher layer
# fails, so the modules' includes cannot go round a circle. The records and seams that
# lower layers need live in the bottom module, `shared`.
file(STRINGS ${ROOT}/README.md _rows REGEX "^\\| *[0-9]+ *\\| *`[^`]+`")
set(_layers "")
foreach(_row IN LISTS _rows)
  string(REGEX MATCH "^\\| *([0-9]+) *\\| *`([^`]+)`" _m "${_row}")
  if(NOT IS_DIRECTORY ${ROOT}/game/${CMAKE_MATCH_2})
    message(FATAL_ERROR "The README's game layers name ${CMAKE_MATCH_2}, which is no folder of game/")
  endif()
  if(CMAKE_MATCH_1 IN_LIST _layers)
    message(FATAL_ERROR "The README's game layers put two modules in layer ${CMAKE_MATCH_1}")
  endif()
  list(APPEND _layers ${CMAKE_MATCH_1})
  set(_layer_of_${CMAKE_MATCH_2} ${CMAKE_MATCH_1})
endforeach()
file(GLOB _game_dirs LIST_DIRECTORIES true RELATIVE ${ROOT}/game ${ROOT}/game/*)
foreach(_d IN LISTS _game_dirs)
  if(IS_DIRECTORY ${ROOT}/game/${_d} AND NOT DEFINED _layer_of_${_d})
    message(FATAL_ERROR "game/${_d} has no row in the README's game layers table")
  endif()
endforeach()
set(_upward 0)
set(_bad "")
file(GLOB_RECURSE _game_files RELATIVE ${ROOT} ${ROOT}/game/*.h ${ROOT}/game/*.cpp)
foreach(_f IN LISTS _game_files)
  string(REGEX MATCH "^game/([^/]+)/" _m "${_f}")
  set(_own ${CMAKE_MATCH_1})
  set(_from ${_layer_of_${_own}})
  file(STRINGS ${ROOT}/${_f} _incs REGEX "^[ \t]*#[ \t]*include[ \t]*\"game/")
  foreach(_inc IN LISTS _incs)
    string(REGEX MATCH "\"(game/([^/]+)/[^\"]+)\"" _m "${_inc}")
    set(_header ${CMAKE_MATCH_1})
    set(_module ${CMAKE_MATCH_2})
    if(NOT DEFINED _layer_of_${_module})
      message(FATAL_ERROR "${_f} includes ${_header}, of no module in the game layers")
    endif()
    set(_to ${_layer_of_${_module}})
    if(_to GREATER _from)
      math(EXPR _upward "${_upward} + 1")
      list(APPEND _bad "${_f} (layer ${_from}) includes ${_header} (layer ${_to})")
    endif()
  endforeach()
endforeach()
message(STATUS "Upward includes between game modules: ${_upward}")
if(_bad)
  list(JOIN _bad "\n  " _text)
  message(FATAL_ERROR "Game layering broken:\n  ${_text}")
endif()
