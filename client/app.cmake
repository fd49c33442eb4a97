# The desktop game, build/bin/tessaly: the client on the desktop platform adapter. It reads
# its layouts and the generated art from the content folders.
add_executable(tessaly main.cpp)
target_link_libraries(tessaly PRIVATE client)
tessaly_link_allocator(tessaly)
add_dependencies(tessaly content)
# The launcher that starts the local server beside the game (./play and the menu entry use it),
# next to the programs as in an installed bin/.
configure_file(desktop/tessaly-play ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/tessaly-play COPYONLY)
