# kivo_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per library, registered with CTest test by test.
function(kivo_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Qt6::Test)
  target_compile_definitions(${name} PRIVATE
    KIVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KIVO_BINARY_DIR="${CMAKE_BINARY_DIR}"
    KIVO_SHARED_DEFAULT_DIR="${KIVO_SHARED_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
