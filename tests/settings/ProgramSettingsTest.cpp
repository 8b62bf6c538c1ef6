#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "settings/ProgramSettings.h"

namespace melvora {
namespace {

namespace fs = std::filesystem;

// A fresh folder of this test, removed at its end; the working folder while it lives.
class Scratch {
public:
    Scratch()
        : path_(fs::temp_directory_path() / ("melvora-settings-" + std::to_string(getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_ / "home");
        std::ofstream(path_ / "file") << "x";
        previous_ = fs::current_path();
        fs::current_path(path_);
    }
    ~Scratch() {
        fs::current_path(previous_);
        fs::remove_all(path_);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    // Every name under the folder, sorted, relative to it.
    std::string Listing() const {
        std::string names;
        for (const auto& entry : fs::recursive_directory_iterator(path_))
            names += fs::relative(entry.path(), path_).string() + "\n";
        return names;
    }

private:
    fs::path path_, previous_;
};

void SetOrUnset(const char* name, const char* value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

struct PathCase {
    const char* name;
    const char* home;        // relative to the scratch folder unless absolute or a marker
    const char* configHome;  // the same
    const char* expected;    // relative to the scratch folder; "" for no place
};

void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsPlace : public ::testing::TestWithParam<PathCase> {};

// "@" stands for the scratch folder; a null stays null.
std::string Expand(const Scratch& scratch, const char* text) {
    const std::string value = text;
    return value.rfind('@', 0) == 0 ? scratch / value.substr(2) : value;
}

TEST_P(SettingsPlace, FollowsTheXdgRules) {
    const PathCase& c = GetParam();
    const Scratch scratch;
    const std::string home = c.home ? Expand(scratch, c.home) : "";
    const std::string configHome = c.configHome ? Expand(scratch, c.configHome) : "";
    const std::string expected = Expand(scratch, c.expected);
    EXPECT_EQ(SettingsFilePath(c.home ? home.c_str() : nullptr,
                               c.configHome ? configHome.c_str() : nullptr),
              expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsPlace,
    ::testing::Values(
        PathCase{"AbsoluteConfigHome", "@/home", "@/cfg", "@/cfg/Melvora/Melvora.conf"},
        PathCase{"AbsoluteConfigHomeWithoutHome", nullptr, "@/cfg", "@/cfg/Melvora/Melvora.conf"},
        PathCase{"HomeOnly", "@/home", nullptr, "@/home/.config/Melvora/Melvora.conf"},
        PathCase{"EmptyConfigHome", "@/home", "", "@/home/.config/Melvora/Melvora.conf"},
        PathCase{"RelativeConfigHomeIgnored", "@/home", "rel/cfg",
                 "@/home/.config/Melvora/Melvora.conf"},
        PathCase{"NeitherSet", nullptr, nullptr, ""}, PathCase{"EmptyHome", "", nullptr, ""},
        PathCase{"RelativeHome", "home", nullptr, ""},
        PathCase{"HomeNotThere", "@/gone", nullptr, ""},
        PathCase{"HomeIsAFile", "@/file", nullptr, ""},
        PathCase{"RelativeConfigHomeWithoutHome", nullptr, "rel/cfg", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a place nothing is kept, nothing is written, and one line says so, however often the
// settings are used.
TEST(ProgramSettingsWithoutPlace, KeepNothingAndSayItOnce) {
    const Scratch scratch;
    const std::string before = scratch.Listing();
    unsetenv("HOME");
    setenv("XDG_CONFIG_HOME", "rel/cfg", 1);
    ::testing::internal::CaptureStderr();
    for (int run = 0; run < 3; ++run) {
        ProgramSettings settings;
        settings.SetValue(QStringLiteral("Ton/an"), true);
        EXPECT_FALSE(settings.Contains(QStringLiteral("Ton/an")));
        EXPECT_EQ(settings.Value(QStringLiteral("Ton/an"), 7).toInt(), 7);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "melvora: gew\u00E4hlte Einstellungen werden nicht behalten (weder ein Ordner in "
              "HOME noch ein absoluter XDG_CONFIG_HOME)\n");
    EXPECT_EQ(scratch.Listing(), before);
}

// A value stored as a type this program does not have (as another program or a newer version
// could write) reads as absent, silently; the file stays usable for the rest.
TEST(ProgramSettingsFile, ReadsPastAValueOfAnUnknownTypeSilently) {
    const Scratch scratch;
    SetOrUnset("HOME", nullptr);
    setenv("XDG_CONFIG_HOME", (scratch / "cfg").c_str(), 1);
    fs::create_directories(scratch / "cfg/Melvora");
    std::ofstream(scratch / "cfg/Melvora/Melvora.conf")
        << "[Ton]\nan=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\tGibtsNicht\\0)\n"
        << "[MIDI]\nsource=@Variant(\\0\\x1\\0\\0\\0\\0\\0\\0\\x5Keins\\0)\ninputChannel=3\n";
    ::testing::internal::CaptureStderr();
    {
        ProgramSettings settings;
        EXPECT_FALSE(settings.Contains(QStringLiteral("Ton/an")));
        EXPECT_TRUE(settings.Value(QStringLiteral("Ton/an"), true).toBool());
        EXPECT_FALSE(settings.Contains(QStringLiteral("MIDI/source")));
        EXPECT_EQ(settings.Value(QStringLiteral("MIDI/inputChannel")).toInt(), 3);
        settings.SetValue(QStringLiteral("MIDI/sendKeys"), true);
    }
    EXPECT_TRUE(ProgramSettings().Value(QStringLiteral("MIDI/sendKeys")).toBool());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace melvora
