# Checks the release zip: it holds the two programs, the user guide, the README, the licence and
# the demo module in the version's folder and nothing else, the files taken from the repository
# are the repository's own, and the guide names the version.
#
# cmake -DPACKAGE=zip -DFOLDER=name -DVERSION=x.y.z -DSOURCE_DIR=repository -DWORK=folder -P this
cmake_minimum_required(VERSION 3.25)

function(fail message)
  message(FATAL_ERROR "${PACKAGE}: ${message}")
endfunction()

if(NOT EXISTS ${PACKAGE})
  fail("does not exist; build the win32 preset first (scripts/run-tests.sh does)")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${PACKAGE}
  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  fail("cannot be listed")
endif()

set(from_repository README.md LICENSE examples/demo.fc4)
set(expected ${FOLDER}/ ${FOLDER}/zantor.exe ${FOLDER}/fc14.exe ${FOLDER}/ZANTOR.DOC)
foreach(file IN LISTS from_repository)
  get_filename_component(name ${file} NAME)
  list(APPEND expected ${FOLDER}/${name})
endforeach()
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" entries "${listing}")
list(SORT entries)
list(SORT expected)
if(NOT entries STREQUAL expected)
  string(REPLACE ";" "\n  " entries "${entries}")
  string(REPLACE ";" "\n  " expected "${expected}")
  fail("holds\n  ${entries}\nbut should hold\n  ${expected}")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${PACKAGE} WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  fail("cannot be unpacked")
endif()
foreach(file IN LISTS from_repository)
  get_filename_component(name ${file} NAME)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE_DIR}/${file}
    ${WORK}/${FOLDER}/${name} RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    fail("its ${name} is not the repository's ${file}")
  endif()
endforeach()

file(STRINGS ${WORK}/${FOLDER}/ZANTOR.DOC title LIMIT_COUNT 1)
string(STRIP "${title}" title)
if(NOT title STREQUAL "ZANTOR ${VERSION}")
  fail("its guide ZANTOR.DOC begins \"${title}\", not \"ZANTOR ${VERSION}\"")
endif()
