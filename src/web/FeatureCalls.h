#pragma once

#include <cstddef>
#include <cstdint>

// The bytes of the inbox (mv_inbox) where the page puts MIDI input and the dialog's answers.
inline constexpr int InboxBytes = 4096;

// The page's side of the features' browser backends, in WebFeatures.js. Strings are UTF-8 and
// end with a zero byte; a string the page returns is the caller's to free().
extern "C" {
// Settings in the browser's local storage, under the program's own keys; nullptr when unset.
char* mv_setting(const char* key);
// The same for a value of up to `limit` bytes of UTF-8; a longer one counts as unset.
char* mv_setting_within(const char* key, int limit);
void mv_remember(const char* key, const char* value);

// Sound: whether the page can make any (Web Audio); the synthesizer and soundfont are fetched by
// mv_sound_prepare, when sound is first wanted.
int mv_sound_possible();
void mv_sound_prepare();
void mv_sound_play(const int* notes, int count, int milliseconds);
void mv_sound_stop();

// Web MIDI: whether the browser has it; the ports are read from the access it gave, once the
// user allowed it (asked for when the MIDI dialog opens).
int mv_midi_possible();
// Whether the browser gave access; asks for it (`quietly`: only where it would not ask the
// user). Access given calls mv_midi_granted(asked) back.
int mv_midi_allowed();
void mv_midi_allow(int quietly);
char* mv_midi_ports(int outputs);  // names of the ports there, each ending with a line feed
int mv_midi_connect(int output, const char* name);
// 0 when the browser refused the bytes (its port unplugged).
int mv_midi_send(const std::uint8_t* bytes, int count);
// Opens the MIDI dialog with the rows ListsText writes and the tick; mv_midi_answer() takes
// its answer.
void mv_midi_dialog(const char* title, const char* rows, const char* sendLabel, int sendKeys);
// A dialog with only a message and "Schließen".
void mv_midi_message(const char* text);
void mv_warn(const char* line);

// The page's address after its "#" (nullptr when there is none or it is too long to be one of
// the program's), and a new one in its place (no new history entry).
char* mv_address();
void mv_set_address(const char* text);

// The page says the program could not start, and what to do.
void mv_start_failed();

// Opens the printable chart page with the chart as JSON.
void mv_chart(const char* json);

// The song dialog (WebSong.js): made once with the small keyboard's keys (JSON) and the most
// bytes of a text it hands over; filled with the kept song; shown again; its steps, notes and
// practice line (JSON) and the family shown; the step marked with the practice line; closed.
// Its events come back through the mv_song_* functions of WebMain.cpp.
void mv_song_open(const char* keys, int mostBytes);
void mv_song_restore(const char* text, const char* title, int englishB, int transpose);
void mv_song_raise();
void mv_song_transposed(int semitones);
void mv_song_show(const char* family, const char* json);
void mv_song_current(int step, const char* practise);
void mv_song_close();
// Opens the printable page with the song's A4 pages as JSON.
void mv_song_print(const char* json);
}
