# Warnings for the project's own targets. Third-party headers come in as
# system includes, so -Werror only judges our code. GCC 12 reports false
# -Wrestrict overlaps inside std::string at -O3 (its inlined copies), so that
# one check is not used.
#
# A clang build (the fuzzing harnesses', cmake/CubbitFuzz.cmake) knows
# neither -Wshadow=local nor -Wno-restrict (unknown names are errors under
# -Werror) and has checks of its own that GCC lacks; the two GCC
# configurations judge the warnings, so under clang they are reported, with
# clang's spelling of the shadowing check, but do not stop the build. (In
# the GCC configurations clang compiles the tests' own code with these
# options in its spelling, errors included: cmake/TestCodeCompiler.sh.)
function(cubbit_warnings target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor -Wno-unused-parameter -Wno-restrict
      -Werror)
    # In a unity build every source is an included file, so GCC takes a
    # source's class with a member of a file-local type for a header's and
    # warns of a type shared across translation units; it is not.
    if(CMAKE_UNITY_BUILD)
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  else()
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wshadow-uncaptured-local -Wnon-virtual-dtor -Wno-unused-parameter)
  endif()
endfunction()
