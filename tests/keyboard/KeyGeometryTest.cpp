/*
 * Checks where the 27 key parts end up in the window, on an in-memory toolkit.
 * ShownInNormalPictures fills the picture choices and then creates the parts on a toolkit whose
 * pictures are already made, because a part takes its size from its picture and otherwise keeps
 * the size it was requested with. Some tests compare the part rectangles with the expected table;
 * others turn them into a Coverage bitmap and probe the gaps and edges between keys.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ExpectedLayout.h"
#include "KeyboardTesting.h"

namespace melvora {
namespace {

using testing::FakeToolkit;
using testing::kExpectedParts;
using testing::KeyboardOnFake;

// Which window pixels some key part covers, from the fake's controls 1..27.
class Coverage {
public:
    // Marks each part's rectangle in a row-major bitmap of the 700 by 500 window, so pixel (454,
    // 230) is index 230 * 700 + 454 = 161454. The right and bottom edges are exclusive, and
    // overlapping parts set the same bits again. Parts must lie inside the window, since the index
    // is not checked.
    explicit Coverage(const FakeToolkit& toolkit) : covered_(700 * 500, false) {
        for (int id = 1; id <= 27; ++id) {
            const auto& part = toolkit.At(id);
            for (int y = part.y; y < part.y + part.h; ++y) {
                for (int x = part.x; x < part.x + part.w; ++x) covered_[y * 700 + x] = true;
            }
        }
    }
    bool operator()(int x, int y) const { return covered_[y * 700 + x]; }

private:
    std::vector<bool> covered_;
};

KeyboardOnFake ShownInNormalPictures() {
    KeyboardOnFake kb;
    ResetKeyPictures(kb.choices);
    CreateKeyParts(kb.toolkit, kb.choices);
    return kb;
}

TEST(KeyGeometry, EachPartCoversTheRectangleOfItsPicture) {
    KeyboardOnFake kb = ShownInNormalPictures();
    for (const auto& want : kExpectedParts) {
        SCOPED_TRACE("part " + std::to_string(want.id));
        const auto& part = kb.toolkit.At(want.id);
        EXPECT_EQ(part.kind, FakeToolkit::Kind::Picture);
        EXPECT_EQ(part.x, want.x0);
        EXPECT_EQ(part.y, want.y0);
        EXPECT_EQ(part.x + part.w - 1, want.x1);
        EXPECT_EQ(part.y + part.h - 1, want.y1);
    }
}

TEST(KeyGeometry, PartsAreRequestedTenByTen) {
    FakeToolkit toolkit;  // no pictures made: the parts keep their requested size
    PictureChoices choices;
    ResetKeyPictures(choices);
    CreateKeyParts(toolkit, choices);
    for (int id = 1; id <= 27; ++id) {
        EXPECT_EQ(toolkit.At(id).w, 10) << id;
        EXPECT_EQ(toolkit.At(id).h, 10) << id;
        EXPECT_EQ(toolkit.At(id).picture, 0) << id;
    }
}

TEST(KeyGeometry, KeyboardSpans15To591And230To482) {
    KeyboardOnFake kb = ShownInNormalPictures();
    // Each extreme starts at the opposite side of the window, so the first part replaces it. Right
    // and bottom are the last covered pixels, hence the - 1 below.
    int left = 700, right = 0, top = 500, bottom = 0;
    for (int id = 1; id <= 27; ++id) {
        const auto& p = kb.toolkit.At(id);
        left = std::min(left, p.x), right = std::max(right, p.x + p.w - 1);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y + p.h - 1);
    }
    EXPECT_EQ(left, 15);
    EXPECT_EQ(right, 591);
    EXPECT_EQ(top, 230);
    EXPECT_EQ(bottom, 482);
}

TEST(KeyGeometry, ColumnBetweenCAndCisOfTheUpperOctaveBelongsToNoPart) {
    // Coverage copies what it needs into its own bitmap, so the temporary keyboard may end with
    // this statement.
    Coverage covered(ShownInNormalPictures().toolkit);
    for (int y = 230; y <= 399; ++y) {
        EXPECT_FALSE(covered(454, y)) << "y " << y;
        EXPECT_TRUE(covered(453, y)) << "y " << y;
        // The black key right of the gap ends at row 397. Rows 398 and 399 of column 455 belong to
        // the uncovered strip below it, so only column 453 is expected to be covered down to 399.
        if (y <= 397) {
            EXPECT_TRUE(covered(455, y)) << "y " << y;
        }
    }
    EXPECT_TRUE(covered(454, 400));
}

TEST(KeyGeometry, TwoRowsBelowEachBlackKeyBelongToNoPart) {
    // x ranges below cis, dis, fis, gis, ais, cis', dis' that no upper part reaches into.
    constexpr int kStrips[][2] = {{50, 89},   {111, 149}, {223, 262}, {284, 322},
                                  {344, 380}, {454, 494}, {516, 553}};
    Coverage covered(ShownInNormalPictures().toolkit);
    for (const auto& strip : kStrips) {
        SCOPED_TRACE("x " + std::to_string(strip[0]) + ".." + std::to_string(strip[1]));
        for (int y : {398, 399}) {
            for (int x = strip[0]; x <= strip[1]; ++x) EXPECT_FALSE(covered(x, y)) << x << "," << y;
            // The pixels just outside the strip must be covered, which pins its exact width and
            // not merely that a gap exists.
            EXPECT_TRUE(covered(strip[0] - 1, y)) << "left edge, y " << y;
            EXPECT_TRUE(covered(strip[1] + 1, y)) << "right edge, y " << y;
        }
        EXPECT_TRUE(covered(strip[1], 397));  // the black key above
        EXPECT_TRUE(covered(strip[0], 400));
    }
}

TEST(KeyGeometry, FrontRowIsCoveredWithoutGaps) {
    Coverage covered(ShownInNormalPictures().toolkit);
    // Gaps are counted and compared once, because an expectation per pixel could print up to 83 *
    // 577 = 47891 failures.
    int gaps = 0;
    for (int y = 400; y <= 482; ++y) {
        for (int x = 15; x <= 591; ++x) gaps += covered(x, y) ? 0 : 1;
    }
    EXPECT_EQ(gaps, 0);
}

TEST(KeyGeometry, HighlightingMovesAndResizesNothing) {
    KeyboardOnFake normal = ShownInNormalPictures();
    KeyboardOnFake lit;
    ResetKeyPictures(lit.choices);
    // The highlights go into the choices before CreateKeyParts runs, since the parts take their
    // pictures from there.
    for (const auto& part : kExpectedParts) HighlightKey(lit.choices, part.key);
    CreateKeyParts(lit.toolkit, lit.choices);
    for (const auto& want : kExpectedParts) {
        SCOPED_TRACE("part " + std::to_string(want.id));
        const auto &a = normal.toolkit.At(want.id), &b = lit.toolkit.At(want.id);
        EXPECT_EQ(b.picture, want.highlighted);
        EXPECT_EQ(a.picture, want.normal);
        EXPECT_EQ(b.x, a.x);
        EXPECT_EQ(b.y, a.y);
        EXPECT_EQ(b.w, a.w);
        EXPECT_EQ(b.h, a.h);
    }
}

}  // namespace
}  // namespace melvora
