/*
 * Gives the milk bottle its figure, starting adjectives and sounds. Setting up loads the figure on
 * each call, then fills in adjectives for a fresh bottle only. Foley kinds not handled here go on
 * to the base class.
 */
#include "Items/Sprite_Milk_X1.h"

#include "Foundation/FuzloMath.h"
#include "Foundation/XApex.h"

void Sprite_Milk_X1::InitToyExtraCode(bool fresh, Host*)
{
    InitToyLnzAndScp(cFigureName, cFigureSeed, nullptr);
    if (GetFigureDescription() == nullptr)
        RaiseEngineError(eErrFileNotFound, "\\FzlFiles\\Milk\\Milk.lnz");
    if (!fresh)
        return;
    // Drawn anew at each use, so the size, mass and other spread values vary independently of one
    // another.
    const auto r = [] { return rand2(0, 10); };
    SetAdjValue(eAdjVoda, cItemType);
    SetAdjValue(eAdjColor, 0);
    SetAdjValue(eAdjFlavor, 5);
    SetAdjValue(eAdjSize, 55 + r());
    SetAdjValue(eAdjMass, 55 + r());
    SetAdjValue(eAdjFriction, 40);
    SetAdjValue(eAdjTasty, 90 + r());
    SetAdjValue(eAdjEdible, 1);
    SetAdjValue(eAdjChew, 90 + r());
    SetAdjValue(eAdjTug, 75 + r());
    SetAdjValue(eAdjBounce, 75 + r());
    SetAdjValue(eAdjLiquid, 90 + r());
}

void Sprite_Milk_X1::PlayFoleySound(EFoleySound kind, EFlavor flavour)
{
    switch (kind) {
    case cFoleyGrab:
        PlaySoundIndex(cFirstGrabSound + rand2(0, 2), false, 100, 0, 0);
        return;
    case cFoleyDrop:
    case cFoleyBounce:
        // The surface's own contact sound comes first, then one of the bottle's landing sounds.
        PlaySurfaceContactSound();
        PlaySoundIndex(cFirstDropSound + rand2(0, 2), false, 100, 0, 0);
        return;
    case cFoleyPop:
        PlaySoundIndex(cPopSound, false, 100, 0, 0);
        return;
    default:
        Sprite_Milk::PlayFoleySound(kind, flavour);
    }
}
