#pragma once

#include <map>
#include <set>
#include <span>
#include <vector>

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include "ui/Toolkit.h"
#include "ui/qt/EventQueue.h"

namespace melvora::qt {

// The keys of a keyboard picture as one control for the keyboard focus. It lies over the key
// pictures, takes no mouse input and paints nothing but, while it has the focus, a thin
// rectangle on the current key. The current key is the one last chosen, by the keyboard here or
// by a press on one of its pictures; at first the leftmost.
class KeyboardFocus final : public QWidget {
public:
    KeyboardFocus(EventQueue& events, std::span<const PictureKey> keys,
                  std::span<const int> decorations, QWidget* window);

    // The toolkit made a control under `id`; if it belongs to the keyboard it is marked for
    // assistive technology and, for a picture, followed and covered.
    void Adopt(int id, QWidget* control);

    int KeyCount() const { return static_cast<int>(keys_.size()); }
    // The picture control that stands for key `index`, or nullptr while it does not exist.
    QWidget* KeyWidget(int index) const;
    // The key whose picture control `part` is, or -1.
    int KeyIndexOf(const QWidget* part) const;
    int Current() const { return current_; }
    // Makes key `index` current and raises its ControlEvent, as a click on it does.
    void Choose(int index);
    // Makes key `index` current and gives the keyboard the focus, choosing nothing.
    void FocusKey(int index);
    // Whether the keyboard's help is due with its current key: from the focus coming in until
    // the first key stroke taken, so that it is heard on entering, not on every key.
    bool HelpDue() const { return helpDue_ && hasFocus(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The key a key stroke chooses, or -1 for a stroke the keyboard does not take.
    int Target(const QKeyEvent& event) const;
    int KeyOfPart(int id) const;
    void SetCurrent(int index);
    QRect FocusRect(int index) const;
    void Cover();
    void TellFocus() const;

    EventQueue& events_;
    std::vector<PictureKey> keys_;
    std::set<int> decorations_;
    std::map<int, QPointer<QWidget>> parts_;  // picture controls by id
    struct Adopted {
        QPointer<QWidget> widget;
        QRect geometry;  // where it was when adopted
    };
    std::map<int, Adopted> adopted_;  // every control adopted, by id
    int current_ = 0;
    bool helpDue_ = false;
};

}  // namespace melvora::qt
