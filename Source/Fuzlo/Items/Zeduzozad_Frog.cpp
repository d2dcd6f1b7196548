#include "Items/Zeduzozad_Frog.h"

#include "Graphics/Filmstrip.h"
#include "Platform/System/Random.h"
#include "World/RoomArt.h"

Zeduzozad_Frog::Zeduzozad_Frog()
    : Sprite_Case(cSlots, cSlotX, cSlotY, cOpenHeight, cClosedHeight, true)
{
    m_ClosedInset = cClosedInset;
    m_OpenInset = cOpenInset;
}

Zeduzozad_Frog::~Zeduzozad_Frog() = default;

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
    const int entry = FoleyEntry(kind, plat::NextRandom());
    if (entry >= 0)
        PlaySoundIndex(entry, false, 100, 0, 0);
}

void Zeduzozad_Frog::load_case_art()
{
    // Missing or damaged art leaves the chest's empty strip (with a trace).
    if (Filmstrip* strip = roomart::LoadStrip(GetLibraryList(), cFilm)) {
        delete GetFilmstrip();
        SetFilmstrip(strip);
    }
    XSoundInit(cSoundList);
}
