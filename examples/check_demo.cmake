# Composes the demo anew and fails when the committed examples/demo.fc4 differs from it.
execute_process(COMMAND ${COMPOSER} ${ACTUAL} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "compose_demo failed with ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXPECTED} ${ACTUAL} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "examples/demo.fc4 is not what compose_demo writes; run compose_demo examples/demo.fc4 and commit it")
endif()
