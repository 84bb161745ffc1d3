#pragma once
// Key codes handed to Layer::onKeyPressed / onKeyReleased. Hosts translate their own key
// events into these; a key without a meaning here is not delivered.
//
// The back key is the one every screen listens for (the phone's back button; the desktop
// host sends it for Escape and Backspace). The desktop's Space and gamepad A come both as a
// touch at the centre (the game's tap) and as kKeySpace, for menus and dialogs; Up comes as
// that touch and as kKeyUp. Printable keys use their upper-case ASCII code, so 'A'..'Z' and
// '0'..'9' are valid codes too.

namespace eng {

inline constexpr int kKeyNone = 0;
inline constexpr int kKeyBack = 6;   // back button; Escape and Backspace on the desktop
inline constexpr int kKeyMenu = 7;   // menu button
inline constexpr int kKeyPause = 8;  // gamepad Start: pauses a level, resumes from its pause
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyBackTab = 10;  // Shift+Tab
inline constexpr int kKeyEnter = 13;    // Return and keypad Enter
inline constexpr int kKeySpace = 32;    // Space and gamepad A on the desktop (also a touch)
inline constexpr int kKeyLeft = 100;
inline constexpr int kKeyRight = 101;
inline constexpr int kKeyUp = 102;
inline constexpr int kKeyDown = 103;

}  // namespace eng
