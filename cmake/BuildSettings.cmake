# Settings of the build: values fixed at build time, generated into one header
# (tessaly/BuildSettings.h) that client and server include through the target
# tessaly_build_settings. Override any of them with -D<NAME>=<value>.
set(TESSALY_PAYLOAD_MASK "0x5A" CACHE STRING "Byte XORed over every game-server payload byte, 0-255 in C syntax")
set(TESSALY_GAME_SERVER_HOST "127.0.0.1" CACHE STRING "Game-server host name the client connects to")
set(TESSALY_GAME_SERVER_PORT "39000" CACHE STRING "Game-server TCP port")

# Client settings of the build (appcore). The WeChat secret and the two "skey" texts are
# placeholders here; a release build passes its own values with -D and never logs them.
set(TESSALY_WECHAT_APP_ID "wx0000000000000000" CACHE STRING "WeChat application id")
set(TESSALY_WECHAT_APP_SECRET "00000000000000000000000000000000" CACHE STRING "WeChat application secret (32 hexadecimal characters)")
set(TESSALY_WECHAT_API_HOST "api.weixin.qq.com" CACHE STRING "Host (and optional :port) of WeChat's OAuth web API, reached over https")
set(TESSALY_WECHAT_CA_FILE "" CACHE STRING "PEM file of the CA certificates trusted for the WeChat API; empty = the system store")
# The desktop WeChat simulation (--wechat-sim) logs in against the local server's OAuth stand-in.
set(TESSALY_WECHAT_SIM_API_HOST "127.0.0.1:39443" CACHE STRING "OAuth host of the desktop WeChat simulation (the local server's https port)")
set(TESSALY_WECHAT_SIM_CA_FILE "${CMAKE_BINARY_DIR}/server-data/tls/server-cert.pem" CACHE STRING "Certificate the desktop WeChat simulation trusts (the local server's, as ./play starts it)")
set(TESSALY_GAME_SKEY "00000000000" CACHE STRING "The fixed 11-character \"skey\" sent in create-room and enter-room requests")
set(TESSALY_API_SKEY "0000000000" CACHE STRING "The fixed 10-character default of the stored \"skey\" sent to the API server")
set(TESSALY_NAME_FIELD_AVATAR_URL "http://127.0.0.1:39080/avatar/default.png" CACHE STRING "Avatar URL sent by the name-field WeChat login")

string(LENGTH "${TESSALY_GAME_SKEY}" tessaly_game_skey_length)
string(LENGTH "${TESSALY_API_SKEY}" tessaly_api_skey_length)
if(NOT tessaly_game_skey_length EQUAL 11 OR NOT tessaly_api_skey_length EQUAL 10)
  message(FATAL_ERROR "TESSALY_GAME_SKEY must have 11 characters and TESSALY_API_SKEY 10")
endif()
if(NOT TESSALY_WECHAT_APP_SECRET MATCHES "^[0-9A-Fa-f]+$")
  message(FATAL_ERROR "TESSALY_WECHAT_APP_SECRET must be hexadecimal")
endif()

set(TESSALY_GENERATED_INCLUDE_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildSettings.h.in
               ${TESSALY_GENERATED_INCLUDE_DIR}/tessaly/BuildSettings.h @ONLY)
add_library(tessaly_build_settings INTERFACE)
target_include_directories(tessaly_build_settings INTERFACE ${TESSALY_GENERATED_INCLUDE_DIR})
