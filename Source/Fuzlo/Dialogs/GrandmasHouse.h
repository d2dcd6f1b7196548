#pragma once
// Sending an adopted baby to Rizeziz'a Razur: its file moves from the
// adopted folder into the folder "Rizeziz'a Razur" under the program folder
// (the player data folder on this system), and the baby leaves the world
// and the adopted tables.

#include <cstdint>

#include "Platform/Handles.h"

// Sends adopted baby n. Unless `immediate`: a dependent baby is not sent,
// the only baby is refused with warning 78, and the player is asked first
// (dialog 161, even over another dialog; Cancel sends and saves nothing). The adopted babies are
// saved inside the folder watcher's lock; then a baby out in the area shown
// (or sitting in something) flies off through
// BabySprite::FlyOffToGrandmasHouse, any other is sent at once.
void DoSendBabyToGrandmasHouseDialog(int32_t n, bool immediate);

// Moves adopted baby n's file to Rizeziz'a Razur inside the watcher's lock,
// under "<name>.baby" or, when that is taken, "<name>2.baby", "<name>3.baby"
// ..., never replacing a file. On success the baby's sprite is deleted
// (immediate) or marked for deletion after the frame, and the baby leaves
// both adopted tables; true. On failure (a name that cannot name a file, a
// folder that cannot take the file) the file stays where it was, warning 17
// says why, and the baby stays in the game; false.
bool DoSendBabyToGrandmasHouse(int32_t n, bool immediate);

// Brings back the baby of the n-th "*.baby" file of Rizeziz'a Razur (the
// get-back submenu's order): refused with warning 77 while three babies are
// out (the current area's, and outside the nursery those in the crib). The
// file moves into the adopted folder under its name or, when that is taken,
// the first free "<name>2.baby", "<name>3.baby" ..., never replacing a
// file; warning 17 says why a move failed. The folder watcher's rescan then
// loads the baby, taking the change as the program's own.
void DoGetBabyFromGrandmasHouseDialog(int32_t n);

// The confirmation dialog's procedure (template 161).
intptr_t GrandmaDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
