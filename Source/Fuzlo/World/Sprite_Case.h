#pragma once
// The toy chest: the one container the player carries from room to room.
// Exactly one exists at a time (g_Case). It holds a fixed number of toys in
// fixed slots, opens and closes at a click on its lid, swallows toys
// dropped onto it, lets a toy pop out now and then when a character plays
// with it, and tidies the room ("Clean Up Voda").
//
// The class is abstract: a kind (Items/Zeduzozad_Frog.h, the chest add-on
// modules) passes its slot layout and heights to the constructor, sets the
// two click-rectangle insets and loads its art in load_case_art. A kind is
// made from "\Resource\ZedUzozad\<name>.chest"; the name chosen last is
// stored as "Last Toy Chest Type", the open state as "Case Size" and the
// centre as "Case Spot".
//
// Add-on modules derive their kinds from this class through the program's
// exported class library: never reorder the members or the virtual
// operations, and add new ones only at the end.

#include <cstddef>
#include <cstdint>

#include "Foundation/LoadInfo.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"
#include "Graphics/Filmstrip.h"
#include "Objects/ToySprite.h"

// The chest's open state: 0 closed, 1 open.
using ECaseSize = int32_t;
constexpr ECaseSize cCaseClosed = 0;
constexpr ECaseSize cCaseOpen = 1;

class Sprite_Case : public ToySprite {
public:
    static constexpr int16_t cClassID = 207;
    static constexpr ECleanUpOrder cCaseCleanUpOrder = 2;
    // The settings the chest keeps.
    static constexpr const char* cSizeKey = "Case Size";
    static constexpr const char* cSpotKey = "Case Spot";
    // Where the kinds' modules lie, and their extension.
    static constexpr const char* cModuleFolder = "\\Resource\\ZedUzozad\\";
    static constexpr const char* cModuleExtension = ".chest";
    // A chest at most this wide draws its toys by their away pictures.
    static constexpr int cNarrowWidth = 200;
    // Foley kinds the chest plays.
    static constexpr EFoleySound cFoleyGrabbed = 0;
    static constexpr EFoleySound cFoleyDropped = 1;
    static constexpr EFoleySound cFoleySwallow = 5;
    static constexpr EFoleySound cFoleyClose = 6;
    static constexpr EFoleySound cFoleyOpenLid = 7;
    // "Case Spot" is clamped to this range on each axis when read.
    static constexpr int32_t cSpotLimit = 100000;

    ~Sprite_Case() override;

    // ---- overrides of the interactive object ----

    int16_t GetClassID() const override { return cClassID; }
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    void RunClicksGrabbed(const char* group) override;
    void RunClicksDropped(const char* dropped, const char* resting) override;
    // 2 takes the toy in, 1 leaves it where it fell, 0 lets the search go
    // on (see the .cpp for the order of the tests).
    EDrop GetDropTest(const ZuraSprite& dropped) const override;
    bool GetMoreRoom() const override { return true; }
    void FixRects(bool force) override;
    void PutStuffInShelf() override;
    void on_pre_auto_offset() override {}
    void on_post_auto_offset() override { reposition_all_contained_sprites(); }
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;
    bool IsBasketLike() const override { return true; }
    bool CanBeBasketLike() const override { return true; }
    XPoint GetInBasketPoint() const override;
    XPoint GetCenterLipPoint() const override;
    // A character plays with the chest: an open one may let a toy out;
    // it always shakes.
    void SetUsed(ZuraSprite* user) override;

    // ---- overrides of the host ----

    void RunClicks() override;
    void RunAlways() override;
    void RunUpdate() override;
    // Chooses the slot nearest the pointer; false (nothing moved) when no
    // slot is empty.
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* dropper) override;
    void AddZuraExtraCode(ZuraSprite& zura) override;
    void RemZuraExtraCode(ZuraSprite& zura) override;

    // ---- virtual operations added here, in table order ----

    virtual void on_case_open() { m_RepositionCountdown = 3; }
    virtual void on_case_closed() {}
    virtual ECleanUpOrder GetCleanUpOrder() { return cCaseCleanUpOrder; }
    using ZuraSprite::GetCleanUpOrder;
    // Tidies the current room (the flag is not used).
    virtual void CleanUpPlaypen(bool all);
    virtual void DestroyAllToys() {}
    virtual void reposition_all_contained_sprites();
    // Puts the toy into the empty slot nearest the pointer; false when no
    // slot is empty (the flag is not used).
    virtual bool SetRects(ZuraSprite& zura, bool flag);
    virtual void on_draw_case_closed(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass);
    virtual void on_draw_case_open(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass);
    virtual void on_eat_zura_sprite() {}
    // The kind loads its film strip into the chest's strip and its sound
    // list.
    virtual void load_case_art() = 0;

    // ---- static operations ----

    // The kind to have; a name that is not a plain file name is refused
    // with a trace and the choice stays as it was.
    static void set_case_instance_type(const char* name);
    // Once per frame: makes the chest when there is none, replaces it when
    // another kind is chosen.
    static void do_idle_case_processing();
    // The chosen kind's name ("" until one is chosen).
    static const char* GetCurrentTypeName() { return s_CurrentTypeName; }
    // Cut to the buffer; null gives "". Used by the settings loader, which
    // has checked nothing: prefer set_case_instance_type.
    static void SetCurrentTypeName(const char* name);
    // A kind name that can only name a module inside the chest folder: not
    // empty, no separator, no ":", no "..", no control character.
    static bool IsPlainChestName(const char* name);
    // "\Resource\ZedUzozad\<kind>.chest"; false when it would not fit.
    static bool ChestModulePath(const char* kind, char* path, size_t size);
    // The toys parked while one kind replaces another.
    static const zqvector<XTSmartPtr<ZuraSprite*>>& GetParked() { return s_zura_sprite_list; }
    // Forgets the parked toys, the replaced chest's state and the kind.
    static void ResetStatics();
    // Once the container's host is set up: each sprite inside to the chest
    // when it may go there and the chest takes it, else into the current
    // room (what a container put on a shelf does with its contents).
    static void ShelveContents(ZuraSprite& from);

    // ---- member operations ----

    void InitCase(short unused);
    ECaseSize SetSize(ECaseSize size);
    ECaseSize GetSize() const { return m_CaseSize; }
    void AreaMoveCode() { FixRects(true); }
    void position_sprite_in_case(const int& slot, ToySprite& toy);

    int GetSlotCount() const { return m_SlotCount; }
    XTPoint<int> GetSlotOffset(int slot) const { return m_SlotOffsets[slot]; }
    ToySprite* GetSlotToy(int slot) const { return m_SlotContents[slot]; }
    const XRect& GetClickRect() const { return m_ClickRect; }
    bool GetTakesToysClosed() const { return m_TakesToysClosed; }
    int GetRepositionCountdown() const { return m_RepositionCountdown; }
    int get_number_of_empty_slots() const;

    // The chest's four icon film strips (nothing loads them yet).
    Filmstrip& GetIconCatF() { return m_IconCatF; }
    Filmstrip& GetIconCatM() { return m_IconCatM; }
    Filmstrip& GetIconDogF() { return m_IconDogF; }
    Filmstrip& GetIconDogM() { return m_IconDogM; }

protected:
    // Slot count, slot x and y offsets (count entries each), click height
    // open and closed, whether the closed chest swallows toys.
    Sprite_Case(const int& count, const int* xs, const int* ys, int openHeight, int closedHeight,
                bool takesToysClosed);

    void get_empty_slot_list(int& count, int* slots) const;
    // The listed slot whose point is nearest `point` (whole distances, the
    // lower slot on a tie); -1 for an empty list.
    void get_best_empty_slot(const int* slots, int count, XTPoint<int> point, int& best) const;
    void remove_toy_from_chest(ToySprite* toy);

    // ---- members, in table order ----

    int32_t m_SlotCount = 0;
    zqvector<XTPoint<int>> m_SlotOffsets;
    zqvector<ToySprite*> m_SlotContents;
    ECaseSize m_CaseSize = cCaseClosed;
    XRect m_ClickRect;
    bool m_TakesToysClosed = false;
    int32_t m_RepositionCountdown = 0;
    int32_t m_OpenHeight = 0;
    int32_t m_ClosedHeight = 0;
    int32_t m_ClosedInset = 0;
    int32_t m_OpenInset = 0;

private:
    static void create_case_type_instance();
    // The saved "Case Spot", clamped; false when absent or of another size.
    static bool ReadSpot(XPoint& spot);
    // Moves the parked toys into the current room.
    static void UnparkIntoRoom();
    // The chest's place when the player has not placed it: its art's centre
    // moved by the shell rectangle's right and bottom edges less 600. Taken
    // again on the first frame, when the window has its real size (at the
    // chest's making it may still have the first, smaller one, which would
    // put the chest over the playroom's toy closet).
    XPoint DefaultCentre();

    Filmstrip m_IconCatF;
    Filmstrip m_IconCatM;
    Filmstrip m_IconDogF;
    Filmstrip m_IconDogM;

    static zqvector<XTSmartPtr<ZuraSprite*>> s_zura_sprite_list;
    static int32_t s_old_case_size;
    static char s_CurrentTypeName[cLoadInfoNameSize];
    // Set when a kind is chosen; cleared once a chest was made for it, so a
    // chest whose record names the kind differently is not swapped again.
    static bool s_KindChosen;
};

// The toy chest of the world; null while there is none.
extern XTSmartPtr<Sprite_Case*> g_Case;
