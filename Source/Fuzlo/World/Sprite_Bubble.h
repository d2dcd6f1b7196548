#pragma once
// A soap bubble: drifts about the shown area on its own wandering motion
// and a wind all bubbles share, and pops when its time is up, when the
// mouse passes over it or when a character uses it. A rising bubble (of
// the tub or of a bubble suit) is steered upwards, is not carried by the
// wind and survives most touches. Makers ask AnyLeft first: the number of
// bubbles is capped, lower while the game runs slowly, and none are made
// while the player has turned them off. Nothing can pick a bubble up,
// photograph, move or save it, and it never goes to the screen saver.

#include <cstdint>

#include "Objects/ZuraSprite.h"

class Sprite_Bubble : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 205;
    // Bubbles sort in front of nearly everything.
    static constexpr EAddY cAddY = 20000;
    // The cap, and the cap while the measured frame rate (tenths of frames
    // a second) is below cSlowFrameRate.
    static constexpr int cMaxBubbles = 40;
    static constexpr int cMaxBubblesSlow = 10;
    static constexpr uint32_t cSlowFrameRate = 150;
    // Event 19 may be sent on frame ticks that are multiples of this.
    static constexpr int cEventTicks = 42;
    static constexpr int cBubbleEvent = 19;
    static constexpr double cMaxDriftSpeed = 5.0;
    static constexpr double cMaxWindSpeed = 3.0;

    // Counted; its life drawn.
    Sprite_Bubble();
    // Uncounted.
    ~Sprite_Bubble() override;

    int16_t GetClassID() const override { return cClassID; }
    // A character touches the bubble: a floating one pops, a rising one one
    // time in ten.
    void SetUsed(ZuraSprite* user) override;
    double GetSpeed() const override { return 1.0; }
    // The grab, drop and bounce noises are not played.
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override;
    // Drift, wind, life, mouse pops, animation; once popped and played out,
    // it marks itself for deletion.
    void RunUpdate() override;

    // Initialises a constructed bubble (art, size, adjectives) and adds it
    // to the world; the maker places it, may set m_Rising and a velocity,
    // and moves it into the shown area.
    virtual void InitBubble(int16_t id);
    // It was grabbed: it pops and the cursor goes back to neutral.
    virtual void UpdateGrabbedStuff();
    // Pops (again, when it has: the pop restarts).
    virtual void Pop();
    virtual bool GetDontBringToScreenSaver() const { return true; }

    // Whether another bubble may be made now.
    static bool AnyLeft();

    bool m_Rising = false;
    int m_Size = 0;
    int m_Life = 0;
    bool m_Popped = false;
    double m_DriftSpeed = 0;
    double m_DriftAngle = 0;

    static int s_BublCount;
    static double s_WindSpeed;
    static double s_WindAngle;
    static double s_WindFixed;
};
