# Lists a GoogleTest binary's tests and writes one CTest entry per test suite (cmake -P, run by
# sq_test after each link):
#   -DEXE=<test binary> -DPREFIX=<entry name prefix> -DOUT=<file to write> -DWORKDIR=<folder>
#   -DENVIRONMENT=<value of the entries' ENVIRONMENT property> [-DSHUFFLED=OFF]
#   [-DLONG=<regular expression of suite names>]
# Each entry runs the binary once with --gtest_filter=<suite>.*, so a suite's tests share one
# process start-up (most of a test's time under the sanitizers). A failing test is named in the
# entry's output ("[  FAILED  ] <suite>.<test>"), which ctest --output-on-failure prints; run
# one test alone with `<binary> --gtest_filter=<suite>.<test>`.
# One more entry, <prefix>whole_shuffled, runs the whole binary once in one process with its
# tests in a shuffled order (the fixed seed 101, printed at the top of its output as "Randomizing
# tests' orders with a seed of 101": the same order on every machine, so an order dependence fails
# every run, not one in several), so a test that leaves the process changed, or needs another to
# run first, fails; `<binary> --gtest_shuffle --gtest_random_seed=101` repeats that order, and other
# seeds try other orders by hand. It is the longest entry of its binary, so it is started first.
# The suites LONG matches (levels played by their routes: minutes each) are started first too, and
# are left out of the shuffled run: they run once, in their own entry.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}" TIMEOUT 60
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXE} failed (${result}):\n${listing}\n${errors}")
endif()

# Suites in the order of the listing.
set(suites "")
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(script "")
set(long_suites "")
foreach(suite IN LISTS suites)
  set(name "${PREFIX}${suite}")
  set(cost "")
  if(DEFINED LONG AND NOT LONG STREQUAL "" AND suite MATCHES "${LONG}")
    set(cost " COST 100000")
    string(APPEND long_suites ":${suite}.*")
  endif()
  string(APPEND script
    "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " ENVIRONMENT [==[${ENVIRONMENT}]==]${cost})\n")
endforeach()
set(name "${PREFIX}whole_shuffled")
if(NOT DEFINED SHUFFLED OR SHUFFLED)
set(filter "")
if(NOT long_suites STREQUAL "")
  string(SUBSTRING "${long_suites}" 1 -1 long_suites)
  set(filter " [==[--gtest_filter=-${long_suites}]==]")
endif()
string(APPEND script
  "add_test([==[${name}]==] [==[${EXE}]==] --gtest_shuffle --gtest_random_seed=101${filter})\n"
  "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
  " ENVIRONMENT [==[${ENVIRONMENT}]==] COST 1000000)\n")
endif()
file(WRITE "${OUT}" "${script}")
