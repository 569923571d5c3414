# The release package: one zip holding zantor.exe, fc14.exe, the user guide, the README, the
# licence and the demo module in a folder named for the version, made by every build of the win32
# preset once both programs have passed check_windows_program.cmake. tests/package checks what it
# holds.
set(package_name zantor-${PROJECT_VERSION}-win32)
set(package_root ${CMAKE_BINARY_DIR}/package)
set(package_zip ${CMAKE_BINARY_DIR}/${package_name}.zip)
set(package_doc ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/ZANTOR.DOC)
set(package_sources ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
  ${PROJECT_SOURCE_DIR}/examples/demo.fc4)
# The packing commands run inside it, so it must exist before they do.
file(MAKE_DIRECTORY ${package_root})

set(check_program ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DWINDRES=${CMAKE_RC_COMPILER})
set(check_script -P ${CMAKE_CURRENT_LIST_DIR}/check_windows_program.cmake)

add_custom_command(OUTPUT ${package_zip}
  # Only programs that need nothing beyond Windows itself, and a zantor.exe with its resources,
  # are packed.
  COMMAND ${check_program} -DPROGRAM=$<TARGET_FILE:zantor> -DSUBSYSTEM=2 -DRESOURCES=ON
    ${check_script}
  COMMAND ${check_program} -DPROGRAM=$<TARGET_FILE:fc14> -DSUBSYSTEM=3 ${check_script}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${package_root}/${package_name} ${package_zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${package_root}/${package_name}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zantor> $<TARGET_FILE:fc14> ${package_doc}
    ${package_sources} ${package_root}/${package_name}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${package_zip} --format=zip ${package_name}
  WORKING_DIRECTORY ${package_root}
  DEPENDS zantor fc14 ${package_doc} ${package_sources}
    ${CMAKE_CURRENT_LIST_DIR}/check_windows_program.cmake
  COMMENT "Packing ${package_name}.zip")
add_custom_target(release_package ALL DEPENDS ${package_zip})
