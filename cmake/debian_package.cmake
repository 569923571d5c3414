# The Debian package `zantor` that cpack makes of the installed files, for
# `apt install ./zantor_1.1.0_amd64.deb`: fc14 with its man page and completion, the shared and
# the static library, the header, the pkg-config and CMake files. dpkg-shlibdeps names the
# libraries it needs (SDL2's runtime for fc14 play among them), and the package states the
# shlibs of libzantor.so.1 so that packages built against it depend on it in turn.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zantor)
set(CPACK_PACKAGE_VERSION ${ZANTOR_LIBRARY_VERSION})
set(CPACK_PACKAGE_CONTACT "ZANTOR maintainers <zantor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for Amiga Future Composer 1.4 music modules")
set(CPACK_PACKAGE_DESCRIPTION "fc14 plays Future Composer 1.4 modules (files that begin with FC14, \
usually .fc4) through the sound card, renders them to WAV files sample for sample, and tells \
what a module holds and which limits of the format it breaks. libzantor, the library under it, \
offers the same through a C interface (zantor/zantor.h), as a shared and a static library.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The GStreamer plugin (the install component gstreamer), where it is built, is a package of its
# own, named as Debian names GStreamer's plugins, so that zantor itself needs no GStreamer.
if(TARGET gstzantor)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL Unspecified gstreamer)
  set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME zantor)
  set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_DEBIAN_GSTREAMER_PACKAGE_NAME gstreamer1.0-zantor)
  set(CPACK_DEBIAN_GSTREAMER_DESCRIPTION "The GStreamer plugin: a type finder and the decoder \
zantordec, so that the music players built on GStreamer play Future Composer 1.4 modules \
(.fc4) as fc14 renders them.")
endif()
include(CPack)
