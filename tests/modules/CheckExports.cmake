# Fails unless the shared object MODULE defines exactly one dynamic symbol, ENTRY: what a module
# exports beyond its entry point is something the program could bind to by accident, or a
# library of its own that another module's copy would be mixed up with.
execute_process(COMMAND ${NM} --dynamic --defined-only ${MODULE}
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${MODULE}")
endif()
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(names)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F ]+ [A-Za-z] " "" name "${line}")
  list(APPEND names "${name}")
endforeach()
if(NOT names STREQUAL ENTRY)
  list(LENGTH names count)
  # The sentence goes first and alone: CMake wraps a message's long lines, a path among them.
  message(FATAL_ERROR "exports ${count} symbols, not only ${ENTRY}:\n${MODULE}\n${listing}")
endif()
message(STATUS "${MODULE} exports ${ENTRY} only")
