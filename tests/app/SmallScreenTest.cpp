// The window on a screen smaller than it (a small offscreen screen, or a scale that makes the
// screen small): it fits the screen, and every control can be brought into view.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

#include <set>

#include "ProgramOnQt.h"
#include "ui/Controls.h"

namespace melvora {
namespace {

class SmallScreen : public testing::ProgramOnQt {
protected:
    // What the window shows of its controls: all of it but its scroll bars.
    QRect View() const {
        QRect view = Window()->rect();
        for (const QScrollBar* bar :
             Window()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
            if (bar->isHidden()) continue;
            if (bar->orientation() == Qt::Horizontal)
                view.setBottom(bar->y() - 1);
            else
                view.setRight(bar->x() - 1);
        }
        return view;
    }
    // In view as far as it fits: a control larger than the view fills it.
    void ExpectInView(const QWidget* control) const {
        const QRect place(control->mapTo(Window(), QPoint(0, 0)), control->size());
        const QRect seen = place & View();
        EXPECT_EQ(seen.size(), place.size().boundedTo(View().size()))
            << control->metaObject()->className() << " at " << place.x() << "," << place.y() << " "
            << place.width() << "x" << place.height();
    }
};

TEST_F(SmallScreen, TheWindowFitsAndEveryControlCanBeReached) {
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    if (room.width() >= 700 && room.height() >= 500)
        GTEST_SKIP() << "needs a screen smaller than the window";
    EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(QRect(QPoint(0, 0), Window()->size())))
        << Window()->width() << "x" << Window()->height();
    // Each control Tab reaches is scrolled into view, and so is each key the arrows reach.
    std::set<QWidget*> reached;
    for (int stroke = 0; stroke < 12; ++stroke) {
        Key(Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        reached.insert(focus);
        if (focus != Keyboard()) {
            ExpectInView(focus);
            continue;
        }
        for (const Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_End}) {
            Key(key);
            Handle();
            ExpectInView(Keyboard()->KeyWidget(Keyboard()->Current()));
        }
    }
    EXPECT_GE(reached.size(), 4u) << "the two boxes, the list and the keyboard";
    // What no key reaches (the result fields, the frames) the scroll bars bring into view: at
    // their ends the controls' far corner meets the view's.
    const QWidget* canvas = Widget(QualityField)->parentWidget();
    ASSERT_NE(canvas, Window());
    for (QScrollBar* bar : Window()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        bar->setValue(bar->minimum());
    EXPECT_EQ(canvas->pos(), QPoint(0, 0));
    for (QScrollBar* bar : Window()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        bar->setValue(bar->maximum());
    EXPECT_EQ(canvas->geometry().bottomRight(), View().bottomRight());
}

}  // namespace
}  // namespace melvora
