/*
 * Gives the shared chest code the hippo's slots, art and sounds, and adds an ear overlay to the
 * closed chest. The drawing hook asks EarFrame which frame belongs over the current one and draws
 * it at a rectangle adjusted for that frame.
 */
#include "Items/Zeduzozad_Hippo.h"

#include "Graphics/XDrawPort.h"
#include "Items/ChestKind.h"
#include "Objects/ToyModuleEntries.h"

Zeduzozad_Hippo::Zeduzozad_Hippo()
    : Sprite_Case(cSlots, cSlotX, cSlotY, cOpenHeight, cClosedHeight, true)
{
}

Zeduzozad_Hippo::~Zeduzozad_Hippo() = default;

// Takes a random number of zero or more: for a swallow, 20 gives 11 + 20 % 6 = 13.
int Zeduzozad_Hippo::FoleyEntry(EFoleySound kind, int random)
{
    switch (kind) {
    case cFoleyGrabbed:
    case cFoleyDropped:
        return 17 + random % 9;
    case cFoleySwallow:
        return 11 + random % 6;
    case cFoleyClose:
        return 6 + random % 5;
    case cFoleyOpenLid:
        return random % 6;
    default:
        return -1;
    }
}

void Zeduzozad_Hippo::PlayFoleySound(EFoleySound kind, EFlavor)
{
    chestkind::PlayEntry(*this, kind, FoleyEntry);
}

void Zeduzozad_Hippo::load_case_art()
{
    chestkind::LoadArt(*this, cFilm, cSoundList);
}

int Zeduzozad_Hippo::EarFrame() const
{
    const Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || !strip->GetFilmstripLoaded())
        return -1;
    const int current = strip->GetCurIndex();
    const int grabbed = strip->GetCommentIndex("GrabbedA");
    const int resting = strip->GetCommentIndex("RestingA");
    // A group missing from the strip has a negative index and must not match. Later frames of
    // either group get no ear.
    if (grabbed >= 0 && current == grabbed)
        return strip->GetCommentIndex("GrabEar");
    if (resting >= 0 && current == resting)
        return strip->GetCommentIndex("RestingEar");
    return -1;
}

void Zeduzozad_Hippo::on_draw_case_closed(const XRect* clip, const XRect*, XDrawPort* port, EStackDraw)
{
    const int ear = EarFrame();
    // A negative ear also covers a missing or unloaded strip, so the strip is used below without a
    // test of its own.
    if (ear < 0 || port == nullptr)
        return;
    Filmstrip* strip = GetFilmstrip();
    XRect at = GetDrawRect();
    strip->MoveFrameRect(at, ear, strip->GetCurIndex());
    strip->DrawFilmstripImage(ear, port, &at, clip != nullptr ? clip : &at, cTransparentIndex, false);
}

CUBBIT_ITEM_ENTRIES(Zeduzozad_Hippo)
