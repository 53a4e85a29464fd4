# CPack: a Debian package and a portable .tar.gz of the installed tree, both made by
# scripts/package.sh. The version is the project's, the one both About boxes show.
set(CPACK_PACKAGE_NAME roadlens)
set(CPACK_PACKAGE_VENDOR "Roadlens")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Whoever distributes the package names themselves here; the default names no person and an
# address in a reserved domain that can never reach one.
set(RL_PACKAGE_MAINTAINER "Roadlens developers <roadlens@roadlens.invalid>" CACHE STRING
    "Maintainer field of the Debian package: \"Name <address>\"")
set(CPACK_PACKAGE_CONTACT "${RL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dash camera player and card configuration tool")
# Lines as the package's extended description shows them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Roadlens plays back and analyses what a vehicle video recorder (dash camera)"
  "wrote to its SD card: video with an overlay of time, speed, position and"
  "sensor values, the G-sensor graph, the map, searches, backups, exports and"
  "driving analysis."
  ""
  "Riviruzozore edits the recorder's configuration on the card and prepares"
  "cards.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "TGZ;DEB")

# The portable archive unpacks into one folder with bin/ and share/ beside each other.
set(CPACK_PACKAGE_FILE_NAME "roadlens-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
# The libraries the programs link (dpkg-shlibdeps) or load by name, both found by
# DebDepends.cmake, plus what they load by path or run. CPack's own dpkg-shlibdeps run would
# also add ldconfig calls in maintainer scripts for the modules under usr/lib, although they
# are private to the programs: DebDepends.cmake runs it instead, and the package has no
# maintainer scripts (the desktop, MIME and icon caches are refreshed by
# their packages' triggers).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libjs-leaflet")
set(CPACK_RL_ELF_FILES)
foreach(target roadlens configurator roadlens-trace roadlens_codec roadlens_map)
  if(TARGET ${target})
    get_target_property(_type ${target} TYPE)
    if(_type STREQUAL "EXECUTABLE")
      list(APPEND CPACK_RL_ELF_FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${target})
    else()
      get_target_property(_folder ${target} LIBRARY_OUTPUT_DIRECTORY)
      list(APPEND CPACK_RL_ELF_FILES ${_folder}/lib${target}.so)
    endif()
  endif()
endforeach()
set(CPACK_RL_OBJDUMP "${CMAKE_OBJDUMP}")
# The system's library folder (lib/<multiarch>), where the libraries loaded by name are found.
set(CPACK_RL_MULTIARCH "${CMAKE_LIBRARY_ARCHITECTURE}")
if(NOT CPACK_RL_MULTIARCH)
  execute_process(COMMAND dpkg-architecture -qDEB_HOST_MULTIARCH OUTPUT_VARIABLE CPACK_RL_MULTIARCH
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/DebDepends.cmake)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dosfstools, udisks2, fonts-dejavu-core, fonts-nanum")
include(CPack)
