#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "app/InputRules.h"
#include "app/Shell.h"
#include "ui/qt/KeyboardFocus.h"
#include "ui/qt/QtToolkit.h"

namespace melvora::testing {

// The same keys as assistive technology reads them, the octave mark said in words.
inline constexpr std::array<const char*, 17> kSpokenKeys = {"c",
                                                            "zis",
                                                            "d",
                                                            "dis",
                                                            "e",
                                                            "f",
                                                            "fis",
                                                            "g",
                                                            "gis",
                                                            "a",
                                                            "ahis",
                                                            "h",
                                                            "c eingestrichen",
                                                            "zis eingestrichen",
                                                            "d eingestrichen",
                                                            "dis eingestrichen",
                                                            "e eingestrichen"};

// The whole program started on the Qt toolkit with its window active; Handle() runs the loop's
// handling over every event queued so far, without blocking, and returns their control ids.
class ProgramOnQt : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartUp(app));
        Window()->activateWindow();
        QCoreApplication::processEvents();
        ASSERT_TRUE(Window()->isActiveWindow());
    }
    void TearDown() override { ShutDown(app); }

    QWidget* Window() const { return toolkit.WidgetOf(0); }
    QWidget* Widget(int id) const { return toolkit.WidgetOf(id); }

    // The control that takes the keyboard focus for the keys.
    qt::KeyboardFocus* Keyboard() const {
        // On the window, or on the canvas it scrolls on a small screen.
        for (QObject* child : Window()->findChildren<QObject*>())
            if (auto* keyboard = dynamic_cast<qt::KeyboardFocus*>(child)) return keyboard;
        ADD_FAILURE() << "no keyboard control";
        return nullptr;
    }

    std::vector<int> Handle() {
        std::vector<int> ids;
        toolkit.ApplyPendingChanges();
        QCoreApplication::processEvents();
        while (toolkit.PendingEventCount() > 0) {
            if (toolkit.WaitForEvent() != ControlEvent) continue;
            ids.push_back(toolkit.EventControl());
            RunControlCycle(app, toolkit.EventControl());
        }
        toolkit.ApplyPendingChanges();
        return ids;
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Window()->windowHandle(), key, modifiers);
    }

    QtToolkit toolkit;
    App app{toolkit};
};

}  // namespace melvora::testing
