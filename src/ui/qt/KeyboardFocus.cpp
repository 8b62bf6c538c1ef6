#include "ui/qt/KeyboardFocus.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QTimer>

#include "ui/qt/Accessibility.h"

namespace melvora::qt {
namespace {

// The focus rectangle runs this far inside the key's picture.
constexpr int FocusInset = 2;

}  // namespace

KeyboardFocus::KeyboardFocus(EventQueue& events, std::span<const PictureKey> keys,
                             std::span<const int> decorations, QWidget* window)
    : QWidget(window),
      events_(events),
      keys_(keys.begin(), keys.end()),
      decorations_(decorations.begin(), decorations.end()) {
    for (const PictureKey& key : keys_)
        if (key.otherPart != 0) decorations_.insert(key.otherPart);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(0, 0, 0, 0);
    show();
}

void KeyboardFocus::Adopt(int id, QWidget* control) {
    // The same widget again at the same place (every refresh) is marked and covered already.
    Adopted& adopted = adopted_[id];
    if (adopted.widget == control && adopted.geometry == control->geometry()) return;
    adopted = {control, control->geometry()};
    if (decorations_.count(id)) MarkDecoration(control);
    if (KeyOfPart(id) < 0) return;
    if (std::any_of(keys_.begin(), keys_.end(), [id](const PictureKey& k) { return k.part == id; }))
        MarkKeyPart(control, this);
    QPointer<QWidget>& known = parts_[id];
    if (known != control) {
        known = control;
        control->installEventFilter(this);
    }
    Cover();
}

// Spans every picture of the keys, so that its accessible place is the keyboard's.
void KeyboardFocus::Cover() {
    QRect area;
    for (const auto& [id, part] : parts_)
        if (part) area = area.united(part->geometry());
    if (area != geometry()) setGeometry(area);
}

int KeyboardFocus::KeyOfPart(int id) const {
    for (int i = 0; i < KeyCount(); ++i)
        if (keys_[i].part == id || keys_[i].otherPart == id) return i;
    return -1;
}

QWidget* KeyboardFocus::KeyWidget(int index) const {
    if (index < 0 || index >= KeyCount()) return nullptr;
    const auto found = parts_.find(keys_[index].part);
    return found == parts_.end() ? nullptr : found->second.data();
}

int KeyboardFocus::KeyIndexOf(const QWidget* part) const {
    for (int i = 0; i < KeyCount(); ++i)
        if (part && KeyWidget(i) == part) return i;
    return -1;
}

void KeyboardFocus::Choose(int index) {
    if (index < 0 || index >= KeyCount()) return;
    SetCurrent(index);
    events_.Push(ControlEvent, keys_[index].part);
}

void KeyboardFocus::FocusKey(int index) {
    if (index < 0 || index >= KeyCount()) return;
    SetCurrent(index);
    setFocus(Qt::OtherFocusReason);
}

void KeyboardFocus::SetCurrent(int index) {
    if (index == current_) return;
    // Without the focus nothing is drawn for the current key, so nothing needs repainting.
    if (hasFocus()) update(FocusRect(current_));
    current_ = index;
    if (!hasFocus()) return;
    update(FocusRect(current_));
    TellFocus();
}

void KeyboardFocus::TellFocus() const {
    if (QWidget* part = KeyWidget(current_)) TellKeyFocus(part);
}

int KeyboardFocus::Target(const QKeyEvent& event) const {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool shifted = modifiers == Qt::ShiftModifier;
    if (modifiers != Qt::NoModifier && !shifted) return -1;
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const char letter = static_cast<char>('a' + (key - Qt::Key_A));
        for (int i = 0; i < KeyCount(); ++i)
            if (keys_[i].letter == letter && keys_[i].shifted == shifted) return i;
        return -1;
    }
    if (shifted) return -1;
    switch (key) {
        case Qt::Key_Left:
            return current_ > 0 ? current_ - 1 : -1;
        case Qt::Key_Right:
            return current_ + 1 < KeyCount() ? current_ + 1 : -1;
        case Qt::Key_Home:
            return 0;
        case Qt::Key_End:
            return KeyCount() - 1;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return current_;
        default:
            return -1;
    }
}

void KeyboardFocus::keyPressEvent(QKeyEvent* event) {
    const int target = Target(*event);
    if (target < 0) {
        QWidget::keyPressEvent(event);  // passed on to the window
        return;
    }
    event->accept();
    helpDue_ = false;
    Choose(target);
}

// A press on a key's picture makes that key current; the picture itself raises the event.
bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton || press->button() == Qt::RightButton) {
            for (const auto& [id, part] : parts_)
                if (part == watched) SetCurrent(KeyOfPart(id));
        }
    }
    return QWidget::eventFilter(watched, event);
}

QRect KeyboardFocus::FocusRect(int index) const {
    const QWidget* part = KeyWidget(index);
    if (!part) return {};
    return part->geometry().translated(-pos()).adjusted(FocusInset, FocusInset, -FocusInset,
                                                        -FocusInset);
}

// A dotted line over a white one: visible on white, blue and black keys alike.
void KeyboardFocus::paintEvent(QPaintEvent*) {
    if (!hasFocus()) return;
    const QRect rect = FocusRect(current_);
    if (rect.isEmpty()) return;
    QPainter painter(this);
    const QRect line = rect.adjusted(0, 0, -1, -1);  // drawRect draws one pixel wider
    painter.setPen(QPen(Qt::white, 0));
    painter.drawRect(line);
    painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
    painter.drawRect(line);
}

void KeyboardFocus::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    helpDue_ = true;
    update(FocusRect(current_));
    // Qt tells the focus on the keyboard itself after this handler; the key's comes after it,
    // so that the key is where assistive technology last saw the focus go.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus()) TellFocus();
    });
}

void KeyboardFocus::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update(FocusRect(current_));
}

}  // namespace melvora::qt
