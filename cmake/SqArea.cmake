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

# Unity builds: a target's sources compile in batches of SQ_UNITY_BATCH files, each batch one
# translation unit (headers, gtest's above all, are then parsed once a batch). Names local to a
# file (static, anonymous namespace, macros it does not #undef) must then differ from those of
# the other files of its folder; a file that cannot is listed in SQ_UNITY_OWN_FILES (paths from
# the source folder) and compiles on its own. -DSQ_UNITY=OFF compiles every file on its own.
option(SQ_UNITY "Compile the test binaries in unity batches" ON)
set(SQ_UNITY_BATCH 8 CACHE STRING "Files per unity batch")
set(SQ_UNITY_OWN_FILES
  tests/vm/compute_test.cpp  # its operand helpers (D, I, L, S, B) and Case are those of compare_test's
)

# sq_unity(<target> <sources>): the target in unity batches, but SQ_UNITY_OWN_FILES.
function(sq_unity target srcs)
  if(NOT SQ_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SQ_UNITY_BATCH})
  foreach(own IN LISTS SQ_UNITY_OWN_FILES)
    if("${PROJECT_SOURCE_DIR}/${own}" IN_LIST srcs)
      set_source_files_properties(${PROJECT_SOURCE_DIR}/${own} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# sq_test(<name> <dir> [DEPS libs...]): one GoogleTest binary test_<name> from <dir>/*.cpp,
# each of its suites a CTest entry <name>.<suite>.
function(sq_test name dir)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${A_DEPS} sq_testmain sq_testsupport GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # Each suite starts the binary anew: linked at a fixed address, it starts without the loader
  # first relocating its millions of pointers (most of a start-up under the sanitizers).
  set_target_properties(test_${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  sq_unity(test_${name} "${srcs}")
  # A fixture in an anonymous namespace of a file that a unity source includes is not a fault.
  target_compile_options(test_${name} PRIVATE -Wno-subobject-linkage)
  # GCC 12 warns of writes past a region of size 0 where the tests' byte builders grow an empty
  # vector (push_back, insert) once the unity source inlines them; the writes are the vector's own
  # reallocation, and which test draws the warning changes with the unity batching.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(test_${name} PRIVATE -Wno-stringop-overflow)
  endif()
  sq_test_suites(test_${name} ${name}.)
endfunction()

# sq_test_suites(<test binary target> <prefix>): after each link, one CTest entry per GoogleTest
# suite of the binary, named <prefix><suite>, runs the suite's tests in one process, and one more
# runs the whole binary in a shuffled order unless the target is listed in SQ_UNSHUFFLED_TESTS; the
# suites SQ_LONG_SUITES matches start first and run in their own entries only, split into groups of
# tests by SQ_SPLIT_PARAMETERS (see SqTestSuites.cmake).
function(sq_test_suites target prefix)
  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(shuffled ON)
  if(target IN_LIST SQ_UNSHUFFLED_TESTS)
    set(shuffled OFF)
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${target}> -DPREFIX=${prefix} -DOUT=${suites_file}
            -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR} -DSHUFFLED=${shuffled} "-DLONG=${SQ_LONG_SUITES}" "-DSPLIT=${SQ_SPLIT_PARAMETERS}"
            "-DENVIRONMENT=SQ_SHARED_TESTDATA=${SQ_SHARED_TESTDATA}"
            -P ${PROJECT_SOURCE_DIR}/cmake/SqTestSuites.cmake
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file} "if(EXISTS [==[${suites_file}]==])\n  include([==[${suites_file}]==])\n"
       "else()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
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
