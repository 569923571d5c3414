# render_wav writes the header and the samples fc14 render writes for the same module (fc14 adds
# its tags after them), and fails on a file it cannot render with one line naming the file and
# the reason.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(COMMAND ${FC14} render ${MODULE} -o ${WORK}/fc14.wav RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "fc14 render ${MODULE} failed with ${status}")
endif()
execute_process(COMMAND ${RENDER_WAV} ${MODULE} ${WORK}/render_wav.wav RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "render_wav ${MODULE} failed with ${status}")
endif()
file(SIZE ${WORK}/render_wav.wav size)
if(size LESS_EQUAL 44)
  message(FATAL_ERROR "render_wav wrote ${size} bytes: a header and no sound")
endif()
# fc14 tags its file with a LIST chunk after the samples, and counts it in the RIFF size: apart
# from that size, its file begins with the whole of render_wav's, header and samples, and the
# LIST chunk follows.
file(READ ${WORK}/render_wav.wav example HEX)
file(READ ${WORK}/fc14.wav fc14 HEX)
string(LENGTH "${example}" example_length)
string(SUBSTRING "${fc14}" 0 ${example_length} fc14_start)
string(SUBSTRING "${fc14}" ${example_length} 8 fc14_next)
# Bytes 4 to 7 (hex digits 8 to 15) are the RIFF size.
string(SUBSTRING "${example}" 16 -1 example_rest)
string(SUBSTRING "${fc14_start}" 16 -1 fc14_rest)
string(SUBSTRING "${example}" 0 8 example_riff)
string(SUBSTRING "${fc14}" 0 8 fc14_riff)
if(NOT example_riff STREQUAL "52494646" OR NOT fc14_riff STREQUAL "52494646")
  message(FATAL_ERROR "render_wav's or fc14's file is no RIFF file")
endif()
if(NOT example_rest STREQUAL fc14_rest)
  message(FATAL_ERROR "render_wav's ${WORK}/render_wav.wav holds another header or other "
    "samples than fc14's ${WORK}/fc14.wav")
endif()
if(NOT fc14_next STREQUAL "4c495354")
  message(FATAL_ERROR "fc14's ${WORK}/fc14.wav has no LIST chunk after its samples")
endif()

# Each failure: the arguments, the exit status and the one line on standard error.
set(failures
  "${NOT_A_MODULE}|${WORK}/x.wav|1|render_wav: ${NOT_A_MODULE}: not a Future Composer 1.4 module"
  "${WORK}/missing.fc4|${WORK}/x.wav|1|render_wav: cannot read ${WORK}/missing.fc4: No such file or directory"
  "${MODULE}|${WORK}/no/x.wav|1|render_wav: cannot write ${WORK}/no/x.wav: No such file or directory"
  "${MODULE}|/dev/full|1|render_wav: cannot write /dev/full: No space left on device"
  "${MODULE}||2|usage: render_wav IN.fc4 OUT.wav")
foreach(failure IN LISTS failures)
  string(REPLACE "|" ";" fields "${failure}")
  list(GET fields 0 input)
  list(GET fields 1 output)
  list(GET fields 2 expected_status)
  list(GET fields 3 expected_error)
  set(args ${input} ${output})
  execute_process(COMMAND ${RENDER_WAV} ${args} RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL expected_status OR NOT error STREQUAL "${expected_error}\n")
    message(FATAL_ERROR "render_wav ${args}: status ${status} and \"${error}\"; expected status "
      "${expected_status} and \"${expected_error}\"")
  endif()
endforeach()
