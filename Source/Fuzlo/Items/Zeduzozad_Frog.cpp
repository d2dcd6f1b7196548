/*
 * Supplies the frog's slots, insets, art and sounds to the shared chest code; FoleyEntry turns a
 * sound kind into an entry of its sound list.
 */
#include "Items/Zeduzozad_Frog.h"

#include "Items/ChestKind.h"
#include "Objects/ToyModuleEntries.h"

Zeduzozad_Frog::Zeduzozad_Frog()
    : Sprite_Case(cSlots, cSlotX, cSlotY, cOpenHeight, cClosedHeight, true)
{
    m_ClosedInset = cClosedInset;
    m_OpenInset = cOpenInset;
}

Zeduzozad_Frog::~Zeduzozad_Frog() = default;

// The random number must not be negative, or the remainder would leave the kind's range. For a
// grab, 13 gives 15 + 13 % 6 = 16.
int Zeduzozad_Frog::FoleyEntry(EFoleySound kind, int random)
{
    switch (kind) {
    case cFoleyGrabbed:
    case cFoleyDropped:
        return 15 + random % 6;
    case cFoleySwallow:
        return 10 + random % 5;
    case cFoleyClose:
        return 5 + random % 5;
    case cFoleyOpenLid:
        return random % 5;
    default:
        return -1;
    }
}

void Zeduzozad_Frog::PlayFoleySound(EFoleySound kind, EFlavor)
{
    chestkind::PlayEntry(*this, kind, FoleyEntry);
}

void Zeduzozad_Frog::load_case_art()
{
    chestkind::LoadArt(*this, cFilm, cSoundList);
}

CUBBIT_ITEM_ENTRIES(Zeduzozad_Frog)
