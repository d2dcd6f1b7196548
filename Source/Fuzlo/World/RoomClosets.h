#pragma once
// The house's supply closets: each class fixes the configuration of a closet
// base (its size, art, kinds, door, buttons and how its pictures stand) and
// takes from the room that makes it the four tables that place the item
// pictures on its art (left, top, right and bottom edges of every cell, row
// by row). The room keeps the closet in the global of its class while the
// player is in it and clears it when it deletes the closet; add-on rooms use
// the classes and the globals too.
//
// Art lies under "\Art\Sprites\Area\" (the change room's in its "Garbstow"
// folder); every closet plays the toy chest's sound list.

#include "World/SpriteCloset.h"
#include "World/SpriteRecordCloset.h"

class Sprite_Bi_State_Zura;

// The kind bits the closets list and take back.
namespace roomclosets {
constexpr int cAtticKind = 0x40000;
constexpr int cBottomClothesKind = 0x100000;
constexpr int cTopClothesKind = 0x2000;
constexpr int cDiaperKind = 0x800000;
constexpr int cMedicineKind = 0x4000;
constexpr int cMiscClothesKind = 0x400000;
constexpr int cSocksKind = 0x200000;
constexpr int cFoodKind = 0x8000;
constexpr int cBookKind = 0x10000;
constexpr int cPlayroomKind = 0x1000;
// The four clothing kinds: any of them is taken back by every clothing
// closet of the change room.
constexpr int cClothesPutAway = 0x702000;
constexpr const char* cSoundList = "\\Art\\Sprites\\Case\\Sounds_Case.txt";
} // namespace roomclosets

class SpriteAtticStorageCloset : public SpriteCloset {
public:
    SpriteAtticStorageCloset(const int* left, const int* top, const int* right, const int* bottom);
    ~SpriteAtticStorageCloset() override;
    bool GetIsToyCloset() const override { return true; }
};

class SpriteChangeroomBottomGarbstow : public SpriteCloset {
public:
    SpriteChangeroomBottomGarbstow(const int* left, const int* top, const int* right, const int* bottom);
    ~SpriteChangeroomBottomGarbstow() override;
};

class SpriteChangeroomGarbstow : public SpriteCloset {
public:
    SpriteChangeroomGarbstow(const int* left, const int* top, const int* right, const int* bottom);
    ~SpriteChangeroomGarbstow() override;
};

class SpriteChangeroomDiaperCloset : public SpriteCloset {
public:
    SpriteChangeroomDiaperCloset(const int* left, const int* top, const int* right, const int* bottom);
    ~SpriteChangeroomDiaperCloset() override;
    // The closet's answer, except that a dirty diaper is never taken back
    // (0: the drop goes on to what lies below). Objects that are not
    // diapers count as clean.
    EDrop GetDropTest(const ZuraSprite& item) const override;
};

class SpriteChangeRoomMedicineCabinet : public SpriteCloset {
public:
    // Without its doors (their art missing) the cabinet stands open.
    SpriteChangeRoomMedicineCabinet(const int* left, const int* top, const int* right, const int* bottom,
        Sprite_Bi_State_Zura* door);
    ~SpriteChangeRoomMedicineCabinet() override;
    bool GetIsToyCloset() const override { return true; }
};

class SpriteChangeroomMiscCloset : public SpriteCloset {
public:
    static constexpr int cRows = 5;
    // The away frame of each row's pictures, from the first "AwayA" frame.
    static int s_a_draw_level_overrides[cRows];

    SpriteChangeroomMiscCloset(const int* left, const int* top, const int* right, const int* bottom);
    ~SpriteChangeroomMiscCloset() override;
};

class SpriteChangeroomSocksCloset : public SpriteCloset {
public:
    SpriteChangeroomSocksCloset(const int* left, const int* top, const int* right, const int* bottom);
    ~SpriteChangeroomSocksCloset() override;
};

// The record closet of the family room: ten columns of two rows. No room
// makes it yet; its cell tables below are ours, for a room that wants them.
class SpriteFamilyRoomRecordCabinet : public SpriteRecordCloset {
public:
    static constexpr int cColumns = 10;
    static constexpr int cRows = 2;
    static const int s_a_left[cColumns * cRows];
    static const int s_a_top[cColumns * cRows];
    static const int s_a_right[cColumns * cRows];
    static const int s_a_bottom[cColumns * cRows];

    SpriteFamilyRoomRecordCabinet(const int* left, const int* top, const int* right, const int* bottom);
    ~SpriteFamilyRoomRecordCabinet() override;
};

class SpriteKitchenFoodCloset : public SpriteCloset {
public:
    static constexpr int cAwayOffset = 2;

    SpriteKitchenFoodCloset(const int* left, const int* top, const int* right, const int* bottom,
        Sprite_Bi_State_Zura& door);
    ~SpriteKitchenFoodCloset() override;

    bool GetIsToyCloset() const override { return true; }
    // In the kitchen room the room's own redraw comes first; then the
    // rectangle goes to the host object when there is one, else the closet
    // marks itself.
    const XRect& SetDirty(const XRect& rect, bool full) override;
    bool SetDirty(bool full) override;
    using SpriteCloset::SetDirty;
    // Every picture shows the frame two after the first of "AwayA".
    int get_away_frame_offset(const int& spot) const override;

private:
    // The kitchen room's redraw, when the closet stands in one.
    void KitchenRedraw() const;
};

class SpriteNurseryBookShelf : public SpriteCloset {
public:
    // Drops are taken this far beside and above or below the shelf's art.
    static constexpr int cDropMarginX = 30;
    static constexpr int cDropMarginY = 50;

    SpriteNurseryBookShelf(const int* left, const int* top, const int* right, const int* bottom);
    ~SpriteNurseryBookShelf() override;
    bool GetIsToyCloset() const override { return true; }
    XRect GetContainerDropTestRect() const override;
};

class SpritePlayroomToyCloset : public SpriteCloset {
public:
    SpritePlayroomToyCloset(const int* left, const int* top, const int* right, const int* bottom);
    ~SpritePlayroomToyCloset() override;
    bool GetIsToyCloset() const override { return true; }
};

// The closets of the room the player is in; null elsewhere.
extern SpriteAtticStorageCloset* g_attic_storage_closet;
extern SpriteChangeroomBottomGarbstow* g_change_room_bottom_garbstow;
extern SpriteChangeroomGarbstow* g_change_room_garbstow;
extern SpriteChangeroomDiaperCloset* g_change_room_diaper_closet;
extern SpriteChangeRoomMedicineCabinet* g_change_room_medicine_closet;
extern SpriteChangeroomMiscCloset* g_change_room_misc_closet;
extern SpriteChangeroomSocksCloset* g_change_room_socks_closet;
extern SpriteFamilyRoomRecordCabinet* g_family_room_record_closet;
extern SpriteKitchenFoodCloset* g_kitchen_food_closet;
extern SpriteNurseryBookShelf* g_nursery_book_shelf;
extern SpritePlayroomToyCloset* g_playroom_toy_closet;
