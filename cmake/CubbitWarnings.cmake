# Warnings for the project's own targets. Third-party headers come in as
# system includes, so -Werror only judges our code. GCC 12 reports false
# -Wrestrict overlaps inside std::string at -O3 (its inlined copies), so that
# one check is not used.
function(cubbit_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor -Wno-unused-parameter -Wno-restrict
    -Werror)
endfunction()
