/*
 * Sets up the storage closets of the rooms and adds the few behaviours that differ between them.
 * Most constructors only hand a grid, film paths, spot edges, an accepted kind and display options
 * to SpriteCloset, which does the work; the record cabinet goes through SpriteRecordCloset
 * instead. The overrides refine three things: which items the diaper closet takes, how the kitchen
 * closet spreads its redraws, and how far the drop area of the book shelf reaches. Each override
 * adds its own step and leaves the rest to a base class or the holder, except the kitchen's fixed
 * away offset.
 */
#include "World/RoomClosets.h"

#include <cstring>

#include "Items/Sprite_Clot_Diaper.h"
#include "World/Area_Kitchen.h"
#include "World/Sprite_Bi_State_Zura.h"

// The constructors and destructors below neither set nor clear these pointers, so whoever creates
// or deletes a closet has to keep its pointer in step.
SpriteAtticStorageCloset* g_attic_storage_closet = nullptr;
SpriteChangeroomBottomGarbstow* g_change_room_bottom_garbstow = nullptr;
SpriteChangeroomGarbstow* g_change_room_garbstow = nullptr;
SpriteChangeroomDiaperCloset* g_change_room_diaper_closet = nullptr;
SpriteChangeRoomMedicineCabinet* g_change_room_medicine_closet = nullptr;
SpriteChangeroomMiscCloset* g_change_room_misc_closet = nullptr;
SpriteChangeroomSocksCloset* g_change_room_socks_closet = nullptr;
SpriteFamilyRoomRecordCabinet* g_family_room_record_closet = nullptr;
SpriteKitchenFoodCloset* g_kitchen_food_closet = nullptr;
SpriteNurseryBookShelf* g_nursery_book_shelf = nullptr;
SpritePlayroomToyCloset* g_playroom_toy_closet = nullptr;

namespace {

// These names stand in for bare values in the long constructor calls, where two swapped bools
// would still compile.
constexpr bool cRoomClosetClothes = true;
constexpr bool cRoomClosetNoClothes = false;
constexpr auto cRoomClosetStand = eSpriteContainerJustification_StandOnBottom;
constexpr auto cRoomClosetHang = eSpriteContainerJustification_HangFromTop;
// The three-column closets built directly on SpriteCloset pass this as their away offset; the
// one-column closets pass 0.
constexpr int cRoomClosetBySpot = SpriteContainer::cAwayOffsetBySpot;

// Macros, not constants, because adjacent string literals join at compile time:
// ROOMCLOSET_GARBSTOW "Changeroom_Garbstow.flm" becomes one path below the Area folder. They are
// undefined again at the end.
#define ROOMCLOSET_AREA "\\Art\\Sprites\\Area\\"
#define ROOMCLOSET_GARBSTOW ROOMCLOSET_AREA "Garbstow\\"

} // namespace

// The grid is given as columns, then rows. The arrays l, t, r and b run in parallel: one index
// gives the four edges of one spot.
SpriteAtticStorageCloset::SpriteAtticStorageCloset(const int* l, const int* t, const int* r, const int* b)
    : SpriteCloset(3, 3, ROOMCLOSET_AREA "Attic\\Attic_Closet_Buttons.flm", ROOMCLOSET_AREA "Attic\\Attic_Closet.flm",
          roomclosets::cSoundList, l, t, r, b, roomclosets::cAtticKind, cRoomClosetNoClothes, nullptr, true,
          cRoomClosetStand, false, 0, cRoomClosetBySpot, nullptr)
{
}
SpriteAtticStorageCloset::~SpriteAtticStorageCloset() = default;

// A closet without a buttons film passes null for that path and false for the flag after the door
// argument; the socks closet does the same. The other direct SpriteCloset calls pass a path and
// true, so change the two together.
SpriteChangeroomBottomGarbstow::SpriteChangeroomBottomGarbstow(const int* l, const int* t, const int* r, const int* b)
    : SpriteCloset(1, 4, nullptr, ROOMCLOSET_GARBSTOW "Changeroom_Garbstow_Bottom.flm", roomclosets::cSoundList,
          l, t, r, b, roomclosets::cBottomClothesKind, cRoomClosetClothes, nullptr, false, cRoomClosetHang, true,
          roomclosets::cClothesPutAway, 0, nullptr)
{
}
SpriteChangeroomBottomGarbstow::~SpriteChangeroomBottomGarbstow() = default;

SpriteChangeroomGarbstow::SpriteChangeroomGarbstow(const int* l, const int* t, const int* r, const int* b)
    : SpriteCloset(1, 4, ROOMCLOSET_GARBSTOW "Changeroom_Garbstow_Buttons.flm",
          ROOMCLOSET_GARBSTOW "Changeroom_Garbstow.flm", roomclosets::cSoundList, l, t, r, b,
          roomclosets::cTopClothesKind, cRoomClosetClothes, nullptr,
          true, cRoomClosetHang, true, roomclosets::cClothesPutAway, 0, nullptr)
{
}
SpriteChangeroomGarbstow::~SpriteChangeroomGarbstow() = default;

// The one clothes closet here that passes 0 where the others pass cClothesPutAway.
SpriteChangeroomDiaperCloset::SpriteChangeroomDiaperCloset(const int* l, const int* t, const int* r, const int* b)
    : SpriteCloset(1, 3, ROOMCLOSET_GARBSTOW "Changeroom_DiaperClos_Buttons.flm",
          ROOMCLOSET_GARBSTOW "Changeroom_DiaperClos.flm", roomclosets::cSoundList, l, t, r, b,
          roomclosets::cDiaperKind, cRoomClosetClothes, nullptr,
          true, cRoomClosetStand, false, 0, 0, nullptr)
{
}
SpriteChangeroomDiaperCloset::~SpriteChangeroomDiaperCloset() = default;

EDrop SpriteChangeroomDiaperCloset::GetDropTest(const ZuraSprite& item) const
{
    // A checked cast: anything that is not a diaper is clean.
    const auto* diaper = dynamic_cast<const Sprite_Clot_Diaper*>(&item);
    // A dirty diaper gets 0 before the base test runs, whatever that test would have answered. A
    // clean diaper is judged like any other item.
    if (diaper != nullptr && diaper->is_dirty())
        return 0;
    return SpriteCloset::GetDropTest(item);
}

// The door may be null, as the doorless closets pass null in the same place; the kitchen closet
// takes a reference and so needs a door.
SpriteChangeRoomMedicineCabinet::SpriteChangeRoomMedicineCabinet(const int* l, const int* t, const int* r,
    const int* b, Sprite_Bi_State_Zura* door)
    : SpriteCloset(1, 3, ROOMCLOSET_GARBSTOW "Changeroom_MedCab_Buttons.flm",
          ROOMCLOSET_GARBSTOW "Changeroom_MedCab.flm", roomclosets::cSoundList, l, t, r, b,
          roomclosets::cMedicineKind, cRoomClosetNoClothes, door, true,
          cRoomClosetStand, true, 0, 0, nullptr)
{
}
SpriteChangeRoomMedicineCabinet::~SpriteChangeRoomMedicineCabinet() = default;

// One draw level for each row: 0 for the first two, 1 for the third, 2 for the next two. The array
// is static, so the pointer given to the base stays valid for as long as the closet lives.
int SpriteChangeroomMiscCloset::s_a_draw_level_overrides[SpriteChangeroomMiscCloset::cRows] = {0, 0, 1, 2, 2};

SpriteChangeroomMiscCloset::SpriteChangeroomMiscCloset(const int* l, const int* t, const int* r, const int* b)
    : SpriteCloset(3, cRows, ROOMCLOSET_GARBSTOW "Changeroom_MiscClos_Buttons.flm",
          ROOMCLOSET_GARBSTOW "Changeroom_MiscClos.flm", roomclosets::cSoundList, l, t, r, b,
          roomclosets::cMiscClothesKind, cRoomClosetClothes, nullptr,
          true, cRoomClosetStand, false, roomclosets::cClothesPutAway, cRoomClosetBySpot, s_a_draw_level_overrides)
{
}
SpriteChangeroomMiscCloset::~SpriteChangeroomMiscCloset() = default;

SpriteChangeroomSocksCloset::SpriteChangeroomSocksCloset(const int* l, const int* t, const int* r, const int* b)
    : SpriteCloset(1, 4, nullptr, ROOMCLOSET_GARBSTOW "Changeroom_Socks_Closet.flm", roomclosets::cSoundList, l, t,
          r, b,
          roomclosets::cSocksKind, cRoomClosetClothes, nullptr, false, cRoomClosetStand, false,
          roomclosets::cClothesPutAway, 0, nullptr)
{
}
SpriteChangeroomSocksCloset::~SpriteChangeroomSocksCloset() = default;

// Two rows of ten record sleeves, 40 pixels apart, on a cabinet 420 wide.
const int SpriteFamilyRoomRecordCabinet::s_a_left[] = {10, 50, 90, 130, 170, 210, 250, 290, 330, 370, 10, 50, 90,
    130, 170, 210, 250, 290, 330, 370};
// Spots are numbered along the upper row and then the lower one, so the index is row * 10 +
// column. Spot 13 is row 1, column 3: left 130, top 90, right 170, bottom 160. All four tables
// must keep this order.
const int SpriteFamilyRoomRecordCabinet::s_a_top[] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 90, 90, 90, 90, 90, 90,
    90, 90, 90, 90};
// Each right edge is the left edge of the next sleeve, so neighbours touch without a gap; the last
// one, 410, leaves a margin of 10.
const int SpriteFamilyRoomRecordCabinet::s_a_right[] = {50, 90, 130, 170, 210, 250, 290, 330, 370, 410, 50, 90, 130,
    170, 210, 250, 290, 330, 370, 410};
// Sleeves are 70 high, with 10 pixels between the rows (80 to 90).
const int SpriteFamilyRoomRecordCabinet::s_a_bottom[] = {80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 160, 160, 160, 160,
    160, 160, 160, 160, 160, 160};

// The edges come from the caller, as in the other closets; the tables above are not read here, so
// a grid other than theirs needs matching arrays.
SpriteFamilyRoomRecordCabinet::SpriteFamilyRoomRecordCabinet(const int* l, const int* t, const int* r, const int* b)
    : SpriteRecordCloset(cColumns, cRows, ROOMCLOSET_AREA "FamilyRoom\\Family_Room_Closet_Buttons.flm",
          ROOMCLOSET_AREA "FamilyRoom\\Family_Room_Closet.flm", roomclosets::cSoundList, l, t, r, b)
{
}
SpriteFamilyRoomRecordCabinet::~SpriteFamilyRoomRecordCabinet() = default;

SpriteKitchenFoodCloset::SpriteKitchenFoodCloset(const int* l, const int* t, const int* r, const int* b,
    Sprite_Bi_State_Zura& door)
    : SpriteCloset(3, 2, ROOMCLOSET_AREA "Kitchen\\Kitchen_Closet_Buttons.flm",
          ROOMCLOSET_AREA "Kitchen\\Kitchen_Closet.flm", roomclosets::cSoundList, l, t, r, b, roomclosets::cFoodKind,
          cRoomClosetNoClothes, &door, true,
          cRoomClosetStand, true, 0, cRoomClosetBySpot, nullptr)
{
}
SpriteKitchenFoodCloset::~SpriteKitchenFoodCloset() = default;

void SpriteKitchenFoodCloset::KitchenRedraw() const
{
    // Only a kitchen room has the operation: a room of that name of
    // another class is left alone.
    Area* area = GetInHostArea();
    // A closet that is in no area has no kitchen to redraw. The name must match in letter case
    // too, and both this test and the cast below have to succeed.
    if (area == nullptr || std::strcmp(area->GetAreaName(), "Kitchen") != 0)
        return;
    if (auto* kitchen = dynamic_cast<Area_Kitchen*>(area))
        kitchen->AwfulSetDirtyHack();
}

const XRect& SpriteKitchenFoodCloset::SetDirty(const XRect& rect, bool full)
{
    // The kitchen is marked before the closet's own dirt is passed on, in this overload and in the
    // next, so both ways of dirtying the closet reach the room.
    KitchenRedraw();
    // Inside a holder the rectangle goes to the holder instead of the closet, and the returned
    // reference is the holder's.
    if (ZuraSprite* holder = GetInHostZura())
        return holder->SetDirty(rect, full);
    // The qualified call goes straight to XSprite; an unqualified one would come back to this
    // override and recurse without end.
    return XSprite::SetDirty(rect, full);
}

bool SpriteKitchenFoodCloset::SetDirty(bool full)
{
    KitchenRedraw();
    return SpriteCloset::SetDirty(full);
}

int SpriteKitchenFoodCloset::get_away_frame_offset(const int&) const
{
    // The constructor asks for an offset by spot, and this answers with the same value whatever
    // the argument.
    return cAwayOffset;
}

SpriteNurseryBookShelf::SpriteNurseryBookShelf(const int* l, const int* t, const int* r, const int* b)
    : SpriteCloset(1, 7, ROOMCLOSET_AREA "Nursery\\Nursery_Closet_Buttons.flm",
          ROOMCLOSET_AREA "Nursery\\Nursery_Closet.flm", roomclosets::cSoundList, l, t, r, b, roomclosets::cBookKind,
          cRoomClosetNoClothes, nullptr, true,
          cRoomClosetStand, false, 0, 0, nullptr)
{
}
SpriteNurseryBookShelf::~SpriteNurseryBookShelf() = default;

XRect SpriteNurseryBookShelf::GetContainerDropTestRect() const
{
    // This is a copy, so the widening does not build up from call to call. Each margin counts on
    // both sides: a base rectangle 100 wide becomes 100 + 2 * cDropMarginX.
    XRect r = SpriteCloset::GetContainerDropTestRect();
    r.left -= cDropMarginX;
    r.right += cDropMarginX;
    r.top -= cDropMarginY;
    r.bottom += cDropMarginY;
    return r;
}

// Three columns by four rows make twelve spots, so the edge arrays need twelve entries each.
SpritePlayroomToyCloset::SpritePlayroomToyCloset(const int* l, const int* t, const int* r, const int* b)
    : SpriteCloset(3, 4, ROOMCLOSET_AREA "Playroom\\Playroom_Closet_Buttons.flm",
          ROOMCLOSET_AREA "Playroom\\Playroom_Closet.flm", roomclosets::cSoundList, l, t, r, b,
          roomclosets::cPlayroomKind, cRoomClosetNoClothes, nullptr,
          true, cRoomClosetStand, false, 0, cRoomClosetBySpot, nullptr)
{
}
SpritePlayroomToyCloset::~SpritePlayroomToyCloset() = default;

#undef ROOMCLOSET_GARBSTOW
#undef ROOMCLOSET_AREA
