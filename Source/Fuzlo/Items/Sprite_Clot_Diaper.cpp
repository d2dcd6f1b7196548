/*
 * Picks a garment's film-strip groups, and whether it can be worn, from a single dirty flag, and
 * fills in the adjectives of new items. Grabbing, dropping and replaying all go by m_Dirty, so the
 * group names handed in by callers are ignored. The three concrete classes add a set-up hook that
 * applies one shared adjective table.
 */
#include "Items/Sprite_Clot_Diaper.h"

#include "Foundation/FuzloMath.h"
#include "Graphics/Filmstrip.h"
#include "Objects/CursorSprite.h"
#include "Objects/ToyModuleEntries.h"

Sprite_Clot_Diaper::~Sprite_Clot_Diaper() = default;

bool Sprite_Clot_Diaper::DropOnChrz(const XPoint& point)
{
    if (m_Dirty)
        return false;
    return Clot::DropOnChrz(point);
}

void Sprite_Clot_Diaper::RunClicksGrabbed(const char*)
{
    ToySprite::RunClicksGrabbed(GrabbedGroup());
}

void Sprite_Clot_Diaper::RunClicksDropped(const char*, const char*)
{
    // The base handler calls DropOnChrz first, which refuses a dirty diaper, so here the dirty
    // groups reach the toy's ordinary drop.
    if (m_Dirty)
        Sprite_Clot_Flat::RunClicksDropped("DroppedDirty", "RestingDirty");
    else
        Sprite_Clot_Flat::RunClicksDropped("DroppedA", "RestingA");
}

void Sprite_Clot_Diaper::RunUpdate()
{
    ZuraSprite::RunUpdate();
    Filmstrip* strip = GetFilmstrip();
    ZuraSprite* holder = GetGrabbing();
    if (strip != nullptr && strip->GetDone() && holder != nullptr
        && (holder == g_CursorSprite || GetShifting() != nullptr)) {
        // Looked up anew for each replay, so a change of the dirty flag while the diaper is held
        // shows from the next round.
        const int group = strip->GetCommentIndex(GrabbedGroup());
        if (group >= 0)
            strip->PushGroup(group, false);
    }
    UpdateFilmstripAndRect();
}

void SetNewDiaperAdjectives(ZuraSprite& item)
{
    struct Value {
        EAdj adj;
        int base;
        bool spread;
    };
    static constexpr Value cValues[] = {{eAdjVoda, 16, false}, {eAdjColor, 2, false}, {eAdjFlavor, 10, false},
        {eAdjSize, 35, true}, {eAdjMass, 35, true}, {eAdjFriction, 40, false}, {eAdjTasty, 45, true},
        {eAdjChew, 55, true}, {eAdjSoft, 90, true}, {eAdjRound, 60, true}, {eAdjBounce, 20, true},
        {eAdjSwatty, 15, true}, {eAdjRideable, 15, true}};
    // The rows are also the order of the random draws: moving a spread row changes which draw each
    // adjective gets. Size comes from rand2(35, 45), while friction is exactly 40.
    for (const Value& v : cValues)
        item.SetAdjValue(v.adj, v.spread ? rand2(v.base, v.base + 10) : v.base);
}

Sprite_Clot_DiaperAmeoba::~Sprite_Clot_DiaperAmeoba() = default;
Sprite_Clot_DiaperWhite::~Sprite_Clot_DiaperWhite() = default;
Sprite_Clot_DiaperWizard::~Sprite_Clot_DiaperWizard() = default;

void Sprite_Clot_DiaperAmeoba::InitToyExtraCode(bool fresh, Host*)
{
    // An item that is not fresh keeps the adjectives it already has.
    if (fresh)
        SetNewDiaperAdjectives(*this);
}

void Sprite_Clot_DiaperWhite::InitToyExtraCode(bool fresh, Host*)
{
    if (fresh)
        SetNewDiaperAdjectives(*this);
}

void Sprite_Clot_DiaperWizard::InitToyExtraCode(bool fresh, Host*)
{
    if (fresh)
        SetNewDiaperAdjectives(*this);
}

// The program's own entry points of the three diapers. A module that
// carries its own build of a diaper class compiles this file with
// CUBBIT_CLOTHES_MODULE and gives its plain entry points instead.
#ifndef CUBBIT_CLOTHES_MODULE
CUBBIT_ITEM_ENTRIES(Sprite_Clot_DiaperAmeoba)
CUBBIT_ITEM_ENTRIES(Sprite_Clot_DiaperWhite)
CUBBIT_ITEM_ENTRIES(Sprite_Clot_DiaperWizard)
#endif
