#pragma once
// Keeping Num Lock on, so the number keys of the keypad type digits for the client.

namespace calyxen {

// Switches Num Lock on where the window system lets a program do so (X11); elsewhere it does
// nothing. True when the request was made.
bool ForceNumLockOn();

}  // namespace calyxen
