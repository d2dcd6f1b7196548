// Foley: the small handling noises of objects (picked up, let go, bounced,
// used) from one sound list shared by every object, chosen by the kind of
// noise and the object's material; the contact noise of the surface a
// dropped object lands on; the object's own sound play; and the two chance
// tests of objects and characters.

#include <cstdint>

#include "Characters/StochasticsManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FolderChanges.h"
#include "Foundation/FuzloMath.h"
#include "Objects/ZuraSprite.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr const char* cFoleyList = "\\Art\\AutoBuild\\Sounds_Global.txt";

// Entries first..last of the global list, one drawn per play; an empty
// range (first < 0) plays nothing.
struct EntryRange {
    int first = -1;
    int last = -1;
};

// The materials the flavours fall into, and the rows of the table below.
enum FoleyGroup { eGroupMetal, eGroupWood, eGroupPlastic, eGroupCloth, eGroupOther, eGroupCount };

FoleyGroup GroupOf(EFlavor flavor)
{
    switch (flavor) {
    case 8:
        return eGroupMetal;
    case 10:
    case 17:
    case 19:
    case 21:
        return eGroupWood;
    case 11:
    case 12:
    case 23:
        return eGroupPlastic;
    case 13:
        return eGroupCloth;
    default:
        return eGroupOther;
    }
}

// Kinds 0 (picked up), 1 (let go), 2 and 3 (used), 4 (bounce) of each
// group. Ranges are shared between groups where the noises are alike.
constexpr int cTableKinds = 5;
constexpr EntryRange cRanges[eGroupCount][cTableKinds] = {
    /* metal   */ {{42, 44}, {29, 31}, {10, 15}, {50, 57}, {29, 31}},
    /* wood    */ {{35, 38}, {16, 22}, {0, 4}, {48, 49}, {16, 22}},
    /* plastic */ {{45, 47}, {32, 34}, {10, 15}, {58, 61}, {32, 34}},
    /* cloth   */ {{39, 41}, {23, 25}, {5, 9}, {50, 51}, {23, 25}},
    /* other   */ {{26, 27}, {26, 27}, {26, 27}, {48, 49}, {26, 27}},
};

// The further kinds that items and effects pass; only the plain group has
// noises for them. Kinds 5 to 14, 17 and 18 are the item classes' own
// (their overrides); here they play nothing.
EntryRange SpecialRange(EFoleySound kind)
{
    switch (kind) {
    case 15:
        return {62, 62};
    case 16:
        return {63, 66};
    case 19:
        return {67, 67};
    case 20:
        return {68, 68};
    case 21:
        return {69, 69};
    default:
        return {};
    }
}

EntryRange RangeFor(EFoleySound kind, EFlavor flavor)
{
    const FoleyGroup group = GroupOf(flavor);
    if (kind >= 0 && kind < cTableKinds)
        return cRanges[group][kind];
    return group == eGroupOther ? SpecialRange(kind) : EntryRange{};
}

// Contact noises by the surface adjective: 0 one set, 1 and 2 another.
EntryRange ContactRange(int surface)
{
    if (surface == 0)
        return {77, 83};
    if (surface == 1 || surface == 2)
        return {70, 76};
    return {};
}

// One entry of the range from the global list, with the object's settings.
void PlayFromGlobalList(const EntryRange& range, const XSoundFX& fx)
{
    if (range.first < 0)
        return;
    const int index = rand2(range.first, range.last);
    ZuraSprite::s_Sound.XSoundPlay(static_cast<uint32_t>(index), fx, nullptr);
}

} // namespace

DxSHandle ZuraSprite::PlaySoundIndex(int index, bool loop, int volume, int pan, int pitch) const
{
    // Nothing is heard before the game has run a frame (start-up noises).
    const bool beforeFirstFrame = g_ShlGlobals == nullptr || g_ShlGlobals->m_frameTick == 0;
    const XSoundFX fx(beforeFirstFrame ? 0 : volume, pan, pitch, loop);
    // The facade plays through a non-const object; playing changes nothing
    // the caller can see of this one.
    return const_cast<ZuraSprite*>(this)->XSoundPlay(index, fx, nullptr);
}

// Loads the global list unless it is loaded; false while it cannot be. A
// list that failed is tried again only once a watched folder changed, not
// at every handling noise.
static bool LoadGlobalFoleyList()
{
    static FailedLookups s_Failed;
    if (!ZuraSprite::s_SoundInit && !s_Failed.Failed(cFoleyList)) {
        ZuraSprite::s_SoundInit = ZuraSprite::s_Sound.XSoundInit(cFoleyList);
        if (!ZuraSprite::s_SoundInit)
            s_Failed.Remember(cFoleyList);
    }
    return ZuraSprite::s_SoundInit;
}

void ZuraSprite::PlayGlobalFoleyEntry(int entry)
{
    if (LoadGlobalFoleyList())
        PlayFromGlobalList({entry, entry}, m_SoundFX);
}

void ZuraSprite::PlayFoleySound(EFoleySound kind, EFlavor flavor)
{
    if (!LoadGlobalFoleyList())
        return;
    if (kind == cFoleyDrop)
        PlaySurfaceContactSound();
    if (flavor == -1)
        flavor = GetAdjValue(eAdjFlavor);
    PlayFromGlobalList(RangeFor(kind, flavor), m_SoundFX);
}

void ZuraSprite::PlaySurfaceContactSound()
{
    if (!s_SoundInit)
        return;
    Area* here = g_Oberon.HasHere() ? &g_Oberon.GetHere() : nullptr;
    if (here == nullptr)
        return;
    PlayFromGlobalList(ContactRange(here->GetSurfaceAdjAt(GetDrawPoint())), m_SoundFX);
}

bool ZuraSprite::percentChance(int percent) const
{
    return rand2(0, 99) < percent;
}

bool ZuraSprite::percentChance(int percent, const char* label) const
{
    if (m_Stochastics == nullptr || label == nullptr) {
        CDxSound::dsprintf("percentChance(%d, \"%s\") on an object without a chance table", percent,
                           label != nullptr ? label : "(null)");
        return percentChance(percent);
    }
    m_Stochastics->RegisterLabel(label, percent);
    return percentChance(m_Stochastics->GetLabelValue(label));
}
