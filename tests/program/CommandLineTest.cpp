/*
 * Checks what ParseCommandLine makes of whole argument lists: the action it picks, the family
 * number and file of a chart, and the text for help, version and refusals. Each row of the table
 * goes through Parse, which puts the program's name in front, and GivesTheAction compares the
 * outcome with the row. Family and file count only for a chart, and the first line of text only
 * where the row gives one. Two plain tests after the table look past that first line, for the
 * usage after a refusal and for the words the help must hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "program/CommandLine.h"

namespace melvora {
namespace {

using Action = CommandLine::Action;

// Takes only the arguments a user would type. The vector comes by value, so the insertion below
// changes a copy and a table row stays as written. The array has no closing null pointer as main's
// has, so the count alone marks its end.
CommandLine Parse(std::vector<const char*> args) {
    // Index 0 belongs to the program's name, as in main. Without it the first real argument would
    // stand there: {"--tabelle"} becomes {"melvora", "--tabelle"}, a count of 2.
    args.insert(args.begin(), "melvora");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

// Rows fill this by position, so a new or moved field means changing each row. Where the action is
// not WriteChart, family is -1 and file is empty; these are fillers that no check reads.
struct ParseCase {
    const char* name;
    std::vector<const char*> args;
    Action action;
    // A family's number follows the order in which the refusal lists the known names: 0 yamaha, 1
    // casio, 2 roland, 3 honer. Upper or lower case makes no difference to it, as the "Yamaha" and
    // "HONER" rows show.
    int family;
    const char* file;
    // Written without its newline, because the test cuts the text there before comparing.
    const char* firstLine;  // of text; nullptr: not checked
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Without it a failure would show the row as raw bytes instead of its name.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

// Empty, but TEST_P and the instantiation below both need it: it ties the test body to the type of
// the rows.
class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

// Runs once for each row. The checks are EXPECTs, so one run reports each mismatch of a row, not
// just the first.
TEST_P(CommandLineParse, GivesTheAction) {
    const ParseCase& c = GetParam();
    const CommandLine command = Parse(c.args);
    EXPECT_EQ(command.action, c.action);
    // Other actions are not asked for a family or a file, so their rows say nothing about what
    // these fields hold then.
    if (c.action == Action::WriteChart) {
        EXPECT_EQ(command.family, c.family);
        EXPECT_EQ(command.file, c.file);
    }
    if (c.firstLine) {
        // The text "melvora 1.0.0\n" would be cut at index 13. With no newline, find gives npos
        // and substr takes the whole text, so a text of a single unfinished line compares as well.
        EXPECT_EQ(command.text.substr(0, command.text.find('\n')), c.firstLine);
    }
    // This looks at the end of the whole text, not of its first line, so it holds whether or not
    // the usage follows the message.
    if (c.action == Action::Refuse) {
        // One line naming the problem; the usage follows only for a misuse of options.
        EXPECT_EQ(command.text.back(), '\n');
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParse,
    ::testing::Values(
        ParseCase{"Nothing", {}, Action::OpenWindow, -1, "", nullptr},
        ParseCase{"QtPlatform", {"-platform", "offscreen"}, Action::OpenWindow, -1, "", nullptr},
        ParseCase{"QtOptionsMixed",
                  {"-style=fusion", "--display", ":3", "-reverse", "-qwindowtitle", "x"},
                  Action::OpenWindow,
                  -1,
                  "",
                  nullptr},
        ParseCase{
            "Help", {"--help"}, Action::PrintHelp, -1, "", "Aufruf: melvora [QT-OPTION \u2026]"},
        ParseCase{"ShortHelp", {"-h"}, Action::PrintHelp, -1, "", nullptr},
        // Two things to do at once are a misuse, whichever would win; named as written.
        ParseCase{"HelpWithChart",
                  {"--tabelle", "casio", "x.pdf", "--help"},
                  Action::Refuse,
                  -1,
                  "",
                  "melvora: \u00BB--tabelle\u00AB und \u00BB--help\u00AB schlie\u00DFen "
                  "einander aus"},
        ParseCase{"VersionBeforeHelp",
                  {"-v", "-h"},
                  Action::Refuse,
                  -1,
                  "",
                  "melvora: \u00BB-v\u00AB und \u00BB-h\u00AB schlie\u00DFen einander aus"},
        // A value where an option takes none names that option, not the argument after it.
        ParseCase{"HelpWithValue",
                  {"--help=x", "foo"},
                  Action::Refuse,
                  -1,
                  "",
                  "melvora: die Option \u00BB--help\u00AB nimmt keinen Wert an (gegeben: "
                  "\u00BBx\u00AB)"},
        ParseCase{"VersionWithValue",
                  {"--version=3"},
                  Action::Refuse,
                  -1,
                  "",
                  "melvora: die Option \u00BB--version\u00AB nimmt keinen Wert an (gegeben: "
                  "\u00BB3\u00AB)"},
        ParseCase{"QtFlagWithValue",
                  {"-reverse=ja", "-style", "fusion"},
                  Action::Refuse,
                  -1,
                  "",
                  "melvora: die Option \u00BB-reverse\u00AB nimmt keinen Wert an (gegeben: "
                  "\u00BBja\u00AB)"},
        ParseCase{"LastQtOptionWithoutValue",
                  {"-style", "fusion", "--display"},
                  Action::Refuse,
                  -1,
                  "",
                  "melvora: der Option \u00BB--display\u00AB fehlt ihr Wert"},
        ParseCase{"Version", {"--version"}, Action::PrintVersion, -1, "", "melvora 1.0.0"},
        ParseCase{"ShortVersion", {"-v"}, Action::PrintVersion, -1, "", "melvora 1.0.0"},
        ParseCase{"Chart",
                  {"--tabelle", "casio", "casio.pdf"},
                  Action::WriteChart,
                  1,
                  "casio.pdf",
                  nullptr},
        ParseCase{"ChartListName",
                  {"--tabelle", "Roland/Kawai/GEM", "/tmp/r.pdf"},
                  Action::WriteChart,
                  2,
                  "/tmp/r.pdf",
                  nullptr},
        ParseCase{"ChartEqualsForm",
                  {"--tabelle=HONER", "h.pdf"},
                  Action::WriteChart,
                  3,
                  "h.pdf",
                  nullptr},
        ParseCase{"ChartFileFirst",
                  {"y.pdf", "--tabelle", "Yamaha"},
                  Action::WriteChart,
                  0,
                  "y.pdf",
                  nullptr},
        ParseCase{"ChartUmlautFile",
                  {"--tabelle", "casio", "Akkorde f\xC3\xBCr Anna.pdf"},
                  Action::WriteChart,
                  1,
                  "Akkorde f\xC3\xBCr Anna.pdf",
                  nullptr},
        // File names reach the file system byte for byte, in no encoding or in any.
        ParseCase{"ChartLatin1File",
                  {"--tabelle", "casio", "a\xE4.pdf"},
                  Action::WriteChart,
                  1,
                  "a\xE4.pdf",
                  nullptr},
        ParseCase{"ChartNotUtf8File",
                  {"--tabelle", "honer", "\xFF\xFE.pdf"},
                  Action::WriteChart,
                  3,
                  "\xFF\xFE.pdf",
                  nullptr},
        ParseCase{"UnknownFamily",
                  {"--tabelle", "bontempi", "x.pdf"},
                  Action::Refuse,
                  -1,
                  "",
                  "melvora: unbekannte Familie \u00BBbontempi\u00AB (bekannt: yamaha, casio, "
                  "roland, honer)"},
        ParseCase{"MissingFile",
                  {"--tabelle", "casio"},
                  Action::Refuse,
                  -1,
                  "",
                  "melvora: --tabelle braucht FAMILIE und DATEI"},
        ParseCase{"MissingBoth",
                  {"--tabelle"},
                  Action::Refuse,
                  -1,
                  "",
                  "melvora: --tabelle braucht FAMILIE und DATEI"},
        ParseCase{"TwoFiles",
                  {"--tabelle", "casio", "a.pdf", "b.pdf"},
                  Action::Refuse,
                  -1,
                  "",
                  "melvora: unerwartetes Argument \u00BBb.pdf\u00AB"},
        ParseCase{"TwoCharts",
                  {"--tabelle", "casio", "--tabelle", "honer", "a.pdf"},
                  Action::Refuse,
                  -1,
                  "",
                  "melvora: --tabelle nur einmal angeben"},
        ParseCase{"UnknownLong",
                  {"--farbe", "rot"},
                  Action::Refuse,
                  -1,
                  "",
                  "melvora: unbekannte Option \u00BB--farbe\u00AB"},
        ParseCase{"UnknownSingleDash",
                  {"-x"},
                  Action::Refuse,
                  -1,
                  "",
                  "melvora: unbekannte Option \u00BB-x\u00AB"},
        ParseCase{"QtOptionWithoutValue",
                  {"-platform"},
                  Action::Refuse,
                  -1,
                  "",
                  "melvora: der Option \u00BB-platform\u00AB fehlt ihr Wert"},
        ParseCase{"VersionWithArgument",
                  {"--version", "junk"},
                  Action::Refuse,
                  -1,
                  "",
                  "melvora: unerwartetes Argument \u00BBjunk\u00AB"},
        ParseCase{"HelpWithArgument",
                  {"junk", "-h"},
                  Action::Refuse,
                  -1,
                  "",
                  "melvora: unerwartetes Argument \u00BBjunk\u00AB"},
        ParseCase{"UnknownUmlautFamily",
                  {"--tabelle", "B\xC3\xB6sendorfer", "x.pdf"},
                  Action::Refuse,
                  -1,
                  "",
                  "melvora: unbekannte Familie \u00BBB\u00F6sendorfer\u00AB (bekannt: yamaha, "
                  "casio, roland, honer)"},
        ParseCase{"UnknownUmlautOption",
                  {"--f\xC3\xA4rbe"},
                  Action::Refuse,
                  -1,
                  "",
                  "melvora: unbekannte Option \u00BB--f\u00E4rbe\u00AB"},
        ParseCase{"StrayArgument",
                  {"lied.pdf"},
                  Action::Refuse,
                  -1,
                  "",
                  "melvora: unerwartetes Argument \u00BBlied.pdf\u00AB"}),
    [](const auto& info) { return std::string(info.param.name); });

// A misuse of options is followed by the usage; a bad family name is not a misuse.
TEST(CommandLineRefusal, AddsTheUsageToMisuseOnly) {
    // The help's first line begins with these words too, so they mark the usage wherever it is
    // printed.
    const std::string usage = "Aufruf: melvora";
    // Two kinds of misuse: an option that is not known, and a known one without its operands.
    EXPECT_NE(Parse({"--farbe"}).text.find(usage), std::string::npos);
    EXPECT_NE(Parse({"--tabelle"}).text.find(usage), std::string::npos);
    // The file is given so that the family name is the only thing wrong. Without it the refusal
    // could be the one for missing operands, which does bring the usage.
    const std::string family = Parse({"--tabelle", "nix", "a.pdf"}).text;
    EXPECT_EQ(family.find(usage), std::string::npos);
    // A single newline means the message is one line, which also rules out further help in other
    // words than those searched for above.
    EXPECT_EQ(std::count(family.begin(), family.end(), '\n'), 1);
}

// The help names every option the parser takes and every family a user may write.
TEST(CommandLineHelp, NamesOptionsAndFamilies) {
    // The whole text is searched, since the table checks no more than the first line of the help.
    const std::string help = Parse({"--help"}).text;
    // The list is kept by hand, so a new option or family needs its word here; the song's options
    // are in SongCommandLineTest.cpp. The search minds case, so "casio" is not met by
    // "CASIO/Bontempi" and both spellings must appear.
    for (const char* word : {"--tabelle FAMILIE DATEI", "-h, --help", "-v, --version", "yamaha",
                             "casio", "roland", "honer", "\"CASIO/Bontempi\"", "-platform"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace melvora
