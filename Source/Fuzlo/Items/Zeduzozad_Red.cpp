/*
 * Sets up the red chest from its own slot tables, art and sounds, leaving the work to the shared
 * chest code.
 */
#include "Items/Zeduzozad_Red.h"

#include "Items/ChestKind.h"
#include "Objects/ToyModuleEntries.h"

Zeduzozad_Red::Zeduzozad_Red()
    : Sprite_Case(cSlots, cSlotX, cSlotY, cOpenHeight, cClosedHeight, false)
{
}

Zeduzozad_Red::~Zeduzozad_Red() = default;

// Needs a random number of zero or more: for a drop, 10 gives 4 + 10 % 4 = 6, within entries 4 to
// 7.
int Zeduzozad_Red::FoleyEntry(EFoleySound kind, int random)
{
    switch (kind) {
    case cFoleyGrabbed:
        return 11 + random % 2;
    case cFoleyDropped:
        return 4 + random % 4;
    case cFoleyClose:
        return random % 4;
    case cFoleyOpenLid:
        return 8 + random % 3;
    default:
        // It swallows without a sound.
        return -1;
    }
}

void Zeduzozad_Red::PlayFoleySound(EFoleySound kind, EFlavor)
{
    chestkind::PlayEntry(*this, kind, FoleyEntry);
}

void Zeduzozad_Red::load_case_art()
{
    chestkind::LoadArt(*this, cFilm, cSoundList);
}

CUBBIT_ITEM_ENTRIES(Zeduzozad_Red)
