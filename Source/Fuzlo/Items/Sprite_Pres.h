#pragma once
// The present box: a toy that is also a container, closed by a lid (a
// Sprite_PLid) that lives inside it while it is shut. The box's host is
// fully open (3) while the lid is off and closed (0) while it is on. A
// click on a closed box reaches its lid first; toys dropped into an open
// box sit inside, drawn between the box's back and its front frames, and
// vanish when the lid goes back on. A closed box holding a character
// jiggles now and then. Put on a cabinet shelf it sends all but its lid to
// the toy chest or into the room.
//
// Groups come in pairs: "GrabbedA"/"B", "DroppedA"/"B", "RestingA"/"B",
// "TakeOutA"/"B", "UsedA"/"B" and "AwayA"/"B"; an open box with a lid plays
// the B group, a closed one and a lidless one the A group. After
// "TakeOutB" every B group is followed by a group of its length holding
// the box's front; a lidless box has the fronts "DroppedC", "GrabbedC" and
// "RestingC".
//
// Add-on modules derive their presents from this class: never reorder the
// members or the virtual operations, and add new ones only at the end.

#include "Foundation/XTRect.h"
#include "Objects/ToySprite.h"

class Sprite_PLid;

class Sprite_Pres : public ToySprite {
public:
    // The Voda kinds of a present box and of its lid.
    static constexpr EVoda cBoxKind = 42;
    static constexpr EVoda cLidKind = 43;
    static constexpr ECleanUpOrder cPresentCleanUpOrder = 2;
    // Foley kinds: lid put on, lid taken off, a toy put in.
    static constexpr EFoleySound cFoleyLidOn = 9;
    static constexpr EFoleySound cFoleyLidOff = 10;
    static constexpr EFoleySound cFoleyInsert = 11;
    // The lid's place above the box when it is first made.
    static constexpr int cNewLidRise = 50;
    // A closed box with a character inside jiggles on this many frames in 100.
    static constexpr int cJigglePercent = 2;

    explicit Sprite_Pres(const bool& hasLid = true, const bool& replayGrabbed = false, const int& contentX = 0,
                         const int& contentY = 0);
    ~Sprite_Pres() override;

    // ---- overrides ----

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    void RunClicksGrabbed(const char* group) override;
    void RunClicksDropped(const char* dropped, const char* resting) override;
    // Over the zone (by draw point or cursor) of a box lying in a room: 2
    // for a Presable sprite while the box is open, else 1; 0 elsewhere.
    EDrop GetDropTest(const ZuraSprite& dropped) const override;
    bool GetMoreRoom() const override { return GetHostOpen() == eOpen_Full; }
    void FixRects(bool force) override;
    void PutStuffInShelf() override;
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;
    bool IsBasketLike() const override;
    bool CanBeBasketLike() const override { return true; }
    XPoint GetInBasketPoint() const override;
    XPoint GetCenterLipPoint() const override { return GetDrawPoint(); }
    void SetUsed(ZuraSprite* user) override;
    void MoveAwayFrameTo(int offset, XRect& spot, XPoint& shift) override;
    void InitToyHostStuff() override;

    // ---- host overrides ----

    void RunClicks() override;
    void RunUpdate() override;
    bool MoveZuraInside(ZuraSprite& zura, ZuraSprite* from) override;
    void RealFillOnce() override;
    void AddZuraExtraCode(ZuraSprite& zura) override;
    void RemZuraExtraCode(ZuraSprite& zura) override;

    // ---- virtual operations added here, in table order ----

    // A query of the present's own: nothing asks it, and the stored order
    // (ZuraSprite's) stays the one the rest of the program reads.
    virtual ECleanUpOrder GetCleanUpOrder() { return cPresentCleanUpOrder; }
    using ZuraSprite::GetCleanUpOrder;
    // Places a sprite lying in the box; with `force` it is moved into the
    // opening first.
    virtual void SetRects(ZuraSprite& zura, bool force);
    // A new, uninitialised lid, or null (the base box has none).
    virtual Sprite_PLid* NewNewPLid() { return nullptr; }

    // ---- non-virtual ----

    bool GetHasLid() const { return m_HasLid; }
    const XRect& GetDropZone() const { return m_DropZone; }
    // Whether the sprite is a present lid (Voda kind 43).
    static bool IsLid(const ZuraSprite& zura);
    // The group of the pair by the A/B rule: B while a box with a lid is open.
    const char* PairGroup(const char* a, const char* b) const;

    // ---- members ----

    XRect m_DropZone;
    bool m_HasLid;
    bool m_ReplayGrabbed;
    int32_t m_ContentX;
    int32_t m_ContentY;

private:
    // The front frame drawn over the contents of an open box with a lid, or
    // -1 when none applies or the art lacks it.
    int FrontFrame() const;
};
