#pragma once
// The "General Options" dialog (template 128): the player's switches for
// sounds, tips, automatic photo saving and bubbles, the toy-chest chooser
// with a thumbnail of each installed chest, starting the game at login, and
// turning every warning and confirmation back on.

#include <cstdint>

#include "Platform/Handles.h"

constexpr int cGeneralOptionsDialog = 128;

// Control ids of template 128.
namespace general_options {
constexpr int Help = 9;
constexpr int Sounds = 1016;
constexpr int Bubbles = 1017;
constexpr int AutoSavePhotos = 1018;
constexpr int ChestScroll = 1020;
constexpr int Tips = 1021;
constexpr int ChestName = 1022;
constexpr int StartAtLogin = 1023;
constexpr int OnlySoundInFront = 1033;
constexpr int Thumbnail = 1035;
constexpr int Reset = 1139;
} // namespace general_options

// Runs the dialog over the main window, in the modal way: refused (nothing
// happens) while another modal dialog is up.
void DoGeneralOptionsDialog();

intptr_t GeneralOptionsDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Shows the chosen chest: its module's "THUMBNAIL" bitmap fitted into the
// frame 1035 (cleared first) and its name in 1022, without extension, in
// lower case with a capital first letter. Answers whether a thumbnail was
// painted: a chest whose module does not open, has no thumbnail, or whose
// thumbnail is damaged shows its name alone, and so does a name that is not
// a plain file name (a path separator or ".."), for which no module is
// opened at all.
bool PaintToyChestChoice(plat::DcHandle dc, plat::WindowHandle dialog);

// The shortcut that starts the game at login, an entry of the desktop's
// autostart folder whose program is this program (compared as canonical
// paths). Mode 0: whether there is one; mode 1: makes one, "<program>.desktop"
// or, when that name is taken, "<program> (2).desktop" and on up to 511
// (false when all are taken or the entry cannot be written); mode 2: deletes
// every one, whatever its name, and answers false. Entries of other
// programs, and entries that cannot be read, are left alone. Failures go to
// the trace.
bool StartupShortcut(int mode);

// Case-insensitive order of two chest names (each a text of the name
// table), for qsort.
int CompareChestNames(const void* a, const void* b);
