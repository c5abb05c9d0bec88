# Fails when engine/, game/ or ostrevin/ include an SDL header, or when engine/ or
# platform/ include anything of the game.
file(GLOB_RECURSE _sources ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/game/*.h ${ROOT}/game/*.cpp
     ${ROOT}/ostrevin/*.h ${ROOT}/ostrevin/*.cpp)
set(_bad "")
foreach(_f IN LISTS _sources)
  file(STRINGS ${_f} _hits REGEX "#[ \t]*include[ \t]*[<\"]SDL")
  if(_hits)
    list(APPEND _bad ${_f})
  endif()
endforeach()
if(_bad)
  message(FATAL_ERROR "SDL included outside platform/: ${_bad}")
endif()

# The engine knows no game: engine/ and platform/ never include game/.
file(GLOB_RECURSE _lower ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp)
set(_bad "")
foreach(_f IN LISTS _lower)
  file(STRINGS ${_f} _hits REGEX "#[ \t]*include[ \t]*[<\"](\\./)?game/")
  if(_hits)
    list(APPEND _bad ${_f})
  endif()
endforeach()
if(_bad)
  message(FATAL_ERROR "game/ included from engine/ or platform/: ${_bad}")
endif()
