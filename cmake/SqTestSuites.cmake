# Lists a GoogleTest binary's tests and writes one CTest entry per test suite (cmake -P, run by
# sq_test after each link):
#   -DEXE=<test binary> -DPREFIX=<entry name prefix> -DOUT=<file to write> -DWORKDIR=<folder>
#   -DENVIRONMENT=<value of the entries' ENVIRONMENT property>
# Each entry runs the binary once with --gtest_filter=<suite>.*, so a suite's tests share one
# process start-up (most of a test's time under the sanitizers). A failing test is named in the
# entry's output ("[  FAILED  ] <suite>.<test>"), which ctest --output-on-failure prints; run
# one test alone with `<binary> --gtest_filter=<suite>.<test>`.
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
foreach(suite IN LISTS suites)
  set(name "${PREFIX}${suite}")
  string(APPEND script
    "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " ENVIRONMENT [==[${ENVIRONMENT}]==])\n")
endforeach()
file(WRITE "${OUT}" "${script}")
