/*
 * Checks the note labels drawn on the keyboard against the separately typed table of expected
 * labels, using a fake toolkit that keeps its controls and call log in memory. One test repeats
 * the refresh and compares the resulting controls, one compares the exact sequence of toolkit
 * calls, and one compares label rectangles with those of the key parts. The first and last start
 * from a fixture with the key pictures already loaded, while the call-order test uses a bare
 * recording toolkit so that its log holds nothing but the label calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "ExpectedLayout.h"
#include "KeyboardTesting.h"

namespace melvora {
namespace {

using testing::FakeToolkit;
using testing::kExpectedLabels;
using testing::kExpectedParts;
using testing::KeyboardOnFake;

constexpr int Black = 0x000000, White = 0xFFFFFF;

// Counts by kind rather than by id, so a surplus label under an id the table lacks is noticed too.
int LabelCount(const FakeToolkit& toolkit) {
    int count = 0;
    for (const auto& [id, control] : toolkit.Controls()) {
        count += control.kind == FakeToolkit::Kind::TextField ? 1 : 0;
    }
    return count;
}

// The count and the lookup by id together rule out both missing and extra labels. A label that is
// not found ends this helper at once, but the calling test carries on.
void ExpectLabelsAsDocumented(const FakeToolkit& toolkit, FontHandle font) {
    EXPECT_EQ(LabelCount(toolkit), 24);
    for (const auto& want : kExpectedLabels) {
        SCOPED_TRACE("label " + std::to_string(want.id) + " \"" + want.text + "\"");
        const FakeToolkit::Control* label = toolkit.Find(want.id);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->kind, FakeToolkit::Kind::TextField);
        EXPECT_EQ(label->text, want.text);
        EXPECT_EQ(std::tie(label->x, label->y, label->w, label->h),
                  std::tie(want.x, want.y, want.w, want.h));
        EXPECT_EQ(label->flags, 1);
        EXPECT_EQ(label->font, font);
        if (want.onBlackKey) {
            EXPECT_EQ(label->textColor, White);
            EXPECT_EQ(label->backgroundColor, Black);
        } else {
            EXPECT_EQ(label->textColor, Black);
            // A label on a white key must never have been given a background colour, not even a
            // white one.
            EXPECT_FALSE(label->backgroundColor.has_value());
        }
    }
}

TEST(NoteLabels, AnyNumberOfRefreshesLeavesTheTwentyFourLabels) {
    for (int refreshes : {0, 1, 3}) {
        SCOPED_TRACE(std::to_string(refreshes) + " refreshes");
        KeyboardOnFake kb;
        CreateNoteLabels(kb.toolkit, kb.labelFont);
        ResetKeyPictures(kb.choices);
        CreateKeyParts(kb.toolkit, kb.choices);
        for (int i = 0; i < refreshes; ++i) {
            ResolvedChord chord;
            chord.slotKeys = {"cis", "e", "gis", ""};
            chord.slotFlags = {1, 1, 1, 0};
            RefreshKeyboard(kb.toolkit, kb.choices, chord, kb.labelFont);
        }
        ExpectLabelsAsDocumented(kb.toolkit, kb.labelFont);
        // Label 42 is created once at the start and once more by each refresh, so three refreshes
        // give generation 4.
        EXPECT_EQ(kb.toolkit.At(42).generation, refreshes + 1);
    }
}

// Records the arguments of every SetColor as well as the fake's log.
class ColourRecorder : public FakeToolkit {
public:
    // Passes the call on to the base class, so the log still gains its entry and both records can
    // be compared.
    void SetColor(int id, int which, int color) override {
        colours.push_back({id, which, color});
        FakeToolkit::SetColor(id, which, color);
    }
    std::vector<std::tuple<int, int, int>> colours;
};

TEST(NoteLabels, EachKeyCreatesItsLabelsBeforeColouringThem) {
    // Label ids per key from left to right: one on a white key, sharp then flat on a black key.
    const std::vector<std::vector<int>> kKeys = {
        {42}, {43, 73}, {44}, {48, 78}, {46},     {80}, {79, 89}, {52}, {54, 74},
        {45}, {47, 77}, {58}, {60},     {62, 72}, {63}, {65, 85}, {66}};
    std::vector<std::string> calls;
    std::vector<std::tuple<int, int, int>> colours;
    auto call = [&](const char* name, int id) {
        // The inner parentheses build a std::string first; without them two character pointers
        // would be added, which does not compile.
        calls.push_back(name + (" " + std::to_string(id)));
    };
    for (const auto& key : kKeys) {
        if (key.size() == 1) {
            call("CreateTextField", key[0]);
            call("SetFont", key[0]);
            call("SetColor", key[0]);
            colours.push_back({key[0], ColorText, Black});
            continue;
        }
        // Both labels of a black key are created and given their font before either is coloured:
        // create 43, font 43, create 73, font 73, then two colour calls for 43 and two for 73,
        // background before text.
        for (int id : key) call("CreateTextField", id), call("SetFont", id);
        for (int id : key) {
            call("SetColor", id), call("SetColor", id);
            colours.push_back({id, ColorBackground, Black});
            colours.push_back({id, ColorText, White});
        }
    }
    ColourRecorder toolkit;
    CreateNoteLabels(toolkit, 7);
    EXPECT_EQ(toolkit.Log(), calls);
    EXPECT_EQ(toolkit.colours, colours);
}

TEST(NoteLabels, EveryLabelLiesInsideAPartOfItsKey) {
    KeyboardOnFake kb;
    ResetKeyPictures(kb.choices);
    CreateKeyParts(kb.toolkit, kb.choices);
    CreateNoteLabels(kb.toolkit, kb.labelFont);
    for (const auto& want : kExpectedLabels) {
        SCOPED_TRACE("label " + std::to_string(want.id));
        const auto& label = kb.toolkit.At(want.id);
        int holders = 0;
        for (const auto& part : kExpectedParts) {
            const auto& p = kb.toolkit.At(part.id);
            // Right and bottom edges are exclusive, so touching the part's edge still counts as
            // inside. Label 43 spans x 56 to 86 and part 3 spans 50 to 90, so it fits.
            const bool inside = label.x >= p.x && label.x + label.w <= p.x + p.w &&
                                label.y >= p.y && label.y + label.h <= p.y + p.h;
            if (inside) {
                EXPECT_EQ(std::string(part.key), want.key) << "inside part " << part.id;
                ++holders;
            }
        }
        // Zero means the label straddles parts or lies off the keys; more than one means parts
        // overlap beneath it.
        EXPECT_EQ(holders, 1);
    }
}

}  // namespace
}  // namespace melvora
