// Room physics for a full room: 50 physical objects in an 800 x 600 room
// with a floor line and three ledges, headless. One iteration is one world
// frame of the room: the click, always-run and update passes, in which every
// free object runs DoDefaultPhysics, then the depth sort.
//
// BM_PhysicsFrameMixed keeps the room busy: an object that has rested for
// a second is thrown again, so that at any time some objects fly, some roll,
// some lie on ledges or settle over the objects in front of them.
// BM_PhysicsFrameAtRest is the room once everything has come to rest, the
// cheapest frame. The aim is well under a millisecond per frame on one core.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "Foundation/CShlGlobals.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Files/Module.h"
#include "Platform/System/Random.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Ledge.h"
#include "World/Oberon.h"

namespace {

constexpr int cObjects = 50;
constexpr int cFloorLine = 330;
constexpr int cRestFramesBeforeThrow = 30;

// A physical object of one of a few sizes and materials. With `rethrow` it
// is thrown again, in a direction that follows from its index and the
// number of throws, once it has rested for a while.
class PhysicsObject : public ZuraSprite {
public:
    PhysicsObject(int index, bool rethrow) : m_Index(index), m_Rethrow(rethrow)
    {
        const int w = 16 + (index * 7) % 30;
        const int h = 16 + (index * 11) % 34;
        const int x = 30 + (index * 97) % 720;
        const int y = 60 + (index * 53) % 500;
        m_DrawRect = XRect(x, y, x + w, y + h);
        SetAdjValue(eAdjBounce, 10 + (index * 13) % 80);
        SetAdjValue(eAdjFriction, 5 + (index * 17) % 60);
        SetAdjValue(eAdjDensity, 30 + (index * 19) % 60);
        SetAdjValue(eAdjThickness, 0);
        SetClipable(false);
    }

    void RunUpdate() override
    {
        ZuraSprite::RunUpdate();
        if (!m_Rethrow)
            return;
        m_Resting = GetSpeed() == 0.0 ? m_Resting + 1 : 0;
        if (m_Resting >= cRestFramesBeforeThrow) {
            ++m_Throws;
            const int turn = (m_Index * 37 + m_Throws * 71) % 256;
            SpurtFromShelf(8 + (m_Index + m_Throws) % 40, turn);
            m_Resting = 0;
        }
    }

    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}

private:
    int m_Index;
    bool m_Rethrow;
    int m_Resting = 0;
    int m_Throws = 0;
};

class PhysicsRoom {
public:
    explicit PhysicsRoom(bool rethrow)
    {
        if (g_ShlGlobals == nullptr) {
            NewGlobals(plat::ProgramModule());
            m_OwnGlobals = true;
        }
        g_ShlGlobals->SetShlRect(XRect(0, 0, 800, 600));
        g_ShlGlobals->m_wantBannerHelp = false;
        plat::SeedRandom(109);
        g_Oberon.KillOberon();
        (new Area_Limbo)->InitArea();
        g_Oberon.InitOberon();
        m_Room = new DownloadArea;
        m_Room->SetAreaName("Physics Room");
        m_Room->RealInitArea();
        m_Room->SetHorizon(cFloorLine);
        m_Room->AddLedge(new Ledge(XRect(520, 196, 720, 210)));
        m_Room->AddLedge(new Ledge(XRect(70, 262, 270, 280)));
        m_Room->AddLedge(new Ledge(XRect(300, 120, 460, 132)));
        g_Oberon.SetHere(*m_Room);
        g_Oberon.RunTransitions();
        for (int i = 0; i < cObjects; ++i) {
            auto* object = new PhysicsObject(i, rethrow);
            g_Oberon.AddZura(*object);
            g_Oberon.MoveZuraToHere(*object, -1);
            // Half start with a throw, the rest fall from where they are.
            if (i % 2 == 0)
                object->SpurtFromShelf(10 + i % 30, (i * 41) % 256);
        }
    }

    ~PhysicsRoom()
    {
        // As at program end: the hosts delete what they hold at once and
        // touch no settings.
        const bool ending = g_ShlGlobals->m_shuttingDown;
        g_ShlGlobals->m_shuttingDown = true;
        g_Oberon.KillOberon();
        g_ShlGlobals->m_shuttingDown = ending;
        if (m_OwnGlobals)
            DeleteGlobals();
    }

    void Frame() { g_Oberon.Run(); }

    // How many objects are in each physics mode, and how many move.
    void Count(benchmark::State& state) const
    {
        int modes[4] = {};
        int moving = 0;
        const zqvector<ZuraSprite*>& contents = m_Room->GetHostContents();
        for (int32_t i = 0; i < contents.GetSize(); ++i) {
            const ZuraSprite* zura = contents[i];
            const int mode = zura->GetPhysicsMode();
            if (mode >= 0 && mode < 4)
                ++modes[mode];
            moving += zura->GetSpeed() != 0.0;
        }
        state.counters["airborne"] = modes[ePhysicsMode_Airborne];
        state.counters["floor"] = modes[ePhysicsMode_Floor];
        state.counters["ledge"] = modes[ePhysicsMode_Ledge];
        state.counters["levitate"] = modes[ePhysicsMode_Levitate];
        state.counters["moving"] = moving;
    }

private:
    Area* m_Room = nullptr;
    bool m_OwnGlobals = false;
};

void BM_PhysicsFrameMixed(benchmark::State& state)
{
    PhysicsRoom room(true);
    // Past the first throws, into the steady mix.
    for (int i = 0; i < 120; ++i)
        room.Frame();
    for (auto _ : state)
        room.Frame();
    room.Count(state);
    state.SetLabel("aim: well under 1 ms per frame");
}
BENCHMARK(BM_PhysicsFrameMixed)->Unit(benchmark::kMicrosecond);

void BM_PhysicsFrameAtRest(benchmark::State& state)
{
    PhysicsRoom room(false);
    for (int i = 0; i < 1500; ++i)
        room.Frame();
    for (auto _ : state)
        room.Frame();
    room.Count(state);
    state.SetLabel("aim: well under 1 ms per frame");
}
BENCHMARK(BM_PhysicsFrameAtRest)->Unit(benchmark::kMicrosecond);

} // namespace
