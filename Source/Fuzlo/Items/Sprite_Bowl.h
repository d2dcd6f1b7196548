#pragma once
// The bowl: the film-strip toy of every bowl-like item. On top of the toy it
// keeps a portion state (portions in a full bowl, portions left, the percent
// eaten and a timer that paces the next portion, which a rush brings
// closer), the rectangle where its food lies, and a third drawing pass that
// draws the bowl's front over whatever is stacked in it. Its grab, drop and
// use groups are named by the portions left (c_bowlGroupNames).
//
// The bowl never starts the portion countdown itself: derived items turn
// m_countdownActive on and drive it. Items that want spoons to find them set
// adjective Voda to 8 (BowlMatch).
//
// Add-on items derive from this class: keep the order of the members and of
// the virtual operations.

#include "Foundation/XTRect.h"
#include "Objects/ToySprite.h"

class Sprite_Bowl : public ToySprite {
public:
    // Adjective Voda of bowls and food containers (BowlMatch).
    static constexpr int cItemType = 8;
    // The groups read at the portions left plus an offset: grabbed 0,
    // dropped 1, resting 2, rush 3. Portions outside 0..cMaxPortionsLeft read
    // the nearest end of the table.
    static constexpr int cMaxPortionsLeft = 5;
    static const char* const c_bowlGroupNames[9];
    // The pace of portions: a rushed one in 224..279 frames, a normal one in
    // 896..1007.
    static constexpr int cRushBiteBase = 224;
    static constexpr int cRushBiteRange = 56;
    static constexpr int cBiteBase = 896;
    static constexpr int cBiteRange = 112;
    // Host types whose entering empties a bowl with the countdown off:
    // props (4) and cabinets (5).
    static constexpr int cPropType = 4;
    static constexpr int cCabinetType = 5;

    Sprite_Bowl();

    // ---- overrides of the bases ----

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    void RunClicks() override;
    void RunAlways() override;
    void RunUpdate() override;
    void RunClicksGrabbed(const char* group) override;
    void RunClicksDropped(const char* dropped, const char* resting) override;
    void AddInHostExtraCode(Host& host) override;
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;
    int GetEatenSize() const override { return m_eatenSize; }
    bool Eat() override { return false; }
    // (-(offset / 4), -5) with the offset clamped to -50..50.
    XPoint GetEatOffset(int offset) const override;
    int GetFullyEatenSize() const override { return m_fullyEatenSize; }
    void SetUsed(ZuraSprite* user) override;

    // ---- virtual operations added here, in table order ----

    // Eaten size grows by the amount, capped at 100 (no floor).
    virtual void IncrementSize(int amount);
    // Rushes up to `count` of the portions left while the countdown runs;
    // the next portion only ever comes sooner. Returns the rush.
    virtual int SetRush(int count);
    virtual XRect GetFoodRect() const { return m_foodRect; }
    virtual bool IsThisAFoodContainer() const { return true; }
    // A spoonful was taken (a food container counts it).
    virtual void on_grab_food() {}
    // Refreshes the food rectangle (a food container uses its draw
    // rectangle).
    virtual void SetFoodRect() {}

    // ---- non-virtual operations ----

    // The names read for the portions left.
    const char* GetGrabbedGroup() const { return GroupName(0); }
    const char* GetDroppedGroup() const { return GroupName(1); }
    const char* GetRestingGroup() const { return GroupName(2); }
    const char* GetRushGroup() const { return GroupName(3); }

    // ---- members, in table order ----

    int32_t m_totalPortions = 0;
    int32_t m_eatenSize = 100;
    int32_t m_portionsLeft = 0;
    bool m_countdownActive = false;
    int32_t m_rush = 0;
    int32_t m_biteTimer = 0;
    int32_t m_fullyEatenSize = 3;
    XRect m_foodRect;

protected:
    // Pushes the group once when the main strip has it.
    void PushGroupIfPresent(const char* group);
    // The strip has no unread frame (true without a strip).
    bool StripIdle() const;

private:
    const char* GroupName(int offset) const;
};
