# Lists a GoogleTest binary's tests and writes one CTest entry per test suite (cmake -P, run by
# sq_test after each link):
#   -DEXE=<test binary> -DPREFIX=<entry name prefix> -DOUT=<file to write> -DWORKDIR=<folder>
#   -DENVIRONMENT=<value of the entries' ENVIRONMENT property> [-DSHUFFLED=OFF]
#   [-DLONG=<regular expression of suite names>] [-DSPLIT=<regular expression of parameter names>]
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
# are left out of the shuffled run: they run once, in their own entry. With SPLIT, a long suite
# is split into one entry per group of its tests, so that a machine of few cores can balance
# them: the tests whose parameter name (after the last '/') SPLIT matches are grouped by its
# first capture (Level2_1 and Level2_1TwoPlayers in one entry, <prefix><suite>/Level2_1), and the
# rest, those it does not match, make one entry more (<prefix><suite>/others; a suite none of whose
# tests it matches keeps its one entry, <prefix><suite>). Each entry names
# its tests one by one, from the listing taken after each link, so every test of the suite runs in
# exactly one entry, a test added later too.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}" TIMEOUT 60
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXE} failed (${result}):\n${listing}\n${errors}")
endif()

# Suites in the order of the listing, and each suite's tests (tests_<suite>).
set(suites "")
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set("tests_${suite}" "")
  elseif(line MATCHES "^  ([^ ]+)( +#.*)?$")
    list(APPEND "tests_${suite}" "${CMAKE_MATCH_1}")
  endif()
endforeach()

# add_entry(<name> <filter> <cost>): one entry running the binary's tests that <filter> selects.
macro(add_entry name filter cost)
  string(APPEND script
    "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " ENVIRONMENT [==[${ENVIRONMENT}]==]${cost})\n")
endmacro()

# split_suite(<suite> <cost>): one entry per group of the suite's tests (see SPLIT above).
function(split_suite suite cost)
  set(groups "")
  foreach(test IN LISTS "tests_${suite}")
    string(REGEX REPLACE "^.*/" "" param "${test}")
    set(group "others")
    if(param MATCHES "${SPLIT}" AND NOT CMAKE_MATCH_1 STREQUAL "")
      set(group "${CMAKE_MATCH_1}")
    endif()
    if(NOT group IN_LIST groups)
      list(APPEND groups "${group}")
      set("group_${group}" "")
    endif()
    string(APPEND "group_${group}" ":${suite}.${test}")
  endforeach()
  if(groups STREQUAL "others")  # nothing to split by: the suite's one entry
    add_entry("${PREFIX}${suite}" "${suite}.*" "${cost}")
    set(script "${script}" PARENT_SCOPE)
    return()
  endif()
  foreach(group IN LISTS groups)
    string(SUBSTRING "${group_${group}}" 1 -1 filter)
    add_entry("${PREFIX}${suite}/${group}" "${filter}" "${cost}")
  endforeach()
  set(script "${script}" PARENT_SCOPE)
endfunction()

set(script "")
set(long_suites "")
foreach(suite IN LISTS suites)
  set(name "${PREFIX}${suite}")
  set(cost "")
  if(DEFINED LONG AND NOT LONG STREQUAL "" AND suite MATCHES "${LONG}")
    set(cost " COST 100000")
    string(APPEND long_suites ":${suite}.*")
  endif()
  if(NOT cost STREQUAL "" AND DEFINED SPLIT AND NOT SPLIT STREQUAL "")
    split_suite("${suite}" "${cost}")
  else()
    add_entry("${name}" "${suite}.*" "${cost}")
  endif()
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
