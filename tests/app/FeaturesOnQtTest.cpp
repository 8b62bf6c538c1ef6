/*
 * Checks on the Qt toolkit that a feature gets its panel clicks and MIDI input through the
 * program's event loop. The fixture starts the program and its feature before each test and shuts
 * the program down afterwards. A test puts in its input with a close request last, runs the loop
 * until that close, then compares what the feature recorded with the texts the labels show.
 */
#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include <QLabel>
#include <QTest>
#include <QWidget>

#include "app/Feature.h"
#include "app/Shell.h"
#include "ui/PanelLayout.h"
#include "ui/qt/QtToolkit.h"

namespace melvora {
namespace {

// A feature with one panel button; MIDI input selects E minor.
class ButtonFeature final : public Feature {
public:
    void Start(FeatureHost& host) override {
        host.Panel().CreateButton(MidiButton, MidiButtonRect.x, MidiButtonRect.y, MidiButtonRect.w,
                                  MidiButtonRect.h, std::u8string(MidiButtonText));
    }
    bool TakeEvent(FeatureHost& host, const FeatureEvent& event) override {
        taken.emplace_back(event.kind, event.control);
        // The payload is not read: root 5 with the minor flag gives Em whichever note arrives.
        if (event.kind == MidiInputEvent) host.SelectChord(ChordRequest{5, true, false, false});
        return true;
    }
    void ChordChosen(FeatureHost&, ChordView chord, ChordOrigin origin) override {
        heard.emplace_back(chord.texts.titleText, origin);
    }
    void ShutDown(FeatureHost&) override {}

    std::vector<std::pair<int, int>> taken;
    std::vector<std::pair<std::string, ChordOrigin>> heard;
};

class FeaturesOnQt : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartUp(app));
        Feature* features[] = {&feature};
        StartFeatures(app, features);
    }
    void TearDown() override { ShutDown(app); }

    QString Text(int id) const { return static_cast<QLabel*>(toolkit.WidgetOf(id))->text(); }

    // Members are built in this order and destroyed in reverse, so the toolkit exists before the
    // app constructed on it and outlives it.
    QtToolkit toolkit;
    App app{toolkit};
    ButtonFeature feature;
};

TEST_F(FeaturesOnQt, PanelClickGoesToTheFeatureAndRunsNoChordCycle) {
    QWidget* button = toolkit.WidgetOf(MidiButton);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    toolkit.PostEvent(CloseRequest, 0, {});
    RunEventLoop(app);
    EXPECT_EQ(feature.taken, (std::vector<std::pair<int, int>>{{ControlEvent, MidiButton}}));
    EXPECT_EQ(Text(ChordTitleField), "Akkord");
    EXPECT_EQ(Text(QualityField), "DUR");
    EXPECT_TRUE(feature.heard.empty());
}

TEST_F(FeaturesOnQt, ScreenAndMidiChordsAreHeardWithTheirOrigin) {
    QWidget* key = toolkit.WidgetOf(7);  // the front part of e
    QTest::mouseClick(key, Qt::LeftButton, {}, key->rect().center());
    // Starts only after the click, so E comes ahead of the MIDI chord; the close goes last because
    // the loop must handle the chord before it ends.
    std::thread midi([this] {
        const unsigned char noteOn[] = {0x90, 64, 100};
        toolkit.PostEvent(MidiInputEvent, 0, noteOn);
        toolkit.PostEvent(CloseRequest, 0, {});
    });
    RunEventLoop(app);
    midi.join();
    const std::vector<std::pair<std::string, ChordOrigin>> expected = {
        {"QTB-Akkord\rE", ChordOrigin::Screen}, {"QTB-Akkord\rEm", ChordOrigin::Midi}};
    EXPECT_EQ(feature.heard, expected);
    EXPECT_EQ(Text(QualityField), "Moll");
}

}  // namespace
}  // namespace melvora
