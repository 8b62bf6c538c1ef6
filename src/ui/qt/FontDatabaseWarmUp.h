#pragma once

#include <functional>
#include <vector>

#include "ui/qt/WarmUpThread.h"

class QFont;

namespace melvora::qt {

// Fills Qt's font database on a thread of its own as soon as the application exists: the
// families and styles of every installed font, read from fontconfig (about 2 ms), which Qt
// would otherwise read on the main thread at the window's first text. Qt keeps one font
// database per process and guards it with a lock, so the main thread finds it filled (or
// waits for the rest).
class FontDatabaseWarmUp {
public:
    // Call with the application made; a second call does nothing.
    void Start();
    void Join() { thread_.Join(); }

private:
    WarmUpThread thread_;
};

// Makes the calling thread's font engine for each of `fonts` in turn, as long as `idle` says
// the thread would otherwise only wait; returns how many it made. Qt makes a font's engine
// (fontconfig's match, the FreeType face, the shaping tables) per thread at the font's first
// text, and keeps it for the fonts equal to it. Made during a wait, the first paint finds the
// engines there; the font whose engine is being made when the wait ends still finishes.
int MakeFontEnginesWhile(const std::vector<QFont>& fonts, const std::function<bool()>& idle);

}  // namespace melvora::qt
