# The fuzzing build (scripts/fuzz): clang with libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer, in a build folder of its own. Every object
# is compiled with the fuzzer's coverage instrumentation; only the harness
# programs link libFuzzer's main (tests/fuzz/CMakeLists.txt).
option(CUBBIT_FUZZ "Build the libFuzzer harnesses of tests/fuzz (clang only)" OFF)
if(CUBBIT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 16)
    message(FATAL_ERROR "CUBBIT_FUZZ needs clang 16 or later (scripts/fuzz configures it), "
                        "not ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}")
  endif()
  # The sanitizers as in the test configuration.
  set(CUBBIT_SANITIZE ON CACHE BOOL "" FORCE)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
