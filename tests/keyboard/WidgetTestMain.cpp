#include <gtest/gtest.h>

#include "ui/qt/QtToolkit.h"

// One application for the whole run, made by the toolkit itself; each test's toolkit uses it.
// Listing the tests needs no display.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    melvora::QtToolkit host;
    if (!host.InitToolkit()) return 1;
    return RUN_ALL_TESTS();
}
