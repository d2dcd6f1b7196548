# Warnings for the project's own targets. Third-party headers come in as
# system includes, so -Werror only judges our code. GCC 12 reports false
# -Wrestrict overlaps inside std::string at -O3 (its inlined copies), so that
# one check is not used. -Wshadow=local and -Wno-restrict are GCC's names;
# clang (the fuzzing build) knows neither and reports the unknown names as
# errors under -Werror, so it gets its own spelling of the shadowing check.
function(cubbit_warnings target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor -Wno-unused-parameter -Wno-restrict
      -Werror)
  else()
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wshadow-uncaptured-local -Wnon-virtual-dtor -Wno-unused-parameter
      -Werror)
  endif()
endfunction()
