# Build and test helpers shared by every folder.
#
#   saver_library(NAME SOURCES ... [LIBS ...])     platform-free static library (both builds)
#   saver_native_test(NAME SOURCES ... [LIBS ...]) GoogleTest program, native build only
#   saver_wine_test(NAME SOURCES ... [LIBS ...] [DISPLAY])
#                                                  GoogleTest program, Windows build, run under Wine
#   saver_e2e_test(NAME SCRIPT file.py [LABELS ...])
#                                                  Python end-to-end test, Windows build, Wine + X display
#   saver_dual_e2e_test(NAME SCRIPT file.py)      the same on a display with two monitors (dual-env)
#   saver_fuzz_target(NAME SOURCES ... [LIBS ...] [CORPUS dir] [SECONDS n])
#                                                  libFuzzer target, fuzz build only, short bounded run as a test
#   saver_benchmark(NAME SOURCES ... [LIBS ...])   Google Benchmark program, native build only (not a test)

set(SAVERS_NATIVE OFF)
if(NOT WIN32 AND NOT SAVERS_FUZZ)
  set(SAVERS_NATIVE ON)
endif()

set(SAVERS_WARNINGS -Wall -Wextra)
if(SAVERS_WERROR)
  list(APPEND SAVERS_WARNINGS -Werror)
endif()
if(WIN32)
  # mingw's printf-format checks do not know the C99 formats the CRT supports.
  list(APPEND SAVERS_WARNINGS -Wno-format)
endif()

if(SAVERS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(SAVERS_NATIVE)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  if(SAVERS_BENCHMARKS)
    find_package(benchmark REQUIRED)
  endif()
elseif(WIN32)
  # GoogleTest cross-built from Debian's sources.
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Tests run under Wine, in a prefix inside this build tree (see tests/harness/wine-run).
  set(SAVERS_WINE_RUN ${CMAKE_SOURCE_DIR}/tests/harness/wine-run)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SAVERS_WINE_RUN} ${CMAKE_BINARY_DIR})
  set(NATIVE_BUILD_DIR "${CMAKE_SOURCE_DIR}/build/native" CACHE PATH "Native build tree (tools used by the end-to-end tests)")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)

  # One Wine prefix and one X display for the whole test run. Setup starts
  # what Wine keeps running (server, services, the desktop process) with no
  # test's output pipe; cleanup fails when a Wine process holds one all the same.
  add_test(NAME wine_env_setup COMMAND ${CMAKE_SOURCE_DIR}/tests/harness/wine-env setup ${CMAKE_BINARY_DIR})
  set_tests_properties(wine_env_setup PROPERTIES FIXTURES_SETUP wine_env TIMEOUT 330)
  add_test(NAME wine_env_cleanup COMMAND ${CMAKE_SOURCE_DIR}/tests/harness/wine-env cleanup ${CMAKE_BINARY_DIR})
  set_tests_properties(wine_env_cleanup PROPERTIES FIXTURES_CLEANUP wine_env TIMEOUT 60)
  # A second display with two monitors and a prefix of its own (tests/harness/dual-env).
  add_test(NAME dual_env_setup COMMAND ${CMAKE_SOURCE_DIR}/tests/harness/dual-env setup ${CMAKE_BINARY_DIR})
  set_tests_properties(dual_env_setup PROPERTIES FIXTURES_SETUP dual_display TIMEOUT 420)
  add_test(NAME dual_env_cleanup COMMAND ${CMAKE_SOURCE_DIR}/tests/harness/dual-env cleanup ${CMAKE_BINARY_DIR})
  set_tests_properties(dual_env_cleanup PROPERTIES FIXTURES_CLEANUP dual_display TIMEOUT 60)
endif()

function(saver_warnings target)
  target_compile_options(${target} PRIVATE ${SAVERS_WARNINGS})
endfunction()

function(saver_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  saver_warnings(${name})
endfunction()

function(saver_native_test name)
  if(NOT SAVERS_NATIVE)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest_main GTest::gmock)
  saver_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                       PROPERTIES LABELS native)
endfunction()

# DISPLAY: the test needs the X display to itself (windows, input, screenshots).
function(saver_wine_test name)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(A "DISPLAY" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} gtest_main gmock)
  saver_warnings(${name})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_env LABELS wine TIMEOUT 300)
  if(A_DISPLAY)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK x_display)
  endif()
endfunction()

function(saver_e2e_test name)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(A "" "SCRIPT" "" ${ARGN})
  add_test(NAME ${name}
           COMMAND ${SAVERS_WINE_RUN} ${CMAKE_BINARY_DIR} --host ${Python3_EXECUTABLE} -u ${CMAKE_CURRENT_SOURCE_DIR}/${A_SCRIPT})
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED wine_env RESOURCE_LOCK x_display LABELS e2e TIMEOUT 600
    ENVIRONMENT "SAVERS_BUILD_DIR=${CMAKE_BINARY_DIR};SAVERS_NATIVE_BUILD_DIR=${NATIVE_BUILD_DIR};SAVERS_SOURCE_DIR=${CMAKE_SOURCE_DIR};PYTHONPATH=${CMAKE_SOURCE_DIR}/tests/harness;PYTHONDONTWRITEBYTECODE=1")
endfunction()

# Takes the main display's lock as well: its timings must not share the
# processor with the other end-to-end tests.
function(saver_dual_e2e_test name)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(A "" "SCRIPT" "" ${ARGN})
  add_test(NAME ${name}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/harness/dual-run ${CMAKE_BINARY_DIR} --host ${Python3_EXECUTABLE} -u ${CMAKE_CURRENT_SOURCE_DIR}/${A_SCRIPT})
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED dual_display RESOURCE_LOCK "x_display;dual_display" LABELS "e2e;dual" TIMEOUT 600
    ENVIRONMENT "SAVERS_BUILD_DIR=${CMAKE_BINARY_DIR};SAVERS_NATIVE_BUILD_DIR=${NATIVE_BUILD_DIR};SAVERS_SOURCE_DIR=${CMAKE_SOURCE_DIR};PYTHONPATH=${CMAKE_SOURCE_DIR}/tests/harness;PYTHONDONTWRITEBYTECODE=1")
endfunction()

function(saver_fuzz_target name)
  if(NOT SAVERS_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT A_SECONDS)
    set(A_SECONDS 20)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  saver_warnings(${name})
  set(corpus_args)
  if(A_CORPUS)
    # Work on a copy so a run never adds files to the committed seed corpus.
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
    set(corpus_args ${work} ${CMAKE_CURRENT_SOURCE_DIR}/${A_CORPUS})
    file(MAKE_DIRECTORY ${work})
  endif()
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${A_SECONDS} -rss_limit_mb=2048 -timeout=10 ${corpus_args})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
  # The fuzz build compiles only what the fuzz targets need (scripts/test.sh).
  if(NOT TARGET fuzz_targets)
    add_custom_target(fuzz_targets)
  endif()
  add_dependencies(fuzz_targets ${name})
endfunction()

function(saver_benchmark name)
  if(NOT SAVERS_NATIVE OR NOT SAVERS_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
  saver_warnings(${name})
endfunction()

# Fuzz builds compile every library with the sanitizers and fuzzer coverage.
if(SAVERS_FUZZ)
  add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
