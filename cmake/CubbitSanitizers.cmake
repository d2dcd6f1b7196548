if(CUBBIT_SANITIZE)
  set(_cubbit_san -fsanitize=address,undefined -fno-sanitize-recover=undefined
                  -fno-omit-frame-pointer)
  add_compile_options(${_cubbit_san})
  add_link_options(${_cubbit_san})
endif()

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
