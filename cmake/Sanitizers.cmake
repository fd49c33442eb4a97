# ./test --asan and ./test --tsan configure their own build folders with one of these.
if(TESSALY_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # GCC 12's flow analysis misfires on instrumented libstdc++ code (<regex>, std::function).
  add_compile_options(-Wno-maybe-uninitialized)
elseif(TESSALY_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT TESSALY_SANITIZE STREQUAL "")
  message(FATAL_ERROR "TESSALY_SANITIZE must be empty, address or thread")
endif()
