// Build tool: writes a C++ file that holds each given file packed (see Packing.h), for
// EmbeddedFile in Assets.cpp to find by file name.
//   pack_files OUTPUT FILE...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "assets/Packing.h"

namespace {

std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ArrayOf(const std::vector<unsigned char>& bytes) {
    std::ostringstream out;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out << (i % 24 == 0 ? "\n    " : "") << static_cast<int>(bytes[i]) << ',';
    return out.str();
}

std::string Generate(int count, char** paths) {
    std::ostringstream arrays, entries;
    for (int i = 0; i < count; ++i) {
        const std::filesystem::path path = paths[i];
        arrays << "constexpr unsigned char file" << i << "[] = {"
               << ArrayOf(melvora::assets::Pack(ReadFile(path))) << "\n};\n";
        entries << "    {\"" << path.filename().string() << "\", file" << i << "},\n";
    }
    return "// Generated from the files in assets/ by pack_files; do not edit.\n"
           "#include \"assets/EmbeddedFiles.h\"\n\n"
           "namespace melvora::assets {\nnamespace {\n\n" +
           arrays.str() + "\nconstexpr PackedFile files[] = {\n" + entries.str() +
           "};\n\n}  // namespace\n\n"
           "std::span<const PackedFile> PackedFiles() { return files; }\n\n"
           "}  // namespace melvora::assets\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pack_files OUTPUT FILE...\n");
        return 2;
    }
    try {
        const std::string content = Generate(argc - 2, argv + 2);
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out << content;
        if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pack_files: %s\n", e.what());
        return 1;
    }
    return 0;
}
