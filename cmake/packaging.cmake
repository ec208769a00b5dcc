# What `cmake --install` installs and what CPack packs.
if(WIN32)
  # A zip for Windows users: the self-contained program and a README; the
  # settings file is made next to the program by its Options dialog.
  install(TARGETS kestrivane RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/windows/README.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME kestrivane-${PROJECT_VERSION}-windows-x86)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
  include(CPack)
endif()
