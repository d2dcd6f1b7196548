/*
 * Dresses the present box and its lid: a fresh one is given its adjectives, and the foley kinds
 * each has a sound for draw at random from its own sound list. The present gets its lid by asking
 * the catalogue for the module's lid item, so the lid is built by the same entry point as the box.
 */
#include "SurpriseItems.h"

#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Platform/System/Random.h"
#include "Items/ItemHostHelpers.h"

namespace {

// Draws 0 to n - 1, so n must be above zero: a raw 23 shifts to 5, and with n = 3 gives 2.
int GiftDraw(int n)
{
    return static_cast<int>((plat::NextRandom() >> 2) % static_cast<unsigned>(n));
}

struct Adjective {
    EAdj adj;
    int value;
};

void SetAll(ZuraSprite& item, std::initializer_list<Adjective> values)
{
    for (const Adjective& a : values)
        item.SetAdjValue(a.adj, a.value);
}

} // namespace

void Sprite_Pres_W1::InitToyExtraCode(bool fresh, Host*)
{
    // An item that is not fresh skips the table, so its adjectives are not reset here.
    if (fresh)
        SetAll(*this, {{eAdjVoda, cBoxKind}, {eAdjColor, 0}, {eAdjFlavor, 12}, {eAdjSize, 100}, {eAdjMass, 40},
                          {eAdjFriction, 25}, {eAdjChew, 20}});
}

void Sprite_Pres_W1::PlayFoleySound(EFoleySound kind, EFlavor flavor)
{
    switch (kind) {
    case 0: PlaySoundIndex(GiftDraw(3), false, 100, 0, 0); break;
    case 1:
    case 4:
        PlaySurfaceContactSound();
        PlaySoundIndex(3 + GiftDraw(2), false, 100, 0, 0);
        break;
    case cFoleyLidOn: PlaySoundIndex(7 + GiftDraw(2), false, 100, 0, 0); break;
    case cFoleyLidOff: PlaySoundIndex(5 + GiftDraw(2), false, 100, 0, 0); break;
    case cFoleyInsert: PlaySoundIndex(9, false, 100, 0, 0); break;
    default: ZuraSprite::PlayFoleySound(kind, flavor); break;
    }
}

Sprite_PLid* Sprite_Pres_W1::NewNewPLid()
{
    XDownload* made = XDownload::DLLNew(eLoadType_Voda, cModulePath, cLidItem);
    auto* lid = dynamic_cast<Sprite_PLid*>(made);
    // An object of another class is deleted here because the caller gets only null and could not
    // free it; deleting null does nothing.
    if (lid == nullptr)
        delete made;
    return lid;
}

void Sprite_PLid_W1::InitToyResources()
{
    itemhost::TakeStrips(*this, cStrip, cAwayStrip);
    XSoundInit(cSounds);
    GetBannerDataFromFile(cBanners, GetBEvent());
}

void Sprite_PLid_W1::InitToyExtraCode(bool fresh, Host*)
{
    if (fresh)
        SetAll(*this, {{eAdjVoda, Sprite_Pres::cLidKind}, {eAdjColor, 0}, {eAdjFlavor, 12}, {eAdjSize, 50},
                          {eAdjMass, 20}, {eAdjFriction, 25}, {eAdjChew, 20}, {eAdjBounce, 20}});
}

void Sprite_PLid_W1::PlayFoleySound(EFoleySound kind, EFlavor flavor)
{
    switch (kind) {
    case 0: PlaySoundIndex(GiftDraw(2), false, 100, 0, 0); break;
    case 1:
    case 4:
        PlaySurfaceContactSound();
        PlaySoundIndex(2 + GiftDraw(2), false, 100, 0, 0);
        break;
    default: ZuraSprite::PlayFoleySound(kind, flavor); break;
    }
}
