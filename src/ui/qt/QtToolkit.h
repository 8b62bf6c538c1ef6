#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include "ui/Toolkit.h"
#include "ui/qt/EventQueue.h"
#include "ui/qt/FontDatabaseWarmUp.h"
#include "ui/qt/FontWarmUp.h"
#include "ui/qt/PendingChanges.h"
#include "ui/qt/SessionBusWarmUp.h"

class QApplication;
class QLabel;
class QStyle;
class QTimer;
class QWidget;

namespace melvora {

namespace qt {
class Announcer;
class KeyboardFocus;
class MainWindowWidget;
class PostedEventSink;
class QuitSignals;
}  // namespace qt

// The toolkit on Qt 6 Widgets: one window with absolutely placed controls.
//
// What it guarantees:
// - Ids: the window is 0; every control, picture, font and timer is found by the id the program
//   gave it. A call on an id with nothing behind it does nothing.
// - Replacement in place: creating a control under an id in use of the same kind reuses its
//   widget (same place in focus and stacking order, no flicker); the reused control takes the
//   look of a new one, and only what differs reaches the widget. Another kind under that id
//   replaces the widget.
// - Texts: Latin-1 bytes (a button's text is UTF-8, when created and when set); in a text
//   field a lone "\r" or "\r\n" starts a line, and a hyphen never breaks a line.
// - Assistive technology hears what changed and nothing else: a control created again keeps
//   its name unless the handling names it otherwise (unnamed, it is cleared when the program
//   waits), and what only repeats a key is never named. Once a handling is done, it hears in
//   one notification what the program announced and each check box renamed, shown or hidden
//   while it had the focus or by the input just handled.
// - Deferred visibility: SetHidden takes effect when the program next waits (or a test
//   flushes), so only the last visibility of a handling counts and a press is never dropped.
// - No lost click: each click of a check box flips its tick once and raises one ControlEvent,
//   also when clicks come faster than the program handles them (the flip then waits for its
//   own event).
// - Events of other threads arrive only through PostEvent, in order, via Qt's event queue.
// - A screen too small for the window gets it as large as its room, with the controls
//   scrolling inside (WindowScroller); on one that holds it, the window is as it always was.
// - Start-up never ends the process: InitToolkit says whether no display was named, the named
//   one could not be reached, or its colours are too few to draw on (fewer than 15 bits).
//
// Known limits:
// - One window. Frames lie below all controls and pictures below everything else; stacking
//   is not otherwise controlled.
// - Fonts are matched by fontconfig ("Arial" is Liberation Sans here); the look follows the
//   Fusion style.
// - SetState and GetState serve check boxes and drop-down lists only.
// - Clicks that never reach the program cannot count: a window manager that takes presses
//   inside windows for a binding of its own (openbox's default focus-and-raise) keeps some
//   clicks of a burst a few milliseconds apart from every window, a plain Qt one as well.
class QtToolkit final : public Toolkit {
public:
    QtToolkit();
    ~QtToolkit() override;
    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;

    // The window icon: `size` x `size` pixels of 4 bytes (red, green, blue, alpha, not
    // premultiplied), top row first; may be given before InitToolkit (the pixels are copied).
    // Anything but size * size * 4 bytes leaves the icon as it was.
    void SetWindowIcon(int size, std::span<const unsigned char> rgba);

    // Once the program is done: when a signal (SIGTERM, SIGINT, SIGHUP) asked it to close, ends
    // the process by that signal, as it would have ended without waiting to close in order.
    void EndBySignal() const;

    // Test seams: events raised and not yet taken by WaitForEvent; the widget behind an id
    // (0 the window), or nullptr, as it stands (staged changes are not on it until a flush);
    // and the flush itself, which puts the staged visibility and looks on the widgets as
    // WaitForEvent does before Qt runs again.
    std::size_t PendingEventCount() const { return events_.Size(); }
    // The text of the last notification made at a flush (said only while assistive technology
    // listens).
    const QString& LastNotification() const { return lastNotification_; }
    QWidget* WidgetOf(int id) const;
    void ApplyPendingChanges();

    ToolkitStart InitToolkit() override;
    void OpenMainWindow(int id, int x, int y, int w, int h, const std::string& title,
                        int style) override;
    FontHandle LoadFontFace(int fontId, const std::string& face, int points) override;
    PictureRef MakePictureFromBmp(int pictureId, std::span<const unsigned char> bmp) override;
    PictureRef PictureHandle(int pictureId) override;

    void CreateCheckBox(int id, int x, int y, int w, int h, const std::string& text) override;
    void CreateButton(int id, int x, int y, int w, int h, const std::u8string& text) override;
    void CreateFrame(int id, int x, int y, int w, int h, const std::string& text,
                     int flags) override;
    void CreateTextField(int id, int x, int y, int w, int h, const std::string& text,
                         int flags) override;
    void CreateDropDownList(int id, int x, int y, int w, int h) override;
    void CreatePictureControl(int id, int x, int y, int w, int h, PictureRef picture) override;
    void AppendItem(int id, int position, const std::string& text) override;

    void SetState(int id, int value) override;
    int GetState(int id) override;
    void SetText(int id, const std::string& text) override;
    void SetFont(int id, FontHandle font) override;
    void SetHidden(int id, int hidden) override;
    void SetEnabled(int id, bool enabled) override;
    void SetColor(int id, int which, int color) override;
    void SetAccessibleName(int id, const std::string& name) override;
    void SetAccessibleChecked(int id, bool checked) override;
    void GroupKeys(const std::string& name, const std::string& description,
                   std::span<const PictureKey> keys, std::span<const int> decorations) override;
    void Announce(const std::string& text) override;

    int WaitForEvent() override;
    int EventControl() override;
    std::span<const unsigned char> EventPayload() override;
    void PostEvent(int kind, int control, std::span<const unsigned char> payload) override;
    void StartTimer(int timerId, int milliseconds) override;
    void StopTimer(int timerId) override;
    void ReleaseAll() override;

private:
    enum class Kind { CheckBox, Button, GroupBox, SunkenFrame, TextField, DropDownList, Picture };
    struct Control {
        Control(Kind kind, QWidget* widget) : kind(kind), widget(widget) {}

        Kind kind;
        QWidget* widget;  // owned by the window
        // A text field's text as last given, once it and its spoken name were put on the
        // label; empty (with `shown` false) when not known to be on it.
        std::string text;
        bool shown = false;
        // Whether the handling gave a picture created again its name; cleared at the flush
        // when not.
        bool named = true;
        // A check box as assistive technology last heard of it: its text and whether shown.
        std::optional<std::pair<QString, bool>> heard;
    };

    // The one way a control comes to be: the control under id if it is of this kind (and true),
    // else a new one from make() (and false).
    template <class Widget, class Make>
    std::pair<Widget*, bool> ReuseOrCreate(int id, Kind kind, bool fillsBackground, Make make);
    const Control* Find(int id) const;
    void ApplyWindowIcon();
    // The tick flip of a check box click that came while earlier events were waiting.
    void FlipTick(int id);
    void StackFramesAndPictures(QWidget* frame);
    // Puts a text field's text and spoken name on its label, unless they are on it already.
    void ShowFieldText(int id, QLabel& label, const std::string& text);
    void ClearNamesNotGiven();
    // The check boxes renamed, shown or hidden since the last flush, as heard ("7th. wird
    // verm."), where the user is to hear of it.
    QStringList BoxChanges();
    // Says what the handling announced and BoxChanges as one notification.
    void TellChanges();

    qt::FontWarmUp fontWarmUp_;  // first: it starts as early as the toolkit is made
    std::unique_ptr<QApplication> application_;
    qt::SessionBusWarmUp busWarmUp_;  // after the application: it ends before the application
    qt::FontDatabaseWarmUp databaseWarmUp_;  // likewise
    std::unique_ptr<QStyle> listStyle_;      // used by the drop-down lists of the window
    std::unique_ptr<qt::MainWindowWidget> window_;
    QWidget* canvas_ = nullptr;  // the controls' parent: the window, or where it scrolls them
    std::map<int, Control> controls_;
    qt::PendingChanges pending_;
    std::map<FontHandle, QFont> fonts_;
    std::map<PictureRef, QPixmap> pictures_;
    std::map<int, PictureRef> pictureIds_;
    PictureRef picturesMade_ = 0;           // handles count up from 1; none is used twice
    QPointer<qt::KeyboardFocus> keyboard_;  // owned by the window
    QPointer<qt::Announcer> announcer_;     // owned by the window; made when first needed
    QStringList announcements_;             // given since the last flush
    bool userInput_ = false;                // the event taken last came from the user's input
    QString lastNotification_;
    QImage icon_;
    qt::EventQueue events_;
    std::unique_ptr<qt::PostedEventSink> postedEvents_;  // made once; PostEvent's receiver
    std::map<int, std::unique_ptr<QTimer>> timers_;
    std::unique_ptr<qt::QuitSignals> quitSignals_;  // only with an application of its own
    int eventControl_ = 0;
    std::vector<unsigned char> eventPayload_;
};

}  // namespace melvora
