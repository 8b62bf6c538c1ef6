// The song on the command line: what --lied and its own options parse to, and their refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/CommandLine.h"

namespace melvora {
namespace {

using Action = CommandLine::Action;

// The anonymous namespace keeps this apart from the function of the same name in
// CommandLineTest.cpp, so both can be linked into one program.
CommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "melvora");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

// Leaves off the newline; a text without one comes back whole, as find then gives npos.
std::string FirstLine(const CommandLine& command) {
    return command.text.substr(0, command.text.find('\n'));
}

struct SongCase {
    std::vector<const char*> args;
    int family;
    // What remains once the source is known: "@lied.txt" loses its @ and gives "lied.txt", while
    // "-" stays as it is.
    const char* song;
    // True for "@" with a path and for "-" alike; false when song is the chords themselves.
    bool fromFile;
    const char* file;
    // Runs from -48 to 48 with both ends allowed: 48 is taken here and 49 is refused below.
    // Without the option it is 0.
    int transpose;
    bool englishB;
};

// The options may stand before --lied or after its operands, and their values may follow "=" or
// come as the next argument. The last row mixes these.
TEST(SongCommandLine, TakesTheSongItsSourceAndItsOptions) {
    const SongCase cases[] = {
        {{"--lied", "yamaha", "C Am F G7", "a.pdf"}, 0, "C Am F G7", false, "a.pdf", 0, false},
        {{"--lied=Honer", "-", "b.pdf"}, 3, "-", true, "b.pdf", 0, false},
        {{"--lied", "casio", "@lied.txt", "c.pdf", "--transponieren=-3"},
         1,
         "lied.txt",
         true,
         "c.pdf",
         -3,
         false},
        {{"--b", "Englisch", "--lied", "roland", "H", "d.pdf", "--transponieren", "48"},
         2,
         "H",
         false,
         "d.pdf",
         48,
         true},
    };
    for (const SongCase& c : cases) {
        const CommandLine command = Parse(c.args);
        // The fields below mean something only for a song, so a wrong action ends the test here
        // and prints the refusal; later rows then do not run.
        ASSERT_EQ(command.action, Action::WriteSong) << command.text;
        EXPECT_EQ(command.family, c.family);
        EXPECT_EQ(command.song, c.song);
        EXPECT_EQ(command.songFromFile, c.fromFile);
        EXPECT_EQ(command.file, c.file);
        EXPECT_EQ(command.transpose, c.transpose);
        EXPECT_EQ(command.englishB, c.englishB);
    }
}

struct Refusal {
    std::vector<const char*> args;
    const char* line;
    // True for misuse, such as missing operands or options that exclude each other; false for a
    // bad value, such as an unknown family or a transposition of 49.
    bool usage;
};

// "1.5" must be refused whole, not read as 1 up to the point.
TEST(SongCommandLine, RefusesInOneLine) {
    const Refusal cases[] = {
        {{"--lied"}, "melvora: --lied braucht FAMILIE, LIED und DATEI", true},
        {{"--lied", "casio", "C"}, "melvora: --lied braucht FAMILIE, LIED und DATEI", true},
        {{"--lied", "casio", "C", "a.pdf", "b.pdf"},
         "melvora: unerwartetes Argument \u00BBb.pdf\u00AB",
         true},
        {{"--lied", "bontempi", "C", "a.pdf"},
         "melvora: unbekannte Familie \u00BBbontempi\u00AB (bekannt: yamaha, casio, roland, "
         "honer)",
         false},
        {{"--lied", "casio", "C", "a.pdf", "--transponieren", "1.5"},
         "melvora: --transponieren braucht eine ganze Zahl von -48 bis 48 (gegeben: "
         "\u00BB1.5\u00AB)",
         false},
        {{"--lied", "casio", "C", "a.pdf", "--transponieren=49"},
         "melvora: --transponieren braucht eine ganze Zahl von -48 bis 48 (gegeben: "
         "\u00BB49\u00AB)",
         false},
        {{"--lied", "casio", "C", "a.pdf", "--b=holl\xC3\xA4ndisch"},
         "melvora: --b ist deutsch oder englisch (gegeben: \u00BBholl\u00E4ndisch\u00AB)",
         false},
        {{"--tabelle", "casio", "a.pdf", "--transponieren=2"},
         "melvora: \u00BB--transponieren\u00AB gilt nur mit \u00BB--lied\u00AB",
         true},
        {{"--lied", "casio", "C", "a.pdf", "--tabelle", "honer"},
         "melvora: \u00BB--lied\u00AB und \u00BB--tabelle\u00AB schlie\u00DFen einander aus",
         true},
        {{"--help", "--lied", "casio"},
         "melvora: \u00BB--help\u00AB und \u00BB--lied\u00AB schlie\u00DFen einander aus",
         true},
    };
    for (const Refusal& c : cases) {
        const CommandLine command = Parse(c.args);
        ASSERT_EQ(command.action, Action::Refuse) << c.line;
        EXPECT_EQ(FirstLine(command), c.line);
        // Compares two truth values, so a usage that appears where none is expected fails just as
        // a missing one does.
        EXPECT_EQ(command.text.find("Aufruf: melvora") != std::string::npos, c.usage) << c.line;
    }
}

TEST(SongCommandLine, TheHelpNamesTheSongAndItsOptions) {
    const std::string help = Parse({"--help"}).text;
    // Besides the options, the help must mention both other sources of a song: a file by "@PFAD"
    // and the standard input.
    for (const char* word : {"--lied FAMILIE LIED DATEI", "--transponieren N",
                             "--b deutsch|englisch", "@PFAD", "Standardeingabe"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace melvora
