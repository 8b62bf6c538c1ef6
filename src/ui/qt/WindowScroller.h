#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

class QScrollBar;

namespace melvora::qt {

// A window larger than the screen's room would leave controls beyond the screen's edge, out of
// reach. Where it does not fit, the window is made as large as the room and its controls go on
// a canvas of their full size inside it, which scroll bars along the right and bottom edges,
// the mouse wheel and the keyboard focus (each control it reaches scrolled into view) move.
// (also as it moves, as the keyboard picture's focus does from key to key). Where it fits,
// nothing of this is made: the window is its controls' parent, as always.
class WindowScroller final : public QObject {
public:
    // Fits `window` (not yet shown) to `room`; returns the canvas the controls are to be made
    // on, the window itself when it fits.
    static QWidget* Fit(QWidget& window, QSize content, QSize room);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowScroller(QWidget& window, QSize content);
    void Place();
    void Focused(QWidget* now);
    void Follow(QWidget* focused);

    QWidget& window_;
    QWidget* canvas_;
    QScrollBar* across_;
    QScrollBar* down_;
    QWidget* corner_;
    QPointer<QWidget> followed_;  // the control with the focus, watched as it moves
};

}  // namespace melvora::qt
