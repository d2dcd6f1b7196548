#pragma once
// The live keyboard state, in the virtual-key codes the game uses (0x10
// Shift, 0x11 Control, 0x12 Alt, 0x0D Enter, 0x25 to 0x28 the arrows, '0' to
// '9' and 'A' to 'Z', 0x70 onwards F1 to F12).

namespace plat {

// Whether the key is down at this moment.
bool IsKeyDown(int virtualKey);

// Whether a window of this program has the keyboard focus (keys pressed
// while another program is in front are not the game's).
bool ProgramHasFocus();

// A scripted player's keys (the demos): a key held this way is down for
// IsKeyDown, whatever the keyboard says, until released, and while any is
// held the program counts as having the focus, the keys being pressed into
// its own window. Main thread only.
void SetScriptedKeyDown(int virtualKey, bool down);
// Releases every scripted key.
void ReleaseScriptedKeys();

} // namespace plat
