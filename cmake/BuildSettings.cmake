# Settings of the build: values fixed at build time, generated into one header
# (tessaly/BuildSettings.h) that client and server include through the target
# tessaly_build_settings. Override any of them with -D<NAME>=<value>.
set(TESSALY_PAYLOAD_MASK "0x5A" CACHE STRING "Byte XORed over every game-server payload byte, 0-255 in C syntax")
set(TESSALY_GAME_SERVER_HOST "127.0.0.1" CACHE STRING "Game-server host name the client connects to")
set(TESSALY_GAME_SERVER_PORT "39000" CACHE STRING "Game-server TCP port")

set(TESSALY_GENERATED_INCLUDE_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildSettings.h.in
               ${TESSALY_GENERATED_INCLUDE_DIR}/tessaly/BuildSettings.h @ONLY)
add_library(tessaly_build_settings INTERFACE)
target_include_directories(tessaly_build_settings INTERFACE ${TESSALY_GENERATED_INCLUDE_DIR})
