# Precompiled headers. Most of a unity batch's compile of the tests' own code
# is parsing the same headers: GoogleTest, the standard library and the
# engine's and game's widely used headers. A family of targets compiled with
# the same options shares one precompiled header: a small object library
# (the donor) precompiles it, and every member reuses the donor's
# (REUSE_FROM), so it is compiled once per configuration.
#
# GCC uses a precompiled header only in a compile with the options it was
# built with (optimisation, sanitizers, position independence, debug
# information); CMake passes -Winvalid-pch, which cubbit_warnings' -Werror
# makes an error, so a member compiled otherwise stops the build rather
# than silently parsing everything again. A member may add definitions of
# its own (source paths) as long as the precompiled headers do not use
# their names.
#
# The compiler cache caches the precompiled header and the compiles that use
# it when told to (sloppiness pch_defines,time_macros; see CMakeLists.txt).
#
# -DCUBBIT_PCH=OFF compiles every source with only its own includes: the
# check that each source includes what it uses, which the precompiled
# header, included first into every member's compile, would hide.
option(CUBBIT_PCH "Share precompiled headers among identically compiled targets" ON)

# CMake marks its generated header a system header, which would silence
# warnings in the project's own headers it includes: they stay errors.
set(CMAKE_PCH_PROLOGUE "")

# cubbit_pch_donor(<donor> <header> [EXECUTABLE] [HIDDEN] [LIBRARIES ...]
#                  [MEMBER_OPTIONS ...])
#   Declares the object library <donor> that precompiles <header> (a header
#   listing the family's headers), compiled with the directory's options,
#   the usage requirements of LIBRARIES and the project's warnings.
#   EXECUTABLE: its members are executables, compiled position-independent
#   as executables are (-fPIE, where libraries have -fPIC).
#   HIDDEN: its members are modules, whose symbols are hidden unless marked
#   (cubbit_module): the header's classes must be declared so too.
#   MEMBER_OPTIONS: compile options every member takes with the header.
function(cubbit_pch_donor donor header)
  # (GCC's rules above; a clang build, the fuzzing harnesses', takes none,
  # nor does the tests' shared code that clang compiles.)
  if(NOT CUBBIT_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  cmake_parse_arguments(D "EXECUTABLE;HIDDEN" "" "LIBRARIES;MEMBER_OPTIONS" ${ARGN})
  set(_source ${CMAKE_CURRENT_BINARY_DIR}/${donor}.cpp)
  file(CONFIGURE OUTPUT ${_source} CONTENT "// Compiles the precompiled header of ${donor}.\n")
  add_library(${donor} OBJECT ${_source})
  target_link_libraries(${donor} PRIVATE ${D_LIBRARIES})
  if(D_EXECUTABLE)
    set_target_properties(${donor} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${donor} PRIVATE -fPIE)
  endif()
  if(D_HIDDEN)
    set_target_properties(${donor} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
  get_filename_component(_header ${header} ABSOLUTE)
  target_precompile_headers(${donor} PRIVATE ${_header})
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    # The old header goes before the compile (cmake/FreshPch.sh says why).
    set_target_properties(${donor} PROPERTIES CXX_COMPILER_LAUNCHER
      "sh;${PROJECT_SOURCE_DIR}/cmake/FreshPch.sh;${CMAKE_CXX_COMPILER_LAUNCHER}")
  endif()
  cubbit_warnings(${donor})
  set_target_properties(${donor} PROPERTIES CUBBIT_PCH_MEMBER_OPTIONS "${D_MEMBER_OPTIONS}")
endfunction()

# cubbit_reuse_pch(<target> <donor>)
#   Compiles <target> with <donor>'s precompiled header (when there is one).
#   A member that cannot take it (a clash with the headers it includes, or
#   GCC's -O3 warnings judging the code otherwise) is simply not made one, or,
#   made one by a shared function, sets DISABLE_PRECOMPILE_HEADERS.
function(cubbit_reuse_pch target donor)
  if(CUBBIT_PCH AND TARGET ${donor})
    target_precompile_headers(${target} REUSE_FROM ${donor})
    get_target_property(_options ${donor} CUBBIT_PCH_MEMBER_OPTIONS)
    if(_options)
      target_compile_options(${target} PRIVATE ${_options})
    endif()
  endif()
endfunction()
