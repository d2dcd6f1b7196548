# Warnings for the project's own targets. Third-party headers come in as
# system includes, so -Werror only judges our code.
function(cubbit_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor -Wno-unused-parameter
    -Werror)
endfunction()
