# The desktop game, build/bin/tessaly: the client on the desktop platform adapter. It reads
# its layouts and the generated art from the content folders.
add_executable(tessaly main.cpp)
target_link_libraries(tessaly PRIVATE client)
add_dependencies(tessaly content)
