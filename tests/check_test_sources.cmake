# Fails when a source file under tests/ is built by no program: each must be named in
# the sources of a tavrosk_test, tavrosk_fuzz, add_library or add_executable of a list
# under tests/ (a line lost from a folder's list would otherwise leave its cases unrun,
# silently).

cmake_policy(VERSION 3.25)

file(GLOB_RECURSE _lists RELATIVE ${ROOT}/tests ${ROOT}/tests/CMakeLists.txt)
if(NOT _lists)
  message(FATAL_ERROR "No test lists under ${ROOT}/tests")
endif()

set(_built "")
foreach(_l IN LISTS _lists)
  get_filename_component(_dir ${_l} DIRECTORY)
  file(READ ${ROOT}/tests/${_l} _text)
  string(REGEX REPLACE "#[^\n]*" "" _text "${_text}")
  string(REGEX MATCHALL "(tavrosk_test|tavrosk_fuzz|add_library|add_executable)[ \t]*\\([^)]*\\)" _calls "${_text}")
  foreach(_call IN LISTS _calls)
    string(REGEX MATCHALL "[^ \t\r\n()]+\\.(cpp|cc|c)" _names "${_call}")
    foreach(_n IN LISTS _names)
      string(REPLACE "\${CMAKE_CURRENT_SOURCE_DIR}/" "" _n "${_n}")
      if(_dir)
        set(_n "${_dir}/${_n}")
      endif()
      cmake_path(NORMAL_PATH _n)
      list(APPEND _built ${_n})
    endforeach()
  endforeach()
endforeach()

file(GLOB_RECURSE _sources RELATIVE ${ROOT}/tests ${ROOT}/tests/*.cpp ${ROOT}/tests/*.cc ${ROOT}/tests/*.c)
list(LENGTH _sources _count)
set(_unbuilt "")
foreach(_s IN LISTS _sources)
  if(NOT _s IN_LIST _built)
    list(APPEND _unbuilt "tests/${_s}")
  endif()
endforeach()
message(STATUS "Test sources: ${_count}")
if(_unbuilt)
  list(JOIN _unbuilt "\n  " _text)
  message(FATAL_ERROR "Built by no test program (name each in its folder's CMakeLists.txt):\n  ${_text}")
endif()
