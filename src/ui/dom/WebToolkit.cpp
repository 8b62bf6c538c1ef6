/*
 * Holds each control twice: in wanted_, which the toolkit calls change, and in shown_, which
 * records what the page was last given. Deliver, DeliverKey and DrainPosted run the handler and
 * then Flush, which hands the ids in dirty_ to Show, moves the mark of the current key and ends
 * with TellChanges. That order matters, because TellChanges reads the boxes from shown_. Fonts,
 * pictures, timers and the key group bypass this and go to the page at once.
 */
#include "ui/dom/WebToolkit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/SpokenForm.h"
#include "ui/dom/Latin1.h"
#include "ui/dom/PageCalls.h"

namespace melvora::web {
namespace {

// Reads a little-endian 32-bit value; the caller makes sure that four bytes are there. The top
// byte is shifted as unsigned because a value of 128 or more would not fit a signed int. The bytes
// 2C 01 00 00 give 44 + 256 = 300.
int Int32At(std::span<const unsigned char> bytes, std::size_t at) {
    return static_cast<int>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                            static_cast<unsigned>(bytes[at + 3]) << 24);
}

// A Latin-1 text in the form a screen reader is to say it (UTF-8).
std::string Spoken(const std::string& latin1) {
    return Latin1ToUtf8(SpokenForm(latin1));
}

// The last item ends with a line feed too, so no items give "" while one empty item gives a single
// line feed.
std::string Joined(const std::vector<std::string>& items) {
    std::string lines;
    for (const std::string& item : items) lines += item + '\n';
    return lines;
}

}  // namespace

ToolkitStart WebToolkit::InitToolkit() {
    return {};
}

void WebToolkit::OpenMainWindow(int, int, int, int, int, const std::string& title, int) {
    mv_open(Latin1ToUtf8(title).c_str());
}

// An inch has 72 points: 12 points become 16 pixels, and 10 points round from 13.33 to 13.
FontHandle WebToolkit::LoadFontFace(int fontId, const std::string& face, int points) {
    // The page is laid out at 96 dots per inch, as the desktop.
    const int pixels = static_cast<int>(std::lround(points * 96.0 / 72.0));
    mv_font_face(fontId, Latin1ToUtf8(face).c_str(), pixels);
    return fontId;
}

PictureRef WebToolkit::MakePictureFromBmp(int pictureId, std::span<const unsigned char> bmp) {
    // The two headers of a BMP take 54 bytes, which covers the width at 18 and the height at 22.
    // Anything else gives 0, and nothing is stored or sent.
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M') return 0;
    // A negative height marks rows stored from the top down; the size is its magnitude.
    pictures_[pictureId] = {Int32At(bmp, 18), std::abs(Int32At(bmp, 22))};
    mv_picture(pictureId, bmp.data(), bmp.size());
    return pictureId;
}

PictureRef WebToolkit::PictureHandle(int pictureId) {
    return pictures_.count(pictureId) ? pictureId : 0;
}

WebToolkit::Control& WebToolkit::Make(int id, int kind, int x, int y, int w, int h) {
    // A control created again is a new one: its earlier font, colours and marks are gone.
    Control& control = wanted_[id] = Control{};
    control.kind = kind;
    control.x = x, control.y = y, control.w = w, control.h = h;
    // An id is queued once, however often the step changes the control.
    if (std::find(dirty_.begin(), dirty_.end(), id) == dirty_.end()) dirty_.push_back(id);
    return control;
}

// Finding a control also queues it for the next Flush, as the callers are about to change it;
// GetState, which only reads, searches wanted_ itself. An unknown id gives nullptr, and the
// setters then do nothing.
WebToolkit::Control* WebToolkit::Find(int id) {
    const auto it = wanted_.find(id);
    if (it == wanted_.end()) return nullptr;
    if (std::find(dirty_.begin(), dirty_.end(), id) == dirty_.end()) dirty_.push_back(id);
    return &it->second;
}

void WebToolkit::CreateCheckBox(int id, int x, int y, int w, int h, const std::string& text) {
    Control& control = Make(id, CheckBox, x, y, w, h);
    control.text = Latin1ToUtf8(text);
    control.latin1 = text;
}

void WebToolkit::CreateButton(int id, int x, int y, int w, int h, const std::u8string& text) {
    Make(id, Button, x, y, w, h).text.assign(text.begin(), text.end());
}

void WebToolkit::CreateFrame(int id, int x, int y, int w, int h, const std::string& text,
                             int flags) {
    Make(id, flags == FrameSunken ? SunkenFrame : GroupBox, x, y, w, h).text = Latin1ToUtf8(text);
}

void WebToolkit::CreateTextField(int id, int x, int y, int w, int h, const std::string& text,
                                 int flags) {
    Control& control = Make(id, TextField, x, y, w, h);
    control.text = Latin1ToUtf8(text);
    control.latin1 = text;
    control.flags = flags;
}

void WebToolkit::CreateDropDownList(int id, int x, int y, int w, int h) {
    Make(id, DropDownList, x, y, w, h);
}

// A known picture sets the control's size in place of w and h; an unknown one leaves them and is
// stored as 0.
void WebToolkit::CreatePictureControl(int id, int x, int y, int w, int h, PictureRef picture) {
    const auto size = pictures_.find(static_cast<int>(picture));
    if (size != pictures_.end()) w = size->second.width, h = size->second.height;
    Make(id, Picture, x, y, w, h).picture = size != pictures_.end() ? size->first : 0;
}

// The position is ignored: items stand in the order of the calls.
void WebToolkit::AppendItem(int id, int, const std::string& text) {
    if (Control* c = Find(id); c && c->kind == DropDownList) c->items.push_back(Latin1ToUtf8(text));
}

void WebToolkit::SetState(int id, int value) {
    if (Control* c = Find(id)) c->state = value;
}

// During a handler this already holds the user's choice, which Deliver stores first. An unknown id
// reads as 0.
int WebToolkit::GetState(int id) {
    const auto it = wanted_.find(id);
    return it == wanted_.end() ? 0 : it->second.state;
}

void WebToolkit::SetText(int id, const std::string& text) {
    if (Control* c = Find(id)) {
        c->text = Latin1ToUtf8(text);
        c->latin1 = text;
    }
}

void WebToolkit::SetFont(int id, FontHandle font) {
    if (Control* c = Find(id)) c->font = static_cast<int>(font);
}

void WebToolkit::SetHidden(int id, int hidden) {
    if (Control* c = Find(id)) c->hidden = hidden != 0;
}

void WebToolkit::SetEnabled(int id, bool enabled) {
    if (Control* c = Find(id)) c->enabled = enabled;
}

void WebToolkit::SetColor(int id, int which, int color) {
    Control* c = Find(id);
    if (!c) return;
    if (which == ColorText) c->textColour = color;
    if (which == ColorBackground) c->background = color;
}

void WebToolkit::SetAccessibleName(int id, const std::string& name) {
    if (Control* c = Find(id)) c->accessibleName = name;
}

// A lit key says so in its name ("Taste e, drücken"), which the page shows; a state of its own
// would be said a second time after the key itself when it changes with the focus.
void WebToolkit::SetAccessibleChecked(int, bool) {}

void WebToolkit::Announce(const std::string& text) {
    if (!text.empty()) announcements_.push_back(text);
}

void WebToolkit::GroupKeys(const std::string& name, const std::string& description,
                           std::span<const PictureKey> keys, std::span<const int> decorations) {
    // The keyboard takes the focus after the controls made so far: they reach the page first.
    Flush();
    keys_.SetKeys(keys);
    keys_.SetDecorations(decorations);
    // Parallel arrays: entry i of each belongs to key i.
    std::vector<int> parts, others;
    for (const PictureKey& key : keys) {
        parts.push_back(key.part);
        others.push_back(key.otherPart);
    }
    mv_group(Latin1ToUtf8(SpokenForm(name)).c_str(), Latin1ToUtf8(SpokenForm(description)).c_str(),
             parts.data(), others.data(), static_cast<int>(parts.size()), decorations.data(),
             static_cast<int>(decorations.size()));
    // The page starts with the first key marked. SetKeys leaves the current index alone, so if
    // that is 4, the next Flush finds it different from 0 and moves the mark.
    if (!keys_.Empty()) mv_current_key(keys_.Key(0).part, keys_.Key(0).otherPart);
    shownKey_ = 0;
}

// Only the event that finds the queue empty asks the page for a drain; those posted while it waits
// are run by the same DrainPosted.
void WebToolkit::PostEvent(int kind, int control, std::span<const unsigned char> payload) {
    posted_.push_back({kind, control, {payload.begin(), payload.end()}});
    if (posted_.size() == 1) mv_post();
}

void WebToolkit::StartTimer(int timerId, int milliseconds) {
    mv_timer(timerId, std::max(milliseconds, 0));
}

// StartTimer raises negative times to 0, so -1 reaches the page only from here.
void WebToolkit::StopTimer(int timerId) {
    mv_timer(timerId, -1);
}

// Also forgets what was heard of the boxes, so that new boxes under old ids are not told as
// changes. Pictures, the key group and posted events stay.
void WebToolkit::ReleaseAll() {
    for (int id : order_) mv_remove(id);
    order_.clear();
    wanted_.clear();
    shown_.clear();
    // An id left here would make Flush insert an empty control through wanted_[id].
    dirty_.clear();
    heardBoxes_.clear();
    heardChecked_.clear();
}

// The payload lasts only as long as the handler runs, so a span from EventPayload must not be
// kept; the control id stays until the next event.
void WebToolkit::Run(int kind, int control, std::vector<unsigned char> payload) {
    control_ = control;
    payload_ = std::move(payload);
    running_ = true;
    if (handler_) handler_(kind);
    running_ = false;
    payload_.clear();
}

// A new tick or choice goes into both copies, so Show does not send it back. If the user ticks a
// box and the handler sets it to 0, shown has 1 and wanted 0, and the page is corrected. An event
// for an unknown control is dropped before the handler runs.
void WebToolkit::Deliver(int kind, int control, int value, std::vector<unsigned char> payload) {
    if (kind == ControlEvent) {
        const auto it = wanted_.find(control);
        if (it == wanted_.end()) return;
        userInput_ = true;
        worked_ = control;
        Control& c = it->second;
        // The page has already ticked the box or chosen the item.
        if (c.kind == CheckBox || c.kind == DropDownList) c.state = shown_[control].state = value;
        // A press on either picture of a key makes it current; Flush then moves the mark.
        if (c.kind == Picture)
            if (const int key = keys_.KeyOfPart(control); key >= 0) keys_.SetCurrent(key);
    }
    Run(kind, control, std::move(payload));
    Flush();
}

// A stroke runs as an event of the key's first picture, whichever key was current before.
bool WebToolkit::DeliverKey(int code, bool shifted) {
    const int target = keys_.Target(code, shifted);
    if (target < 0) return false;
    keys_.SetCurrent(target);
    userInput_ = true;
    worked_ = keys_.Key(target).part;
    Run(ControlEvent, keys_.Key(target).part, {});
    Flush();
    return true;
}

void WebToolkit::DrainPosted() {
    while (!posted_.empty()) {
        Posted next = std::move(posted_.front());
        // Removed before it runs, because the handler may post more; the loop runs those as well.
        posted_.pop_front();
        Run(next.kind, next.control, std::move(next.payload));
    }
    Flush();
}

void WebToolkit::Flush() {
    std::vector<int> ids;
    ids.swap(dirty_);
    // Ids come in the order they were first touched, which decides the order in which new elements
    // are created.
    for (int id : ids) Show(id, wanted_[id]);
    // The current key moves once it reads as lit: a screen reader says it whole, in one go;
    // then what the step changed is said.
    if (!keys_.Empty() && keys_.Current() != shownKey_) {
        shownKey_ = keys_.Current();
        mv_current_key(keys_.Key(shownKey_).part, keys_.Key(shownKey_).otherPart);
    }
    TellChanges();
}

// One sentence each; a text that ends in a full stop of its own ("Sept.") takes no other.
void WebToolkit::TellChanges() {
    std::vector<std::string> said = std::move(announcements_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    announcements_.clear();
    for (const auto& [id, box] : shown_) {
        if (box.kind != CheckBox) continue;
        const std::pair<std::string, bool> now{box.latin1, !box.hidden};
        const auto heard = heardBoxes_.find(id);
        // A box met for the first time is only recorded. A visible box renamed from "7" to "9"
        // gives "7 wird 9"; one that was hidden and now shows as "9" gives "9 eingeblendet".
        if (heard != heardBoxes_.end() && heard->second != now && userInput_) {
            const auto& [before, shownBefore] = heard->second;
            if (now.second && shownBefore)
                said.push_back(before + " wird " + now.first);
            else
                said.push_back(now.first + (now.second ? " eingeblendet" : " ausgeblendet"));
        }
        // Stored only now, since `before` and `shownBefore` refer into this entry, and stored even
        // when nothing is said, so that a silent change is not told at a later input.
        heardBoxes_[id] = now;
        // A box the input ticked or unticked beside the control worked ("maj7" unticking
        // "Moll" and "7th.").
        const bool checked = box.state == 1;
        const auto was = heardChecked_.find(id);
        if (was != heardChecked_.end() && was->second != checked && userInput_ && id != worked_ &&
            now.second)
            said.push_back(now.first + (checked ? " gew\xE4hlt" : " abgew\xE4hlt"));
        heardChecked_[id] = checked;
    }
    // Cleared before the early return, so that a later Flush without user input says nothing of
    // the boxes.
    userInput_ = false;
    if (said.empty()) return;
    // Each part in its spoken form, as the desktop says it.
    std::string text;
    for (const std::string& part : said) {
        if (!text.empty()) text += text.back() == '.' ? " " : ". ";
        text += SpokenForm(part);
    }
    // The parts are Latin-1 up to here, which is why the umlaut above is written as \xE4.
    mv_announce(Latin1ToUtf8(text).c_str());
}

void WebToolkit::Show(int id, const Control& wanted) {
    auto it = shown_.find(id);
    // Kind and flags reach the page only through mv_create, so a change in either needs a new
    // element.
    if (it == shown_.end() || it->second.kind != wanted.kind || it->second.flags != wanted.flags) {
        // An id made anew keeps its one entry, so ReleaseAll removes it once.
        if (it == shown_.end()) order_.push_back(id);
        mv_create(id, wanted.kind, wanted.flags);
        // What a new element shows; it is placed below in any case.
        Control fresh;
        fresh.kind = wanted.kind, fresh.flags = wanted.flags, fresh.x = -1;
        // The record starts again from the defaults, so the comparisons below send the new element
        // every setting that departs from them.
        it = shown_.insert_or_assign(id, fresh).first;
    }
    Control& shown = it->second;
    if (shown.x != wanted.x || shown.y != wanted.y || shown.w != wanted.w || shown.h != wanted.h)
        mv_place(id, wanted.x, wanted.y, wanted.w, wanted.h);
    // Items go before the state, which for a list is an index into them.
    if (shown.items != wanted.items) mv_items(id, Joined(wanted.items).c_str());
    if (shown.text != wanted.text) mv_text(id, wanted.text.c_str());
    if (shown.font != wanted.font) mv_font(id, wanted.font);
    if (shown.textColour != wanted.textColour) mv_colour(id, ColorText, wanted.textColour);
    if (shown.background != wanted.background) mv_colour(id, ColorBackground, wanted.background);
    if (shown.hidden != wanted.hidden) mv_hidden(id, wanted.hidden);
    if (shown.enabled != wanted.enabled) mv_enabled(id, wanted.enabled);
    if (shown.state != wanted.state) mv_state(id, wanted.state);
    if (shown.picture != wanted.picture) mv_show_picture(id, wanted.picture);
    // What a screen reader says is the spoken form: of a box's own name or else its text, of a
    // field's text.
    const bool box = wanted.kind == CheckBox;
    const std::string name =
        Spoken(box && wanted.accessibleName.empty() ? wanted.latin1 : wanted.accessibleName);
    if (shown.spokenName != name) mv_accessible_name(id, name.c_str());
    // A changed text counts even if the spoken form stays the same: when "a", spoken as "b",
    // becomes "b", the page must now get "" in place of "b".
    const std::string said = wanted.kind == TextField ? Spoken(wanted.latin1) : std::string();
    if (shown.text != wanted.text || shown.spokenText != said)
        if (wanted.kind == TextField) mv_spoken_text(id, said == wanted.text ? "" : said.c_str());
    // The program's copy never fills the two spoken fields, so they are set after the assignment;
    // left empty, they would make the next Show send a name again that had not changed.
    shown = wanted;
    shown.spokenName = name;
    shown.spokenText = said;
}

}  // namespace melvora::web
