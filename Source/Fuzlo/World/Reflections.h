#pragma once
// The world's reflection step. A reflecting object (reflective adjective at
// 100) holds in its reflection port what the screen shows under its
// reflection rectangle, taken after each frame's drawing for the next frame,
// and is drawn again when that changed.
//
// The screen under the rectangle changes only where the stage copies the
// frame's dirt to it. So the step notes, before the stage draws, the part of
// each rectangle that the frame's dirt can reach (the dirt handed to the
// stage, that of its background layer and that of every dirty sprite: all
// the stage gathers its window dirt from), and afterwards takes only that
// part from the screen. A take that leaves the port's pixels as they were
// leaves the object clean. The whole rectangle is taken when the stage
// redraws the whole window, when the rectangle moved, when the port or its
// object is new to the step, when the port's colours changed, on a screen
// of palette indices, and without a stage.

#include <array>
#include <cstdint>
#include <vector>

#include "Foundation/XTRect.h"
#include "Foundation/zqvector.h"
#include "Platform/Draw/Gdi.h"

class XDrawPort;
class XStage;
class ZuraSprite;

class ReflectionStep {
public:
    // Before the stage draws the list.
    void BeforeDrawing(const zqvector<ZuraSprite*>& sprites, const XStage* stage);
    // After the stage drew it: each reflecting object of the list takes what
    // changed under its rectangle and is marked dirty when its port did.
    void AfterDrawing(const zqvector<ZuraSprite*>& sprites, XDrawPort* screen);

    // Takes from the screen so far, and the pixels they covered.
    int64_t GetTakes() const { return m_Takes; }
    int64_t GetPixelsTaken() const { return m_PixelsTaken; }

    // Off: every frame takes each whole rectangle and marks each reflecting
    // object dirty, the pixels the step must match; tests compare the two.
    static inline bool s_TakeOnlyChanges = true;

private:
    // Whether the object's port holds what the screen showed under its
    // rectangle after the last frame, in the colours it has now.
    bool PortIsCurrent(const ZuraSprite& mirror, const XDrawPort& port, const XRect& source,
                       const plat::ColorQuad* colors) const;
    // Takes the part (screen coordinates, within the source) into the port;
    // true when any of the port's pixels changed.
    bool Take(XDrawPort& screen, XDrawPort& port, const XRect& source, const XRect& part);

    // A reflecting object of this frame, its rectangle before the stage
    // drew and the part of it the frame's dirt can reach (none: empty).
    struct Pending {
        const ZuraSprite* sprite;
        XRect source;
        XRect reached;
    };
    // A reflecting object (and its session, which a new object at the same
    // address does not share), its port and what the port holds: the
    // rectangle taken, kept up to date since, and the colours it was taken in.
    struct Taken {
        const ZuraSprite* mirror;
        int16_t session;
        const XDrawPort* port;
        XRect source;
        std::array<plat::ColorQuad, 256> colors;
    };

    bool m_WholeWindow = true;
    std::vector<Pending> m_Pending;
    std::vector<Taken> m_Taken;
    std::vector<Taken> m_TakenNow;
    // The port's pixels of a part before a take (kept between frames, so a
    // frame allocates nothing).
    std::vector<uint8_t> m_Before;
    int64_t m_Takes = 0;
    int64_t m_PixelsTaken = 0;
};

// The step of the world's frame.
ReflectionStep& WorldReflections();
