/*
 * Keeps controls, pictures and timers as plain data, so UI code can be driven and checked without
 * a screen. The create methods go through Make, which puts a fresh Control under its id; the
 * setters change that entry, so creation has to come first. Input is queued by Script, and
 * WaitForEvent takes one entry, applies its effect and returns the event kind, leaving id and
 * payload for EventControl and EventPayload. Only the queue is under a mutex.
 */
#include "FakeToolkit.h"

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace melvora::testing {
namespace {

// Reads four bytes, lowest first: 3C 00 00 00 gives 60. The caller must make sure that at + 3 lies
// inside b.
std::int32_t Le32(std::span<const unsigned char> b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                     static_cast<std::uint32_t>(b[at + 3]) << 24);
}

}  // namespace

const FakeToolkit::Control* FakeToolkit::Find(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
}

const FakeToolkit::Control& FakeToolkit::At(int id) const {
    return controls_.at(id);
}

const std::vector<std::string>& FakeToolkit::Log() const {
    // log_ already holds the texts of the first log_.size() calls, so only newer ones are added:
    // with 5 calls and 3 texts, i takes 3 and 4. This needs both vectors cleared together, as
    // ClearLog does.
    for (std::size_t i = log_.size(); i < calls_.size(); ++i)
        log_.push_back(std::string(calls_[i].first) + " " + std::to_string(calls_[i].second));
    return log_;
}

int FakeToolkit::Calls(std::string_view name, int id) const {
    int count = 0;
    for (const auto& [called, calledId] : calls_) count += called == name && calledId == id;
    return count;
}

ToolkitStart FakeToolkit::InitToolkit() {
    Record("InitToolkit", 0);
    return initResult;
}

void FakeToolkit::Script(Input input) {
    const std::lock_guard lock(*inputsMutex_);
    inputs_.push_back(std::move(input));
}

bool FakeToolkit::InputsLeft() const {
    const std::lock_guard lock(*inputsMutex_);
    return !inputs_.empty();
}

void FakeToolkit::OpenMainWindow(int id, int x, int y, int w, int h, const std::string& title,
                                 int) {
    Record("OpenMainWindow", id);
    windowOpen = true;
    windowTitle = title;
    windowX = x, windowY = y, windowW = w, windowH = h;
}

FontHandle FakeToolkit::LoadFontFace(int fontId, const std::string& face, int points) {
    Record("LoadFontFace", fontId);
    fontFaces[fontId] = face + " " + std::to_string(points);
    return fontId;
}

PictureRef FakeToolkit::MakePictureFromBmp(int pictureId, std::span<const unsigned char> bmp) {
    Record("MakePictureFromBmp", pictureId);
    // A BMP starts with a 14-byte file header and a 40-byte info header, with the width at 18 and
    // the height at 22. The size is tested first to keep the reads in range; a refused file leaves
    // a picture already under this id as it was.
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M') return 0;
    pictures_[pictureId] = {Le32(bmp, 18), Le32(bmp, 22)};
    return pictureId;
}

PictureRef FakeToolkit::PictureHandle(int pictureId) {
    return pictures_.count(pictureId) ? pictureId : 0;
}

FakeToolkit::Control& FakeToolkit::Make(int id, Kind kind, int x, int y, int w, int h,
                                        const std::string& text) {
    // Read before the entry is overwritten below: a first creation gives 1, the next under the
    // same id 2. Colours, items and the hidden mark do not outlive a re-creation.
    int generation = controls_.count(id) ? controls_[id].generation + 1 : 1;
    Control& c = controls_[id] = Control{};
    c.kind = kind;
    c.x = x, c.y = y, c.w = w, c.h = h;
    c.text = text;
    c.generation = generation;
    return c;
}

void FakeToolkit::CreateCheckBox(int id, int x, int y, int w, int h, const std::string& text) {
    Record("CreateCheckBox", id);
    Make(id, Kind::CheckBox, x, y, w, h, text);
}

void FakeToolkit::CreateButton(int id, int x, int y, int w, int h, const std::u8string& text) {
    Record("CreateButton", id);
    Make(id, Kind::Button, x, y, w, h, std::string(text.begin(), text.end()));
}

void FakeToolkit::CreateFrame(int id, int x, int y, int w, int h, const std::string& text,
                              int flags) {
    Record("CreateFrame", id);
    Make(id, Kind::Frame, x, y, w, h, text).flags = flags;
}

void FakeToolkit::CreateTextField(int id, int x, int y, int w, int h, const std::string& text,
                                  int flags) {
    Record("CreateTextField", id);
    Make(id, Kind::TextField, x, y, w, h, text).flags = flags;
}

void FakeToolkit::CreateDropDownList(int id, int x, int y, int w, int h) {
    Record("CreateDropDownList", id);
    // No item has index -1, so GetState tells an untouched list from one whose first item, 0, was
    // chosen.
    Make(id, Kind::DropDownList, x, y, w, h, "").state = -1;
}

void FakeToolkit::CreatePictureControl(int id, int x, int y, int w, int h, PictureRef picture) {
    Record("CreatePictureControl", id);
    Control& c = Make(id, Kind::Picture, x, y, w, h, "");
    c.picture = picture;
    // A known picture overrides the size passed in: 10 by 10 with a 60 by 40 picture becomes 60 by
    // 40. With 0 or an unknown picture the passed size stays.
    if (auto it = pictures_.find(static_cast<int>(picture)); picture && it != pictures_.end()) {
        c.w = it->second.width;
        c.h = it->second.height;
    }
}

void FakeToolkit::AppendItem(int id, int, const std::string& text) {
    Record("AppendItem", id);
    // The position is ignored and the item goes last. An id never created throws, with the call
    // already logged.
    controls_.at(id).items.push_back(text);
}

void FakeToolkit::SetState(int id, int value) {
    Record("SetState", id);
    controls_.at(id).state = value;
}

int FakeToolkit::GetState(int id) {
    Record("GetState", id);
    auto it = controls_.find(id);
    // Unlike the setters, this does not throw for an id never created.
    return it == controls_.end() ? 0 : it->second.state;
}

void FakeToolkit::SetText(int id, const std::string& text) {
    Record("SetText", id);
    controls_.at(id).text = text;
}

void FakeToolkit::SetFont(int id, FontHandle font) {
    Record("SetFont", id);
    controls_.at(id).font = font;
}

void FakeToolkit::SetHidden(int id, int hidden) {
    Record("SetHidden", id);
    controls_.at(id).hidden = hidden != 0;
}

void FakeToolkit::SetEnabled(int id, bool enabled) {
    Record("SetEnabled", id);
    controls_.at(id).enabled = enabled;
}

void FakeToolkit::SetColor(int id, int which, int color) {
    Record("SetColor", id);
    Control& c = controls_.at(id);
    (which == ColorText ? c.textColor : c.backgroundColor) = color;
}

void FakeToolkit::SetAccessibleName(int id, const std::string& name) {
    Record("SetAccessibleName", id);
    controls_.at(id).accessibleName = name;
}

void FakeToolkit::PostEvent(int kind, int control, std::span<const unsigned char> payload) {
    // Not recorded, as this may run on any thread and calls_ has no lock.
    Script({Input::Type::Posted, control, kind, {payload.begin(), payload.end()}});
}

void FakeToolkit::StartTimer(int timerId, int milliseconds) {
    Record("StartTimer", timerId);
    runningTimers[timerId] = milliseconds;
}

void FakeToolkit::StopTimer(int timerId) {
    Record("StopTimer", timerId);
    runningTimers.erase(timerId);
}

bool FakeToolkit::RunOutTimer(int timerId) {
    if (runningTimers.erase(timerId) == 0) return false;
    Script({Input::Type::Posted, timerId, TimerEvent, {}});
    return true;
}

void FakeToolkit::SetAccessibleChecked(int id, bool checked) {
    Record("SetAccessibleChecked", id);
    controls_.at(id).accessibleChecked = checked;
}

void FakeToolkit::Announce(const std::string& text) {
    Record("Announce", 0);
    announcements.push_back(text);
}

void FakeToolkit::GroupKeys(const std::string& name, const std::string& description,
                            std::span<const PictureKey> keys, std::span<const int> decorations) {
    Record("GroupKeys", 0);
    // Copies both spans, so the group can be read after the caller's arrays are gone.
    keyGroup = KeyGroup{
        name, description, {keys.begin(), keys.end()}, {decorations.begin(), decorations.end()}};
}

int FakeToolkit::WaitForEvent() {
    Input in;
    {
        const std::lock_guard lock(*inputsMutex_);
        // Throws instead of blocking, so a script that is too short fails the test rather than
        // hanging it.
        if (inputs_.empty()) throw std::logic_error("FakeToolkit: WaitForEvent with no input left");
        in = std::move(inputs_.front());
        inputs_.pop_front();
    }
    // A span from an earlier EventPayload must not be used past this point.
    lastPayload_.clear();
    switch (in.type) {
        case Input::Type::Posted:
            lastControl_ = in.id;
            lastPayload_ = std::move(in.payload);
            return in.value;
        case Input::Type::Close:
            // lastControl_ is left alone here and for Other, so EventControl still gives the id of
            // an earlier event.
            return CloseRequest;
        case Input::Type::Other:
            return in.value;
        case Input::Type::Click: {
            Control& c = controls_.at(in.id);
            if (c.kind == Kind::CheckBox) {
                if (c.hidden) throw std::logic_error("FakeToolkit: click on a hidden box");
                c.state = c.state ? 0 : 1;
            }
            break;
        }
        case Input::Type::Choose:
            controls_.at(in.id).state = in.value;
            break;
        case Input::Type::Raise:
            // The id is not looked up, so Raise also works where no control exists; Click and
            // Choose throw there.
            break;
    }
    lastControl_ = in.id;
    return ControlEvent;
}

void FakeToolkit::ReleaseAll() {
    Record("ReleaseAll", 0);
    // The log, announcements and queued inputs stay readable after the release. Generations go
    // with the controls, so an id created later starts at 1 again.
    pictures_.clear();
    controls_.clear();
    runningTimers.clear();
    windowOpen = false;
    released = true;
}

}  // namespace melvora::testing
