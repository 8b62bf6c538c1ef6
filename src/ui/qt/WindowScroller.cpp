#include "ui/qt/WindowScroller.h"

#include <algorithm>
#include <tuple>

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include "ui/qt/KeyboardFocus.h"

namespace melvora::qt {
namespace {

// The smallest the window may be made: a window manager may then fit it to a screen smaller
// still; everything stays reachable by scrolling.
constexpr int SmallestSide = 120;

}  // namespace

QWidget* WindowScroller::Fit(QWidget& window, QSize content, QSize room) {
    if (room.width() >= content.width() && room.height() >= content.height()) {
        window.setMinimumSize(content);
        window.resize(content);
        return &window;
    }
    window.setMinimumSize(std::min(content.width(), SmallestSide),
                          std::min(content.height(), SmallestSide));
    window.resize(content.boundedTo(room));
    return (new WindowScroller(window, content))->canvas_;
}

WindowScroller::WindowScroller(QWidget& window, QSize content)
    : QObject(&window),
      window_(window),
      canvas_(new QWidget(&window)),
      across_(new QScrollBar(Qt::Horizontal, &window)),
      down_(new QScrollBar(Qt::Vertical, &window)),
      corner_(new QWidget(&window)) {
    canvas_->setFixedSize(content);
    corner_->setAutoFillBackground(true);  // between the two bars, over the controls
    for (QScrollBar* bar : {across_, down_}) {
        bar->setFocusPolicy(Qt::NoFocus);  // Tab goes through the program's controls only
        connect(bar, &QScrollBar::valueChanged, this,
                [this] { canvas_->move(-across_->value(), -down_->value()); });
    }
    window.installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { Focused(now); });
    Place();
}

// The bars along the edges where the canvas is larger than what the window shows of it.
void WindowScroller::Place() {
    const int thickness = window_.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize content = canvas_->size();
    QSize view = window_.size();
    bool wide = content.width() > view.width();
    bool tall = content.height() > view.height();
    // A bar takes room from the other direction, and may make it need its own bar.
    if (wide && !tall) tall = content.height() > view.height() - thickness;
    if (tall && !wide) wide = content.width() > view.width() - thickness;
    if (tall) view.rwidth() -= thickness;
    if (wide) view.rheight() -= thickness;
    across_->setVisible(wide);
    down_->setVisible(tall);
    across_->setGeometry(0, view.height(), view.width(), thickness);
    down_->setGeometry(view.width(), 0, thickness, view.height());
    across_->setRange(0, std::max(0, content.width() - view.width()));
    down_->setRange(0, std::max(0, content.height() - view.height()));
    across_->setPageStep(view.width());
    down_->setPageStep(view.height());
    corner_->setVisible(wide && tall);
    corner_->setGeometry(view.width(), view.height(), thickness, thickness);
    for (QWidget* edge : {static_cast<QWidget*>(across_), static_cast<QWidget*>(down_), corner_})
        edge->raise();
}

void WindowScroller::Focused(QWidget* now) {
    if (followed_) followed_->removeEventFilter(this);
    followed_ = now && canvas_->isAncestorOf(now) ? now : nullptr;
    if (!followed_) return;
    followed_->installEventFilter(this);
    Follow(followed_);
}

// A control the keyboard reaches is scrolled into view, as far as it fits; on the keyboard
// picture, its current key.
void WindowScroller::Follow(QWidget* focused) {
    if (!focused || !canvas_->isAncestorOf(focused)) return;
    QWidget* shown = focused;
    if (auto* keys = dynamic_cast<KeyboardFocus*>(focused);
        keys && keys->KeyWidget(keys->Current()))
        shown = keys->KeyWidget(keys->Current());
    const QRect place(shown->mapTo(canvas_, QPoint(0, 0)), shown->size());
    for (const auto& [bar, from, to] : {std::tuple{across_, place.left(), place.right()},
                                        std::tuple{down_, place.top(), place.bottom()}}) {
        int value = bar->value();
        if (to >= value + bar->pageStep()) value = to + 1 - bar->pageStep();
        value = std::min(value, from);  // the start of a control larger than the view
        bar->setValue(value);
    }
}

bool WindowScroller::eventFilter(QObject* watched, QEvent* event) {
    if (watched == followed_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        Follow(followed_);
    // A key stroke may make another key current: looked at once the keyboard has taken it.
    if (watched == followed_ && event->type() == QEvent::KeyPress)
        QTimer::singleShot(0, this, [this] { Follow(followed_); });
    if (watched == &window_ && event->type() == QEvent::Resize) Place();
    // A wheel turned over the window that no control took scrolls it.
    if (watched == &window_ && event->type() == QEvent::Wheel)
        return QCoreApplication::sendEvent(down_->isVisible() ? down_ : across_, event);
    return false;
}

}  // namespace melvora::qt
