if(CUBBIT_SANITIZE)
  set(_cubbit_san -fsanitize=address,undefined -fno-sanitize-recover=undefined
                  -fno-omit-frame-pointer)
  add_compile_options(${_cubbit_san})
  add_link_options(${_cubbit_san})
endif()

# The tests' own code (the fuzzing harnesses' replay, the benchmarks run as a
# test, and the test suites where CUBBIT_SHARED_TEST_CODE below is off) is
# compiled for a quick build, with the options of CUBBIT_TEST_CODE_OPTIONS;
# the code under test keeps the configuration's.
# Under the sanitizers it is not optimised (half the compile time, the same
# checks), and the undefined-behaviour checks of each pointer use (null,
# alignment, pointer overflow, dynamic type) are left out of it: on
# unoptimised test code they were two fifths of a source's compile time.
# AddressSanitizer still checks every access of both, a null dereference
# still ends the test with its report, and the other undefined-behaviour
# checks stay. Nor are its own stack frames instrumented (--param=asan-stack=0:
# a quarter of a test batch's compile time, a third of its code): the test
# code's locals are GoogleTest's temporaries, and every heap and global access
# it makes is still checked, as is everything the library does with its own
# stack. Elsewhere it is not optimised either: a test batch compiles in
# about 30 % less time at -O0 than at -O1, the code under test keeps -O3, and
# the warnings stay errors (the few that need optimisation to be found
# stay on in the library, compiled at -O3).
# Fuzzers keep the configuration's level.
if(CUBBIT_FUZZ)
  set(CUBBIT_TEST_CODE_OPTIONS)
elseif(CUBBIT_SANITIZE)
  set(CUBBIT_TEST_CODE_OPTIONS -O0 -fno-sanitize=alignment,null,pointer-overflow,vptr
                               --param=asan-stack=0)
else()
  set(CUBBIT_TEST_CODE_OPTIONS -O0)
endif()

# The test suites' own code (tests/) is compiled alike in the optimised and
# the sanitizer configuration: -O0, no sanitizer instrumentation, no build
# type's options, no path of either build folder on its command line. The
# compiler cache then serves the second configuration's compile of it from
# the first's (both build folders lie side by side, and the cache makes
# paths relative to the folder compiled in): the test code was the largest
# part of each build. So are the demos' scenes the tests run as fixtures
# (tools/demos/scenes), which the demo programs link too. What they test keeps
# the configuration's options: the library, the add-ons and the tools are
# compiled as before, and a test program links the whole class library ahead
# of its own objects (CUBBIT_WHOLE_LIBRARY_OPTIONS), so wherever the library
# and the test code or a scene both compile an inline function or template,
# the library's copy (checked by the sanitizers) is the one linked. The
# sanitizers' runtime still watches the tests' heap and every library call
# they and the scenes make; what is left unchecked are the test code's and
# the scenes' own loads and stores. Not with ThreadSanitizer (its reports
# need every access instrumented) nor the fuzzing build.
if(CUBBIT_FUZZ OR CUBBIT_TSAN)
  set(CUBBIT_SHARED_TEST_CODE OFF)
else()
  set(CUBBIT_SHARED_TEST_CODE ON)
endif()

# The shared code is compiled by clang where it is installed (scripts/setup
# installs it), the library and everything else by the configuration's
# compiler. Unoptimised, clang compiles a test batch in half the time GCC
# takes with its precompiled header (GoogleTest's and the standard
# library's templates instantiated over and over); the objects keep the
# platform's C++ interface and standard library, so they link with the
# library's as before. It takes no precompiled header: GCC's are of no use
# to it, and without one it is still the quicker. Where it is missing (or
# with -DCUBBIT_TEST_CODE_CXX=), the configuration's compiler compiles the
# shared code too (cmake/TestCodeCompiler.sh).
if(CUBBIT_SHARED_TEST_CODE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  find_program(CUBBIT_TEST_CODE_CXX NAMES clang++-16 clang++-17 clang++-18 clang++-19
    DOC "The compiler of the tests' shared code (clang 16 or later); empty: the configuration's")
else()
  set(CUBBIT_TEST_CODE_CXX "")
endif()
define_property(TARGET PROPERTY CUBBIT_SHARED_TEST_CODE
  BRIEF_DOCS "Compiled as the tests' own code, alike in every configuration"
  FULL_DOCS "Set on the test suites' targets when CUBBIT_SHARED_TEST_CODE is on.")

# cubbit_build_path(<out-var> <relative>)
#   A path under this build's folder as a definition's value: a string
#   literal in the build's own code, and a look-up at run time
#   (tests/support/BuildPaths.h) in the tests' shared code, whose command
#   line may not name the build folder.
function(cubbit_build_path out relative)
  set(${out} "$<IF:$<BOOL:$<TARGET_PROPERTY:CUBBIT_SHARED_TEST_CODE>>,CubbitBuildPath(\"${relative}\"),\"${CMAKE_BINARY_DIR}/${relative}\">" PARENT_SCOPE)
endfunction()

# cubbit_shared_code_directory()
#   The current folder's targets are compiled as the tests' shared code:
#   without the build type's options and the sanitizers' instrumentation
#   (the folder's own copies of those variables and options), at -O0, by
#   CUBBIT_TEST_CODE_CXX when there is one, without precompiled headers.
macro(cubbit_shared_code_directory)
  foreach(_config DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
    set(CMAKE_CXX_FLAGS_${_config} "")
    set(CMAKE_C_FLAGS_${_config} "")
  endforeach()
  set_property(DIRECTORY PROPERTY COMPILE_OPTIONS "")
  add_compile_options(-O0)
  if(CUBBIT_TEST_CODE_CXX)
    set(CUBBIT_CONFIGURATION_CXX_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER sh ${PROJECT_SOURCE_DIR}/cmake/TestCodeCompiler.sh
      ${CUBBIT_TEST_CODE_CXX} ${CMAKE_CXX_COMPILER} ${CMAKE_CXX_COMPILER_LAUNCHER})
    set(CUBBIT_PCH OFF)
  endif()
endmacro()

# cubbit_configuration_compiler(<target>...)
#   In such a folder, <target>s are compiled by the configuration's compiler
#   nonetheless (compiled as the library is, or with GCC's own options).
function(cubbit_configuration_compiler)
  if(CUBBIT_TEST_CODE_CXX AND DEFINED CUBBIT_CONFIGURATION_CXX_LAUNCHER)
    set_target_properties(${ARGN} PROPERTIES CXX_COMPILER_LAUNCHER "${CUBBIT_CONFIGURATION_CXX_LAUNCHER}")
  endif()
endfunction()

# cubbit_shared_code(<target>)
#   <target>, in such a folder, is shared code: its path definitions
#   (cubbit_build_path) call CubbitBuildPath, which it links from
#   cubbit_build_paths (tests/support). Its family's precompiled header
#   declares that; a compile without the header takes the declaration first.
function(cubbit_shared_code target)
  set_target_properties(${target} PROPERTIES CUBBIT_SHARED_TEST_CODE ON)
  set(_without_pch "$<OR:$<NOT:$<BOOL:${CUBBIT_PCH}>>,$<BOOL:$<TARGET_PROPERTY:DISABLE_PRECOMPILE_HEADERS>>>")
  target_compile_options(${target} PRIVATE "$<${_without_pch}:-include>"
    "$<${_without_pch}:${PROJECT_SOURCE_DIR}/tests/support/BuildPaths.h>")
endfunction()

# ThreadSanitizer, for the threaded parts (sound streams, events). It cannot
# be combined with AddressSanitizer, so it is a configuration of its own.
option(CUBBIT_TSAN "Build with ThreadSanitizer (not with CUBBIT_SANITIZE)" OFF)
if(CUBBIT_TSAN)
  if(CUBBIT_SANITIZE)
    message(FATAL_ERROR "CUBBIT_TSAN and CUBBIT_SANITIZE cannot be used together")
  endif()
  set(_cubbit_tsan -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${_cubbit_tsan})
  add_link_options(${_cubbit_tsan})
endif()

# The build runs its own sanitized tools over a thousand times to make the
# content; the leak check at each one's exit was over a quarter of their
# time. The build steps run without it (a memory error still stops a step);
# the tools' tests keep it. The launcher is a folder's, and a folder's
# `test` target runs ctest as a build step: only folders without tests
# below them get it.
function(cubbit_build_steps_without_leak_check dir has_tests)
  get_property(_tests DIRECTORY ${dir} PROPERTY TESTS)
  set(_below_has_tests OFF)
  if(_tests)
    set(_below_has_tests ON)
  endif()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_subdir ${_subdirs})
    cubbit_build_steps_without_leak_check(${_subdir} _subdir_has_tests)
    if(_subdir_has_tests)
      set(_below_has_tests ON)
    endif()
  endforeach()
  if(NOT _below_has_tests)
    set_property(DIRECTORY ${dir} PROPERTY RULE_LAUNCH_CUSTOM "env ASAN_OPTIONS=detect_leaks=0")
  endif()
  set(${has_tests} ${_below_has_tests} PARENT_SCOPE)
endfunction()
if(CUBBIT_SANITIZE)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR}
    CALL cubbit_build_steps_without_leak_check ${CMAKE_SOURCE_DIR} _cubbit_has_tests)
endif()
