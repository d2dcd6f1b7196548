#pragma once
// Showing SDL windows inside other programs' X11 windows. Kept apart from
// the SDL backend so that the X11 headers (and their macros) stay in one
// source file.
//
// Queries and the reparenting go through a connection of our own, whose
// errors are expected and never fatal. SDL keeps drawing into an embedded
// window, which the X server destroys together with the foreign window it
// lives in: errors about such windows on SDL's connections are ignored too;
// every other error goes to the handler that was there before.

#include <cstdint>

struct SDL_Window;

namespace plat::x11 {

// Our error handler goes in before SDL starts, so that SDL's own handler
// passes errors on to it and SDL gives it back when it shuts down (errors
// still on their way then arrive while SDL closes its connections). It is
// given back after SDL has shut down.
void TakeErrorHandler();
void GiveBackErrorHandler();

// Whether SDL draws through X11 (the only driver that can embed).
bool Usable();

// The size of an X window that can hold windows of ours (an input-output
// window other than the root); false when there is none.
bool ForeignWindowSize(uint32_t window, int32_t& width, int32_t& height);

// Makes SDL's window a child of the foreign window at (0, 0); true once the
// X server reports the foreign window as its parent.
bool Reparent(SDL_Window* window, uint32_t foreign);

// SDL waits for the X server to report that it mapped or unmapped an
// embedded window, which never comes once the window went with its foreign
// window. A report of our own is put first in SDL's queue: SDL takes it in
// place of the server's (which, when it comes, is just one more event).
void ExpectMapChange(SDL_Window* window, bool mapped);

// Whether Shift, Control or Alt (by virtual-key code, either side) is down
// on the X keyboard, whichever window has the focus: the state asked for
// before the program has a window of its own. False for other keys and when
// the server cannot be asked.
bool ModifierDown(int virtualKey);

// Before SDL shuts down: closes our connection.
void Shutdown();

} // namespace plat::x11
