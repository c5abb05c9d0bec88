# Fails when engine/, game/ or ostrevin/ include an SDL header, or when engine/ or
# platform/ include anything of the game, or when a game module includes a header of a
# higher layer, or when an engine module includes a header of a higher layer or names a
# higher layer in its link lists, or when a game module names a higher layer in its link
# lists.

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

# The modules of a tree stand in layers, one module a layer, listed bottom up in a table
# whose rows `| <prefix>N | `module` | ... |` put a module in layer N. A file may include
# headers of its own module and of lower layers, and a module's link lists may name lower
# layers; an include or link entry of a higher layer is upward, so the modules cannot go
# round a circle.

# Reads the table of `tree`'s layers from `table` (rows whose layer starts with
# `prefix`): sets _layer_of_<tree>_<module> in the caller. Fails on a row naming no
# folder of the tree, on two modules in one layer and on a folder without a row.
function(read_layers tree table prefix)
  file(STRINGS ${ROOT}/${table} _rows REGEX "^\\| *${prefix}[0-9]+ *\\| *`[^`]+`")
  if(NOT _rows)
    message(FATAL_ERROR "${table} has no table of the layers of ${tree}/")
  endif()
  set(_layers "")
  foreach(_row IN LISTS _rows)
    string(REGEX MATCH "^\\| *${prefix}([0-9]+) *\\| *`([^`]+)`" _m "${_row}")
    if(NOT IS_DIRECTORY ${ROOT}/${tree}/${CMAKE_MATCH_2})
      message(FATAL_ERROR "The layers of ${tree}/ in ${table} name ${CMAKE_MATCH_2}, which is no folder of ${tree}/")
    endif()
    if(CMAKE_MATCH_1 IN_LIST _layers)
      message(FATAL_ERROR "The layers of ${tree}/ in ${table} put two modules in layer ${prefix}${CMAKE_MATCH_1}")
    endif()
    list(APPEND _layers ${CMAKE_MATCH_1})
    set(_layer_of_${tree}_${CMAKE_MATCH_2} ${CMAKE_MATCH_1} PARENT_SCOPE)
    set(_layer_of_${tree}_${CMAKE_MATCH_2} ${CMAKE_MATCH_1})
  endforeach()
  file(GLOB _dirs LIST_DIRECTORIES true RELATIVE ${ROOT}/${tree} ${ROOT}/${tree}/*)
  foreach(_d IN LISTS _dirs)
    if(IS_DIRECTORY ${ROOT}/${tree}/${_d} AND NOT DEFINED _layer_of_${tree}_${_d})
      message(FATAL_ERROR "${tree}/${_d} has no row in the layers of ${tree}/ in ${table}")
    endif()
  endforeach()
endfunction()

# Counts the includes of `tree`'s headers by its files that go to a higher layer: sets
# `count` and `bad` (one line each) in the caller. Fails on an include of a module
# without a layer.
function(upward_includes tree count bad)
  set(_n 0)
  set(_lines "")
  file(GLOB_RECURSE _files RELATIVE ${ROOT} ${ROOT}/${tree}/*.h ${ROOT}/${tree}/*.cpp)
  foreach(_f IN LISTS _files)
    string(REGEX MATCH "^${tree}/([^/]+)/" _m "${_f}")
    set(_from ${_layer_of_${tree}_${CMAKE_MATCH_1}})
    file(STRINGS ${ROOT}/${_f} _incs REGEX "^[ \t]*#[ \t]*include[ \t]*\"${tree}/")
    foreach(_inc IN LISTS _incs)
      string(REGEX MATCH "\"(${tree}/([^/]+)/[^\"]+)\"" _m "${_inc}")
      set(_header ${CMAKE_MATCH_1})
      set(_module ${CMAKE_MATCH_2})
      if(NOT DEFINED _layer_of_${tree}_${_module})
        message(FATAL_ERROR "${_f} includes ${_header}, of no module in the layers of ${tree}/")
      endif()
      set(_to ${_layer_of_${tree}_${_module}})
      if(_to GREATER _from)
        math(EXPR _n "${_n} + 1")
        list(APPEND _lines "${_f} (layer ${_from}) includes ${_header} (layer ${_to})")
      endif()
    endforeach()
  endforeach()
  set(${count} ${_n} PARENT_SCOPE)
  set(${bad} "${_lines}" PARENT_SCOPE)
endfunction()

# Counts the entries of the link lists (DEPS and PRIVATE_DEPS of each tavrosk_module in
# <tree>/<module>/CMakeLists.txt) that name a module of a higher layer: sets `count`,
# `total` (the entries naming a module of the tree) and `bad` in the caller. Entries
# naming no module of the tree (the platform, outside packages, lower trees) are left
# alone; one naming a folder of the tree without a layer fails.
function(upward_links tree count total bad)
  set(_n 0)
  set(_all 0)
  set(_lines "")
  file(GLOB _lists RELATIVE ${ROOT} ${ROOT}/${tree}/*/CMakeLists.txt)
  foreach(_l IN LISTS _lists)
    string(REGEX MATCH "^${tree}/([^/]+)/" _m "${_l}")
    set(_own ${CMAKE_MATCH_1})
    set(_from ${_layer_of_${tree}_${_own}})
    file(READ ${ROOT}/${_l} _text)
    string(REGEX REPLACE "#[^\n]*" "" _text "${_text}")
    string(REGEX MATCHALL "tavrosk_module\\([^)]*\\)" _calls "${_text}")
    foreach(_call IN LISTS _calls)
      string(REGEX REPLACE "^tavrosk_module\\((.*)\\)$" "\\1" _args "${_call}")
      string(REGEX REPLACE "[ \t\r\n]+" ";" _args "${_args}")
      set(_in_deps OFF)
      foreach(_a IN LISTS _args)
        if(_a STREQUAL "")
          continue()
        elseif(_a MATCHES "^(SOURCES|NO_PCH)$")
          set(_in_deps OFF)
        elseif(_a MATCHES "^(DEPS|PRIVATE_DEPS)$")
          set(_in_deps ON)
        elseif(_in_deps)
          if(NOT DEFINED _layer_of_${tree}_${_a})
            if(IS_DIRECTORY ${ROOT}/${tree}/${_a})
              message(FATAL_ERROR "${_l} links ${_a}, of no module in the layers of ${tree}/")
            endif()
            continue()
          endif()
          math(EXPR _all "${_all} + 1")
          if(_layer_of_${tree}_${_a} GREATER_EQUAL _from AND NOT _a STREQUAL _own)
            math(EXPR _n "${_n} + 1")
            list(APPEND _lines "${_l} (layer ${_from}) links ${_a} (layer ${_layer_of_${tree}_${_a}})")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${count} ${_n} PARENT_SCOPE)
  set(${total} ${_all} PARENT_SCOPE)
  set(${bad} "${_lines}" PARENT_SCOPE)
endfunction()

# Reads `tree`'s layers from `table` and fails, naming each, on an upward include or link
# entry; prints how many there are.
function(check_layers tree table prefix)
  read_layers(${tree} ${table} "${prefix}")
  upward_includes(${tree} _upward _bad)
  message(STATUS "Upward includes between ${tree} modules: ${_upward}")
  upward_links(${tree} _upward_links _total _bad_links)
  message(STATUS "Upward link entries between ${tree} modules: ${_upward_links} of ${_total}")
  list(APPEND _bad ${_bad_links})
  if(_bad)
    list(JOIN _bad "\n  " _text)
    message(FATAL_ERROR "Layering of ${tree}/ broken:\n  ${_text}")
  endif()
endfunction()

# The game's layers are the README's "Game layers" table; the records, helpers and slots
# that lower layers need live in the bottom module, `shared`.
check_layers(game README.md "")
# The engine's layers are docs/layers.md's "Engine layers" table (E1 lowest).
check_layers(engine docs/layers.md "E")
