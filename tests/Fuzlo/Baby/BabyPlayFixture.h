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

// A block as the Block module makes it (item kind 6, a fully open host),
// without art: it measures its draw rectangle.
class PlayBlock : public Sprite_Block_X1 {
public:
    PlayBlock(std::string, const XRect& rect, std::vector<std::string>*)
    {
        SetAdjValue(eAdjVoda, cItemKind);
        SetDrawRect(rect);
        SetPhysical(false);
        InitHost(eOpen_Full, false, 0);
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

// A bucket (item kind 7) that holds what the test puts into it.
class PlayBucket : public Sprite_Block_Bucket_X1 {
public:
    PlayBucket(std::string, const XRect& rect, std::vector<std::string>*)
    {
        SetAdjValue(eAdjVoda, cItemKind);
        SetDrawRect(rect);
        SetPhysical(false);
        InitHost(eOpen_Front, false, 0);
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

    // A block of 32 x 32 (its physics rectangle 22 x 23: stacked blocks
    // stand 24 apart, within the slack of the baby's tower places) at the
    // point. Given a block, the host of that block's structure takes it in
    // (snapped onto the block below, as a drop does); given another host, it
    // lies in that host. The structure is left as the test builds it: no
    // join or stability check runs.
    PlayBlock* Block(XPoint at, Host* host = nullptr)
    {
        PlayBlock* block = Make<PlayBlock>("block", XRect(at.x - 16, at.y - 16, at.x + 16, at.y + 16), m_Room);
        block->SetDrawPoint(at);
        if (host == nullptr)
            return block;
        StructureCheckPause pause;
        if (auto* member = dynamic_cast<Sprite_Block_X1*>(host)) {
            auto* structureHost = dynamic_cast<Sprite_Block_X1*>(member->GetInHostZura());
            (structureHost != nullptr ? structureHost : member)->MoveZuraInside(*block, nullptr);
        } else {
            g_Oberon.MoveZuraToHost(*block, *host, -1);
        }
        return block;
    }

    PlayBucket* Bucket(XPoint at) { return Make<PlayBucket>("bucket", Around(at, 15), m_Room); }

    static XPoint Velocity(const ZuraSprite& sprite)
    {
        const XTPoint<double> v = sprite.GetVelocity();
        return XPoint(static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y)));
    }

    WalledRoom* m_Walled = nullptr;
};

} // namespace babyplay
