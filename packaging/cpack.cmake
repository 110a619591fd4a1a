# The Debian package, made by "cpack -G DEB" in the build folder. The
# programs are looked up in the install prefix the build was configured with
# (scripts/package.sh gives /usr).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvek)
set(CPACK_PACKAGE_VENDOR "The Tarvek authors")
set(CPACK_PACKAGE_CONTACT "${TARVEK_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sun position, sunrise and sunset with ray-traced refraction")
# The long description, one line of the control file a line.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "For a date, a local clock time, a time zone and a place, Tarvek reports\n"
  "the sun's azimuth, the angles of the solar rim above the horizon,\n"
  "whether it is daylight, twilight or night, and the moments of twilight,\n"
  "sunrise and sunset, or that the day is a polar day or a polar night.\n"
  "Everything is computed twice: without air, and with atmospheric\n"
  "refraction found by tracing the light ray through a layered model\n"
  "atmosphere built from the given temperature and pressure, for observers\n"
  "up to 35 km high.\n"
  ".\n"
  "The package holds the dialog program tarvek with its user's guide and\n"
  "table of cities, and tarvek-cli, which prints the same report on the\n"
  "command line, also as JSON.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TARVEK_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARVEK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link decide the dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
