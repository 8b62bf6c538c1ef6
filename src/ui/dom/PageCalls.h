#pragma once

#include <cstddef>

// The page's side of the web toolkit, in WebToolkit.js: each call makes or changes one DOM
// element. Strings are UTF-8 and end with a zero byte.
extern "C" {
void mv_open(const char* title);
void mv_font_face(int fontId, const char* face, int pixels);
void mv_picture(int pictureId, const unsigned char* bmp, std::size_t size);
void mv_create(int id, int kind, int flags);
void mv_remove(int id);
void mv_place(int id, int x, int y, int w, int h);
void mv_text(int id, const char* text);
void mv_font(int id, int fontId);
void mv_colour(int id, int which, int colour);
void mv_hidden(int id, int hidden);
void mv_enabled(int id, int enabled);
void mv_state(int id, int value);
void mv_items(int id, const char* lines);
void mv_show_picture(int id, int pictureId);
void mv_accessible_name(int id, const char* name);
// What a screen reader reads for a text field instead of its text; "" for its text.
void mv_spoken_text(int id, const char* text);
void mv_group(const char* name, const char* description, const int* parts, const int* others,
              int count, const int* decorations, int decorationCount);
void mv_current_key(int part, int otherPart);
void mv_timer(int timerId, int milliseconds);
void mv_post();
// Says the text through the page's live region, once, also when it is the text said last.
void mv_announce(const char* text);
// The stage is complete: the page shows it once its pictures and fonts are ready.
void mv_ready();
}
