#include <gtest/gtest.h>

#include "ui/qt/QtToolkit.h"

// The application comes from the toolkit itself and lives for all tests; each test's toolkit
// then uses it. Listing the tests needs no display.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    melvora::QtToolkit host;
    if (!host.InitToolkit()) return 1;
    return RUN_ALL_TESTS();
}
