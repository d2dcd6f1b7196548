// The effect sprites' segments of the house-objects demo: two props, a bird
// that brings a butterfly along; soap bubbles drifting in the wind, the
// mouse passing through them and the rest popping in time; the starter
// baby out of a bubble bath in its bubble suit, bubbles rising from it until
// the suds are knocked off and burst into a cloud; and a trail of footprints
// across the floor, each playing once and going.

#include <memory>
#include <vector>

#include "Baby/BabySprite.h"
#include "Characters/SBehaviorRegistry.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "HouseObjectsDemoScene.h"
#include "Objects/Match.h"
#include "Objects/SessionID.h"
#include "Platform/System/Random.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Bubble.h"
#include "World/Sprite_BubbleSuit.h"
#include "World/Sprite_Foot.h"
#include "World/Sprite_Prop.h"

namespace {

using Scene = HouseObjectsDemoScene;

constexpr XPoint cRest{Scene::cRestX, Scene::cRestY};

// ---- props ----

class PropsSegment : public Scene::Segment {
public:
    static constexpr int cMaxFrames = 120;
    const char* Name() const override { return "props"; }
    void Start(Scene&) override
    {
        // The bird lands, waits on the rail and flies off; it brings the
        // butterfly along.
        m_Bird = new Sprite_Prop;
        m_Bird->InitProp(GetNewSessionID(1000), nullptr, "\\Art\\Sprites\\Prop\\Prop_Bird.flm", 4, true, 15, 10);
        m_Butterfly = new Sprite_Prop;
        m_Butterfly->InitProp(GetNewSessionID(1000), nullptr, "\\Art\\Sprites\\Prop\\Prop_Butterfly.flm", 2, false,
            0, 0);
        m_Bird->AddDependency(*m_Butterfly, ePropNeed_Start);
    }
    bool Step(Scene& scene) override
    {
        const int f = scene.SegmentFrame();
        if (f == 2)
            m_Bird->Start(1);
        // Once the butterfly has gone, it flutters once more.
        if (f > 2 && !m_Butterfly->GetOnStage() && m_Bird->GetOnStage() && !m_Again) {
            m_Again = true;
            m_Butterfly->Start(2);
        }
        const bool done = f > 2 && !m_Bird->GetOnStage() && !m_Butterfly->GetOnStage();
        return done || f >= cMaxFrames;
    }

    Sprite_Prop* m_Bird = nullptr;      // the world's
    Sprite_Prop* m_Butterfly = nullptr; // the world's
    bool m_Again = false;
};

// ---- bubbles ----

class BubblesSegment : public Scene::Segment {
public:
    static constexpr int cBubbles = 14;
    static constexpr int cFrames = 110;
    const char* Name() const override { return "bubbles"; }
    void Start(Scene&) override
    {
        // The game module measures the frame rate; the demo runs at about
        // 30 frames a second, which keeps the full cap of bubbles.
        g_ShlGlobals->m_frameRate = 300;
        // The wind starts calm, as it does when the program starts, so that
        // a run repeats.
        Sprite_Bubble::s_WindSpeed = 0;
        Sprite_Bubble::s_WindAngle = 0;
        Sprite_Bubble::s_WindFixed = 0;
        for (int i = 0; i < cBubbles && Sprite_Bubble::AnyLeft(); ++i) {
            auto* bubble = new Sprite_Bubble;
            bubble->InitBubble(GetNewSessionID(1000));
            bubble->SetDrawPoint(XPoint(80 + 34 * i, 120 + 90 * (i % 3)));
            bubble->SetVelocity(XTPoint<int>(0, 0));
            g_Oberon.MoveZuraToHere(*bubble, -1);
        }
    }
    bool Step(Scene& scene) override
    {
        const int f = scene.SegmentFrame();
        // The mouse goes from bubble to bubble, popping most of those it
        // passes over.
        scene.SetMouse(cRest, false);
        if (f >= 30 && f < 80) {
            std::vector<Sprite_Bubble*> floating = Floating(scene);
            if (!floating.empty()) {
                const Sprite_Bubble& target = *floating[static_cast<size_t>((f - 30) / 6) % floating.size()];
                scene.SetMouse(target.GetDrawPoint(), false);
            }
        }
        // The last ones pop before the next part starts.
        if (f == cFrames - 12) {
            for (Sprite_Bubble* bubble : Floating(scene))
                bubble->Pop();
        }
        return f >= cFrames;
    }

private:
    // The room's bubbles that have not popped, in the room's order.
    static std::vector<Sprite_Bubble*> Floating(Scene& scene)
    {
        zqvector<ZuraSprite*> all;
        scene.Room().GetHostList(all, Match(), 0);
        std::vector<Sprite_Bubble*> out;
        for (int32_t i = 0; i < all.GetSize(); ++i) {
            if (auto* bubble = dynamic_cast<Sprite_Bubble*>(all[i]); bubble != nullptr && !bubble->m_Popped)
                out.push_back(bubble);
        }
        return out;
    }
};

// ---- the bubble suit ----

class SuitSegment : public Scene::Segment {
public:
    static constexpr int cBurstFrame = 60;
    static constexpr int cFrames = 130;
    static constexpr XPoint cBabyAt{320, 330};
    static constexpr uint32_t cSeed = 128;

    const char* Name() const override { return "bubble suit"; }
    void Start(Scene&) override
    {
        // The starter baby, lifted out of a bubble bath: it puts on the
        // bubble garments from their modules and makes its suit.
        InitMath();
        DownloadInfo::LoadAll();
        SBehaviorRegistry::Initialize();
        auto* baby = new BabySprite;
        m_Baby = baby;
        baby->InitBabySprite(LoadInfo(300, "Ava"), nullptr, nullptr, nullptr, false, true);
        baby->SetDrawPoint(cBabyAt);
        g_Oberon.MoveZuraToHere(*baby, -1);
        // The diaper check of a baby coming into a room: the house diaper.
        baby->ForceADiaperOnIfNeeded();
        baby->CreateBubbleSuit();
    }
    bool Step(Scene& scene) override
    {
        const int f = scene.SegmentFrame();
        // Reading the baby's description, and its first frame, seed the
        // generator with the description's seed unless the figure engine
        // has it cached: the segment's draws start from a seed of its own.
        if (f == 2)
            plat::SeedRandom(cSeed);
        BabySprite* baby = m_Baby.Get();
        if (baby == nullptr)
            return f >= cFrames;
        // The baby sits still where it was put; its frame moves the suit.
        baby->SetDrawPoint(cBabyAt);
        if (f == cBurstFrame) {
            // Something dropped on the baby knocks the suds off.
            if (Sprite_BubbleSuit* suit = baby->m_bubbleSuit.Get())
                suit->GoAway(baby, true);
        }
        if (f == cFrames)
            baby->SetShouldIBeDeleted(true);
        return f >= cFrames;
    }
    // A baby still there goes first, then the behaviours it used.
    ~SuitSegment() override
    {
        delete m_Baby.Get();
        SBehaviorRegistry::Finalize();
    }

    XTSmartPtr<BabySprite*> m_Baby;
};

// ---- footprints ----

class FootprintsSegment : public Scene::Segment {
public:
    static constexpr int cPrints = 12;
    static constexpr int cEvery = 4;
    static constexpr int cFrames = cPrints * cEvery + 12;
    const char* Name() const override { return "footprints"; }
    bool Step(Scene& scene) override
    {
        const int f = scene.SegmentFrame();
        if (f % cEvery == 1 && f / cEvery < cPrints) {
            const int n = f / cEvery;
            auto* foot = new Sprite_Foot;
            foot->InitFoot(GetNewSessionID(1000), XPoint(60 + 44 * n, Scene::cFloorLine + 60 + (n % 2 == 0 ? 0 : 18)),
                "Baby");
            g_Oberon.MoveZuraToHere(*foot, -1);
        }
        return f >= cFrames;
    }
};

} // namespace

void AddEffectSegments(HouseObjectsDemoScene& scene)
{
    scene.AddSegment(std::make_unique<PropsSegment>());
    scene.AddSegment(std::make_unique<BubblesSegment>());
    scene.AddSegment(std::make_unique<SuitSegment>());
    scene.AddSegment(std::make_unique<FootprintsSegment>());
}
