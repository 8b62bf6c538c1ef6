#include "ui/qt/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QVariant>
#include <QWindow>

#include <vector>

#include "ui/SpokenForm.h"
#include "ui/qt/ControlWidgets.h"
#include "ui/qt/KeyboardFocus.h"

namespace melvora::qt {
namespace {

constexpr const char* KeyboardProperty = "melvoraKeyboard";
constexpr const char* DecorationProperty = "melvoraDecoration";
constexpr const char* CheckedProperty = "melvoraChecked";
constexpr const char* ToldCheckedProperty = "melvoraToldChecked";

// A weak pointer: a key part outlives the keyboard it was marked for when the keys are grouped
// anew, and its mark then reads as no keyboard.
using KeyboardMark = QPointer<KeyboardFocus>;

KeyboardFocus* KeyboardOf(const QWidget* part) {
    return part->property(KeyboardProperty).value<KeyboardMark>().data();
}

bool IsDecoration(const QWidget* widget) {
    return widget->property(DecorationProperty).toBool();
}

// The window's children as assistive technology sees them: the keys belong to the keyboard
// control, and what only repeats a key is left out.
QList<QWidget*> SeparateChildren(const QWidget* window) {
    QList<QWidget*> children;
    for (QObject* object : window->children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || widget->isWindow() || IsDecoration(widget) || KeyboardOf(widget)) continue;
        children.append(widget);
    }
    return children;
}

class WindowAccessible final : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return static_cast<int>(SeparateChildren(widget()).size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = SeparateChildren(widget());
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        return static_cast<int>(SeparateChildren(widget()).indexOf(child->object()));
    }
};

// One key of the keyboard picture. A picture control that stands for no key stays a plain
// picture to assistive technology.
class KeyAccessible final : public QAccessibleWidget {
public:
    explicit KeyAccessible(QWidget* part) : QAccessibleWidget(part, QAccessible::Button) {}

    QAccessible::Role role() const override {
        return KeyboardOf(widget()) ? QAccessible::Button : QAccessible::Graphic;
    }
    QAccessibleInterface* parent() const override {
        if (KeyboardFocus* keyboard = KeyboardOf(widget()))
            return QAccessible::queryAccessibleInterface(keyboard);
        return QAccessibleWidget::parent();
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (KeyboardFocus* keyboard = KeyboardOf(widget())) {
            state.focusable = true;
            state.focused =
                keyboard->hasFocus() && keyboard->KeyWidget(keyboard->Current()) == widget();
            state.checkable = true;
            state.checked = widget()->property(CheckedProperty).toBool();
        }
        return state;
    }
    QStringList actionNames() const override {
        if (!KeyboardOf(widget())) return {};
        return {pressAction(), setFocusAction()};
    }
    void doAction(const QString& action) override {
        KeyboardFocus* keyboard = KeyboardOf(widget());
        if (!keyboard) return;
        const int index = keyboard->KeyIndexOf(widget());
        if (action == pressAction())
            keyboard->Choose(index);
        else if (action == setFocusAction())
            keyboard->FocusKey(index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// The keys of the keyboard picture, the one control among them that takes the focus.
class KeyboardAccessible final : public QAccessibleWidget {
public:
    explicit KeyboardAccessible(KeyboardFocus* keyboard)
        : QAccessibleWidget(keyboard, QAccessible::Grouping) {}

    int childCount() const override { return static_cast<int>(Keys().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> keys = Keys();
        if (index < 0 || index >= keys.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(keys.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        return static_cast<int>(Keys().indexOf(child->object()));
    }
    QAccessibleInterface* focusChild() const override {
        if (!Keyboard()->hasFocus()) return nullptr;
        QWidget* current = Keyboard()->KeyWidget(Keyboard()->Current());
        return current ? QAccessible::queryAccessibleInterface(current) : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (QWidget* key : Keys()) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(key);
            if (face && face->rect().contains(x, y)) return face;
        }
        return nullptr;
    }

private:
    KeyboardFocus* Keyboard() const { return static_cast<KeyboardFocus*>(widget()); }
    QList<QWidget*> Keys() const {
        QList<QWidget*> keys;
        for (int i = 0; i < Keyboard()->KeyCount(); ++i)
            if (QWidget* key = Keyboard()->KeyWidget(i)) keys.append(key);
        return keys;
    }
};

// Read-only text: what the interface reads is whole, with no selection and no caret.
class ReadOnlyText : public QAccessibleTextInterface {
public:
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString all = Text();
        if (start < 0 || end > all.size() || start > end) return {};
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

protected:
    virtual QString Text() const = 0;
};

// A text field of the window: its text is its name and its text.
class FieldAccessible final : public QAccessibleWidget, public ReadOnlyText {
public:
    explicit FieldAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Name) return Text();
        return QAccessibleWidget::text(which);
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    using ReadOnlyText::text;

protected:
    QString Text() const override {
        const QString name = widget()->accessibleName();
        return name.isEmpty() ? SpokenForm(static_cast<QLabel*>(widget())->text()) : name;
    }
};

// A choice made on the closed list (Up, Down, the wheel) as a screen reader hears it: Qt tells
// it in no way Orca speaks (a value or name change of the list, a selection change), but Orca
// speaks the focus moving to the chosen item of the open list, and the list keeps its focus.
void TellChoice(QComboBox* list, int index) {
    if (index < 0 || !list->hasFocus() || list->view()->isVisible()) return;
    QAccessibleEvent event(list->view(), QAccessible::Focus);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

// A drop-down list (not editable): named as the program names it, its chosen item as its value
// and text, its open list as its child; a choice on the closed list is told as above.
class ListAccessible final : public QAccessibleWidget, public ReadOnlyText {
public:
    explicit ListAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {
        // Made once assistive technology first asks for the list, which it does on its focus.
        QObject::connect(list, &QComboBox::currentIndexChanged, list,
                         [list](int index) { TellChoice(list, index); });
    }

    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Value) return Text();
        if (which == QAccessible::Name && widget()->accessibleName().isEmpty()) return Text();
        return QAccessibleWidget::text(which);
    }
    using ReadOnlyText::text;
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(List()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == List()->view() ? 0 : -1;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = List()->view()->isVisible();
        state.collapsed = !state.expanded;
        return state;
    }
    QStringList actionNames() const override {
        return {showMenuAction(), pressAction(), setFocusAction()};
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (List()->view()->isVisible())
                List()->hidePopup();
            else
                List()->showPopup();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

protected:
    QString Text() const override { return List()->currentText(); }

private:
    QComboBox* List() const { return static_cast<QComboBox*>(widget()); }
};

// An option box. Its Toggle acts as a click, as the space bar does, so that the program hears of
// it; Qt's own flips the tick without a word to the program.
class BoxAccessible final : public QAccessibleWidget {
public:
    explicit BoxAccessible(QCheckBox* box) : QAccessibleWidget(box, QAccessible::CheckBox) {}

    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Name && widget()->accessibleName().isEmpty())
            return SpokenForm(Box()->text());
        return QAccessibleWidget::text(which);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Box()->isChecked();
        return state;
    }
    QStringList actionNames() const override { return {toggleAction(), setFocusAction()}; }
    void doAction(const QString& action) override {
        if (action == toggleAction() || action == pressAction()) {
            if (Box()->isVisible() && Box()->isEnabled()) Box()->click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

private:
    QCheckBox* Box() const { return static_cast<QCheckBox*>(widget()); }
};

// One item of the drop-down list's open list. Its Press chooses it as a click on it does.
class ItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ItemAccessible(QComboBox* list, int row) : list_(list), row_(row) {}

    bool isValid() const override { return list_ && row_ < list_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return list_ ? list_->view()->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return list_ ? QAccessible::queryAccessibleInterface(list_->view()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text which) const override {
        if (!isValid() || which != QAccessible::Name) return {};
        return list_->itemText(row_);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid() || !list_->view()->isVisible()) return {};
        QAbstractItemView* view = list_->view();
        const QRect local = view->visualRect(view->model()->index(row_, 0));
        return QRect(view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) return state;
        QAbstractItemView* view = list_->view();
        state.invisible = !view->isVisible();
        state.selectable = true;
        state.selected = list_->currentIndex() == row_;
        state.focusable = true;
        state.focused = view->hasFocus() && view->currentIndex().row() == row_;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (!isValid() || action != pressAction()) return;
        list_->setCurrentIndex(row_);  // raises the list's event as a user choice does
        if (list_->view()->isVisible()) list_->hidePopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QComboBox> list_;
    int row_;
};

// The open list of the drop-down list, its items as children.
class OpenListAccessible final : public QAccessibleWidget {
public:
    OpenListAccessible(QAbstractItemView* view, QComboBox* list)
        : QAccessibleWidget(view, QAccessible::List), list_(list) {}
    ~OpenListAccessible() override {
        for (const QAccessible::Id id : items_) QAccessible::deleteAccessibleInterface(id);
    }

    QAccessibleInterface* parent() const override {
        return list_ ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
    }
    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Name && list_ && widget()->accessibleName().isEmpty())
            return list_->accessibleName();
        return QAccessibleWidget::text(which);
    }
    int childCount() const override { return list_ ? list_->count() : 0; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        while (static_cast<int>(items_.size()) <= index) {
            auto* item = new ItemAccessible(list_, static_cast<int>(items_.size()));
            items_.push_back(QAccessible::registerAccessibleInterface(item));
        }
        return QAccessible::accessibleInterface(items_[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (QAccessible::accessibleInterface(items_[i]) == child) return static_cast<int>(i);
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        if (!widget()->hasFocus()) return nullptr;
        return child(static_cast<QAbstractItemView*>(widget())->currentIndex().row());
    }

private:
    QPointer<QComboBox> list_;
    mutable std::vector<QAccessible::Id> items_;
};

QComboBox* PlainList(QWidget* widget) {
    auto* list = qobject_cast<QComboBox*>(widget);
    return list && !list->isEditable() ? list : nullptr;
}

// The drop-down list whose open list `view` is, or nullptr.
QComboBox* ListOfView(QWidget* view) {
    for (QWidget* up = view->parentWidget(); up; up = up->parentWidget())
        if (QComboBox* list = PlainList(up)) return list->view() == view ? list : nullptr;
    return nullptr;
}

// Says what it is given beside the focus, as a notification.
class AnnouncerAccessible final : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(Announcer* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification) {}
};

// A control of the main window: its child, or on the canvas it scrolls on a small screen.
bool OnMainWindow(const QWidget* control) {
    const QWidget* up = control->parentWidget();
    if (dynamic_cast<const MainWindowWidget*>(up)) return true;
    return up && up->metaObject() == &QWidget::staticMetaObject &&
           dynamic_cast<const MainWindowWidget*>(up->parentWidget());
}

QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (auto* window = dynamic_cast<MainWindowWidget*>(widget)) return new WindowAccessible(window);
    if (auto* keyboard = dynamic_cast<KeyboardFocus*>(widget))
        return new KeyboardAccessible(keyboard);
    if (auto* part = dynamic_cast<PictureControl*>(widget)) return new KeyAccessible(part);
    if (QComboBox* list = PlainList(widget)) return new ListAccessible(list);
    if (auto* announcer = dynamic_cast<Announcer*>(widget))
        return new AnnouncerAccessible(announcer);
    if (auto* box = dynamic_cast<CheckBoxControl*>(widget)) return new BoxAccessible(box);
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        if (QComboBox* list = ListOfView(view)) return new OpenListAccessible(view, list);
    }
    if (auto* label = qobject_cast<QLabel*>(widget); label && OnMainWindow(label))
        return new FieldAccessible(label);
    return nullptr;
}

}  // namespace

QString SpokenForm(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 0xFF) return text;
    const QByteArray latin1 = text.toLatin1();
    return QString::fromLatin1(
        melvora::SpokenForm({latin1.constData(), std::size_t(latin1.size())}));
}

void InstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

// Marks are set again at every refresh; an unchanged one is left alone (setting a property
// sends an event to the widget each time).
void MarkKeyPart(QWidget* part, KeyboardFocus* keyboard) {
    if (KeyboardOf(part) == keyboard) return;
    part->setProperty(KeyboardProperty, QVariant::fromValue(KeyboardMark(keyboard)));
}

void MarkDecoration(QWidget* widget) {
    if (!IsDecoration(widget)) widget->setProperty(DecorationProperty, true);
}

bool OutsideAccessibleTree(const QWidget* widget) {
    return IsDecoration(widget);
}

void SetAccessibleChecked(QWidget* widget, bool checked) {
    if (widget->property(CheckedProperty).toBool() != checked)
        widget->setProperty(CheckedProperty, checked);
    if (IsDecoration(widget) || widget->property(ToldCheckedProperty).toBool() == checked) return;
    widget->setProperty(ToldCheckedProperty, checked);
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

void ResetAccessibleChecked(QWidget* widget) {
    if (widget->property(CheckedProperty).toBool()) widget->setProperty(CheckedProperty, false);
}

void TellTextChange(QWidget* field, const QString& before, const QString& now) {
    QAccessibleTextUpdateEvent event(field, 0, before, now);
    QAccessible::updateAccessibility(&event);
}

Announcer::Announcer(QWidget* window) : QWidget(window) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // One pixel of the panel that it never paints; hidden until it first says something.
    setGeometry(695, 494, 1, 1);
    hide();
}

void Announcer::Say(const QString& text) {
    // Orca speaks a notification when it shows; the new name reaches it before, so that it
    // reads no name it kept from the last time.
    hide();
    if (accessibleName() != text) setAccessibleName(text);  // Qt tells every setting
    show();
}

void TellKeyFocus(QWidget* part) {
    QAccessibleEvent event(part, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

}  // namespace melvora::qt
