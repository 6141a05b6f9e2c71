# kivo_add_test(<name> SOURCES <files...> LIBS <targets...> [FIXTURES <ctest fixtures...>])
# One GoogleTest executable per library, registered with CTest suite by suite: each test suite
# runs in a process of its own (most of a test process's time is loading the libraries and the
# first database attach, paid once per suite instead of once per test).
function(kivo_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;FIXTURES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Qt6::Test)
  target_compile_definitions(${name} PRIVATE
    KIVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KIVO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  kivo_precompile_headers(${name} TEST)

  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND "${CMAKE_COMMAND}"
      -D "EXECUTABLE=$<TARGET_FILE:${name}>"
      -D "CTEST_FILE=${ctest_file}"
      -D "FIXTURES=${T_FIXTURES}"
      -D "FIREBIRD_LOCK=${KIVO_FIREBIRD_LOCK}"
      -P "${KIVO_TEST_SUITES_SCRIPT}"
    BYPRODUCTS "${ctest_file}"
    VERBATIM)
  # CTest reads the list when it runs; before the first build there is nothing to read.
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${ctest_file}")
endfunction()

set(KIVO_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/KivoTestSuites.cmake")
