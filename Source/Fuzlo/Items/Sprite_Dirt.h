#pragma once
// A clump of earth (Area::MakeDirtHere): a small figure whose script plays
// earth thrown out of a hole (action 0) or falling back into it (action 1).
// Its figure and scripts are "\FzlFiles\Dirt\<surface>.lnz" and ".scp",
// the surface being "Dirt", "Grass" or "Sand". It is not clamped into the
// play area, cannot be picked up and is never saved.

#include "Foundation/XTRect.h"
#include "Objects/ToySprite3D.h"

class Sprite_Dirt : public ToySprite3D {
public:
    static constexpr char cDirtName[] = "Dirt";
    static constexpr char cDirtFolder[] = "Dirt";
    // Every clump asks for this session identifier; the world makes it
    // unique (the next free one above it).
    static constexpr int16_t cDirtSessionID = 2000;
    // Adjective 2 (Voda) of every clump.
    static constexpr int cDirtKind = 22;
    static constexpr int16_t cDirtClassID = 209;
    // The script's stored actions.
    static constexpr int32_t cDigsAction = 0;
    static constexpr int32_t cFillAction = 1;

    Sprite_Dirt()
    {
        SetClipable(false);
        SetGrabable(false);
        SetSaveable(false);
    }

    int16_t GetClassID() const override { return cDirtClassID; }
    // A clump offers no sprite to animation scripts.
    XSprite* GetSpritePtrFromGenericType(EScriptSpriteToken) const override { return nullptr; }
    // One step of the clump's script; no physics and no film strip.
    void RunUpdate() override;

    // ---- added after the figure toy's operations ----

    // Names the clump "Dirt" (the session identifier given is not used),
    // loads the figure and scripts of the surface name, sets its
    // adjectives and adds it to the world. A clump whose figure does not
    // load is not added (HasFigure answers false; the caller deletes it).
    virtual void InitDirt(short sessionID, const XPoint& point, const char* surfaceName);

    // ---- non-virtual operations ----

    // Earth thrown out at the point, turned to the angle (256ths of a
    // turn): only once the current action has played out.
    void DoDirtDigsAnimation(const XPoint& point, int angle);
    // Earth falling back at the point: interrupts what is playing.
    void DoDirtFillAnimation(const XPoint& point, int angle);

    bool HasFigure() const { return GetFigureDescription() != nullptr; }
};
