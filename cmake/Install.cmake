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

# Debian's strip step also drops the compiler's version notes; `--strip` (and CPack, which
# strips) does the same here.
install(CODE "set(RL_OBJCOPY \"${CMAKE_OBJCOPY}\")")
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(file bin/roadlens bin/configurator bin/roadlens-trace lib/roadlens/libroadlens_codec.so
                 lib/roadlens/libroadlens_map.so)
      set(file "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${file}")
      if(EXISTS "${file}")
        execute_process(COMMAND "${RL_OBJCOPY}" --remove-section=.comment "${file}" COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endforeach()
  endif()
]])

# The program folder's data as the build left it: every sub-folder of bin/ and the files the
# programs read beside their executables (language files, skin package, INI defaults).
install(CODE "set(RL_PROGRAM_FOLDER \"${CMAKE_BINARY_DIR}/bin\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallProgramFolder.cmake)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/roadlens.desktop ${PROJECT_SOURCE_DIR}/packaging/riviruzozore.desktop
        DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/roadlens-mime.xml DESTINATION share/mime/packages RENAME roadlens.xml)
install(DIRECTORY ${RL_ICON_THEME_FOLDER}/ DESTINATION share/icons/hicolor)
# What software centres list: one component for each program.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/invalid.roadlens.roadlens.metainfo.xml
              ${PROJECT_SOURCE_DIR}/packaging/invalid.roadlens.riviruzozore.metainfo.xml
        DESTINATION share/metainfo)

# The manual pages and the changelog, compressed as Debian wants them: at the highest level
# and with no name or time in the gzip header, so every build makes the same files.
set(_docs ${CMAKE_BINARY_DIR}/docs)
set(_compressed)
foreach(source man/roadlens.1 man/configurator.1 man/roadlens-trace.1 changelog)
  get_filename_component(_name ${source} NAME)
  add_custom_command(OUTPUT ${_docs}/${_name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/${source} ${_docs}/${_name}
    COMMAND gzip -n -9 -f ${_docs}/${_name}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${source}
    VERBATIM)
  list(APPEND _compressed ${_docs}/${_name}.gz)
endforeach()
add_custom_target(docs ALL DEPENDS ${_compressed})
install(FILES ${_docs}/roadlens.1.gz ${_docs}/configurator.1.gz ${_docs}/roadlens-trace.1.gz DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${_docs}/changelog.gz DESTINATION share/doc/roadlens)
# Where lintian reads the package's overrides, each with its reason.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides DESTINATION share/lintian/overrides RENAME roadlens)

# The portable archive the card preparation copies onto cards, with the modules in lib/roadlens
# (programs for one architecture). It is made from this same install, so it cannot be part of
# it: scripts/package.sh makes the archive first and names it in RL_CARD_PROGRAMS for the
# Debian package's run.
install(CODE [[
  if(DEFINED ENV{RL_CARD_PROGRAMS})
    file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/roadlens/card-programs" TYPE FILE
         FILES "$ENV{RL_CARD_PROGRAMS}")
  endif()
]])
