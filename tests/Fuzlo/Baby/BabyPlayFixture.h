#pragma once
// The baby among the things of the test world: furniture and toys whose
// dodge, bump and root flags the test sets and whose velocities it reads, a
// room whose wall region the test fills, blocks and buckets, and a baby
// whose leading hands (universal balls 6 and 7) stand where the test puts
// them. The baby stands at (320, 300), its rectangle (280, 260)-(360, 340);
// the shell is 640 x 480.

#include <cmath>
#include <string>
#include <vector>

#include "BabyWorldFixture.h"

#include "Items/Sprite_Block_Bucket_X1.h"
#include "Items/Sprite_Block_X1.h"
#include "World/DownloadArea.h"

namespace babyplay {

using babyworld::Around;
using babyworld::WorldBaby;

// A room with a wall region of the test's own.
class WalledRoom : public DownloadArea {
public:
    const XRegion& GetAdjRegion(EAreaAdj which) const override
    {
        return which == 10 ? m_Walls : DownloadArea::GetAdjRegion(which);
    }
    XRegion m_Walls;
};

// Furniture or a toy with its flags set by the test.
class PlayThing : public babyworld::WorldToy {
public:
    PlayThing(std::string name, const XRect& rect, std::vector<std::string>* log)
        : WorldToy(std::move(name), rect, log)
    {
        m_Dodgeable = false;
        m_Bumpable = true;
        m_Bumpuseable = false;
    }
    void FixRects(bool) override { ++m_Fixes; }
    int m_Fixes = 0;
};

class PlayBlock : public Sprite_Block_X1 {
public:
    PlayBlock(std::string, const XRect& rect, std::vector<std::string>*)
    {
        SetDrawRect(rect);
        SetPhysical(false);
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class PlayBucket : public Sprite_Block_Bucket_X1 {
public:
    PlayBucket(std::string, const XRect& rect, std::vector<std::string>*)
    {
        SetDrawRect(rect);
        SetPhysical(false);
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class BabyPlayTest : public babyworld::BabyWorldTest {
protected:
    Area* NewRoom() override { return m_Walled = new WalledRoom; }

    void SetUp() override
    {
        BabyWorldTest::SetUp();
        m_Baby->m_obeyHorizon = true;
        m_Baby->m_previousDrawPoint = m_Baby->GetDrawPoint();
        Hands(XPoint(320, 270));
    }

    // Both leading hands at one point.
    void Hands(XPoint p)
    {
        m_Baby->SetBall(6, p);
        m_Baby->SetBall(7, p);
    }

    PlayThing* Thing(const XRect& rect, bool dodgeable)
    {
        PlayThing* thing = Make<PlayThing>("thing", rect, m_Room);
        thing->m_Dodgeable = dodgeable;
        return thing;
    }

    // A block: a host the blocks stacked on it lie in.
    PlayBlock* Block(XPoint at, Host* host = nullptr)
    {
        PlayBlock* block = Make<PlayBlock>("block", Around(at, 8), host != nullptr ? host : m_Room);
        block->InitHost(eOpen_Full, false, 0);
        block->SetDrawPoint(at);
        return block;
    }

    PlayBucket* Bucket(XPoint at)
    {
        PlayBucket* bucket = Make<PlayBucket>("bucket", Around(at, 15), m_Room);
        bucket->InitHost(eOpen_Full, false, 0);
        return bucket;
    }

    static XPoint Velocity(const ZuraSprite& sprite)
    {
        const XTPoint<double> v = sprite.GetVelocity();
        return XPoint(static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y)));
    }

    WalledRoom* m_Walled = nullptr;
};

} // namespace babyplay
