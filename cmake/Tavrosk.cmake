# Shared build helpers: warnings, sanitizers and the module/test/bench conventions.

set(TAVROSK_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough
    -Wno-date-time)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports -Wrestrict inside libstdc++'s own string concatenation when
  # optimising (a known false positive); it says nothing about our code.
  list(APPEND TAVROSK_WARNINGS -Wno-maybe-uninitialized -Wno-restrict)
endif()
# Tests lean on the standard streams, whose inlined internals trip GCC's
# null-dereference heuristics; product code keeps the warning.
set(TAVROSK_TEST_WARNINGS ${TAVROSK_WARNINGS})
list(REMOVE_ITEM TAVROSK_TEST_WARNINGS -Wnull-dereference)

# lld links the many test programs several times faster than the default linker.
option(TAVROSK_LLD "Link with lld when the toolchain has it" ON)
if(TAVROSK_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld TAVROSK_HAVE_LLD)
  if(TAVROSK_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Static libraries as thin archives: the archive lists its objects instead of copying
# them, which every library of every build paid for (tens of megabytes under the
# sanitizers) and which no link needs. The libraries are used only inside the build.
option(TAVROSK_THIN_ARCHIVES "Make the static libraries thin archives" ON)
if(TAVROSK_THIN_ARCHIVES AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endif()

# The tests' own code is most of what a build compiles. A preset may compile it at a
# lower optimisation than the code under test, which keeps the build type's.
set(TAVROSK_TEST_OPTIMISE "" CACHE STRING "Optimisation flag for the tests' own code (empty: the build type's)")
# "whole": only the test programs marked WHOLE, the whole-program plays too long for the
# sanitizer build; the test command's optimised build takes these, as its sanitizer
# build runs every unit test.
set(TAVROSK_TEST_SET "all" CACHE STRING "Test programs to build: all, or whole")
set_property(CACHE TAVROSK_TEST_SET PROPERTY STRINGS all whole)
set(TAVROSK_TEST_FLAGS ${TAVROSK_TEST_OPTIMISE})

# The fuzz targets share the sanitizer build: every library carries libFuzzer's
# coverage hooks (-fsanitize=fuzzer-no-link), which the sanitizer runtime answers in
# the unit tests; only the fuzz programs link libFuzzer itself. The tests' own code
# needs no hooks.
if(TAVROSK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang (libFuzzer); use the asan or fuzz preset.")
  endif()
  set(TAVROSK_SANITIZE ON)
endif()
if(TAVROSK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The tests' own code keeps AddressSanitizer but not the undefined-behaviour checks,
  # which are a third of its compile time at -O0; the code under test keeps both.
  list(APPEND TAVROSK_TEST_FLAGS -fno-sanitize=undefined)
endif()
# The hooks on every comparison (trace-cmp) show libFuzzer the values an input is
# compared with; they are also most of what the hooks cost the unit tests (a fifth of
# the asan tests' processor time, three times the satellites' drawing). OFF keeps the
# edge counters only: the unit tests run faster and the fuzz runs, still guided by
# coverage, solve compared values less readily.
option(TAVROSK_FUZZ_CMP "Give the fuzz targets the comparisons of the code they feed" ON)
if(TAVROSK_FUZZ AND TAVROSK_FUZZ_CMP)
  add_compile_options(-fsanitize=fuzzer-no-link)
  list(APPEND TAVROSK_TEST_FLAGS -fno-sanitize=fuzzer-no-link)
elseif(TAVROSK_FUZZ)
  add_compile_options(-fsanitize-coverage=inline-8bit-counters,indirect-calls,pc-table)
  list(APPEND TAVROSK_TEST_FLAGS -fno-sanitize-coverage=inline-8bit-counters,indirect-calls,pc-table)
endif()

# The standard headers that most product files include take most of their compile
# time; they are parsed once, for tavrosk_pch, and every product target reuses that
# (its flags are the modules' own, so the header is valid for all of them).
add_library(tavrosk_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_compile_options(tavrosk_pch PRIVATE ${TAVROSK_WARNINGS})
target_precompile_headers(tavrosk_pch PRIVATE
  <algorithm> <array> <atomic> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <limits>
  <mutex> <span> <string> <string_view> <vector>)

# tavrosk_use_pch(TARGET): the target's files start from the product's precompiled
# standard headers. The target must compile with the modules' flags.
function(tavrosk_use_pch target)
  target_precompile_headers(${target} REUSE_FROM tavrosk_pch)
endfunction()

# Product code compiles as unity builds too: each file would otherwise pay the
# precompiled header's load and re-parse the project's headers. A file-local name must
# therefore be unique within its target. TAVROSK_UNITY_BATCH files make one unit (0: the
# whole target); the largest such unit compiles in well under half a minute, so splitting
# targets bought nothing on 2 cores and no long pole on 8.
option(TAVROSK_UNITY "Compile product, tool and benchmark targets as unity builds" ON)
set(TAVROSK_UNITY_BATCH 0 CACHE STRING "Files per unity unit of a product target (0: all)")

# tavrosk_unity(TARGET): compiles the target's files as unity units.
function(tavrosk_unity target)
  if(TAVROSK_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TAVROSK_UNITY_BATCH})
  endif()
endfunction()

# Adds every direct sub-folder of DIR that has a CMakeLists.txt, in name order.
function(tavrosk_add_module_dirs dir)
  file(GLOB _lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
    return()
  endif()
  list(SORT _lists)
  foreach(_l IN LISTS _lists)
    get_filename_component(_d ${_l} DIRECTORY)
    add_subdirectory(${dir}/${_d})
  endforeach()
endfunction()

# tavrosk_module(NAME SOURCES ... DEPS ...): one module, one static library.
# Include paths are the source root, so headers are included as "engine/memory/memory.h".
function(tavrosk_module name)
  cmake_parse_arguments(M "NO_PCH" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TAVROSK_WARNINGS})
  if(NOT M_NO_PCH)
    tavrosk_use_pch(${name})
  endif()
  tavrosk_unity(${name})
  if(M_DEPS)
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  endif()
  if(M_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${M_PRIVATE_DEPS})
  endif()
endfunction()

# tavrosk_test(NAME [SEPARATE] SOURCES ... LIBS ... [LABELS ...]): GoogleTest cases under CTest.
# All the cases of one test folder make one program, named after the folder
# (tests/game/route -> game_route_tests), compiled as one unit: GoogleTest's
# assertion and printer templates are then instantiated once per folder rather than
# once per file, which was most of the tests' compile time. NAME only documents the
# group. Cases of one folder therefore share one process and one set of globals:
# fixtures reset what they change. SEPARATE compiles the folder's files one by one, for
# files whose file-local helpers share names. Every test gets the label "unit" unless it
# names its own. WHOLE marks a program that plays the whole game, built also when
# TAVROSK_TEST_SET is "whole". Every program gets the CTest time-out
# TAVROSK_TEST_TIMEOUT (tests/CMakeLists.txt).
function(tavrosk_test name)
  cmake_parse_arguments(T "SEPARATE;WHOLE" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT TAVROSK_TESTS)
    return()
  endif()
  if(TAVROSK_TEST_SET STREQUAL "whole" AND NOT T_WHOLE)
    return()
  endif()
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" _prog "${_rel}_tests")
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  if(TARGET ${_prog})
    if(T_SEPARATE)
      set_target_properties(${_prog} PROPERTIES UNITY_BUILD OFF)
    endif()
    target_sources(${_prog} PRIVATE ${T_SOURCES})
    target_link_libraries(${_prog} PRIVATE ${T_LIBS})
    if(NOT TAVROSK_TEST_EACH)
      get_test_property(${_prog} LABELS _labels)
      list(APPEND _labels ${T_LABELS})
      list(REMOVE_DUPLICATES _labels)
      set_tests_properties(${_prog} PROPERTIES LABELS "${_labels}")
    endif()
    return()
  endif()
  find_package(GTest REQUIRED)
  add_executable(${_prog} ${T_SOURCES})
  target_compile_options(${_prog} PRIVATE ${TAVROSK_TEST_WARNINGS} ${TAVROSK_TEST_FLAGS})
  target_link_libraries(${_prog} PRIVATE ${T_LIBS} testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  # GoogleTest and the common standard headers are parsed once, for testsupport.
  target_precompile_headers(${_prog} REUSE_FROM testsupport)
  if(T_SEPARATE)
    set_target_properties(${_prog} PROPERTIES UNITY_BUILD OFF)
  else()
    set_target_properties(${_prog} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
  if(TAVROSK_TEST_EACH)
    include(GoogleTest)
    gtest_discover_tests(${_prog} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${TAVROSK_TEST_TIMEOUT} DISCOVERY_TIMEOUT 60)
  else()
    add_test(NAME ${_prog} COMMAND ${_prog} --gtest_brief=1)
    set_tests_properties(${_prog} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${TAVROSK_TEST_TIMEOUT})
    tavrosk_test_cost(${_prog})
  endif()
endfunction()

# tavrosk_test_cost(TEST): the test's COST from TAVROSK_TEST_COSTS (tests/CMakeLists.txt),
# where it has a row, so that CTest starts it among the first on a fresh clone.
function(tavrosk_test_cost test)
  list(FIND TAVROSK_TEST_COSTS ${test} _at)
  if(_at GREATER_EQUAL 0)
    math(EXPR _at "${_at} + 1")
    list(GET TAVROSK_TEST_COSTS ${_at} _cost)
    set_tests_properties(${test} PROPERTIES COST ${_cost})
  endif()
endfunction()

# tavrosk_bench(NAME SOURCES ... LIBS ...): a Google Benchmark program.
function(tavrosk_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_compile_options(${name} PRIVATE ${TAVROSK_WARNINGS})
  tavrosk_use_pch(${name})
  tavrosk_unity(${name})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# tavrosk_fuzz(NAME SOURCES ... LIBS ... [SECONDS n]): a libFuzzer target, run briefly
# under CTest with the label "fuzz" so that it cannot rot: the run fails below the
# target's floor of inputs a second in TAVROSK_FUZZ_FLOORS (tests/CMakeLists.txt).
function(tavrosk_fuzz name)
  cmake_parse_arguments(F "" "SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT TAVROSK_FUZZ)
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 2)
  endif()
  add_executable(${name} ${F_SOURCES})
  # The harness's own code, like the tests', goes without the undefined-behaviour
  # checks; the code it feeds keeps them.
  target_compile_options(${name} PRIVATE ${TAVROSK_TEST_WARNINGS} -fno-sanitize=undefined)
  tavrosk_use_pch(${name})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  # libFuzzer stops once MORE than max_total_time whole seconds have passed since the
  # program started: n runs n + 1 seconds, so n - 1 asks for the n seconds wanted.
  math(EXPR _limit "${F_SECONDS} - 1")
  if(_limit LESS 1)
    set(_limit 1)
  endif()
  list(FIND TAVROSK_FUZZ_FLOORS ${name} _at)
  if(_at LESS 0)
    message(FATAL_ERROR "${name} has no floor of inputs a second in TAVROSK_FUZZ_FLOORS (tests/CMakeLists.txt)")
  endif()
  math(EXPR _at "${_at} + 1")
  list(GET TAVROSK_FUZZ_FLOORS ${_at} _floor)
  add_test(NAME ${name} COMMAND bash ${PROJECT_SOURCE_DIR}/tests/fuzzrun.sh ${_floor} $<TARGET_FILE:${name}>
                                 -seed=1 -max_total_time=${_limit} -rss_limit_mb=2048 -print_final_stats=0 -print_funcs=0)
  # Undefined behaviour is a finding too: stop at the first report.
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300
                       ENVIRONMENT "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endfunction()
