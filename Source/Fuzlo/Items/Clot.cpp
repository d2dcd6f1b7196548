/*
 * Reads a garment's clothing text into piece lists and puts those pieces on the character under a
 * drop point. InitClotOf takes the tag, module and name from the item for InitClot, which fills
 * one list per species through ReadList. DropOnChrz picks the list for the character's species,
 * hands a copy to the figure's clothing set and, on success, records the wearer. FinishDressing
 * sends its event to that wearer, so it belongs after a successful drop. Pieces belong to the
 * lists and are deleted through DeletePieces.
 */
#include "Items/Clot.h"

#include <cstdio>

#include "Baby/BabySprite.h"
#include "Characters/CharacterSprite.h"
#include "Characters/PetSprite.h"
#include "Figure/Clothing.h"
#include "Figure/Linez.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Objects/BannerSprite.h"
#include "Objects/Match.h"
#include "Records/FuzloInfo.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_BubbleSuit.h"
#include "World/Sprite_Case.h"

namespace {

constexpr EventName cClothedEvent = EventName(15);
constexpr const char* cClothingTextFormat = "%s%s\\%s%s";
constexpr const char* cClothingFolder = "\\Art\\Sprites\\Voda\\";
constexpr const char* cClothingExtension = ".clz";
constexpr size_t cClothingPathSize = 512;
constexpr unsigned cTagSize = 256;

void DeletePieces(zqvector<ClothingInfo*>& list)
{
    for (int32_t i = 0; i < list.GetSize(); ++i)
        delete list[i];
    // Without this the list would keep pointers to deleted pieces, and the next clear or the
    // destructor would delete them again.
    list.RemoveAll();
}

bool Holds(const XRect& rect, const XPoint& point)
{
    // Left and top belong to the rectangle, right and bottom do not: one from 10 to 20 holds 10
    // and 19 but not 20.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// The clothing set a character's figure wears: a baby's or a pet's record
// keeps it; any other character's is its figure description's.
Clothing* ClothingSetOf(ZuraSprite& chrz)
{
    // A baby without a record ends here with null, whereas a pet without one falls through to its
    // figure description.
    if (auto* baby = dynamic_cast<BabySprite*>(&chrz))
        return baby->GetFuzloInfo() != nullptr ? &baby->GetFuzloInfo()->GetClothing() : nullptr;
    if (auto* pet = dynamic_cast<PetSprite*>(&chrz); pet != nullptr && pet->GetFuzloInfo() != nullptr)
        return &pet->GetFuzloInfo()->GetClothing();
    Linez* description = chrz.GetLinez();
    return description != nullptr ? description->GetClothing() : nullptr;
}

int SpeciesOf(const ZuraSprite& chrz)
{
    const Linez* description = chrz.GetLinez();
    // A character without a description counts as a baby, the same fallback GetListForSpecies has
    // for unknown species.
    return description != nullptr ? static_cast<int>(description->GetSpecies()) : Clot::cBabySpecies;
}

} // namespace

Clot::Clot() = default;

Clot::~Clot()
{
    ClearClothingLists();
}

void Clot::ClearClothingLists()
{
    DeletePieces(m_DogClothing);
    DeletePieces(m_CatClothing);
    DeletePieces(m_BabyClothing);
}

const zqvector<ClothingInfo*>& Clot::GetListForSpecies(int species) const
{
    if (species == cDogSpecies)
        return m_DogClothing;
    if (species == cCatSpecies)
        return m_CatClothing;
    return m_BabyClothing;
}

void Clot::ReadList(zqvector<ClothingInfo*>& list, const char* path, const char* dllName, int species,
    const XLibraryList* libraries)
{
    try {
        ClothingInfo::InitFromFile(list, path, dllName, 0, static_cast<ESpecies>(species), libraries);
    } catch (ErrorType error) {
        // The error stops here so that the remaining species are still read. Pieces added before
        // the failure are deleted below, so a list is never left half filled.
        CDxSound::dsprintf("#### WARNING: the clothing text %s did not read (error %d)", path, static_cast<int>(error));
        XApex::ClearError();
        DeletePieces(list);
    }
}

void Clot::InitClot(const char* tag, const char* dllName, const char* itemName, const XLibraryList* libraries)
{
    SafeStringCopy(m_Name, itemName != nullptr ? itemName : "", sizeof m_Name);
    // Emptied before the checks below, so a repeated call does not leak the old pieces and an
    // early return leaves no garment from the previous tag.
    ClearClothingLists();
    if (tag == nullptr || tag[0] == '\0' || dllName == nullptr)
        return;
    char path[cClothingPathSize];
    const int n = std::snprintf(path, sizeof path, cClothingTextFormat, cClothingFolder, tag, tag, cClothingExtension);
    // snprintf returns the length the whole path needs. The fixed parts take 23 characters, so a
    // tag of 244 gives 511 and fits; one of 245 gives 513, and the lists stay empty rather than a
    // cut path being read.
    if (n < 0 || static_cast<size_t>(n) >= sizeof path)
        return;
    ReadList(m_DogClothing, path, dllName, cDogSpecies, libraries);
    ReadList(m_CatClothing, path, dllName, cCatSpecies, libraries);
    ReadList(m_BabyClothing, path, dllName, cBabySpecies, libraries);
}

void Clot::InitClotOf(const ZuraSprite& item)
{
    // Without a list the instance list is the program's null instance.
    char tag[cTagSize] = {};
    item.GetResourceTag(tag, sizeof tag);
    InitClot(tag, item.GetLoadInfo().itsDLLName, item.GetLoadInfo().itsName, item.GetLibraryList());
}

void Clot::FinishDressing(ZuraSprite& item)
{
    // With no wearer, or one that is not a CharacterSprite, the cast gives null and just the event
    // is skipped.
    if (auto* wearer = dynamic_cast<CharacterSprite*>(GetWearer()))
        wearer->PushEvent(cClothedEvent, g_EmptySprite, g_EmptySprite);
    item.PlayFoleySound(1, -1);
    item.SetShouldIBeDeleted(true);
}

bool Clot::DropOnChrz(const XPoint& point)
{
    // 1. Only in the dressing room.
    Area* dressingRoom = g_Oberon.GetArea(cDressingRoom);
    if (dressingRoom == nullptr || !g_Oberon.HasHere() || &g_Oberon.GetHere() != dressingRoom)
        return false;
    // 2. The characters lying directly in the room, in its order.
    zqvector<XTSmartPtr<ZuraSprite*>> characters;
    dressingRoom->GetHostList(characters, ChrzMatch(), 0);
    for (int32_t i = 0; i < characters.GetSize(); ++i) {
        ZuraSprite* chrz = characters[i].Get();
        if (chrz == nullptr || !Holds(chrz->GetDrawRect(), point))
            continue;
        // Where the chest also covers the point, a character counts only if it is before the
        // chest; one behind it cannot be dressed through it.
        if (ZuraSprite* chest = g_Case.Get(); chest != nullptr && chest != chrz && Holds(chest->GetDrawRect(), point)
            && !chrz->GetIsBefore(*chest))
            continue;
        // 3. A copy of the species' list: putting on changes the set only.
        const zqvector<ClothingInfo*> pieces = GetListForSpecies(SpeciesOf(*chrz));
        auto* baby = chrz->GetIsBaby() ? dynamic_cast<BabySprite*>(chrz) : nullptr;
        // The first piece's slot stands for the whole garment in the steps below; an empty list
        // gives 0.
        const int32_t firstKind = pieces.GetSize() > 0 && pieces[0] != nullptr ? pieces[0]->GetSlot() : 0;
        // 4. A bubble suit goes before anything that covers the bottom.
        if (baby != nullptr && firstKind >= eClothType_Diaper && firstKind <= eClothType_Pants) {
            if (Sprite_BubbleSuit* suit = baby->m_bubbleSuit.Get()) {
                suit->GoAway(baby, true);
                baby->m_bubbleSuit = nullptr;
            }
        }
        // 5. Put on.
        Clothing* clothes = ClothingSetOf(*chrz);
        const bool on = clothes != nullptr && clothes->PutOnNearestEmptySlot(*chrz, pieces, point);
        if (on) {
            // 6. The record names the diaper and the socks a baby wears.
            if (baby != nullptr) {
                FuzloInfo* record = baby->GetFuzloInfo();
                if (firstKind == eClothType_Diaper) {
                    baby->SetDiaperStatus(EDiaperStatus(0));
                    if (record != nullptr)
                        SafeStringCopy(record->m_DiaperWorn, m_Name, sizeof record->m_DiaperWorn);
                } else if (firstKind == eClothType_Socks && record != nullptr) {
                    SafeStringCopy(record->m_SocksWorn, m_Name, sizeof record->m_SocksWorn);
                }
            }
            // Set on success alone. A failed drop keeps the earlier wearer, so the return value,
            // not GetWearer, tells whether this drop dressed someone.
            m_Wearer = chrz;
            return true;
        }
        // 7. A baby that refuses it says so; the next character is tried.
        if (baby != nullptr && g_BannerSprite != nullptr)
            g_BannerSprite->SetBannerToDisplayNow(cRefusedBanner);
    }
    return false;
}
