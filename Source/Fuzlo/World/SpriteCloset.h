#pragma once
// A container that works as an endless supply: it shows one picture (the
// away frame) for every installed item of its kind, and a press on a
// picture makes a brand-new copy of that item and puts it in the player's
// hand. Items dropped back into a closet are deleted.
//
// With more items than spots the closet scrolls by whole rows with an up
// and a down button; the item of list index i shows in spot
// i - first visible row * columns. Items whose module path no closet has
// listed before carry the "NewLabel" frame until the next listing. The
// module paths seen so far are shared by every closet in two values:
//   "Toy Closet's ListSize"  N, 32-bit signed;
//   "Toy Closet's NameInfo"  N module paths, each zero-terminated in a
//                            260-byte field, in the order first seen.
// Names are added and never removed.
//
// Kind bits of a catalogue record's flags word read here: the accept masks'
// bits, bit 0 (never marked new), bit 5 (only one item of that name in the
// current area at a time) and bit 24 (never listed).

#include <cstdint>

#include "Foundation/LoadInfo.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"
#include "World/SpriteContainer.h"

class Filmstrip;
class Sprite_Tri_State_Button;

class SpriteCloset : public SpriteContainer {
public:
    static constexpr const char* cListSizeKey = "Toy Closet's ListSize";
    static constexpr const char* cNameInfoKey = "Toy Closet's NameInfo";
    static constexpr int cNameSize = 260;
    // More seen names than this (about 8 MB of names) count as a damaged
    // list, as a negative count does.
    static constexpr int32_t cMaxSeenNames = 32768;
    static constexpr uint32_t cFlagNeverNew = 0x1;
    static constexpr uint32_t cFlagOncePerRoom = 0x20;
    static constexpr uint32_t cFlagNeverListed = 0x1000000;
    // Frames a spot stays blank after its item was taken.
    static constexpr int cTakenFrames = 14;
    static constexpr int16_t cFirstButtonSessionID = 1000;

    using ButtonCallback = void (*)(int state, void** data);

    SpriteCloset(const int& columns, const int& rows, const char* buttonsFilm, const char* artFilm,
        const char* soundList, const int* left, const int* top, const int* right, const int* bottom,
        const int& acceptMask, const bool& isClothes, Sprite_Bi_State_Zura* door, bool hasButtons,
        ESpriteContainerJustificationType justification, bool drawsOpenFrame, const int& secondMask,
        int fixedAwayOffset, int* rowAwayOffsets);
    ~SpriteCloset() override;

    // ---- overrides ----

    bool GetIsCloset() const override { return true; }
    bool GetIsGarbstow() const override { return GetIsClothesContainer(); }
    bool get_is_closet() const override { return true; }
    void KillVodaData() override;
    // A press on a picture hands out a new copy of its item.
    bool check_run_clicks_on_rect(const int& spot, XTPoint<int>& point, bool& handled) override;
    bool check_run_over_rect(const int& spot, XTPoint<int>& point, bool& handled) override;
    EDrop GetDropTest(const ZuraSprite& item) const override;
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    // While open: the rebuild when flagged, then the spots' countdowns.
    void RunAlways() override;
    // An item put back is deleted at the end of the frame.
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* dropper) override;

    // ---- virtual operations added here, in table order ----

    // The insets are the up button's top, bottom, left and right, then the
    // down button's. A null callback takes the closet's own.
    virtual void initialize_buttons(ButtonCallback upCallback, ButtonCallback downCallback, int u1, int u2, int u3,
        int u4, int d1, int d2, int d3, int d4);
    // Lists the installed items of the closet's kind, and makes their
    // pictures.
    virtual void LoadVodaData();

    // ---- non-virtual operations ----

    // False for an item allowed only once per room (bit 5) whose like (the
    // same name, and an item word that is empty or equals `name`) is
    // already in the current area.
    bool toy_can_be_instantiated(LoadInfo& item, char* name);
    void AddDeletedUniqueID(short id);
    bool GetVodaDiff() const { return m_VodaDiff; }
    void SetVodaDiff(bool diff) { m_VodaDiff = diff; }
    Sprite_Tri_State_Button* get_up_button() const { return m_UpButton.Get(); }
    Sprite_Tri_State_Button* get_down_button() const { return m_DownButton.Get(); }

    // The button callbacks: every non-null data word is a closet.
    static void s_f_up_button_callback_function(int state, void** data);
    static void s_f_down_button_callback_function(int state, void** data);
    static void on_normal_up_button(SpriteCloset*) {}
    static void on_highlit_up_button(SpriteCloset*) {}
    static void on_depressed_up_button(SpriteCloset* closet);
    static void on_normal_down_button(SpriteCloset*) {}
    static void on_highlit_down_button(SpriteCloset*) {}
    static void on_depressed_down_button(SpriteCloset* closet);

    // ---- read access for the room and tests ----

    int GetFirstVisibleRow() const { return m_FirstVisibleRow; }
    int GetScrollPositions() const { return m_ScrollPositions; }
    int GetListedCount() const { return m_ListedItems.GetSize(); }
    const LoadInfo& GetListedItem(int i) const { return m_ListedItems[i]; }
    bool GetNewMark(int i) const { return m_NewMarks[i] != 0; }
    Filmstrip* GetItemPicture(int i) const { return m_ItemPictures[i]; }
    int GetSpotCountdown(int spot) const { return m_SpotCountdowns[spot]; }
    const zqvector<int16_t>& GetDeletedUniqueIDs() const { return m_DeletedUniqueIDs; }

protected:
    // The list index shown in the spot, or -1.
    int ListIndexOfSpot(int spot) const;
    // The spot's picture and label are drawn (and its item can be made).
    bool SpotShows(int spot, int index);
    void ResetCountdowns();
    void ScrollBy(int rows);

    // ---- members, in order ----

    bool m_HasButtons;
    bool m_DrawsOpenFrame;
    int32_t m_FirstVisibleRow = 0;
    int32_t m_ScrollPositions = 0;
    XTSmartPtr<Sprite_Tri_State_Button*> m_UpButton;
    XTSmartPtr<Sprite_Tri_State_Button*> m_DownButton;
    zqvector<int16_t> m_DeletedUniqueIDs;
    zqvector<Filmstrip*> m_ItemPictures; // owned, entries may be null
    zqvector<LoadInfo> m_ListedItems;
    zqvector<int32_t> m_SpotCountdowns;
    zqvector<uint8_t> m_NewMarks;
    bool m_VodaDiff = true;
    uint32_t m_SecondMask;
    char m_ButtonsFilm[cPathSize] = {};
};
