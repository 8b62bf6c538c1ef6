#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QFont>
#include <QPalette>
#include <QPixmap>

#include "ui/Toolkit.h"
#include "ui/qt/EventQueue.h"

class QApplication;
class QStyle;
class QTimer;
class QWidget;

namespace melvora {

namespace qt {
class MainWindowWidget;
class PostedEventSink;
}  // namespace qt

// The toolkit on Qt 6 Widgets: one window with absolutely placed controls.
class QtToolkit final : public Toolkit {
public:
    QtToolkit();
    ~QtToolkit() override;
    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;

    // The window icon as PNG bytes; may be given before InitToolkit (the bytes are copied).
    void SetWindowIconPng(std::span<const unsigned char> png);

    // Test seams: events raised and not yet taken by WaitForEvent; the widget behind an id
    // (0 the window) with pending changes applied, or nullptr; and the pending visibility and
    // looks put on the widgets, as WaitForEvent does before Qt runs again.
    std::size_t PendingEventCount() const { return events_.Size(); }
    QWidget* WidgetOf(int id) const;
    void ApplyPendingChanges() const;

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
    void SetColor(int id, int which, int colour) override;
    void SetAccessibleName(int id, const std::string& name) override;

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
        Kind kind;
        QWidget* widget;  // owned by the window
    };

    // The live control under id if it is of this kind; any other control there is destroyed.
    QWidget* Reusable(int id, Kind kind);
    void Register(int id, Kind kind, QWidget* widget);
    const Control* Find(int id) const;
    // The widget behind an id (0 the window), or nullptr; changes nothing.
    QWidget* Lookup(int id) const;
    // Visibility changes take effect when the program next waits or a widget is looked at from
    // outside, so a control hidden and shown again within one handling is never hidden at all:
    // hiding a button while it is pressed would drop the press.
    void ApplyPendingVisibility() const;
    // A control created again under its id gets the look of a new control of its kind, then
    // what SetFont and SetColor give it. That look reaches the widget at the same moments as
    // pending visibility and only where it differs, so a refresh that creates a control again
    // with the look it had changes and repaints nothing.
    struct Look {
        std::optional<QFont> font;  // none: the inherited font
        QPalette palette;           // the roles SetColor set are resolved, the rest inherited
        bool fillsBackground = false;
    };
    void ResetLook(int id, bool fillsBackground);
    void ApplyPendingLooks() const;
    void ApplyWindowIcon();
    // The tick flip of a check box click that came while earlier events were waiting.
    void FlipTick(int id);
    void StackFramesAndPictures(QWidget* frame);

    std::unique_ptr<QApplication> application_;
    std::unique_ptr<QStyle> listStyle_;  // used by the drop-down lists of the window
    std::unique_ptr<qt::MainWindowWidget> window_;
    std::map<int, Control> controls_;
    mutable std::map<int, bool> pendingHidden_;  // id -> hidden
    mutable std::map<int, Look> pendingLooks_;
    std::map<FontHandle, QFont> fonts_;
    std::map<PictureRef, QPixmap> pictures_;
    std::map<int, PictureRef> pictureIds_;
    PictureRef lastPicture_ = 0;
    std::vector<unsigned char> iconPng_;
    qt::EventQueue events_;
    std::unique_ptr<qt::PostedEventSink> postedEvents_;  // made once; PostEvent's receiver
    std::map<int, std::unique_ptr<QTimer>> timers_;
    int eventControl_ = 0;
    std::vector<unsigned char> eventPayload_;
};

}  // namespace melvora
