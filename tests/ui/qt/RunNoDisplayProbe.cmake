# Runs the probe on the xcb platform with DISPLAY unset (DISPLAY_VALUE empty) or set, and checks
# its exit code and its whole output.
set(ENV{QT_QPA_PLATFORM} xcb)
unset(ENV{WAYLAND_DISPLAY})
if(DISPLAY_VALUE)
  set(ENV{DISPLAY} "${DISPLAY_VALUE}")
  execute_process(COMMAND "${PROBE}" --message OUTPUT_VARIABLE expected_err)
  set(expected_rc 1)
else()
  unset(ENV{DISPLAY})
  set(expected_err "")
  set(expected_rc 0)
endif()
execute_process(COMMAND "${PROBE}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL expected_rc OR NOT out STREQUAL "" OR NOT err STREQUAL expected_err)
  message(FATAL_ERROR "exit ${rc} (expected ${expected_rc})\nstdout: [${out}]\n"
                      "stderr: [${err}]\nexpected stderr: [${expected_err}]")
endif()
