/*
 * Checks the key part table entry by entry against the expected layout, and the mapping from a
 * control id to its root.
 */
#include <gtest/gtest.h>

#include <string>

#include "ExpectedLayout.h"
#include "keyboard/Keyboard.h"

namespace melvora {
namespace {

using testing::kExpectedParts;

TEST(KeyParts, TableGivesEachPartItsKeyPlaceAndPictures) {
    const auto& parts = KeyParts();
    // Stops the test on a size mismatch, because the loop indexes both tables with the same i.
    ASSERT_EQ(parts.size(), std::size(kExpectedParts));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto& want = kExpectedParts[i];
        SCOPED_TRACE("part " + std::to_string(want.id));
        EXPECT_EQ(parts[i].id, want.id);
        EXPECT_EQ(parts[i].key, want.key);
        EXPECT_EQ(parts[i].x, want.x0);
        EXPECT_EQ(parts[i].y, want.y0);
        EXPECT_EQ(parts[i].normal, want.normal);
        EXPECT_EQ(parts[i].highlighted, want.highlighted);
    }
}

TEST(RootOfKeyPart, BothPartsOfAWhiteKeySelectItsColumn) {
    // Equal neighbours are the two parts of one white key: ids 1 and 2 give root 1, id 3 gives
    // root 2.
    constexpr int kRoots[] = {1,  1,  2,  3,  3,  4,  5,  5,  6,  6,  7,  8,  8, 9,
                              10, 10, 11, 12, 12, 13, 13, 14, 15, 15, 16, 17, 17};
    for (int id = 1; id <= 27; ++id) {
        EXPECT_EQ(RootOfKeyPart(id), kRoots[id - 1]) << "part " << id;
        EXPECT_EQ(KeyParts()[id - 1].root, kRoots[id - 1]) << "part " << id;
    }
}

TEST(RootOfKeyPart, IdsThatAreNoKeyPartGiveZero) {
    // 42 is in use as the id of a note label, so a valid control id alone does not make a key
    // part.
    for (int id : {0, -1, 28, 42, 91, 100}) EXPECT_EQ(RootOfKeyPart(id), 0) << id;
}

}  // namespace
}  // namespace melvora
