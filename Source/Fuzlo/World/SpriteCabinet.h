#pragma once
// A container whose spots hold real items, drawn on their shelves as still
// pictures (their away frames): a jar put on a shelf stays there until the
// player takes it out. While on a shelf an item lives in "Limbo", where it
// is neither drawn nor run.
//
// A cabinet saves what it holds when it is destroyed (its room is left) and
// restores it when it is made again, under two values named after the file
// part of its art film:
//   "C <film>'s Sprites"       one 736-byte saved-object record per spot, in
//                              spot order (ZuraInfo's byte layout; an empty
//                              spot is 736 zero bytes);
//   "C <film>'s Sprites Mask"  one byte per spot: not 0 when occupied.
// A cabinet that finds neither (or cannot read either) fills itself once
// with its built-in items; once both exist it never does again, so an
// emptied cabinet stays empty.

#include <cstdint>

#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"
#include "World/SpriteContainer.h"

class Filmstrip;

class SpriteCabinet : public SpriteContainer {
public:
    // The formats of the two value names, filled with the art film's file
    // name; room modules use them too.
    static const char* const s_c_contained_sprites_registry_key;
    static const char* const s_c_contained_sprites_registry_mask_key;
    static constexpr int cKeySize = 256;

    SpriteCabinet(const int& columns, const int& rows, const char* artFilm, const char* soundList, const int* left,
        const int* top, const int* right, const int* bottom, const int& acceptMask, const bool& isClothes,
        Sprite_Bi_State_Zura* door, ESpriteContainerJustificationType justification, int fixedAwayOffset,
        int* rowAwayOffsets);
    // Saves, then marks the items it holds for deletion: the next cabinet
    // made for the room makes them again from the saved records.
    ~SpriteCabinet() override;

    // ---- overrides ----

    bool get_is_cabinet() const override { return true; }
    void KillVodaData() override;
    // Takes the item of the spot out into the player's hand.
    bool check_run_clicks_on_rect(const int& spot, XTPoint<int>& point, bool& handled) override;
    // Always stops the mouse-over search at spot 0, doing nothing.
    bool check_run_over_rect(const int& spot, XTPoint<int>& point, bool& handled) override;
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // Writes both values; the argument is not used.
    void save_contained_sprites(bool keep) override;
    // Puts the item on the spot under the mouse, when that spot is free.
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* dropper) override;

    // ---- virtual operations added here, in table order ----

    virtual void initialize_container(short sessionId, const XLibraryList* list, int fillVariant);
    // Restores the saved contents, or fills the cabinet the first time.
    virtual void load_contained_sprites(int fillVariant);
    virtual void initfill_contained_sprites(int fillVariant);

    using SpriteContainer::initialize_container;
    using Host::load_contained_sprites;

    // ---- non-virtual operations ----

    // The item on the spot, or null.
    ZuraSprite* GetSpotItem(int spot) const;
    Filmstrip* GetSpotFilmstrip(int spot) const;
    // Both value names of this cabinet; false when the film's name does not
    // fit (the names are then cut, with a trace).
    bool MakeKeys(char* records, char* mask) const;

private:
    // Makes the item (DLLNew of a toy), gives it its saved record when there
    // is one, and puts it on the spot. A module that is gone, or makes no
    // toy, leaves the spot empty (with a trace).
    void RestoreItem(int spot, const char* dllName, int32_t itemIndex, const struct ZuraInfo* record);
    void SetSpot(int spot, ZuraSprite* item, Filmstrip* away);

    // ---- members, in order ----

    // The item's away strip; valid while the spot's item lives.
    zqvector<Filmstrip*> m_SpotFilmstrips;
    // The items do not belong to the cabinet; a pointer that detaches keeps
    // a spot from naming an item the world has deleted.
    zqvector_safe<XTSmartPtr<ZuraSprite*>> m_SpotItems;
};
