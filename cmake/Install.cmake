# `cmake --install` under a prefix: the executables in bin/, everything they look up in their
# program folder in share/roadlens/ (platform::ProgramFolder finds it from the executable's
# place), and the desktop entries, MIME type and icons where the desktop looks for them.
# Nothing under the prefix is written at run time.

# Installing builds nothing: scripts/package.sh builds first, and a package run inside the
# tests must not start a build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS roadlens configurator roadlens-trace RUNTIME DESTINATION bin)
# The modules in the program's own library folder, where CMapModule and CCodecModule look
# beside bin/.
install(TARGETS roadlens_codec LIBRARY DESTINATION lib/roadlens)
if(TARGET roadlens_map)
  install(TARGETS roadlens_map LIBRARY DESTINATION lib/roadlens)
endif()

# The program folder's data as the build left it: every sub-folder of bin/ and the files the
# programs read beside their executables (language files, skin package, INI defaults).
install(CODE "set(RL_PROGRAM_FOLDER \"${CMAKE_BINARY_DIR}/bin\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallProgramFolder.cmake)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/roadlens.desktop ${PROJECT_SOURCE_DIR}/packaging/riviruzozore.desktop
        DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/roadlens-mime.xml DESTINATION share/mime/packages RENAME roadlens.xml)
install(DIRECTORY ${RL_ICON_THEME_FOLDER}/ DESTINATION share/icons/hicolor)

# The portable archive the card preparation copies onto cards. It is made from this same
# install, so it cannot be part of it: scripts/package.sh makes the archive first and names it
# in RL_CARD_PROGRAMS for the Debian package's run.
install(CODE [[
  if(DEFINED ENV{RL_CARD_PROGRAMS})
    file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/roadlens/card-programs" TYPE FILE
         FILES "$ENV{RL_CARD_PROGRAMS}")
  endif()
]])
