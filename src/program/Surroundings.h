#pragma once

namespace melvora {

// Puts right what the environment gets wrong in a way the libraries would answer for the
// program: a HOME that is no absolute path is dropped, and without a session bus none is started
// (see Surroundings.cpp). Call in main before any thread exists.
void TidySurroundings();

}  // namespace melvora
