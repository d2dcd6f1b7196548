#pragma once
// Showing SDL windows inside other programs' X11 windows. Kept apart from
// the SDL backend so that the X11 headers (and their macros) stay in one
// source file.
//
// Also the program's X error policy: no protocol error ends the program
// (each kind is written to stderr once; those the embedding expects, about
// a foreign window and ours inside it, not at all), and a lost connection
// is reported (ConnectionLost) instead of ending the process on the spot.
//
// Queries and the reparenting go through a connection of our own, whose
// errors are expected and never fatal. SDL keeps drawing into an embedded
// window, which the X server destroys together with the foreign window it
// lives in.

#include <cstdint>
#include <vector>

struct SDL_Window;
union SDL_Event;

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

// The root window's picture with everything shown on it, 0x00RRGGBB, rows
// top-down; false when the server cannot give it.
bool CaptureRoot(int32_t& width, int32_t& height, std::vector<uint32_t>& pixels);

// Where the pointer is on the screen, asked of the server; false when it
// cannot be asked.
bool PointerPosition(int32_t& x, int32_t& y);

// Moves SDL's window to exactly (x, y) of its parent (SDL takes away the
// frame it last saw, which a window that lost its frame no longer has).
void MoveExactly(SDL_Window* window, int32_t x, int32_t y);

// Asks the desktop to show a window restored (not iconic) and in front.
void Restore(SDL_Window* window);

// Notes an SDL window as ours (errors about it, even once destroyed, are
// named so) and watches its connection for being lost.
void RememberWindow(SDL_Window* window);

// Whether SDL's event is the X server's report that one of SDL's windows was
// destroyed (by another client: SDL's own destruction comes after the
// backend forgot the window); `window` is then that X window. SDL passes
// the server's events on only while SDL_SYSWMEVENT is enabled.
bool IsDestroyReport(const SDL_Event& event, uint32_t& window);
// The X window of an SDL window; 0 without one.
uint32_t WindowIdOf(SDL_Window* window);
// A window of ours another client destroyed: SDL's requests about it, still
// to come (SDL hides and destroys it in turn), are refused without a word.
void ForgetDestroyedWindow(uint32_t window);

// What a wait on SDL's connection saw (WaitOnConnection).
struct ConnectionWait {
    bool available = false; // SDL's connection is known: the wait happened
    bool display = false;   // the server sent something, or Xlib holds read events
    bool woken = false;     // the wake-up descriptor was readable
};

// The SDL backend's wait: flushes SDL's connection, then sleeps until the
// server sends something, `wakeFd` is readable, or `timeoutMs` passed (-1:
// no limit). Events Xlib already read (during a round trip) but SDL did not
// take yet end it at once, without sleeping. Not available until a window
// showed which connection SDL uses; once that connection is lost only
// `wakeFd` is waited on.
ConnectionWait WaitOnConnection(int wakeFd, int timeoutMs);
// Whether a window showed SDL's connection (WaitOnConnection can wait).
bool ConnectionKnown();
// Whether SDL would read nothing from its connection now: Xlib holds no
// event already read and the server sent nothing since (a look that does
// not wait). False when the connection is not known or was lost.
bool NothingToRead();

// Whether the connection to the X server broke; from then on every X call
// does nothing.
bool ConnectionLost();

// Before SDL shuts down: closes our connection and forgets SDL's.
void Shutdown();

} // namespace plat::x11
