# What `cmake --install` installs and what CPack packs.
if(WIN32)
  # A zip for Windows users: the self-contained program and a README; the
  # settings file is made next to the program by its Options dialog.
  install(TARGETS kestrivane RUNTIME DESTINATION .)
  # The README with Windows line ends, which Notepad before Windows 10 and
  # many Windows tools need; the source keeps the tree's own.
  configure_file(${PROJECT_SOURCE_DIR}/resources/windows/README.txt ${PROJECT_BINARY_DIR}/README.txt
    @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME kestrivane-${PROJECT_VERSION}-windows-x86)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  # A desktop program in the standard places: the executable, its menu
  # entry, its icon in the hicolor theme (the drawing and PNG sizes), the
  # AppStream metadata, a manual page and the users' README (the tree's own
  # README is for its developers).
  include(GNUInstallDirs)
  set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(linux_resources ${PROJECT_SOURCE_DIR}/resources/linux)
  install(TARGETS kestrivane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${linux_resources}/kestrivane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${linux_resources}/org.example.kestrivane.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/resources/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
  install(FILES ${PROJECT_BINARY_DIR}/resources/drawings/cylinder-blue.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME kestrivane.svg)

  # Debian wants the manual page and the change log compressed, and the
  # same bytes from every build (no name or time in the gzip header).
  set(compressed ${PROJECT_BINARY_DIR}/compressed)
  foreach(file kestrivane.1 changelog)
    add_custom_command(OUTPUT ${compressed}/${file}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed}
      COMMAND gzip -9nc ${linux_resources}/${file} > ${compressed}/${file}.gz
      DEPENDS ${linux_resources}/${file})
  endforeach()
  add_custom_target(kestrivane_compressed_docs ALL DEPENDS ${compressed}/kestrivane.1.gz ${compressed}/changelog.gz)
  install(FILES ${compressed}/kestrivane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${linux_resources}/README.md ${linux_resources}/copyright ${compressed}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

  # The Debian package: its libraries found from the built program by
  # dpkg-shlibdeps, and what the program loads or runs without linking it.
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_CONTACT "The kestrivane developers <kestrivane@example.org>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tray monitor that starts and stops a PostgreSQL service")
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "kestrivane lives in the notification area and watches one systemd service,\n"
    "meant for a PostgreSQL server: its icon is green while the service runs,\n"
    "red when it is stopped and grey when its state cannot be read. From its\n"
    "menu the service is started and stopped, the database administration\n"
    "tool of your choice opened, and kestrivane started at login.")
  string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
  set(CPACK_DEBIAN_PACKAGE_SECTION admin)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://kestrivane.example.org/)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Qt's X11 platform plugin is loaded at run time; the hicolor theme holds
  # the icons; xdg-open opens the administration tool and the web address.
  # The PNG pictures are read by Qt's own PNG support, in libqt6gui6 (with
  # libpng16-16) that dpkg-shlibdeps finds.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, hicolor-icon-theme, xdg-utils")
  # The menus of GTK desktops show the scalable SVG icon through librsvg's
  # loader; without it they use the PNG sizes.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "librsvg2-common")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
