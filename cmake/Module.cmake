# tessaly_module(NAME SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...]): the static library of one
# module folder, ${TESSALY_MODULE_PREFIX}NAME. Its includes start at TESSALY_MODULE_INCLUDE_DIR,
# and the INTERFACE target TESSALY_MODULE_GROUP, when set, links it. engine/, client/ and server/
# set these three once in their CMakeLists.txt; every module folder below inherits them.
function(tessaly_module name)
  cmake_parse_arguments(M "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  set(target ${TESSALY_MODULE_PREFIX}${name})
  add_library(${target} STATIC ${M_SOURCES})
  target_include_directories(${target} PUBLIC ${TESSALY_MODULE_INCLUDE_DIR})
  target_link_libraries(${target} PUBLIC ${M_PUBLIC_LIBS} PRIVATE ${M_PRIVATE_LIBS})
  if(TESSALY_MODULE_GROUP)
    target_link_libraries(${TESSALY_MODULE_GROUP} INTERFACE ${target})
  endif()
endfunction()
