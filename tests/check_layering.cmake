# Fails when engine/, game/ or ostrevin/ include an SDL header, or when engine/ or
# platform/ include anything of the game.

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
