# tessaly_test(NAME SOURCES ... LIBS ... [LABELS ...] [ONE_PROCESS]): a GoogleTest program run by CTest, one CTest entry per test case;
# ONE_PROCESS: one entry running every case in one process (cases that share a costly server).
# tessaly_bench(NAME SOURCES ... LIBS ...): a Google Benchmark program in build/bench (built, never run by ./test).
if(TESSALY_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(TESSALY_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Every test program's main() (cmake/TestMain.cpp) sets the headless environment; a program
# with a main() of its own keeps it (the library is static).
if(TESSALY_BUILD_TESTS)
  add_library(tessaly_test_main STATIC ${CMAKE_CURRENT_LIST_DIR}/TestMain.cpp)
  target_link_libraries(tessaly_test_main PUBLIC GTest::gtest)
endif()

function(tessaly_test name)
  if(NOT TESSALY_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "ONE_PROCESS" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tessaly_test_main GTest::gmock Threads::Threads)
  # Line tables are all a failing test's backtrace needs; full debug info of GoogleTest's
  # templates nearly doubles the time to compile a test file.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Labels go on the folder's tests: a list value would not survive test discovery.
  if(T_LABELS)
    get_property(labels DIRECTORY PROPERTY LABELS)
    list(APPEND labels ${T_LABELS})
    list(REMOVE_DUPLICATES labels)
    set_property(DIRECTORY PROPERTY LABELS ${labels})
  endif()
  if(T_ONE_PROCESS)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES PROPERTIES TIMEOUT 300)
  endif()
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

# "format": every C++ file follows .clang-format.
if(TESSALY_BUILD_TESTS)
  add_test(NAME format COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-format.sh)
  set_tests_properties(format PROPERTIES LABELS format)
endif()
