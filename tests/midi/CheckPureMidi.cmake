# Fails when the binary of the MIDI logic needs Qt, RtMidi, ALSA or JACK.
execute_process(COMMAND ldd ${TARGET_FILE} OUTPUT_VARIABLE libs RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd failed on ${TARGET_FILE}")
endif()
if(libs MATCHES "libQt|librtmidi|libasound|libjack")
  message(FATAL_ERROR "the MIDI logic links a library it must not:\n${libs}")
endif()
message(STATUS "the MIDI logic links no toolkit and no MIDI library")
