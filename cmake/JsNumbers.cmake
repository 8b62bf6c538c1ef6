# The numbers the page's JavaScript shares with the C++ side, written by CMake from the headers
# that own them, so that no script repeats one by hand.
#
# melvora_js_numbers(OUTPUT file OPEN text CLOSE text NUMBERS header name [name ...] [header ...])
# writes OPEN, then one "    Name: value," line for each name, then CLOSE. A header is a path
# relative to src/ ("ui/Toolkit.h"); a name is taken from its line "constexpr int Name = value;"
# or its enumerator line "Name = value,". A name not found, or found twice, stops the configure
# step; a changed header runs it again.
function(melvora_js_numbers)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTPUT;OPEN;CLOSE" "NUMBERS")
  set(body "${arg_OPEN}")
  set(header "")
  foreach(item IN LISTS arg_NUMBERS)
    if(item MATCHES "\\.h$")
      set(header ${PROJECT_SOURCE_DIR}/src/${item})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
      file(STRINGS ${header} lines)
      continue()
    endif()
    if(header STREQUAL "")
      message(FATAL_ERROR "melvora_js_numbers: ${item} comes before any header")
    endif()
    set(found "")
    foreach(line IN LISTS lines)
      if(line MATCHES "^ *(inline )?(static )?(constexpr int )?${item} = (0x[0-9A-Fa-f]+|-?[0-9]+)[;,]")
        list(APPEND found ${CMAKE_MATCH_4})
      endif()
    endforeach()
    list(LENGTH found count)
    if(NOT count EQUAL 1)
      message(FATAL_ERROR "melvora_js_numbers: ${header} gives ${item} ${count} times, not once")
    endif()
    string(APPEND body "    ${item}: ${found},\n")
  endforeach()
  string(APPEND body "${arg_CLOSE}")
  file(GENERATE OUTPUT ${arg_OUTPUT} CONTENT "${body}")
endfunction()
