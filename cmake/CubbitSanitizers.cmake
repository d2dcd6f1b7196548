if(CUBBIT_SANITIZE)
  set(_cubbit_san -fsanitize=address,undefined -fno-sanitize-recover=undefined
                  -fno-omit-frame-pointer)
  add_compile_options(${_cubbit_san})
  add_link_options(${_cubbit_san})
endif()
