#pragma once
// STAND-IN until the animation scripts exist: the sprite of an animated
// ball-and-line figure with only what dressing a character needs. It owns
// its figure (reference counted), the two ball states and the glue-ball
// rule; it plays no scripts.
//
// The next ball state is the pose being built and the one Draw shows; the
// current ball state is its copy from the last advance (SetClean after a
// drawing).

#include <cstdint>

#include "Figure/BallState.h"
#include "Foundation/XTSmartPtr.h"
#include "Graphics/XSprite.h"

class Linez;
class XOrbel;

// What a sprite animates: 0 babies, 1 mice, 2 dolls and other toys.
enum ScriptSpriteInitMode : int32_t {
};

class ScriptSprite : public XSprite {
public:
    ScriptSprite();
    ~ScriptSprite() override;
    ScriptSprite(const ScriptSprite&) = delete;
    ScriptSprite& operator=(const ScriptSprite&) = delete;

    // Builds a new figure from the frame data of folder + name and the
    // description, which must outlive the figure's use of it; the old
    // figure goes when nothing else holds it. Raises the figure's errors.
    void InitScriptSprite(const char* folder, const Linez& linez, const char* name, long classSize,
        ScriptSpriteInitMode mode);

    XOrbel* GetOrbel() const { return itsOrbel.Get(); }
    // The figure's description, or null without a figure.
    Linez* GetLinez() const;

    // A ball of the description (0 up to its ball count) is itself; anything
    // else, -1 included, is the description's default glue ball.
    int GetGlueBall(int ball) const;

    BallState& GetCurBallState() { return itsCurBallState; }
    BallState& GetNextBallState() { return itsNextBallState; }

    // Shows the figure's frame for the next ball state in the sprite
    // rectangle.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;

private:
    XTRefCountSmartPtr<XOrbel*> itsOrbel;
    BallState itsCurBallState;
    BallState itsNextBallState;
    ScriptSpriteInitMode itsInitMode{};
    int32_t itsClassSize = 0;
};
