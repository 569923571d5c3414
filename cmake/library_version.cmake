# The version is the one the library's header declares (ZANTOR_VERSION_STRING): read before
# project(), it is the project's version, and so the shared library's file name, the pkg-config
# and CMake packages, the Windows programs and their zip, and zantor_version() never disagree.
# debian/changelog states it once more, and a test holds it to this one.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../include/zantor/zantor.h version_line
  REGEX "^#define ZANTOR_VERSION_STRING ")
if(NOT version_line MATCHES "\"(([0-9]+)\\.[0-9]+\\.[0-9]+)\"")
  message(FATAL_ERROR "include/zantor/zantor.h defines no ZANTOR_VERSION_STRING \"X.Y.Z\"")
endif()
set(ZANTOR_LIBRARY_VERSION ${CMAKE_MATCH_1})
set(ZANTOR_LIBRARY_VERSION_MAJOR ${CMAKE_MATCH_2})
