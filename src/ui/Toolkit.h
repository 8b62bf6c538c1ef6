#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ui/Colour.h"

namespace melvora {

// Event kinds that WaitForEvent yields; any other value is an event the callers pass over.
inline constexpr int ControlEvent = 13100;
inline constexpr int CloseRequest = 16;
// A timer started with StartTimer ran out; EventControl() is the timer's id.
inline constexpr int TimerEvent = 13200;
// Bytes from a MIDI input, posted with PostEvent; EventPayload() holds them.
inline constexpr int MidiInputEvent = 13300;

// What InitToolkit found. display names the display that could not be reached or served, or
// the toolkit's platform that could not be started; for a display whose colours the toolkit
// cannot draw, depth is its colour depth in bits and neededDepth the least the toolkit draws on.
struct ToolkitStart {
    enum class Outcome {
        Started,
        NoDisplayNamed,
        DisplayUnreachable,
        VisualNotServed,
        PlatformUnavailable
    };
    Outcome outcome = Outcome::Started;
    std::string display;
    int depth = 0;
    int neededDepth = 0;

    explicit operator bool() const { return outcome == Outcome::Started; }
};

// Handles are opaque to callers; 0 means "none" (a font or picture that could not be made).
using FontHandle = std::intptr_t;
using PictureRef = std::intptr_t;

// Flags of CreateTextField and CreateFrame.
inline constexpr int TextCentred = 1;
inline constexpr int TextSunkenBorder = 0x20000;
inline constexpr int FrameGroupBox = 0;
inline constexpr int FrameSunken = 1;

// SetColor targets.
inline constexpr int ColorText = 1;
inline constexpr int ColorBackground = 2;

// One key of a keyboard picture made of picture controls.
struct PictureKey {
    int part = 0;          // the picture control whose ControlEvent chooses the key
    int otherPart = 0;     // a further picture control showing more of the same key; 0 for none
    char letter = 0;       // the lower-case letter that chooses the key; 0 for none
    bool shifted = false;  // the letter is typed with Shift
};

// The window toolkit, addressed by integer ids: the window is 0, controls have their own ids,
// pictures and fonts theirs. Texts are 8-bit Latin-1; a lone '\r' in a text field starts a line.
// The one exception is the push button, whose texts (CreateButton, SetText on a button) are
// UTF-8, as the panel's buttons need letters Latin-1 lacks ("…"). Every other call that takes a
// text (the window's title, font faces, boxes, frames, fields, list items, accessible names,
// the key group and Announce) takes Latin-1.
// Creating a control under an id in use replaces the old control. Results are never required
// to be examined by callers.
class Toolkit {
public:
    virtual ~Toolkit() = default;

    // Once, before any other call; says why no window can be opened when that is so.
    virtual ToolkitStart InitToolkit() = 0;
    // Shown at once; x, y is the outer top-left on screen; w, h the inner size. `style` selects
    // the kind of window; the program opens only its one main window, style 0 (title bar with
    // system menu, minimise, maximise and close), and a toolkit may ignore other values.
    virtual void OpenMainWindow(int id, int x, int y, int w, int h, const std::string& title,
                                int style) = 0;
    // Normal weight, upright; em height points * dpi / 72 rounded.
    virtual FontHandle LoadFontFace(int fontId, const std::string& face, int points) = 0;
    // The picture takes the file's width and height; returns 0 when the data is no picture.
    virtual PictureRef MakePictureFromBmp(int pictureId, std::span<const unsigned char> bmp) = 0;
    // The picture made under pictureId, or 0 for an id with no picture.
    virtual PictureRef PictureHandle(int pictureId) = 0;

    virtual void CreateCheckBox(int id, int x, int y, int w, int h, const std::string& text) = 0;
    // A push button; its text is UTF-8 (not Latin-1 as elsewhere). A click raises a ControlEvent.
    virtual void CreateButton(int id, int x, int y, int w, int h, const std::u8string& text) = 0;
    virtual void CreateFrame(int id, int x, int y, int w, int h, const std::string& text,
                             int flags) = 0;
    virtual void CreateTextField(int id, int x, int y, int w, int h, const std::string& text,
                                 int flags) = 0;
    // h covers the field and its open list together.
    virtual void CreateDropDownList(int id, int x, int y, int w, int h) = 0;
    // The control takes the picture's size; w, h apply only when there is no picture.
    virtual void CreatePictureControl(int id, int x, int y, int w, int h, PictureRef picture) = 0;
    // position -1 appends.
    virtual void AppendItem(int id, int position, const std::string& text) = 0;

    // Check box: 1 ticked, 0 not. List: the chosen index from 0. SetState raises no event.
    virtual void SetState(int id, int value) = 0;
    virtual int GetState(int id) = 0;
    // A button's text is UTF-8, as in CreateButton.
    virtual void SetText(int id, const std::string& text) = 0;
    virtual void SetFont(int id, FontHandle font) = 0;
    virtual void SetHidden(int id, int hidden) = 0;
    // A disabled control takes no input and looks so; controls start enabled.
    virtual void SetEnabled(int id, bool enabled) = 0;
    // which: ColorText or ColorBackground.
    virtual void SetColor(int id, int which, int color) = 0;
    // The name assistive technology speaks for a control that shows no text of its own.
    virtual void SetAccessibleName(int id, const std::string& name) = 0;
    // Whether a control that shows no tick of its own reads as checked to assistive technology
    // (a lit key). A control created again under its id reads as unchecked.
    virtual void SetAccessibleChecked(int id, bool checked) = 0;
    // Makes the picture controls of `keys` (left to right) one control that takes the keyboard
    // focus after the controls made so far: while it has the focus the arrow keys, Home, End, the
    // space bar and the keys' letters choose a key, raising the ControlEvent of its `part` as a
    // click does. Assistive technology sees each key as one button named as its `part`;
    // `decorations` only repeat what the keys say and are no objects of their own to it.
    virtual void GroupKeys(const std::string& name, const std::string& description,
                           std::span<const PictureKey> keys, std::span<const int> decorations) = 0;
    // Has assistive technology say `text` once the program next waits for an event, wherever
    // the focus is: a result that changed beside the control the user works. Texts given
    // during one handling are said together, in order.
    virtual void Announce(const std::string& text) = 0;

    // Blocks until the next event and returns its kind.
    virtual int WaitForEvent() = 0;
    // The id of the control behind the last ControlEvent, or the control (timer id) the last
    // posted or timer event carried.
    virtual int EventControl() = 0;
    // The bytes of the event last yielded; empty for events that carry none.
    virtual std::span<const unsigned char> EventPayload() = 0;

    // The one call that may come from any thread: queues an event of `kind` for WaitForEvent
    // behind those already waiting, with `control` and a copy of `payload`. Must not be called
    // once ReleaseAll has begun.
    virtual void PostEvent(int kind, int control, std::span<const unsigned char> payload) = 0;
    // Single-shot: after `milliseconds` WaitForEvent yields a TimerEvent with EventControl() ==
    // timerId. Starting a running timer again replaces it; stopping one that is not running
    // does nothing.
    virtual void StartTimer(int timerId, int milliseconds) = 0;
    virtual void StopTimer(int timerId) = 0;
    // Frees pictures, then the window with its controls, then fonts; stops every timer.
    virtual void ReleaseAll() = 0;
};

}  // namespace melvora
