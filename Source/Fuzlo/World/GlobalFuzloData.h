#pragma once
// The game's global data: the animated cursor, the maths tables, the screen
// draw port and the stage. Made once at start-up, after the main window
// exists (the screen port measures it), and deleted at shut-down after the
// game module.

#include "Foundation/XApex.h"

// Makes the cursor (XCursor::theirCursor), fills the maths tables, and
// makes the screen port (XDrawPort::theirScreenDrawPort) and the stage
// (g_Stage) with both of its ports. Each global is set before it is
// initialised, so that DeleteGlobalFuzloData frees what an error left
// behind. Errors are thrown as ErrorType; returns 0 (no error) otherwise.
ErrorType InitGlobalFuzloData();

// Deletes the stage, the screen port and the cursor, each only when it
// exists, and nulls the globals; the objects' foley list lets go of the
// sound device (it loads again at the next foley call). Safe to call more
// than once.
void DeleteGlobalFuzloData();
