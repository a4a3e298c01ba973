# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack` in the build folder makes a Debian package of what `cmake --install` puts, with the
# changelog a Debian package carries besides. The libraries it depends on are read from the
# program by dpkg-shlibdeps; the GStreamer elements its video pipelines are built from are
# plugins that no link names, so they are listed here.

# Who makes the package: a packager passes -DKORA_PACKAGE_MAINTAINER="Name <address>"; without
# it the name and address Debian's tools take from DEBFULLNAME and DEBEMAIL, as dch does, and
# without those a local address, which says that nobody outside this machine answers for the
# package (lintian calls it a bogus mail host, so such a package never passes for a
# distribution's).
set(KORA_LOCAL_MAINTAINER "kora <kora@localhost>")
if(DEFINED ENV{DEBEMAIL} AND DEFINED ENV{DEBFULLNAME})
  set(kora_default_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
elseif(DEFINED ENV{DEBEMAIL})
  set(kora_default_maintainer "$ENV{DEBEMAIL}")
else()
  set(kora_default_maintainer "${KORA_LOCAL_MAINTAINER}")
endif()
set(KORA_PACKAGE_MAINTAINER "${kora_default_maintainer}"
  CACHE STRING "The Maintainer of the Debian package: Name <address>")
if(KORA_PACKAGE_MAINTAINER STREQUAL KORA_LOCAL_MAINTAINER)
  message(STATUS "The Debian package's Maintainer is ${KORA_LOCAL_MAINTAINER}, for this machine "
    "only: pass -DKORA_PACKAGE_MAINTAINER=\"Name <address>\" (or set DEBFULLNAME and DEBEMAIL) "
    "to name who answers for it")
endif()
set(KORA_PACKAGE_REVISION 1 CACHE STRING "The Debian revision of the package's version")
set(KORA_PACKAGE_VERSION ${PROJECT_VERSION}-${KORA_PACKAGE_REVISION})

configure_file(resources/debian/changelog.in ${kora_share}/changelog.Debian @ONLY)
set(kora_changelog ${kora_share}/changelog.Debian.gz)
add_custom_command(OUTPUT ${kora_changelog}
  COMMAND gzip -9nf -k ${kora_share}/changelog.Debian
  DEPENDS ${kora_share}/changelog.Debian
  COMMENT "Compressing the package's changelog")
add_custom_target(kora_package_files ALL DEPENDS ${kora_changelog})
install(FILES ${kora_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT debian EXCLUDE_FROM_ALL)
# The package is upstream's own, not an upload to Debian, so its first changelog entry closes
# no request-for-packaging bug.
install(FILES resources/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME kora COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KORA_PACKAGE_REVISION})
# What `cmake --install` puts, and the package's own files.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};kora;ALL;/;${CMAKE_BINARY_DIR};kora;debian;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "station for narrow-band television carried as sound")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "kora sends a 60-line monochrome picture as a frequency-modulated audio
tone through a sound card, and demodulates and paints the pictures it
receives, live, in a window or into files. It runs on PulseAudio or
PipeWire, or on a built-in loopback cable.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KORA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# videoconvert, videoscale, videotestsrc, decodebin and appsink: every picture source.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "gstreamer1.0-plugins-base")
# The volume control the station starts, cameras (v4l2src) and still pictures as a source
# (imagefreeze), and a sound server to talk to.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "pavucontrol, gstreamer1.0-plugins-good, pulseaudio | pipewire-pulse")
include(CPack)
