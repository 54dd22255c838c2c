# Helpers that turn a folder of sources into a library, a test binary or a benchmark.
# Sources are globbed so a new file needs no CMake edit: drop it in its area's folder.
include(CheckPIESupported)
check_pie_supported()

# sq_area(<name> <dir> [DEPS libs...]): static library sq_<name> from <dir>/*.cpp,
# or an interface library while the area has no sources yet.
function(sq_area name dir)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  list(FILTER srcs EXCLUDE REGEX "^${dir}/main/")
  if(srcs)
    add_library(sq_${name} STATIC ${srcs})
    target_include_directories(sq_${name} PUBLIC ${PROJECT_SOURCE_DIR}/engine ${PROJECT_SOURCE_DIR})
    target_link_libraries(sq_${name} PUBLIC ${A_DEPS})
  else()
    add_library(sq_${name} INTERFACE)
    target_include_directories(sq_${name} INTERFACE ${PROJECT_SOURCE_DIR}/engine ${PROJECT_SOURCE_DIR})
    target_link_libraries(sq_${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# sq_test(<name> <dir> [DEPS libs...]): one GoogleTest binary test_<name> from <dir>/*.cpp,
# each test case registered with CTest.
function(sq_test name dir)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/sanitizer_options.cpp
    ${PROJECT_SOURCE_DIR}/tests/test_environment.cpp)
  target_link_libraries(test_${name} PRIVATE ${A_DEPS} sq_testsupport GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # Every test case starts the binary anew: linked at a fixed address, it starts without the
  # loader first relocating its millions of pointers (most of a start-up under the sanitizers).
  set_target_properties(test_${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  # gtest.h dominates the parse time of a test file: parse it once per binary.
  target_precompile_headers(test_${name} PRIVATE <gtest/gtest.h> <string> <vector>)
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SQ_SHARED_TESTDATA=${SQ_SHARED_TESTDATA}")
endfunction()

# sq_bench(<name> <dir> [DEPS libs...]): one Google Benchmark binary bench_<name>; never a test.
function(sq_bench name dir)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(bench_${name} ${srcs})
  target_link_libraries(bench_${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
endfunction()
