/*
 * Runs the chart button inside the application on a fake toolkit, with a printer that records
 * charts instead of printing them. The feature is given the printer first, then StartFeatures lets
 * it add its button, and queued input reaches it through the event loop. The tests then look at
 * the recorded charts, the toolkit's call log and the result fields. One test skips the loop and
 * hands events straight to the feature.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "Harness.h"
#include "chart/ChartFeature.h"
#include "chart/ChartPrinter.h"
#include "ui/Controls.h"
#include "ui/PanelLayout.h"

namespace melvora::chart {
namespace {

using melvora::testing::FakeToolkit;
using melvora::testing::Harness;

// Keeps what it was asked to print.
class FakePrinter final : public ChartPrinter {
public:
    // Stores a copy, so the tests can still read the chart after the call that printed it has
    // returned.
    void Print(const Chart& chart) override { printed.push_back(chart); }
    std::vector<Chart> printed;
};

TEST(ChartFeature, PutsItsButtonInThePanelAfterTheWindowsControls) {
    Harness h;
    FakePrinter printer;
    ChartFeature feature(printer);
    Feature* features[] = {&feature};
    StartFeatures(h.app, features);
    const FakeToolkit::Control& button = h.fake.At(ChartButton);
    EXPECT_EQ(button.kind, FakeToolkit::Kind::Button);
    EXPECT_EQ((std::vector<int>{button.x, button.y, button.w, button.h}),
              (std::vector<int>{600, 399, 95, 26}));
    EXPECT_EQ(button.text, "Tabelle\xE2\x80\xA6");  // UTF-8 of "Tabelle…"
    EXPECT_EQ(button.font, PanelFontId);
    // The name holds its umlaut as the single Latin-1 byte E4, while the caption above is UTF-8;
    // the two texts must not be given the same encoding.
    EXPECT_EQ(button.accessibleName, "Akkordtabelle der gew\xE4hlten Familie drucken");
    // Created after every control of the window, so it comes last in the Tab order.
    const auto& log = h.fake.Log();
    const auto created = std::find(log.begin(), log.end(), "CreateButton 305");
    ASSERT_NE(created, log.end());
    // rfind with start 0 matches only at the beginning of the call's text, so any later creation
    // fails here while other calls, such as setting a font, may follow.
    for (auto call = created + 1; call != log.end(); ++call)
        EXPECT_NE(call->rfind("Create", 0), 0u) << *call;
    EXPECT_TRUE(printer.printed.empty());
}

struct FamilyCase {
    const char* name;
    int family;
    // Yamaha and Casio share this title, so the test also compares the chart's family to tell them
    // apart.
    const char* lastColumn;
};

void PrintTo(const FamilyCase& c, std::ostream* out) {
    *out << c.name;
}

class ChartButtonClick : public ::testing::TestWithParam<FamilyCase> {};

// A click prints the chart of the family the brand box shows and leaves the chord alone.
TEST_P(ChartButtonClick, PrintsTheChosenFamilysChart) {
    Harness h;
    FakePrinter printer;
    ChartFeature feature(printer);
    Feature* features[] = {&feature};
    StartFeatures(h.app, features);
    h.fake.Click(5);  // the root d, so that the result fields show a chord
    // Yamaha is already chosen at start-up. For the others the choice is queued ahead of the
    // button's event, so the box shows the new family when the chart is built.
    if (GetParam().family != Yamaha) h.fake.Choose(BrandBox, GetParam().family);
    h.fake.Raise(ChartButton);
    h.Run();
    ASSERT_EQ(printer.printed.size(), 1u);
    const Chart& chart = printer.printed.front();
    EXPECT_EQ(chart.family, GetParam().family);
    ASSERT_FALSE(chart.columns.empty());
    EXPECT_EQ(chart.columns.back().title, GetParam().lastColumn);
    EXPECT_EQ(chart.rows.size(), 12u);
    EXPECT_EQ(melvora::testing::SecondLine(h.Text(ChordTitleField)), "D");
}

INSTANTIATE_TEST_SUITE_P(Families, ChartButtonClick,
                         ::testing::Values(FamilyCase{"Yamaha", Yamaha, "Moll7"},
                                           FamilyCase{"Casio", Casio, "Moll7"},
                                           FamilyCase{"Roland", Roland, "Maj7"},
                                           FamilyCase{"Honer", Honer, "Moll\xB0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Events of other controls and timers are left for their owners.
TEST(ChartFeature, TakesOnlyItsButton) {
    Harness h;
    FakePrinter printer;
    ChartFeature feature(printer);
    // Each event misses in its kind, its control or both. The timer event carries the button's own
    // number, so checking the number alone would wrongly take it.
    const FeatureEvent others[] = {{ControlEvent, MidiButton, {}},
                                   {ControlEvent, SoundBox, {}},
                                   {TimerEvent, ChartButton, {}},
                                   {MidiInputEvent, 0, {}}};
    for (const FeatureEvent& event : others) EXPECT_FALSE(feature.TakeEvent(h.app.host, event));
    EXPECT_TRUE(printer.printed.empty());
    EXPECT_TRUE(feature.TakeEvent(h.app.host, {ControlEvent, ChartButton, {}}));
    EXPECT_EQ(printer.printed.size(), 1u);
}

}  // namespace
}  // namespace melvora::chart
