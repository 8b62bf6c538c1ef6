# Writes OUTPUT, a C++ file holding each of FILES ("|"-separated paths) as a byte array that
# melvora::assets::EmbeddedFile returns by file name.
string(REPLACE "|" ";" files "${FILES}")
set(byte "[0-9a-f][0-9a-f]")
string(REPEAT "${byte}" 24 line_of_bytes)

set(arrays "")
set(entries "")
set(index 0)
foreach(path IN LISTS files)
    get_filename_component(name "${path}" NAME)
    file(READ "${path}" hex HEX)
    string(REGEX REPLACE "(${line_of_bytes})" "\\1\n    " hex "${hex}")
    string(REGEX REPLACE "(${byte})" "0x\\1," hex "${hex}")
    string(APPEND arrays "constexpr unsigned char file${index}[] = {\n    ${hex}\n};\n")
    string(APPEND entries "    {\"${name}\", file${index}},\n")
    math(EXPR index "${index} + 1")
endforeach()

set(content "// Generated from the files in assets/ by Embed.cmake; do not edit.
#include <span>
#include <string_view>

namespace melvora::assets {
namespace {

${arrays}
struct Entry {
    std::string_view name;
    std::span<const unsigned char> bytes;
};

constexpr Entry entries[] = {
${entries}};

}  // namespace

std::span<const unsigned char> EmbeddedFile(std::string_view name) {
    for (const Entry& entry : entries) {
        if (entry.name == name) return entry.bytes;
    }
    return {};
}

}  // namespace melvora::assets
")
file(WRITE "${OUTPUT}" "${content}")
