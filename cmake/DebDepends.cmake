# Read by CPack before each package it makes. For the Debian package: the shared libraries the
# programs and their modules need, as dpkg-shlibdeps finds them in the built files, go before
# the fixed dependencies.
if(CPACK_GENERATOR STREQUAL "DEB")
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
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
endif()
