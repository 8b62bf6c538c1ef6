#pragma once

// Mouse input goes through the window, as from the platform, so that Qt picks the receiver
// (a click on a label reaches the control beneath it). The target defines
// QTEST_QPA_MOUSE_HANDLING for all its files: QTest's mouse functions are inline, and one
// file that saw them without it would give the whole binary clicks sent to the window itself.
#ifndef QTEST_QPA_MOUSE_HANDLING
#error "QTEST_QPA_MOUSE_HANDLING must come from the build target"
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "ui/qt/QtToolkit.h"

namespace melvora::testing {

// A toolkit with an open, active main window of the program's size.
class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { toolkit.ReleaseAll(); }

    // The widget behind an id with the staged changes on it, as the program's next wait puts
    // them there.
    QWidget* Window() { return Widget(0); }
    QWidget* Widget(int id) {
        toolkit.ApplyPendingChanges();
        return toolkit.WidgetOf(id);
    }

    // Every event queued so far, as (kind, control id; 0 for other kinds); never blocks.
    std::vector<std::pair<int, int>> TakeEvents();
    // The ids behind the queued events, which must all be ControlEvents.
    std::vector<int> TakeControlIds();

    QtToolkit toolkit;
};

// What NextEvent gives when nothing came: no event has this kind.
inline constexpr int NoEventCame = 0;

// The next event as the program's wait takes it, but waiting at most `limit`: an input that
// never arrives fails the test with a message instead of hanging it.
int NextEvent(QtToolkit& toolkit, std::chrono::milliseconds limit = std::chrono::seconds(10));

// The window's controls as the program creates them at start-up (without fonts).
void CreateStartupControls(Toolkit& toolkit);

// The whole BMP file of an image, as the program carries its pictures.
std::vector<unsigned char> BmpFile(const QImage& image);

// A small picture whose every pixel differs from its neighbours.
QImage PatternImage(int width, int height);

}  // namespace melvora::testing
