#include "ui/qt/ControlWidgets.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <qdrawutil.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "ui/qt/HandOver.h"

namespace melvora::qt {

CheckBoxControl::CheckBoxControl(EventQueue& events, int id, QWidget* parent)
    : QCheckBox(parent), events_(events), id_(id) {
    // clicked comes after nextCheckState, for the mouse and the space bar alike, and never for
    // setChecked.
    connect(this, &QCheckBox::clicked, this,
            [this] { events_.Push(ControlEvent, id_, flipLater_); });
}

void CheckBoxControl::nextCheckState() {
    flipLater_ = !events_.Empty();
    if (!flipLater_) QCheckBox::nextCheckState();
}

ButtonControl::ButtonControl(EventQueue& events, int id, QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [&events, id] { events.Push(ControlEvent, id); });
}

PostedEvent::PostedEvent(int kind, int control, std::vector<unsigned char> payload)
    : QEvent(Type()), kind(kind), control(control), payload(std::move(payload)) {}

QEvent::Type PostedEvent::Type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool PostedEventSink::event(QEvent* event) {
    // Before anything of the event is read, its type included: another thread filled it.
    HandOverReceived(event);
    if (event->type() != PostedEvent::Type()) return QObject::event(event);
    auto* posted = static_cast<PostedEvent*>(event);
    events_.PushWithPayload(posted->kind, posted->control, std::move(posted->payload));
    return true;
}

void CheckBoxControl::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
            event->accept();
            return;
        default:
            QCheckBox::keyPressEvent(event);
    }
}

GroupBoxControl::GroupBoxControl(QWidget* parent) : QGroupBox(parent) {}

void GroupBoxControl::Place(const QRect& requested) {
    requested_ = requested;
    setGeometry(requested_.adjusted(0, -CaptionRise(), 0, 0));
}

void GroupBoxControl::SetCaption(const QString& caption) {
    if (caption == title()) return;
    setTitle(caption);
    Place(requested_);
}

// How far the caption's line box reaches above the rectangle's top edge: half its height.
int GroupBoxControl::CaptionRise() const {
    return title().isEmpty() ? 0 : (fontMetrics().height() + 1) / 2;
}

void GroupBoxControl::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) Place(requested_);
}

void GroupBoxControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int rise = CaptionRise();
    const QRect frame(0, rise, width(), height() - rise);
    // A sunken one-pixel shade rectangle is the etched line: dark, with a light one beside it.
    qDrawShadeRect(&painter, frame, palette(), true, 1, 0);
    if (title().isEmpty()) return;
    // The caption starts a little right of the left edge, with a gap in the line either side.
    const QFontMetrics metrics = fontMetrics();
    const int gap = metrics.horizontalAdvance(QLatin1Char(' ')) / 2 + 1;
    const int left = metrics.averageCharWidth() + gap;
    const QRect caption(left, 0, metrics.horizontalAdvance(title()), metrics.height());
    painter.fillRect(caption.adjusted(-gap, 0, gap, 0), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
}

MainWindowWidget::MainWindowWidget(EventQueue& events) : events_(events) {}

void MainWindowWidget::closeEvent(QCloseEvent* event) {
    // The program decides when to close; the window stays open until it is released.
    event->ignore();
    events_.Push(CloseRequest, 0);
}

int ListBelowFieldStyle::styleHint(StyleHint hint, const QStyleOption* option,
                                   const QWidget* widget, QStyleHintReturn* returned) const {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
}

DropDownList::DropDownList(EventQueue& events, int id, QStyle& style, QWidget* parent)
    : QComboBox(parent), events_(events), id_(id) {
    setEditable(false);
    setStyle(&style);
    // Not Qt::WheelFocus: the wheel over the list must not take the focus to it.
    setFocusPolicy(Qt::StrongFocus);
    // The open list shows every item at once, with no scroll bar hiding one of them.
    setMaxVisibleItems(std::numeric_limits<int>::max());
    // The open list is a top-level popup of its own; its showing and hiding are the list's
    // opening and closing, whichever way it is closed (choice, Escape, a click elsewhere).
    view()->window()->installEventFilter(this);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { QueueControlEvent(); });
}

void DropDownList::Place(const QRect& requested) {
    requested_ = requested;
    Fit();
}

void DropDownList::Fit() {
    setGeometry(requested_.x(), requested_.y(), requested_.width(), sizeHint().height());
}

void DropDownList::keyPressEvent(QKeyEvent* event) {
    const bool sideways = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    if (!sideways || event->modifiers() != Qt::NoModifier) {
        QComboBox::keyPressEvent(event);
        return;
    }
    QKeyEvent upOrDown(event->type(), event->key() == Qt::Key_Left ? Qt::Key_Up : Qt::Key_Down,
                       event->modifiers(), event->text(), event->isAutoRepeat(),
                       static_cast<quint16>(event->count()));
    QComboBox::keyPressEvent(&upOrDown);
    event->setAccepted(upOrDown.isAccepted());
}

void DropDownList::wheelEvent(QWheelEvent* event) {
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}

void DropDownList::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    if (!FocusMovedByList(event)) QueueControlEvent();
}

void DropDownList::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (!FocusMovedByList(event)) QueueControlEvent();
}

// Opening and closing the list move the focus to the popup and back; those report already.
bool DropDownList::FocusMovedByList(const QFocusEvent* event) const {
    return event->reason() == Qt::PopupFocusReason || view()->window()->isVisible();
}

void DropDownList::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) Fit();
}

bool DropDownList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view()->window() &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        QueueControlEvent();
    }
    return QComboBox::eventFilter(watched, event);
}

PictureControl::PictureControl(EventQueue& events, int id, QWidget* parent)
    : QWidget(parent), events_(events), id_(id) {
    setFocusPolicy(Qt::NoFocus);
}

void PictureControl::SetPicture(const QPixmap& picture, const QRect& requested) {
    const bool changed = picture.cacheKey() != picture_.cacheKey();
    picture_ = picture;
    opaque_ = !picture_.isNull() && !picture_.hasAlphaChannel();
    if (testAttribute(Qt::WA_OpaquePaintEvent) != opaque_)
        setAttribute(Qt::WA_OpaquePaintEvent, opaque_);
    const QRect placed(requested.topLeft(), picture_.isNull() ? requested.size() : picture_.size());
    if (geometry() != placed) setGeometry(placed);
    if (changed) update();
}

void PictureControl::paintEvent(QPaintEvent* event) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    if (!opaque_) {
        painter.drawPixmap(0, 0, picture_);
        return;
    }
    // Rectangle by rectangle: under a clip of one rectangle Qt copies the opaque picture's rows
    // straight into the window; under the whole region, which the labels above punch holes
    // into, it blends span by span and hands big pictures to its thread pool.
    for (const QRect& part : event->region()) {
        painter.setClipRect(part);
        painter.drawPixmap(part.topLeft(), picture_, part);
    }
}

void PictureControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    pressPos_ = event->position().toPoint();
    dragReported_ = false;
    QueueControlEvent();
}

void PictureControl::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt delivers the second press of a double click as this event alone.
    mousePressEvent(event);
}

void PictureControl::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton || dragReported_) return;
    const QPoint moved = event->position().toPoint() - pressPos_;
    if (moved.manhattanLength() < QApplication::startDragDistance()) return;
    dragReported_ = true;
    QueueControlEvent();
}

void PictureControl::QueueControlEvent() {
    events_.Push(ControlEvent, id_);
}

}  // namespace melvora::qt
