/*
 * Resolves an entry of the restore-colour submenu to a session identifier and puts the figure
 * colours back on the matching sprite of the current area. A pet is looked for first and handled
 * alone; the mice are searched only when no pet carries the identifier, and then the whole group
 * is restored.
 */
#include "Dialogs/PetDialogs.h"

#include <cstdio>
#include <vector>

#include "Baby/BabySprite.h"
#include "Characters/PetSprite.h"
#include "Dialogs/PopupMenus.h"
#include "Figure/XOrbel.h"
#include "Objects/ObjectTypes.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/PathUtil.h"

#include "Foundation/XTSmartPtr.h"
#include "Items/Sprite_Pict.h"
#include "Objects/Match.h"
#include "Records/FuzloInfo.h"
#include "Speech/CustomDictionary.h"
#include "Speech/VoiceRec.h"
#include "World/Area.h"
#include "World/Oberon.h"


void DoRestorePetColor(int32_t entry)
{
    const std::vector<int16_t>& listed = OnStageSessionIDs();
    if (entry < 0 || static_cast<size_t>(entry) >= listed.size() || !g_Oberon.HasHere())
        return;
    const int16_t id = listed[static_cast<size_t>(entry)];
    Area& here = g_Oberon.GetHere();
    // The pets are looked for as the submenu listed them, inside objects too.
    zqvector<ZuraSprite*> pets;
    here.GetHostList(pets, FuzloMatch(), cHostRecurse);
    for (int32_t p = 0; p < pets.GetSize(); ++p) {
        auto* pet = dynamic_cast<PetSprite*>(pets[p]);
        if (pet == nullptr || pet->GetSessionID() != id)
            continue;
        if (XOrbel* figure = pet->GetOrbel())
            figure->RestoreOrbelColor();
        pet->CreateHeadShot(eColorType_Highlight);
        const int index = pet->GetMyAdoptedPetIndex(true);
        // The table entry is replaced only when it points at another record object, so that the
        // table and the pet on stage share one record again. A pet without a record leaves the
        // table as it is.
        if (index >= 0 && index < FuzloInfo::s_AdoptedPetFuzloInfo.GetSize() && pet->GetFuzloInfo() != nullptr &&
            FuzloInfo::s_AdoptedPetFuzloInfo[index].Get() != pet->GetFuzloInfo())
            FuzloInfo::s_AdoptedPetFuzloInfo[index] = XTSmartPtr<FuzloInfo*>(pet->GetFuzloInfo());
        return;
    }
    // The mice are one item: every mouse of the area gets its colours back.
    zqvector<ZuraSprite*> mice;
    here.GetHostList(mice, MiceMatch(), 0);
    bool listedMouse = false;
    for (int32_t m = 0; m < mice.GetSize(); ++m)
        listedMouse = listedMouse || mice[m]->GetSessionID() == id;
    // An identifier carried by neither a pet nor a mouse, as when the sprite has left since the
    // listing, changes nothing.
    if (!listedMouse)
        return;
    for (int32_t m = 0; m < mice.GetSize(); ++m) {
        if (auto* mouse = dynamic_cast<ScriptSprite*>(mice[m]); mouse != nullptr && mouse->GetOrbel() != nullptr)
            mouse->GetOrbel()->RestoreOrbelColor();
    }
}




