# CPack: a Debian package and a portable .tar.gz of the installed tree, both made by
# scripts/package.sh. The version is the project's, the one both About boxes show.
set(CPACK_PACKAGE_NAME roadlens)
set(CPACK_PACKAGE_VENDOR "Roadlens")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Roadlens developers <roadlens@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dash camera player and card configuration tool")
set(CPACK_PACKAGE_DESCRIPTION
    "Roadlens plays back and analyses what a vehicle video recorder wrote to its SD card: video with an overlay of time, speed, position and sensor values, the G-sensor graph, the map, searches, backups, exports and driving analysis. Riviruzozore edits the recorder's configuration on the card and prepares cards.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "TGZ;DEB")

# The portable archive unpacks into one folder with bin/ and share/ beside each other.
set(CPACK_PACKAGE_FILE_NAME "roadlens-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
# Libraries found by dpkg-shlibdeps, plus what the programs load by path or run.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libjs-leaflet")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dosfstools, udisks2, fonts-dejavu-core, fonts-nanum")
include(CPack)
