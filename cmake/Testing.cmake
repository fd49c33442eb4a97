# tessaly_test(NAME SOURCES ... LIBS ... [LABELS ...]): a GoogleTest program run by CTest, one CTest entry per test case.
# tessaly_bench(NAME SOURCES ... LIBS ...): a Google Benchmark program in build/bench (built, never run by ./test).
if(TESSALY_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(TESSALY_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Tests never need a display or a sound card.
set(TESSALY_TEST_ENV "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;TESSALY_HEADLESS=1")

function(tessaly_test name)
  if(NOT TESSALY_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "${TESSALY_TEST_ENV}" LABELS "${T_LABELS}" TIMEOUT 300)
endfunction()

function(tessaly_bench name)
  if(NOT TESSALY_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
