# Run by `cmake --install` (and CPack): copies the program folder's data, not its
# executables, from RL_PROGRAM_FOLDER into share/roadlens under the install prefix.
# A card-programs folder is left out: the package puts the portable archive in lib/roadlens.
set(_dest "${CMAKE_INSTALL_PREFIX}/share/roadlens")
file(GLOB _entries LIST_DIRECTORIES true RELATIVE "${RL_PROGRAM_FOLDER}" "${RL_PROGRAM_FOLDER}/*")
list(SORT _entries)
foreach(_entry IN LISTS _entries)
  set(_path "${RL_PROGRAM_FOLDER}/${_entry}")
  if(IS_DIRECTORY "${_path}")
    if(NOT _entry STREQUAL "card-programs")
      file(INSTALL DESTINATION "${_dest}" TYPE DIRECTORY FILES "${_path}")
    endif()
  elseif(_entry MATCHES "\\.(ini|dsc|chk)$")
    file(INSTALL DESTINATION "${_dest}" TYPE FILE FILES "${_path}")
  endif()
endforeach()
