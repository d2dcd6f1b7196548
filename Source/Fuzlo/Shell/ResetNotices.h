#pragma once
// Telling the player about their own files that could not be read and were
// set aside: the settings file (the store started with fresh settings) and a
// host's saved contents (the host started as new). Each is told once: a line
// on the standard error, and a box while the main window is there to own it.

// Tells what was noted since the last call; `showBox` false (no window, or
// inside a frame) writes the lines only.
void ReportResetNotices(bool showBox);
