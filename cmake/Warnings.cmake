# Every target of ours builds clean with these.
add_compile_options(-Wall -Wextra)
