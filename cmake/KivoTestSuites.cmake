# Run after a test executable is linked: lists its suites with --gtest_list_tests and writes
# CTEST_FILE, one CTest test per suite (named after the suite), filtered to that suite.
# Inputs: EXECUTABLE, CTEST_FILE, FIXTURES (may be empty), FIREBIRD_LOCK (the build's lock folder).
execute_process(
  COMMAND "${EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}")
endif()

set(content "# Written by KivoTestSuites.cmake from ${EXECUTABLE}\n")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start at the first column and end in '.' (a comment may follow for typed tests).
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND content
      "add_test([=[${suite}]=] [=[${EXECUTABLE}]=] [=[--gtest_filter=${suite}.*]=])\n"
      "set_tests_properties([=[${suite}]=] PROPERTIES ENVIRONMENT [=[QT_QPA_PLATFORM=offscreen;FIREBIRD_LOCK=${FIREBIRD_LOCK}]=]")
    if(FIXTURES)
      string(APPEND content " FIXTURES_REQUIRED [=[${FIXTURES}]=]")
    endif()
    string(APPEND content ")\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
