#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/Toolkit.h"
#include "ui/dom/KeyGroup.h"

namespace melvora::web {

// The toolkit in a browser page: every control is a DOM element at its pixel place inside a
// 700 x 500 stage, made and changed by the small JavaScript library beside this file.
//
// The page delivers its events itself, so WaitForEvent is never used: each DOM event calls
// Deliver, which runs the handler given to SetHandler (the program's one event step) to the end.
// What the step asks of the controls is kept here and reaches the page only at its end, and only
// where it differs from what the page shows: a control created again unchanged costs no DOM work.
// Texts arrive as Latin-1 (buttons as UTF-8) and reach the page as UTF-8.
class WebToolkit final : public Toolkit {
public:
    using Handler = std::function<void(int kind)>;
    void SetHandler(Handler handler) { handler_ = std::move(handler); }

    // One event from the page: a check box's new tick or a list's chosen index in `value`
    // (ignored for other controls); runs the handler, then brings the page up to date.
    void Deliver(int kind, int control, int value, std::vector<unsigned char> payload = {});
    // A key stroke on the keyboard picture; returns whether the keyboard took it.
    bool DeliverKey(int code, bool shifted);
    // Runs the events queued by PostEvent.
    void DrainPosted();
    // Brings the page up to date with the controls as the program left them.
    void Flush();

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
    // Said by the page's one live region at the end of the step, after what the step did to
    // the boxes, as the desktop says it: in its spoken form.
    void Announce(const std::string& text) override;
    void GroupKeys(const std::string& name, const std::string& description,
                   std::span<const PictureKey> keys, std::span<const int> decorations) override;
    int WaitForEvent() override { return CloseRequest; }
    int EventControl() override { return control_; }
    std::span<const unsigned char> EventPayload() override { return payload_; }
    void PostEvent(int kind, int control, std::span<const unsigned char> payload) override;
    void StartTimer(int timerId, int milliseconds) override;
    void StopTimer(int timerId) override;
    void ReleaseAll() override;

    // Kinds of controls, as the page's library knows them.
    enum Kind : int {
        CheckBox = 1,
        Button = 2,
        GroupBox = 3,
        SunkenFrame = 4,
        TextField = 5,
        DropDownList = 6,
        Picture = 7,
    };

private:
    struct Control {
        int kind = 0;
        int x = 0, y = 0, w = 0, h = 0;
        int flags = 0;
        std::string text;  // UTF-8
        int font = 0;
        int textColour = -1, background = -1;  // -1: the page's default
        bool hidden = false, enabled = true;
        int state = 0;
        std::vector<std::string> items;  // UTF-8
        int picture = 0;
        // As the program gave them (Latin-1): a box's or field's text, the accessible name.
        std::string latin1, accessibleName;
        // What the page was given for a screen reader (UTF-8): the name, a field's text.
        std::string spokenName, spokenText;
    };
    struct PictureSize {
        int width = 0, height = 0;
    };
    struct Posted {
        int kind, control;
        std::vector<unsigned char> payload;
    };

    Control& Make(int id, int kind, int x, int y, int w, int h);
    Control* Find(int id);
    void Show(int id, const Control& wanted);
    void Run(int kind, int control, std::vector<unsigned char> payload);
    void TellChanges();

    Handler handler_;
    std::map<int, Control> wanted_, shown_;
    std::vector<int> order_;  // ids in order of first creation, the page's order
    std::vector<int> dirty_;
    std::map<int, PictureSize> pictures_;
    KeyGroup keys_;
    int shownKey_ = -1;  // the current key as the page marks it
    std::deque<Posted> posted_;
    int control_ = 0;
    std::vector<unsigned char> payload_;
    bool running_ = false;
    // What a screen reader is told at the end of the step: the announcements, then the boxes
    // renamed, shown, hidden, ticked or unticked by the user's own input (text and shown, as
    // last heard).
    std::vector<std::string> announcements_;                  // Latin-1
    std::map<int, std::pair<std::string, bool>> heardBoxes_;  // text in Latin-1
    std::map<int, bool> heardChecked_;                        // the boxes' ticks, as last heard
    bool userInput_ = false;
    int worked_ = 0;  // the control the user's input worked
};

}  // namespace melvora::web
