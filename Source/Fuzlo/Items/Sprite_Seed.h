#pragma once
// A seed the player carries about. Left lying loose in the garden of a room
// (its adjacency region 2) it takes root when its step timer runs out and
// grows, stage by stage, from 5 (just planted) to 0 (fully grown), each
// step after a long wait, or a short one while a rush lasts. A character
// can eat it back down; picking a grown plant up uproots it. Add-on
// packages derive their seeds from this class.
//
// Add-on modules derive their items from this class through the program's
// exported class library: keep the order of the members and of the virtual
// operations.

#include <cstdint>

#include "Objects/ToySprite.h"

class Sprite_Seed : public ToySprite {
public:
    // Adjective Voda of seeds (the seed box deletes one a grabber drops in).
    static constexpr int cSeedKind = 52;
    static constexpr int cKinds = 3;
    static constexpr int cStages = 6;
    // The garden of a room: where a loose seed takes root.
    static constexpr int cGardenRegion = 2;
    // Waits in frames: base + draw mod range.
    static constexpr int cFirstWaitBase = 112;
    static constexpr int cFirstWaitRange = 896;
    static constexpr int cLongWaitBase = 896;
    static constexpr int cLongWaitRange = 112;
    static constexpr int cShortWaitBase = 224;
    static constexpr int cShortWaitRange = 56;
    // Depth offset of a rooted seed: behind everything standing in the room.
    static constexpr EAddY cRootedAddY = -10000;

    // The group tables, 3 rows (kind A, B, C) of 6 entries (by stage):
    // entry (kind, stage) is T[stage + kind * 6].
    static const char* const c_UsedGroups[cKinds * cStages];
    static const char* const c_GrowthGroups[cKinds * cStages];
    static const char* const c_PlantedGroups[cKinds * cStages];

    Sprite_Seed();

    // ---- overrides ----

    int GetEatenSize() const override { return m_EatenSize; }
    int GetFullyEatenSize() const override { return m_Bite; }
    bool GetRooted() const override { return m_Live; }
    // One bite: the eaten size down by the bite and the stage back up by it;
    // true when this bite finished it. Never true for a full size of 0.
    bool Eat() override;
    // (-c / 4, -5) with c the offset clamped to -50..50.
    XPoint GetEatOffset(int offset) const override;
    // A seed reloaded from a saved room comes back planted at stage 1.
    void InitToyExtraCode(bool fresh, Host* host) override;
    // A rooted seed is uprooted before its grab group plays.
    void RunClicksGrabbed(const char* group) override;
    void RunClicksDropped(const char* dropped, const char* resting) override;
    void SetUsed(ZuraSprite* user) override;
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;
    // Taking root, growing, and the depth offset while not held.
    void RunAlways() override;

    // ---- virtual operations added here, in table order ----

    virtual bool GetLive() const { return m_Live; }
    // The seed takes root.
    virtual void SetLive();
    // The seed is picked (uprooted).
    virtual void SetDead();
    // The next min(stage, n) steps wait the short time; answers that count.
    virtual int SetRush(int n);

    // ---- non-virtual ----

    int GetKind() const { return m_Kind; }
    int GetStage() const { return m_Stage; }
    bool GetLoose() const { return m_Loose; }
    int GetStepTimer() const { return m_StepTimer; }
    int GetRushCount() const { return m_RushCount; }
    // The entry of a table for the seed's kind and stage.
    const char* TableGroup(const char* const* table) const;

    // ---- members, in table order ----

    int32_t m_Kind = 0;
    bool m_Loose = true;
    bool m_Live = false;
    int32_t m_FullSize = 5;
    int32_t m_Stage = 5;
    int32_t m_EatenSize = 1;
    int32_t m_RushCount = 0;
    int32_t m_StepTimer = 0;
    int32_t m_Bite = 10;

protected:
    // The wait before the next step: short while a rush lasts, else long.
    int NextWait() const;
    // Pushes the group when the main strip has it.
    void PushGroup(const char* group);
    // The main strip has played everything pushed (true without a strip).
    bool StripDone() const;
};
