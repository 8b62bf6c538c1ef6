// The synthesizer module loaded as the program loads it, on paths where no sound can be made.
// The test's environment reaches no sound server (see CMakeLists.txt).
#include "sound/SoundLoader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace melvora {
namespace {

// Everything written to standard error while it lives, by this process and the libraries in it.
class StandardErrorCapture {
public:
    StandardErrorCapture() {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = dup(2);
        dup2(fileno(file_), 2);
    }
    ~StandardErrorCapture() {
        Take();
        std::fclose(file_);
    }
    std::string Take() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, 2);
            close(saved_);
            saved_ = -1;
        }
        std::string text;
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;) text.push_back(static_cast<char>(c));
        return text;
    }

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

SoundOptions ModuleOptions() {
    SoundOptions options;
    options.modulePath = MELVORA_SOUND_MODULE;
    return options;
}

struct UnavailableCase {
    const char* name;
    SoundOptions options;
    std::string problemPart;
};

std::vector<UnavailableCase> Cases() {
    const std::string garbage = ::testing::TempDir() + "not-a-soundfont.sf2";
    std::ofstream(garbage) << "RIFF but no soundfont at all";
    const std::string broken = ::testing::TempDir() + "broken.sf2";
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
    cases.push_back({"NoSoundServer", ModuleOptions(), "kein Audioausgang"});
    SoundOptions noModule = ModuleOptions();
    noModule.modulePath = "/nonexistent/melvora-sound.so";
    cases.push_back({"MissingModule", noModule, "Klangmodul nicht gefunden"});
    return cases;
}

void PrintTo(const UnavailableCase& c, std::ostream* os) {
    *os << c.name;
}

class Unavailable : public ::testing::TestWithParam<UnavailableCase> {};

TEST_P(Unavailable, SaysWhyQuietlyAndIgnoresChords) {
    StandardErrorCapture capture;
    std::unique_ptr<SoundOutput> output = OpenSoundOutput(GetParam().options);
    ASSERT_NE(output, nullptr);
    const int notes[] = {48, 52, 55};
    output->PlayChord(notes);
    output->StopAll();
    output->Close();
    const std::string printed = capture.Take();

    EXPECT_FALSE(output->Available());
    EXPECT_NE(output->Problem().find(GetParam().problemPart), std::string::npos)
        << output->Problem();
    EXPECT_EQ(output->Problem().find('\n'), std::string::npos);
    EXPECT_EQ(printed, "") << "the libraries must stay silent";
}

INSTANTIATE_TEST_SUITE_P(Paths, Unavailable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Loader, ModuleWithAnEmptyDriverListRendersByHand) {
    // The module itself works here: only the sound server is missing.
    SoundOptions options = ModuleOptions();
    options.drivers.clear();
    std::unique_ptr<SoundOutput> output = OpenSoundOutput(options);
    EXPECT_TRUE(output->Available()) << output->Problem();
}

}  // namespace
}  // namespace melvora
