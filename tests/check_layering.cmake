# Fails when engine/, game/ or ostrevin/ include an SDL header.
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
