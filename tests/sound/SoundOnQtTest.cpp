// "Ton" on the real Qt toolkit (offscreen) with a recording synthesizer, and the QSettings
// memory in a private configuration folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include "FakeSoundOutput.h"
#include "app/Shell.h"
#include "sound/QtSoundMemory.h"
#include "ui/PanelLayout.h"
#include "ui/qt/QtToolkit.h"

namespace melvora::testing {
namespace {

// Settings go to a folder of this process, set before anything reads it: CTest runs each test
// in a process of its own, several at once, and one test's remembered choice must not reach
// another.
const std::filesystem::path ConfigHome =
    std::filesystem::path(MELVORA_TEST_CONFIG_HOME) / std::to_string(getpid());
const bool PrivateConfig = [] {
    std::filesystem::create_directories(ConfigHome);
    return setenv("XDG_CONFIG_HOME", ConfigHome.c_str(), 1) == 0;
}();

// Every test starts as a first start: nothing remembered yet.
void ForgetSettings() {
    ASSERT_TRUE(PrivateConfig);
    std::filesystem::remove_all(ConfigHome / "Melvora");
}

class SoundOnQt : public ::testing::Test {
protected:
    void SetUp() override {
        ForgetSettings();
        ASSERT_TRUE(StartUp(app));
    }
    void StartSound(const std::string& openProblem = {}) {
        sound.emplace(memory, FakeOpener(record, openProblem), FakePrecheck(record));
        Feature* features[] = {&*sound};
        StartFeatures(app, features);
    }
    void TearDown() override { ShutDown(app); }
    void Click(int id) {
        QWidget* widget = toolkit.WidgetOf(id);
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    void RunToClose() {
        toolkit.PostEvent(CloseRequest, 0, {});
        RunEventLoop(app);
    }
    QCheckBox* Box() { return qobject_cast<QCheckBox*>(toolkit.WidgetOf(SoundBox)); }

    QtToolkit toolkit;
    App app{toolkit};
    QtSoundMemory memory;
    SoundRecord record;
    std::optional<SoundFeature> sound;
};

TEST_F(SoundOnQt, OffAtFirstStartThenTickedPlaysTheClickedChordAndIsRemembered) {
    StartSound();
    ASSERT_NE(Box(), nullptr);
    EXPECT_FALSE(Box()->isChecked());
    EXPECT_EQ(Box()->text(), "Ton");
    EXPECT_EQ(Box()->font().pointSize(), 9);
    EXPECT_EQ(Box()->geometry(), QRect(600, 317, 95, 26));
    Click(7);  // the front of e
    Click(SoundBox);
    RunToClose();
    EXPECT_EQ(record.chords, (std::vector<std::vector<int>>{{52, 56, 59}}));
    EXPECT_TRUE(QtSoundMemory().SoundWanted());
}

TEST_F(SoundOnQt, WithoutAServerTheBoxStaysUsableSaysSoAndPlaysWhenOneComes) {
    record.serverUp = false;
    StartSound();
    Click(SoundBox);
    RunToClose();
    EXPECT_TRUE(Box()->isEnabled());
    EXPECT_TRUE(Box()->isChecked());
    auto* status = qobject_cast<QLabel*>(toolkit.WidgetOf(SoundStatusField));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), "kein Ton: kein Tonserver");
    record.serverUp = true;
    Click(7);  // the front of e
    RunToClose();
    EXPECT_EQ(record.chords, (std::vector<std::vector<int>>{{52, 56, 59}}));
    EXPECT_EQ(status->text(), QString::fromUtf8("Klavier \u00fcber PulseAudio"));
    EXPECT_TRUE(QtSoundMemory().SoundWanted());
}

TEST_F(SoundOnQt, WithoutSoundTheBoxIsDisabledAndTakesNoClick) {
    StartSound("FluidSynth nicht startbar");
    Click(SoundBox);
    RunToClose();
    EXPECT_FALSE(Box()->isEnabled());
    EXPECT_FALSE(Box()->isChecked());
    EXPECT_EQ(record.opened, 1);
    Click(SoundBox);  // a disabled box raises nothing and stays as it is
    RunToClose();
    EXPECT_FALSE(Box()->isChecked());
    EXPECT_EQ(record.opened, 1);
    EXPECT_FALSE(QtSoundMemory().SoundWanted());
}

TEST(SoundMemoryOnQt, KeepsTheChoiceAcrossRunsAndStartsOff) {
    ForgetSettings();
    EXPECT_FALSE(QtSoundMemory().SoundWanted());
    QtSoundMemory().RememberSoundWanted(true);
    EXPECT_TRUE(QtSoundMemory().SoundWanted());
    QtSoundMemory().RememberSoundWanted(false);
    EXPECT_FALSE(QtSoundMemory().SoundWanted());
}

}  // namespace
}  // namespace melvora::testing
