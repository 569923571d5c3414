# What `cmake --install` puts under its prefix: fc14; libzantor.a and libzantor.so.1 with their
# header and the pkg-config and CMake files that find them, and the library's man page; fc14's
# man page and bash completion;
# the README, the licence and the example program.
include(CMakePackageConfigHelpers)

install(TARGETS fc14)
install(TARGETS zantor_lib zantor_shared EXPORT zantor_targets)
install(FILES ${PROJECT_SOURCE_DIR}/include/zantor/zantor.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zantor)

# find_package(zantor): zantor::zantor (libzantor.so) and zantor::zantor_static (libzantor.a).
set(cmake_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/zantor)
install(EXPORT zantor_targets NAMESPACE zantor:: FILE zantorTargets.cmake
  DESTINATION ${cmake_package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zantorConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zantorConfig.cmake INSTALL_DESTINATION ${cmake_package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zantorConfigVersion.cmake
  VERSION ${ZANTOR_LIBRARY_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zantorConfig.cmake
  ${PROJECT_BINARY_DIR}/zantorConfigVersion.cmake DESTINATION ${cmake_package_dir})

# zantor.pc names the prefix it is installed under, which `cmake --install --prefix` may choose
# only when it runs: everything else is filled in now, and the prefix at install time.
set(ZANTOR_PC_PREFIX "@CMAKE_INSTALL_PREFIX@")
configure_file(${CMAKE_CURRENT_LIST_DIR}/zantor.pc.in ${PROJECT_BINARY_DIR}/zantor.pc.in @ONLY)
install(CODE "configure_file(\"${PROJECT_BINARY_DIR}/zantor.pc.in\"
  \"${PROJECT_BINARY_DIR}/zantor.pc\" @ONLY)")
install(FILES ${PROJECT_BINARY_DIR}/zantor.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES ${PROJECT_SOURCE_DIR}/doc/fc14.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/doc/zantor.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3)
install(FILES ${PROJECT_SOURCE_DIR}/doc/fc14.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME fc14)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/render_wav.c ${PROJECT_SOURCE_DIR}/examples/demo.fc4
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
