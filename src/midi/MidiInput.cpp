/*
 * Turns keyboard bytes into held notes and uses one restartable timer to decide when they are
 * read. Feed passes each event through Take and starts the timer; when it runs out, Due must
 * return true before Settle is called, and TookChord follows if a chord was taken. Settle ends the
 * gesture, but the taken chord's keys and time outlive it, so that later keys can be judged
 * against them.
 */
#include "midi/MidiInput.h"

#include <algorithm>

namespace melvora {
namespace {

std::vector<int> NotesOf(const std::bitset<128>& notes) {
    std::vector<int> out;
    for (std::size_t n = 0; n < notes.size(); ++n)
        if (notes.test(n)) out.push_back(static_cast<int>(n));
    return out;
}

}  // namespace

std::bitset<128> MidiInput::Visible() const {
    std::bitset<128> visible;
    for (int note : held_.Notes()) visible.set(static_cast<std::size_t>(note));
    return visible;
}

void MidiInput::Feed(const std::uint8_t* bytes, std::size_t count) {
    const std::bitset<128> before = Visible();
    bool keyDown = false;
    parser_.Feed(bytes, count, [&](const MidiEvent& e) { Take(e, keyDown); });
    const std::bitset<128> visible = Visible();
    chordKeys_ &= visible;
    if (visible.none()) {
        timer_.Stop();
        EndGesture();
        chordWhole_ = false;
        return;
    }
    if (keyDown) {
        KeyDown(timer_.Now());
        timer_.Start(SettleMilliseconds);
        return;
    }
    // The last key pressed before the new ones came up: no need to wait for more to come up.
    const bool oldBefore = (before & ~pressed_).any();
    // With the older keys gone, DueTime drops its legato part, so the running timer may be too
    // long. New keys at 0, 10 and 20 ms over an old one are due at 200; if the old one comes up at
    // 100, they were due at 60 and the timer starts with 0.
    if (pending_ && oldBefore && (visible & ~pressed_).none())
        timer_.Start(static_cast<int>(std::max<std::int64_t>(0, DueTime() - timer_.Now())));
}

void MidiInput::Take(const MidiEvent& event, bool& keyDown) {
    if (event.kind != MidiEvent::AllNotesOff && echoes_.IsEcho(event, timer_.Now())) return;
    if (split_ > 0 && event.kind != MidiEvent::AllNotesOff && event.note >= split_) return;
    held_.Apply(event);
    if (event.kind == MidiEvent::AllNotesOff) {
        chordWhole_ = chordWhole_ && (chordKeys_ & ~Visible()).none();
        return;
    }
    const auto note = static_cast<std::size_t>(event.note);
    if (event.kind == MidiEvent::NoteOff) {
        // Noted per event, since a key released and struck again within one Feed would look held
        // throughout in the masks compared there.
        if (chordKeys_.test(note) && !Visible().test(note)) chordWhole_ = false;
        return;
    }
    if (!held_.Passes(event.channel)) return;
    pressed_.set(note);
    keyDown = true;
}

void MidiInput::KeyDown(std::int64_t now) {
    if (!pending_) {
        pending_ = true;
        rolled_ = false;
        firstDown_ = now;
        extending_ = chordWhole_ && now - chordDown_ <= RollMilliseconds;
    } else if (now - lastDown_ > SettleMilliseconds) {
        rolled_ = true;
    }
    lastDown_ = now;
}

std::int64_t MidiInput::DueTime() const {
    const std::bitset<128> visible = Visible();
    const std::bitset<128> pressed = pressed_ & visible;
    // Pressed keys already let go don't count towards the three. Without older keys, three at 0,
    // 10 and 20 ms are due at 60, but two at 0 and 10 only at 120.
    const bool complete = pressed.count() >= 3 && !rolled_;
    std::int64_t due = lastDown_ + (complete ? SettleMilliseconds : RollMilliseconds);
    if ((visible & ~pressed_).any()) due = std::max(due, firstDown_ + LegatoMilliseconds);
    return due;
}

bool MidiInput::Due() {
    if (!pending_) return true;
    const std::int64_t now = timer_.Now();
    const std::int64_t due = DueTime();
    if (now >= due) return true;
    timer_.Start(static_cast<int>(due - now));
    return false;
}

void MidiInput::SetChannelFilter(int channel) {
    held_.SetChannelFilter(channel);
}

void MidiInput::EndGesture() {
    pressed_.reset();
    pending_ = false;
    rolled_ = false;
    extending_ = false;
}

void MidiInput::Reset() {
    parser_.Reset();
    ForgetHeld();
}

void MidiInput::ForgetHeld() {
    held_.Clear();
    EndGesture();
    chordKeys_.reset();
    chordWhole_ = false;
    timer_.Stop();
}

SettledNotes MidiInput::Settle() {
    const std::bitset<128> visible = Visible();
    SettledNotes settled;
    settled.held = NotesOf(visible);
    settled.pressed = NotesOf(pressed_ & visible);
    settled.chordKeys = NotesOf(chordKeys_ & visible);
    settled.chordWhole = chordWhole_ && chordKeys_.any();
    settled.extending = extending_;
    // Kept apart from lastDown_, which a key pressed before TookChord would move.
    settledDown_ = lastDown_;
    EndGesture();
    return settled;
}

void MidiInput::TookChord(const std::vector<int>& keys) {
    chordKeys_.reset();
    for (int note : keys)
        if (note >= 0 && note < 128) chordKeys_.set(static_cast<std::size_t>(note));
    // Keys let go since Settle drop out; with none left, no chord counts as whole.
    chordKeys_ &= Visible();
    chordWhole_ = chordKeys_.any();
    chordDown_ = settledDown_;
}

}  // namespace melvora
