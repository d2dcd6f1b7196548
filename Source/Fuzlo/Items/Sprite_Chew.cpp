/*
 * Builds a chew toy whose use has an effect only when its film strip exists and has played out.
 */
#include "Items/Sprite_Chew.h"

#include "Graphics/Filmstrip.h"
#include "Objects/ToyModuleEntries.h"

Sprite_Chew::Sprite_Chew()
{
    m_Baskable = true;
    m_Caseable = true;
    m_Holeable = true;
    m_Presable = true;
    m_Tubbable = true;
    m_GrabCurs = 5;
}

Sprite_Chew::~Sprite_Chew() = default;

void Sprite_Chew::SetUsed(ZuraSprite*)
{
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || !strip->GetDone())
        return;
    // A strip without this group still gets the sound below.
    if (strip->GetCommentIndex("UsedA") >= 0)
        strip->PushGroup("UsedA", false);
    PlayFoleySound(cChewFoley, -1);
}

CUBBIT_ITEM_ENTRIES(Sprite_Chew)
