#pragma once
// What the treat packages' items share (the Crunchbin crackers, the Biskpot
// cookie): their own treat asked of their own package by its installed
// path, the adjectives of a new box or treat, the food a treat lends to
// what a baby makes of it, and their sounds by index ranges.

#include <cstdio>

#include "Foundation/FuzloMath.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "Items/ItemHostHelpers.h"
#include "Items/Sprite_FoodBowls.h"
#include "Items/Sprite_Trea.h"
#include "Sound/CDxSound.h"

namespace treatpackage {

constexpr int cTreatFoodColour = 184;
constexpr EFoleySound cFoleyGrab = 0;

// A fresh (rand() >> 2) mod 11 for each adjective.
inline int Spread()
{
    return rand2(0, 10);
}

// The treat of the item index of the package at the path; null (and
// nothing left behind) when the package cannot make it, makes something
// else, or its files are damaged.
inline Sprite_Trea* NewTreat(const char* path, int32_t index)
{
    XDownload* made = nullptr;
    try {
        made = XDownload::DLLNew(eLoadType_Voda, path, index);
    } catch (ErrorType code) {
        CDxSound::dsprintf("treat box - %s item %d not made (error %d)", path, static_cast<int>(index),
            static_cast<int>(code));
        XApex::ClearError();
        return nullptr;
    }
    auto* treat = dynamic_cast<Sprite_Trea*>(made);
    if (treat == nullptr)
        delete made;
    return treat;
}

// The adjectives of a new box: kind 53, colour 9, size 100 and the spreads.
inline void NewBoxAdjectives(ZuraSprite& box)
{
    box.SetAdjValue(eAdjVoda, 53);
    box.SetAdjValue(eAdjColor, 9);
    box.SetAdjValue(eAdjSize, 100);
    box.SetAdjValue(eAdjMass, 55 + Spread());
    box.SetAdjValue(eAdjFriction, 28 + rand2(0, 4));
    box.SetAdjValue(eAdjTasty, 90 + Spread());
    box.SetAdjValue(eAdjChew, 15 + Spread());
    box.SetAdjValue(eAdjBounce, 5 + Spread());
}

// A treat's word and Baskable always; its adjectives when new; its food
// colour and the three food pictures it lends always.
inline void SetUpTreat(Sprite_Trea& treat, bool fresh, WordConceptIndex word)
{
    treat.SetWordConceptIndex(word);
    treat.m_Baskable = true;
    if (fresh) {
        treat.SetAdjValue(eAdjVoda, Sprite_Trea::cItemType);
        treat.SetAdjValue(eAdjColor, 9);
        treat.SetAdjValue(eAdjSize, 5 + rand2(0, 5));
        treat.SetAdjValue(eAdjMass, 5 + Spread());
        treat.SetAdjValue(eAdjFriction, 28 + rand2(0, 4));
        treat.SetAdjValue(eAdjTasty, 90 + Spread());
        treat.SetAdjValue(eAdjEdible, 100);
        treat.SetAdjValue(eAdjFatty, 90 + Spread());
        treat.SetAdjValue(eAdjSoft, 15 + Spread());
        treat.SetAdjValue(eAdjBounce, 15 + Spread());
    }
    treat.m_FoodColor = cTreatFoodColour;
    Sprite_FoodItem::AppendLentTextures(treat);
}

// A treat's strip and banner table from its box's art folder
// ("\Art\Sprites\Voda\<folder>\<name>.flm", "...\BEvent_<name>.txt"); no
// sound list, no away strip.
inline void LoadTreatArt(ToySprite& treat, const char* folder, const char* name)
{
    char strip[ToySprite::cPathSize];
    char banners[ToySprite::cPathSize];
    std::snprintf(strip, sizeof strip, "%s%s\\%s.flm", ToySprite::cArtFolder, folder, name);
    std::snprintf(banners, sizeof banners, "%s%s\\BEvent_%s.txt", ToySprite::cArtFolder, folder, name);
    if (Filmstrip* loaded = itemhost::LoadStripAtStart(treat.GetLibraryList(), strip)) {
        delete treat.GetFilmstrip();
        treat.SetFilmstrip(loaded);
    }
    treat.GetBannerDataFromFile(banners, treat.GetBEvent());
}

// A box's handling sounds: grabbing one of `grabCount` sounds from
// `firstGrab`, landing and bouncing the surface's contact sound then one of
// the first `dropCount`; other kinds the global foley's. True when the kind
// was the box's own.
inline bool PlayBoxFoley(ZuraSprite& box, EFoleySound kind, int firstGrab, int grabCount, int dropCount)
{
    if (kind == cFoleyGrab) {
        box.PlaySoundIndex(firstGrab + rand2(0, grabCount - 1), false, 100, 0, 0);
        return true;
    }
    if (kind == cFoleyDrop || kind == cFoleyBounce) {
        box.PlaySurfaceContactSound();
        box.PlaySoundIndex(rand2(0, dropCount - 1), false, 100, 0, 0);
        return true;
    }
    return false;
}

// A package's treat box: its adjectives when new, its handling sounds (the
// first grab sound and the numbers of grab and landing sounds of its list)
// and its hold point.
template <class Box, int FirstGrab, int Grabs, int Drops>
class TreatBox : public Box {
public:
    void InitToyExtraCode(bool fresh, Host*) override
    {
        if (fresh)
            NewBoxAdjectives(*this);
    }
    void PlayFoleySound(EFoleySound kind, EFlavor flavour) override
    {
        if (!PlayBoxFoley(*this, kind, FirstGrab, Grabs, Drops))
            ZuraSprite::PlayFoleySound(kind, flavour);
    }
    XPoint GetHoldMagic() const override { return XPoint(300, 300); }
};

} // namespace treatpackage
