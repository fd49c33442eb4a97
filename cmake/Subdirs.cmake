# tessaly_add_subdirs(GLOB...): add every matching folder that has a CMakeLists.txt, so each
# module folder stays self-contained.
function(tessaly_add_subdirs)
  foreach(pattern IN LISTS ARGN)
    file(GLOB dirs LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
    list(SORT dirs)
    foreach(dir IN LISTS dirs)
      if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
        add_subdirectory(${dir})
      endif()
    endforeach()
  endforeach()
endfunction()
