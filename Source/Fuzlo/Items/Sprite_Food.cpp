#include "Items/Sprite_Food.h"

#include "Foundation/LoadInfo.h"
#include "Items/Sprite_Crum.h"
#include "Objects/SessionID.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

// Crumbs take session identifiers from here up.
constexpr int16_t cFoodCrumIDs = 100;

} // namespace

Sprite_Food::Sprite_Food()
{
    SetAdjValue(eAdjVoda, cItemType);
    SetAdjValue(eAdjEdible, 2);
}

Sprite_Crum* Sprite_Food::NewNewCrum()
{
    return new Sprite_Crum;
}

Sprite_Crum* Sprite_Food::GetNewCrum()
{
    Sprite_Crum* crumb = NewNewCrum();
    if (crumb == nullptr)
        return nullptr;
    crumb->InitZuraSprite(LoadInfo(GetNewSessionID(cFoodCrumIDs), "Crum"), 6);
    crumb->InitToy(true, nullptr);
    crumb->SetDrawPoint(GetDrawPoint());
    g_Oberon.AddZura(*crumb);
    if (Area* room = GetInHostArea())
        g_Oberon.MoveZuraToHost(*crumb, *room, -1);
    else if (g_Oberon.HasHere())
        g_Oberon.MoveZuraToHere(*crumb, -1);
    return crumb;
}
