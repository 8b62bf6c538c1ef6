# Fails when the binary holds main-window code: the keyboard view needs only the toolkit
# interface, never the window built on it.
execute_process(COMMAND nm -C ${TARGET_FILE} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${TARGET_FILE}")
endif()
if(symbols MATCHES "melvora::(CreateMainWindow|LoadFonts|WriteResultTexts)")
  message(FATAL_ERROR "the keyboard view's test holds main-window code: ${CMAKE_MATCH_0}")
endif()
if(NOT symbols MATCHES "melvora::CreateKeyParts")
  message(FATAL_ERROR "no keyboard code in ${TARGET_FILE}: the check would prove nothing")
endif()
message(STATUS "no main-window code beside the keyboard view")
