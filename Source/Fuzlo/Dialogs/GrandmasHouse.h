#pragma once
// Sending an adopted baby to Rizeziz'a Razur: its file moves from the
// adopted folder into the folder "Rizeziz'a Razur" under the program folder
// (the player data folder on this system), and the baby leaves the world
// and the adopted tables.

#include <cstdint>

// Sends adopted baby n. Unless `immediate`: a dependent baby is not sent,
// and the only baby is refused with warning 78. The adopted babies are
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
