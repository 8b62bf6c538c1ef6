#include "ui/qt/ControlWidgets.h"

#include <algorithm>
#include <utility>

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>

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
    if (event->type() != PostedEvent::Type()) return QObject::event(event);
    auto* posted = static_cast<PostedEvent*>(event);
    events_.PushWithPayload(posted->kind, posted->control, std::move(posted->payload));
    return true;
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
    const int field = sizeHint().height();
    setGeometry(requested_.x(), requested_.y(), requested_.width(), field);
    const int row = fontMetrics().height() + 4;
    setMaxVisibleItems(std::max(1, (requested_.height() - field) / row));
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
    setAttribute(Qt::WA_OpaquePaintEvent, !picture_.isNull() && !picture_.hasAlphaChannel());
    setGeometry(QRect(requested.topLeft(), picture_.isNull() ? requested.size() : picture_.size()));
    if (changed) update();
}

void PictureControl::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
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
