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

# The game's modules stand in layers, listed bottom up in the README's "Game layers"
# table: a row `| N | `module` | ... |` puts a module in layer N, a row naming a header
# (`game/<module>/<file>.h`) puts that header in layer N apart from its module. A game
# file may include headers of its own module, of its own layer and of lower layers; an
# include of a higher layer fails. A seam (a narrow header of a higher module that a
# lower layer calls through) has its own row in the lower layer.
file(STRINGS ${ROOT}/README.md _rows REGEX "^\\| *[0-9]+ *\\| *`[^`]+`")
foreach(_row IN LISTS _rows)
  string(REGEX MATCH "^\\| *([0-9]+) *\\| *`([^`]+)`" _m "${_row}")
  set(_layer_of_${CMAKE_MATCH_2} ${CMAKE_MATCH_1})
  if(CMAKE_MATCH_2 MATCHES "/" AND NOT EXISTS ${ROOT}/${CMAKE_MATCH_2})
    message(FATAL_ERROR "The README's game layers name ${CMAKE_MATCH_2}, which does not exist")
  endif()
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
  if(DEFINED _layer_of_${_f})
    set(_from ${_layer_of_${_f}})
  else()
    set(_from ${_layer_of_${_own}})
  endif()
  file(STRINGS ${ROOT}/${_f} _incs REGEX "^[ \t]*#[ \t]*include[ \t]*\"game/")
  foreach(_inc IN LISTS _incs)
    string(REGEX MATCH "\"(game/([^/]+)/[^\"]+)\"" _m "${_inc}")
    set(_header ${CMAKE_MATCH_1})
    set(_module ${CMAKE_MATCH_2})
    if(_module STREQUAL _own AND NOT DEFINED _layer_of_${_f})
      continue()
    endif()
    if(DEFINED _layer_of_${_header})
      set(_to ${_layer_of_${_header}})
    else()
      set(_to ${_layer_of_${_module}})
    endif()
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
