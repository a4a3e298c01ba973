# `cpack` in the build folder makes a Debian package of what `cmake --install` puts. The
# libraries it depends on are read from the program by dpkg-shlibdeps; the GStreamer elements
# its video pipelines are built from are plugins that no link names, so they are listed here.
set(KORA_PACKAGE_MAINTAINER "kora developers <kora@example.org>"
  CACHE STRING "The Maintainer of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "station for narrow-band television carried as sound")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "kora sends a 60-line monochrome picture as a frequency-modulated audio tone through a sound
card, and demodulates and paints the pictures it receives, live, in a window or into files.
It runs on PulseAudio or PipeWire, or on a built-in loopback cable.")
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
