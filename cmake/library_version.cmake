# The library's version is the one its header declares (ZANTOR_VERSION_STRING), so that the
# shared library's file name, the package and zantor_version() never disagree.
file(STRINGS ${PROJECT_SOURCE_DIR}/include/zantor/zantor.h version_line
  REGEX "^#define ZANTOR_VERSION_STRING ")
if(NOT version_line MATCHES "\"(([0-9]+)\\.[0-9]+\\.[0-9]+)\"")
  message(FATAL_ERROR "include/zantor/zantor.h defines no ZANTOR_VERSION_STRING \"X.Y.Z\"")
endif()
set(ZANTOR_LIBRARY_VERSION ${CMAKE_MATCH_1})
set(ZANTOR_LIBRARY_VERSION_MAJOR ${CMAKE_MATCH_2})
