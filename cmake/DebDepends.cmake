# Read by CPack before each package it makes. For the Debian package: the shared libraries the
# programs and their modules link, as dpkg-shlibdeps finds them in the built files, and the ones
# they load by name at run time (dlopen of a soname), then the fixed dependencies.
if(CPACK_GENERATOR STREQUAL "DEB")
  # A regular expression that matches `text` as it is.
  function(rl_literal out text)
    string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
  endfunction()

  # dpkg-shlibdeps wants a debian/control in the folder it runs in.
  set(_work "${CPACK_PACKAGE_DIRECTORY}/shlibdeps")
  file(MAKE_DIRECTORY "${_work}/debian")
  file(WRITE "${_work}/debian/control" "")
  execute_process(COMMAND dpkg-shlibdeps -O ${CPACK_RL_ELF_FILES}
                  WORKING_DIRECTORY "${_work}"
                  OUTPUT_VARIABLE _found ERROR_VARIABLE _error RESULT_VARIABLE _result
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(REMOVE_RECURSE "${_work}")
  if(NOT _result EQUAL 0 OR NOT _found MATCHES "^shlibs:Depends=(.+)$")
    message(FATAL_ERROR "dpkg-shlibdeps found no dependencies: ${_error}")
  endif()
  set(_linked "${CMAKE_MATCH_1}")

  # A library loaded by name is a soname among the files' strings that none of them links and
  # that is not one of the package's own modules. Taken from the built files, not from a list,
  # so a new load by name cannot be forgotten here.
  set(_soname "^lib[A-Za-z0-9_+-]+(\\.[A-Za-z0-9_+-]+)*\\.so(\\.[0-9]+)*$")
  set(_named)
  set(_needed)
  set(_own)
  foreach(_file IN LISTS CPACK_RL_ELF_FILES)
    get_filename_component(_name "${_file}" NAME)
    list(APPEND _own "${_name}")
    file(STRINGS "${_file}" _strings REGEX "${_soname}")
    list(APPEND _named ${_strings})
    execute_process(COMMAND "${CPACK_RL_OBJDUMP}" -p "${_file}" OUTPUT_VARIABLE _dynamic
                    RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
      message(FATAL_ERROR "objdump cannot read ${_file}")
    endif()
    string(REGEX MATCHALL "NEEDED +[^\n]+" _lines "${_dynamic}")
    foreach(_line IN LISTS _lines)
      string(REGEX REPLACE "NEEDED +" "" _line "${_line}")
      list(APPEND _needed "${_line}")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES _named)
  list(REMOVE_ITEM _named ${_needed} ${_own})
  list(SORT _named)

  set(_loaded)
  foreach(_library IN LISTS _named)
    # The package that holds the soname in the system's library folders.
    execute_process(COMMAND dpkg-query -S "*/${CPACK_RL_MULTIARCH}/${_library}"
                    OUTPUT_VARIABLE _owners ERROR_QUIET)
    rl_literal(_library_pattern "${_library}")
    string(REGEX MATCH "(^|\n)([^:\n]+):[^:\n]*: (/usr)?/lib/${CPACK_RL_MULTIARCH}/${_library_pattern}(\n|$)"
           _owner "${_owners}")
    if(NOT _owner)
      message(FATAL_ERROR "The programs load ${_library} by name, but no installed package holds it")
    endif()
    set(_package "${CMAKE_MATCH_2}")
    # Its dependency as the package states it for the soname (shlibs, else symbols).
    string(REGEX REPLACE "\\.so(\\.|$)" ";" _parts "${_library}")
    list(GET _parts 0 _base)
    list(LENGTH _parts _count)
    set(_version "")
    if(_count GREATER 1)
      list(GET _parts 1 _version)
    endif()
    execute_process(COMMAND dpkg-query --control-show "${_package}" shlibs OUTPUT_VARIABLE _shlibs ERROR_QUIET)
    execute_process(COMMAND dpkg-query --control-show "${_package}" symbols OUTPUT_VARIABLE _symbols ERROR_QUIET)
    rl_literal(_base_pattern "${_base}")
    rl_literal(_version_pattern "${_version}")
    rl_literal(_library_pattern "${_library}")
    if(_shlibs MATCHES "(^|\n)${_base_pattern} ${_version_pattern} ([^\n]+)")
      set(_dependency "${CMAKE_MATCH_2}")
    elseif(_symbols MATCHES "(^|\n)${_library_pattern} ([^\n#]+[^\n# ]) +#MINVER#")
      set(_dependency "${CMAKE_MATCH_2}")
    else()
      message(FATAL_ERROR "${_package} states no dependency for ${_library}")
    endif()
    message(STATUS "Loaded by name: ${_library} (${_dependency})")
    # One entry for a package dpkg-shlibdeps named already.
    rl_literal(_package_pattern "${_package}")
    if(NOT ", ${_linked}," MATCHES "[,|] ${_package_pattern}[ ,]")
      string(APPEND _loaded ", ${_dependency}")
    endif()
  endforeach()

  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${_linked}${_loaded}, ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
endif()
