// The synthesizer module loaded as the program loads it, on paths where no sound can be made.
#include "sound/SoundLoader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "StandardErrorCapture.h"

namespace melvora {
namespace {

using testing::StandardErrorCapture;

// Before anything loads: no sound server is reachable from these tests. PulseAudio is pointed
// at a socket that does not exist, ALSA has no devices configured, JACK names no running server
// and, as in the program, may start none.
const bool NoSoundServer = [] {
    // The last argument 1 overwrites a value already set, so a developer's own sound settings
    // cannot reach the tests.
    setenv("PULSE_SERVER", "unix:/nonexistent/melvora-test/pulse-native", 1);
    setenv("ALSA_CONFIG_PATH", "/dev/null", 1);
    setenv("JACK_DEFAULT_SERVER", "melvora-test-no-such-server", 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    return true;
}();

// Only the module path is set; soundfonts and drivers keep their defaults, so a case that changes
// one option fails for that option alone.
SoundOptions ModuleOptions() {
    SoundOptions options;
    options.modulePath = MELVORA_SOUND_MODULE;
    return options;
}

struct UnavailableCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    SoundOptions options;
    std::string problemPart;
};

std::vector<UnavailableCase> Cases() {
    const std::string garbage = ::testing::TempDir() + "not-a-soundfont.sf2";
    // The unnamed stream is closed at the end of the statement, so the text is on disk before any
    // case opens the file.
    std::ofstream(garbage) << "RIFF but no soundfont at all";
    const std::string broken = ::testing::TempDir() + "broken.sf2";
    // The length 20 is needed because the literal holds zero bytes; without it the string would
    // end after "RIFF\x10", at 5 bytes. The tags are in order, but the LIST chunk announces 255
    // bytes and the file stops right there, so this font fails further in than the one that is
    // mere text.
    std::ofstream(broken, std::ios::binary) << std::string("RIFF\x10\0\0\0sfbkLIST\xff\0\0\0", 20);

    std::vector<UnavailableCase> cases;
    SoundOptions noFont = ModuleOptions();
    noFont.soundfonts = {"/nonexistent/default-GM.sf2", "/nonexistent/TimGM6mb.sf2"};
    cases.push_back({"MissingSoundfont", noFont, "kein Soundfont"});
    SoundOptions badFont = ModuleOptions();
    badFont.soundfonts = {garbage};
    cases.push_back({"NotASoundfont", badFont, "Soundfont nicht lesbar"});
    SoundOptions brokenFont = ModuleOptions();
    brokenFont.soundfonts = {broken};
    cases.push_back({"BrokenSoundfont", brokenFont, "Soundfont nicht lesbar"});
    SoundOptions noModule = ModuleOptions();
    noModule.modulePath = "/nonexistent/melvora-sound.so";
    cases.push_back({"MissingModule", noModule, "Klangmodul nicht gefunden"});
    SoundOptions otherVersion = ModuleOptions();
    otherVersion.modulePath = MELVORA_TEST_OTHER_VERSION_MODULE;
    // The whole message is expected here, path included: the module reports version 999 where the
    // program wants 2.
    cases.push_back({"ModuleOfAnotherVersion", otherVersion,
                     "Klangmodul passt nicht zu diesem Programm (Version 999 statt 2): " +
                         otherVersion.modulePath});
    SoundOptions needsGone = ModuleOptions();
    needsGone.modulePath = MELVORA_TEST_NEEDS_GONE_MODULE;
    // The module file itself exists; the message has to name the library it depends on, since that
    // is what the user lacks.
    cases.push_back(
        {"ModuleMissingALibrary", needsGone, "Klangmodul nicht ladbar: libmelvora-test-gone.so"});
    return cases;
}

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the bytes of
// the struct.
void PrintTo(const UnavailableCase& c, std::ostream* os) {
    *os << c.name;
}

class Unavailable : public ::testing::TestWithParam<UnavailableCase> {};

TEST_P(Unavailable, SaysWhyQuietlyAndIgnoresChords) {
    // Capturing starts before the output is opened, because loading the module and reading the
    // font are when libraries would print.
    StandardErrorCapture capture;
    std::unique_ptr<SoundOutput> output = OpenSoundOutput(GetParam().options);
    ASSERT_NE(output, nullptr);
    const int notes[] = {48, 52, 55};
    // An output that could not be set up is still an object, never null, and must take every call
    // without effect, so callers need no check of their own.
    output->PlayChord(notes);
    output->StopAll();
    output->Close();
    const std::string printed = capture.Take();

    EXPECT_FALSE(output->Available());
    EXPECT_NE(output->Problem().find(GetParam().problemPart), std::string::npos)
        << output->Problem();
    // The reason must fit on one line.
    EXPECT_EQ(output->Problem().find('\n'), std::string::npos);
    EXPECT_EQ(printed, "") << "the libraries must stay silent";
}

INSTANTIATE_TEST_SUITE_P(Paths, Unavailable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Available() speaks of the synthesizer, not of a driver: with no server it is true while
// DriverName() is empty and Problem() gives the reason. Neither kind of retry finds a driver, and
// a failed one leaves the output usable; only Close() ends it, after which KeepPlaying() must go
// on answering false.
TEST(Loader, WithoutASoundServerTheSynthesizerStaysReadyAndLooksAgainQuietly) {
    StandardErrorCapture capture;
    std::unique_ptr<SoundOutput> output = OpenSoundOutput(ModuleOptions());
    ASSERT_TRUE(output->Available()) << output->Problem();
    EXPECT_EQ(output->DriverName(), "") << "no driver has opened";
    EXPECT_NE(output->Problem().find("kein Audioausgang"), std::string::npos) << output->Problem();
    EXPECT_FALSE(output->KeepPlaying(SoundOutput::Retry::LostDriver));
    EXPECT_FALSE(output->KeepPlaying(SoundOutput::Retry::AnyDriver));
    EXPECT_EQ(output->DriverName(), "");
    output->Close();
    EXPECT_FALSE(output->Available());
    EXPECT_FALSE(output->KeepPlaying(SoundOutput::Retry::AnyDriver));
    EXPECT_EQ(capture.Take(), "") << "the libraries must stay silent";
}

TEST(Loader, ModuleWithAnEmptyDriverListRendersByHand) {
    // The module itself works here: only the sound server is missing.
    SoundOptions options = ModuleOptions();
    // With no driver to try, a missing server is no obstacle. The module and default soundfont are
    // the ones the cases above start from, so this also shows that those fail through the option
    // they change.
    options.drivers.clear();
    std::unique_ptr<SoundOutput> output = OpenSoundOutput(options);
    EXPECT_TRUE(output->Available()) << output->Problem();
}

}  // namespace
}  // namespace melvora

namespace melvora {
namespace {

TEST(Precheck, FindsMissingFilesWithoutLoadingAnything) {
    using Kind = SoundCheck::Kind;
    SoundOptions options;
    options.modulePath = MELVORA_SOUND_MODULE;
    SoundOptions noFont = options;
    noFont.soundfonts = {"/nonexistent/default-GM.sf2"};
    SoundOptions noModule = options;
    noModule.modulePath = "/nonexistent/melvora-sound.so";
    // Starts from the missing module and takes over the missing soundfont, to fix which of the two
    // is reported when both are gone: the module.
    SoundOptions neither = noModule;
    neither.soundfonts = noFont.soundfonts;
    const struct {
        // A reference, so the options declared above must outlive this array.
        const SoundOptions& options;
        Kind kind;
        std::string why;
    } cases[] = {
        {options, Kind::Fine, ""},
        {noFont, Kind::NoSoundfont, "kein Soundfont gefunden"},
        {noModule, Kind::NoModule, "Klangmodul nicht gefunden"},
        {neither, Kind::NoModule, "Klangmodul nicht gefunden"},  // no soundfont helps then
    };
    for (const auto& c : cases) {
        const SoundCheck check = SoundPrecheck(c.options);
        EXPECT_EQ(check.kind, c.kind) << c.why;
        // Compared whole, not by a part as with Problem() above; when all files are found the
        // reason must be empty.
        EXPECT_EQ(check.why, c.why);
    }
}

}  // namespace
}  // namespace melvora
