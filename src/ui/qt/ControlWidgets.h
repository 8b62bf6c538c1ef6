#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QProxyStyle>
#include <QPushButton>
#include <QRect>
#include <QWidget>

#include <vector>

#include "ui/Toolkit.h"
#include "ui/qt/EventQueue.h"

namespace melvora::qt {

// The top-level window: a close request from the window manager is queued, the window stays.
class MainWindowWidget final : public QWidget {
public:
    explicit MainWindowWidget(EventQueue& events);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    EventQueue& events_;
};

// A check box that takes a click anywhere on its rectangle, not only on its mark and text.
//
// A click flips the tick at once only when no earlier event is still waiting for the program.
// Otherwise (clicks faster than the program handles them) the flip is left to the moment the
// program takes this click's event, so every click acts on the ticks as the program's handling
// of the events before it left them, as if each had been handled before the next came in.
class CheckBoxControl final : public QCheckBox {
public:
    CheckBoxControl(EventQueue& events, int id, QWidget* parent);

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void nextCheckState() override;
    // Only Tab and Shift+Tab move the focus; Qt's check box would move it on the arrow keys too.
    void keyPressEvent(QKeyEvent* event) override;

private:
    EventQueue& events_;
    int id_;
    bool flipLater_ = false;
};

// A push button; each click (mouse or space bar) queues one ControlEvent.
class ButtonControl final : public QPushButton {
public:
    ButtonControl(EventQueue& events, int id, QWidget* parent);
};

// An event posted from any thread for WaitForEvent to yield, carried by Qt's event queue.
class PostedEvent final : public QEvent {
public:
    PostedEvent(int kind, int control, std::vector<unsigned char> payload);
    static QEvent::Type Type();

    int kind;
    int control;
    std::vector<unsigned char> payload;
};

// Lives on the main thread and moves each PostedEvent Qt delivers to it into the queue, in the
// order the events were posted.
class PostedEventSink final : public QObject {
public:
    explicit PostedEventSink(EventQueue& events) : events_(events) {}

protected:
    bool event(QEvent* event) override;

private:
    EventQueue& events_;
};

// A group box drawn as a thin etched rectangle on the requested place, with its caption set into
// the top edge at the left; the inside is left to the window's background. The widget reaches
// above the rectangle by half the caption's height, so that the caption can stand on the edge.
// Painting it here, not through the style, also keeps it the same on every X visual.
class GroupBoxControl final : public QGroupBox {
public:
    explicit GroupBoxControl(QWidget* parent);

    void Place(const QRect& requested);
    // The caption's height sets how far the widget reaches above the rectangle.
    void SetCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int CaptionRise() const;

    QRect requested_;
};

// The application's style, except that a drop-down list opens below its field instead of over it.
class ListBelowFieldStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override;
};

// A non-editable drop-down list that reports focus changes, the opening and closing of its list
// and user choices. Its field keeps the height its font needs; the rest of the requested height
// is room for the open list.
class DropDownList final : public QComboBox {
public:
    // The style must outlive the list.
    DropDownList(EventQueue& events, int id, QStyle& style, QWidget* parent);

    // The requested place: h covers the field and the open list together.
    void Place(const QRect& requested);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Left and Right change the choice as Up and Down do.
    void keyPressEvent(QKeyEvent* event) override;
    // The wheel changes the choice only while the list has the focus, so that scrolling past the
    // closed list changes nothing.
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fit();
    bool FocusMovedByList(const QFocusEvent* event) const;
    void QueueControlEvent() { events_.Push(ControlEvent, id_); }

    EventQueue& events_;
    int id_;
    QRect requested_;
};

// A picture drawn unscaled at its own size; reports presses, double clicks and drag starts.
class PictureControl final : public QWidget {
public:
    PictureControl(EventQueue& events, int id, QWidget* parent);

    // Placed at the requested top-left with the picture's size; a null picture shows nothing
    // and keeps the requested size.
    void SetPicture(const QPixmap& picture, const QRect& requested);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void QueueControlEvent();

    EventQueue& events_;
    int id_;
    QPixmap picture_;
    bool opaque_ = false;  // a picture with no alpha channel: every pixel its own
    QPoint pressPos_;
    bool dragReported_ = false;
};

}  // namespace melvora::qt
