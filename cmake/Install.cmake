# cmake --install build --prefix DIR: the game, the local server and the launcher that starts
# both in DIR/bin; the content and the generated art together in DIR/share/tessaly (where the
# program looks, found from its own DIR/bin); the menu entry and its icon in the freedesktop
# places.
install(TARGETS tessaly tessaly-server RUNTIME DESTINATION bin)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/client/desktop/tessaly-play DESTINATION bin)
install(DIRECTORY ${TESSALY_CONTENT_DIR}/ DESTINATION share/tessaly PATTERN README.md EXCLUDE)
install(DIRECTORY ${TESSALY_GENERATED_CONTENT_DIR}/ DESTINATION share/tessaly
        PATTERN .contentgen.stamp EXCLUDE)
install(FILES ${TESSALY_GENERATED_CONTENT_DIR}/icon/tessaly.png
        DESTINATION share/icons/hicolor/256x256/apps)

# The entry names the program by its full path: the prefix is only known when installing.
set(tessaly_desktop_file ${CMAKE_BINARY_DIR}/desktop/tessaly.desktop)
install(CODE "
  set(TESSALY_INSTALL_BINDIR \"\${CMAKE_INSTALL_PREFIX}/bin\")
  configure_file(\"${PROJECT_SOURCE_DIR}/client/desktop/tessaly.desktop.in\"
                 \"${tessaly_desktop_file}\" @ONLY)")
install(FILES ${tessaly_desktop_file} DESTINATION share/applications)

if(TESSALY_BUILD_TESTS)
  add_test(NAME install_runs_from_prefix
           COMMAND ${PROJECT_SOURCE_DIR}/cmake/InstallTest.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})
  set_tests_properties(install_runs_from_prefix PROPERTIES LABELS "install;client" TIMEOUT 300)
endif()
