#pragma once
// Telling the player that something they made could not be saved: a baby's
// file, a room's contents, a baby book (the settings file has its own
// notice, `TakeSettingsSaveFailure`). Whatever was on disk stays as it was;
// the player hears of each kind once per run: one line on the standard error
// when it first happens, and one box in the window as soon as a box can be
// shown (after the frame, or as the program ends).

#include <string>

enum class ESaveKind { Baby, Room, BabyBook, Count };

// Notes a save of `what` (a baby's or room's name) into `folder` (a native
// path) that failed because of `why`. `toldInBox` is true when the caller
// has shown its own box about this failure already.
void NoteSaveFailure(ESaveKind kind, const std::string& what, const std::string& folder, const std::string& why,
                     bool toldInBox = false);

// Shows the box of each kind noted and not yet shown; with `showBox` false
// (no window, inside a frame) they wait.
void ReportSaveFailures(bool showBox);

// Whether a failure of the kind was noted (and so told) in this run.
bool SaveFailureNoted(ESaveKind kind);
// Notes that the settings could not be saved (told by the shell itself).
void NoteSettingsSaveFailure();
// Whether anything failed to save in this run, the settings included: the
// program then ends with a failure exit code, as it has lost something.
bool AnySaveFailureNoted();
// Tests: forgets every failure noted.
void ResetSaveFailures();
