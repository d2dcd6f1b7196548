#pragma once
// The diaper: a garment item that can be soiled. A dirty diaper (one
// clicked off a soiled baby) shows its "...Dirty" groups, is never put on a
// baby and is refused by the diaper closet; the dressing room's diaper bin
// takes it and throws it away. Nothing cleans a dirty diaper.
//
// Three diaper items are built on it: Sprite_Clot_DiaperAmeoba,
// Sprite_Clot_DiaperWhite and Sprite_Clot_DiaperWizard, alike but for their
// names, each with its class-prefixed entry points
// ("Sprite_Clot_DiaperWhite_GetSprite" ...), which nothing looks up.

#include "Items/Sprite_Clot_Flat.h"

class Sprite_Clot_Diaper : public Sprite_Clot_Flat {
public:
    Sprite_Clot_Diaper() = default;
    ~Sprite_Clot_Diaper() override;

    bool is_dirty() const { return m_Dirty; }
    void set_dirty(bool dirty) { m_Dirty = dirty; }

    bool is_diaper() const override { return true; }
    // A dirty diaper is never put on.
    bool DropOnChrz(const XPoint& point) override;
    // "GrabbedDirty" when dirty, else "GrabbedA"; the group asked is unused.
    void RunClicksGrabbed(const char* group) override;
    // The dirty or the clean dropped and resting groups.
    void RunClicksDropped(const char* dropped, const char* resting) override;
    // A held diaper keeps replaying its grabbed group while the hand holds
    // it or a holder shifts it; the strip advances every frame.
    void RunUpdate() override;

    // The grabbed group of the diaper's state.
    const char* GrabbedGroup() const { return m_Dirty ? "GrabbedDirty" : "GrabbedA"; }

private:
    bool m_Dirty = false;
};

// The adjectives of a new diaper (and of the shorts, which take the same):
// only for a new item, in their order, each spread with a fresh draw.
void SetNewDiaperAdjectives(ZuraSprite& item);

class Sprite_Clot_DiaperAmeoba : public Sprite_Clot_Diaper {
public:
    ~Sprite_Clot_DiaperAmeoba() override;
    void InitToyExtraCode(bool fresh, Host* host) override;
    void RunUpdate() override { Sprite_Clot_Diaper::RunUpdate(); }
    void RunClicksGrabbed(const char* group) override { Sprite_Clot_Diaper::RunClicksGrabbed(group); }
    void RunClicksDropped(const char* dropped, const char* resting) override
    {
        Sprite_Clot_Diaper::RunClicksDropped(dropped, resting);
    }
};

class Sprite_Clot_DiaperWhite : public Sprite_Clot_Diaper {
public:
    ~Sprite_Clot_DiaperWhite() override;
    void InitToyExtraCode(bool fresh, Host* host) override;
    void RunUpdate() override { Sprite_Clot_Diaper::RunUpdate(); }
    void RunClicksGrabbed(const char* group) override { Sprite_Clot_Diaper::RunClicksGrabbed(group); }
    void RunClicksDropped(const char* dropped, const char* resting) override
    {
        Sprite_Clot_Diaper::RunClicksDropped(dropped, resting);
    }
};

class Sprite_Clot_DiaperWizard : public Sprite_Clot_Diaper {
public:
    ~Sprite_Clot_DiaperWizard() override;
    void InitToyExtraCode(bool fresh, Host* host) override;
    void RunUpdate() override { Sprite_Clot_Diaper::RunUpdate(); }
    void RunClicksGrabbed(const char* group) override { Sprite_Clot_Diaper::RunClicksGrabbed(group); }
    void RunClicksDropped(const char* dropped, const char* resting) override
    {
        Sprite_Clot_Diaper::RunClicksDropped(dropped, resting);
    }
};
