# Warnings for our own code; third-party headers come in as system headers.
add_compile_options(-Wall -Wextra -Wpedantic -Wno-unused-parameter
  $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)

# Helper for tests: one GoogleTest executable per folder, run through CTest.
# Every test gets a private PARLUNE_ROOT and XDG folders from the test main.
function(parlune_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} parlune_test_support GTest::gtest)
  # The source and program folders are compiled into the test support library, so the
  # PROPERTIES given here pass through unchanged (a list-valued ENVIRONMENT would not).
  if(T_PROPERTIES)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${T_PROPERTIES})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# A libFuzzer program, built only with PARLUNE_FUZZ (clang). The test script runs
# every fuzz_<name> on testdata/<name>/ and testdata/<name>/fuzz/ for a bounded time.
function(parlune_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT PARLUNE_FUZZ)
    return()
  endif()
  add_executable(fuzz_${name} ${F_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endfunction()
