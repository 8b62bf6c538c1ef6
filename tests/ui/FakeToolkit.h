#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/Toolkit.h"

namespace melvora::testing {

// A recording, Qt-free stand-in for the toolkit: it keeps every control's properties, logs every
// call in order, and replays scripted user input from WaitForEvent.
class FakeToolkit : public Toolkit {
public:
    enum class Kind { CheckBox, Button, Frame, TextField, DropDownList, Picture };

    struct Control {
        Kind kind{};
        int x = 0, y = 0, w = 0, h = 0;
        std::string text;  // Latin-1; a button's UTF-8 text as its bytes
        int flags = 0;
        int state = 0;
        bool hidden = false;
        bool enabled = true;
        FontHandle font = 0;  // 0: the default control font
        std::optional<int> textColor, backgroundColor;
        PictureRef picture = 0;
        std::vector<std::string> items;
        std::string accessibleName;
        bool accessibleChecked = false;
        int generation = 0;  // how many times this id was created
    };

    struct Picture {
        int width = 0, height = 0;
    };

    // One scripted input. Click flips a visible check box before its event, as a real one does;
    // Choose sets a list's index; Raise only raises a ControlEvent; Close and Other raise those
    // kinds; Posted is an event given to PostEvent or a timer run out, with its control id.
    struct Input {
        enum class Type { Click, Choose, Raise, Close, Other, Posted } type;
        int id = 0;
        int value = 0;
        std::vector<unsigned char> payload;
    };

    // Scripting.
    // Scripting and PostEvent may come from any thread.
    void Click(int id) { Script({Input::Type::Click, id, 0, {}}); }
    void Choose(int id, int index) { Script({Input::Type::Choose, id, index, {}}); }
    void Raise(int id) { Script({Input::Type::Raise, id, 0, {}}); }
    void Close() { Script({Input::Type::Close, 0, 0, {}}); }
    void Other(int kind = 0) { Script({Input::Type::Other, 0, kind, {}}); }
    // The running timer timerId runs out now: its TimerEvent is queued and the timer stops.
    // Returns false (and queues nothing) when that timer is not running.
    bool RunOutTimer(int timerId);
    bool InputsLeft() const;
    // The running timers, id -> milliseconds they were started with.
    std::map<int, int> runningTimers;

    // Inspection.
    const Control* Find(int id) const;
    const Control& At(int id) const;  // throws std::out_of_range for an unknown id
    const std::map<int, Control>& Controls() const { return controls_; }
    const std::map<int, Picture>& Pictures() const { return pictures_; }
    // Every call as "Name id" (e.g. "SetText 101"), in order; ClearLog empties it. The texts
    // are made when the log is read, as most tests never read it.
    const std::vector<std::string>& Log() const;
    void ClearLog() {
        calls_.clear();
        log_.clear();
    }
    // How many calls of `name` with `id` the log holds, without making its texts.
    int Calls(std::string_view name, int id) const;
    // What GroupKeys was told last.
    struct KeyGroup {
        std::string name, description;
        std::vector<PictureKey> keys;
        std::vector<int> decorations;
    };
    std::optional<KeyGroup> keyGroup;
    std::vector<std::string> announcements;  // every Announce text, in order
    bool windowOpen = false;
    bool released = false;
    ToolkitStart initResult;               // what InitToolkit reports
    std::map<int, std::string> fontFaces;  // font id -> "face points"

    // Toolkit.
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
    void Announce(const std::string& text) override;
    void GroupKeys(const std::string& name, const std::string& description,
                   std::span<const PictureKey> keys, std::span<const int> decorations) override;
    int WaitForEvent() override;
    int EventControl() override { return lastControl_; }
    std::span<const unsigned char> EventPayload() override { return lastPayload_; }
    void PostEvent(int kind, int control, std::span<const unsigned char> payload) override;
    void StartTimer(int timerId, int milliseconds) override;
    void StopTimer(int timerId) override;
    void ReleaseAll() override;

    std::string windowTitle;
    int windowX = 0, windowY = 0, windowW = 0, windowH = 0;

private:
    Control& Make(int id, Kind kind, int x, int y, int w, int h, const std::string& text);
    void Record(const char* name, int id) { calls_.emplace_back(name, id); }
    void Script(Input input);

    std::map<int, Control> controls_;
    std::map<int, Picture> pictures_;
    std::unique_ptr<std::mutex> inputsMutex_ = std::make_unique<std::mutex>();  // guards inputs_
    std::deque<Input> inputs_;
    std::vector<std::pair<const char*, int>> calls_;  // each call's name and id, in order
    mutable std::vector<std::string> log_;            // the texts of calls_ made so far
    int lastControl_ = 0;
    std::vector<unsigned char> lastPayload_;
};

}  // namespace melvora::testing
