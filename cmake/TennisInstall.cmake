# What `cmake --install` puts where: the programs in bin/ (tennis, tennis-data
# and tennis-server), the data bundle in
# share/tennis/ (the game looks there, beside its own bin/, after its own
# folder and $TENNIS_DATA_DIR), the desktop entry and the hicolor icons.
# Included after every program's folder, so that a program only some trees
# build (the server) is installed where it exists.
include(GNUInstallDirs)

install(TARGETS tennis tennis-data RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET tennis-server)
  install(TARGETS tennis-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The bundle as the build lays it out beside the programs, from the list the
# bundle's build checks (cmake/TennisBundle.cmake); the build's stamps stay behind.
list(TRANSFORM TENNIS_BUNDLE_FILES PREPEND ${TENNIS_BIN_DIR}/ OUTPUT_VARIABLE bundleFiles)
list(TRANSFORM TENNIS_BUNDLE_FOLDERS PREPEND ${TENNIS_BIN_DIR}/ OUTPUT_VARIABLE bundleFolders)
install(FILES ${bundleFiles} DESTINATION ${CMAKE_INSTALL_DATADIR}/tennis)
install(DIRECTORY ${bundleFolders} DESTINATION ${CMAKE_INSTALL_DATADIR}/tennis
        PATTERN "*.stamp" EXCLUDE)

foreach(size ${TENNIS_ICON_SIZES})
  install(FILES ${TENNIS_BIN_DIR}/icons/tennis-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tennis.png)
endforeach()

# The desktop entry names the installed program by its full path, which is
# known only at install time (`cmake --install build --prefix ~/.local`).
set(TENNIS_DESKTOP_TEMPLATE ${PROJECT_SOURCE_DIR}/platform/linux/tennis.desktop.in)
install(CODE "
  set(TENNIS_EXEC \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tennis\")
  configure_file(\"${TENNIS_DESKTOP_TEMPLATE}\" \"${CMAKE_BINARY_DIR}/tennis.desktop\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
       TYPE FILE FILES \"${CMAKE_BINARY_DIR}/tennis.desktop\")
")
