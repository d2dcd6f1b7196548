// Room physics for a full room, headless: physical objects in an 800 x 600
// room with a floor line and three ledges. One iteration is one world frame
// of the room: the click, always-run and update passes, in which every free
// object runs DoDefaultPhysics, then the depth sort (and, when drawn, the
// stage's frame).
//
// BM_PhysicsFrameMixed keeps 50 objects busy: an object that has rested for
// a second is thrown again, so that at any time some objects fly, some roll,
// some lie on ledges or settle over the objects in front of them.
// BM_PhysicsFrameAtRest is the room once everything has come to rest, the
// cheapest frame. The aim is well under a millisecond per frame on one core.
//
// BM_RoomAtScale grows the room: 10, 100 and 1,000 objects, at rest, thrown
// (as the mixed room) and thrown and drawn (each object fills its rectangle
// on the stage, over a tiled background, and the stage presents the dirt),
// and 100 and 1,000 objects in a room as wide as keeps their density.
// It prints the frame time beside the frame tick of 30 ms, and in its label
// a checksum of every object's position, speed and mode after the warm-up
// frames, so that a change of the room's code can show that it moved
// nothing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Files/Module.h"
#include "Platform/System/Random.h"
#include "Platform/WindowSystem/Window.h"
#include "BenchScreen.h"
#include "PeerTiming.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Ledge.h"
#include "World/Oberon.h"
#include "support/RoomChecksum.h"
#include "support/ScreenPort.h"

namespace {

constexpr int cPhysicsObjects = 50;
constexpr int cRoomWidth = 800;
constexpr int cFloorLine = 330;
constexpr int cRestFramesBeforeThrow = 30;
constexpr double cPhysicsTickMicros = 30000.0;
constexpr int cPhysicsTileSide = 64;

// A physical object of one of a few sizes and materials. With `rethrow` it
// is thrown again, in a direction that follows from its index and the
// number of throws, once it has rested for a while. A drawn one fills its
// rectangle with a colour of its own.
class PhysicsObject : public ZuraSprite {
public:
    PhysicsObject(int index, bool rethrow, int roomWidth) : m_Index(index), m_Rethrow(rethrow)
    {
        const int w = 16 + (index * 7) % 30;
        const int h = 16 + (index * 11) % 34;
        const int x = 30 + (index * 97) % (roomWidth - 80);
        const int y = 60 + (index * 53) % 500;
        PlaceDrawRect(XRect(x, y, x + w, y + h));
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

    // Silent: the benchmark's world has no foley list, and a missing list is
    // looked for again on every call (the list may come later), a search of
    // the disk per bounce that would be timed in place of the room.
    void PlayFoleySound(EFoleySound, EFlavor) override {}

    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw) override
    {
        if (port == nullptr || spriteRect == nullptr)
            return;
        XRect r = *spriteRect;
        if (clip != nullptr)
            r.Intersect(*spriteRect, *clip);
        if (r.right > r.left && r.bottom > r.top)
            port->XFillRect(r, 10 + 10 * (1 + m_Index % 7) + m_Index % 8);
    }

private:
    int m_Index;
    bool m_Rethrow;
    int m_Resting = 0;
    int m_Throws = 0;
};

// The headless window, its screen port and a stage over a tiled background,
// made for a drawn room and gone with it.
class PhysicsStage {
public:
    PhysicsStage() : m_Screen("physics bench", 800, 600)
    {
        m_Stage.InitStage(true, true);
        m_Tile.LoadEmptyFilmstrip(XSize(cPhysicsTileSide, cPhysicsTileSide));
        unsigned char* bits = m_Tile.GetBits(0);
        const int rowBytes = m_Tile.GetRowBytes(0);
        for (int y = 0; y < cPhysicsTileSide; ++y)
            std::memset(bits + y * rowBytes, 10 + 10 * 3 + y % 6, cPhysicsTileSide);
        m_Tile.CloseBits();
        m_Stage.LoadTilePort(m_Tile, false);
    }
    XStage& Stage() { return m_Stage; }

private:
    benchworld::BenchScreen m_Screen;
    XStage m_Stage;
    Filmstrip m_Tile;
};

// The room, built as the object tests build theirs: "Limbo" and a room
// made current by the world's transitions, with the objects moved in.
class PhysicsRoom {
public:
    // A room wider than the window's 800 pixels has the same three ledges
    // at its left end (each object looks through the room's ledges).
    PhysicsRoom(int objects, bool rethrow, bool drawn, int width = cRoomWidth)
    {
        if (g_ShlGlobals == nullptr) {
            NewGlobals(plat::ProgramModule());
            m_OwnGlobals = true;
        }
        g_ShlGlobals->SetShlRect(XRect(0, 0, width, 600));
        g_ShlGlobals->m_wantBannerHelp = false;
        plat::SeedRandom(109);
        g_Oberon.KillOberon();
        (new Area_Limbo)->InitArea();
        m_Room = new DownloadArea;
        m_Room->SetAreaName("Physics Room");
        m_Room->RealInitArea();
        m_Room->SetHorizon(cFloorLine);
        m_Room->AddLedge(new Ledge(XRect(520, 196, 720, 210)));
        m_Room->AddLedge(new Ledge(XRect(70, 262, 270, 280)));
        m_Room->AddLedge(new Ledge(XRect(300, 120, 460, 132)));
        g_Oberon.SetHere(*m_Room);
        g_Oberon.RunTransitions();
        for (int i = 0; i < objects; ++i) {
            auto* object = new PhysicsObject(i, rethrow, width);
            g_Oberon.AddZura(*object);
            g_Oberon.MoveZuraToHere(*object, -1);
            // Half start with a throw, the rest fall from where they are.
            if (i % 2 == 0)
                object->SpurtFromShelf(10 + i % 30, (i * 41) % 256);
        }
        if (drawn) {
            m_Stage = std::make_unique<PhysicsStage>();
            g_Stage = &m_Stage->Stage();
        }
    }

    ~PhysicsRoom()
    {
        g_Stage = nullptr;
        g_ShlGlobals->SetShlRect(XRect(0, 0, cRoomWidth, 600));
        // As at program end: the hosts delete what they hold at once and
        // touch no settings.
        const bool ending = g_ShlGlobals->m_shuttingDown;
        g_ShlGlobals->m_shuttingDown = true;
        g_Oberon.KillOberon();
        g_ShlGlobals->m_shuttingDown = ending;
        m_Stage.reset();
        if (m_OwnGlobals)
            DeleteGlobals();
    }
    PhysicsRoom(const PhysicsRoom&) = delete;
    PhysicsRoom& operator=(const PhysicsRoom&) = delete;

    void Frame()
    {
        ++g_ShlGlobals->m_frameTick;
        if (g_Stage != nullptr)
            XDrawPort::OpenScreenDrawPort();
        g_Oberon.Run();
        if (g_Stage != nullptr)
            XDrawPort::CloseScreenDrawPort();
    }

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

    // The room's checksum (order, positions, speeds, modes) as hex text.
    std::string Checksum() const
    {
        char text[24];
        std::snprintf(text, sizeof text, "%016llx",
                      static_cast<unsigned long long>(testsupport::RoomChecksum(*m_Room)));
        return text;
    }

private:
    Area* m_Room = nullptr;
    bool m_OwnGlobals = false;
    std::unique_ptr<PhysicsStage> m_Stage;
};

void BM_PhysicsFrameMixed(benchmark::State& state)
{
    PhysicsRoom room(cPhysicsObjects, true, false);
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
    PhysicsRoom room(cPhysicsObjects, false, false);
    for (int i = 0; i < 1500; ++i)
        room.Frame();
    for (auto _ : state)
        room.Frame();
    room.Count(state);
    state.SetLabel("aim: well under 1 ms per frame");
}
BENCHMARK(BM_PhysicsFrameAtRest)->Unit(benchmark::kMicrosecond);

enum ERoomAtScaleMode { eRoomAtRest, eRoomThrown, eRoomDrawn, eRoomWideAtRest, eRoomWideThrown };

// Arguments: the number of objects, the mode. The warm-up brings the room
// at rest to rest (or a thrown room into its steady mix) and is not timed.
// The wide modes keep the crowd's density: the room is 8 pixels wide for
// every object (at least the window's 800), so that 100 objects have the
// very room of the 800-pixel modes and 1,000 objects one ten times as wide,
// each object among as many neighbours as there. In the 800-pixel room ten
// times the objects lie ten times as deep: each one overlaps ten times as
// many others, and the stack rectangle is their union.
void BM_RoomAtScale(benchmark::State& state)
{
    const int objects = int(state.range(0));
    const auto mode = ERoomAtScaleMode(state.range(1));
    const bool wide = mode == eRoomWideAtRest || mode == eRoomWideThrown;
    const bool atRest = mode == eRoomAtRest || mode == eRoomWideAtRest;
    PhysicsRoom room(objects, !atRest, mode == eRoomDrawn, wide ? std::max(cRoomWidth, 8 * objects) : cRoomWidth);
    const int warmUp = atRest ? 400 : 120;
    for (int i = 0; i < warmUp; ++i)
        room.Frame();
    const std::string checksum = room.Checksum();
    for (auto _ : state)
        room.Frame();
    room.Count(state);
    // The frame timed in rounds against the shared load; its best round
    // beside the tick.
    const double micros = benchpeers::BestRoundMicros({[&room] { room.Frame(); }}, 5, objects >= 1000 ? 2 : 10)[0];
    state.counters["us_frame"] = micros;
    state.counters["us_tick"] = cPhysicsTickMicros;
    state.counters["of_tick"] = micros / cPhysicsTickMicros;
    static const char* const cModeNames[] = {"at rest", "thrown", "thrown, drawn", "wide room, at rest",
                                             "wide room, thrown"};
    state.SetLabel(std::string(cModeNames[mode]) + ", checksum " + checksum);
}
// Timed for at least 0.2 s each, but briefly in the run that looks for
// faults only (its --benchmark_min_time would not shorten an own minimum).
// That run also leaves out the rooms of 1,000 objects: the same paths as
// 100, at ten times the warm-up.
const double cRoomAtScaleMinTime = benchpeers::CheckRunOnly() ? 0.001 : 0.2;
const std::vector<int64_t> cRoomSizes =
    benchpeers::CheckRunOnly() ? std::vector<int64_t>{10, 100} : std::vector<int64_t>{10, 100, 1000};
const std::vector<int64_t> cWideRoomSizes =
    benchpeers::CheckRunOnly() ? std::vector<int64_t>{100} : std::vector<int64_t>{100, 1000};
BENCHMARK(BM_RoomAtScale)
    ->ArgNames({"objects", "mode"})
    ->ArgsProduct({cRoomSizes, {eRoomAtRest, eRoomThrown, eRoomDrawn}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(cRoomAtScaleMinTime);
BENCHMARK(BM_RoomAtScale)
    ->ArgNames({"objects", "mode"})
    ->ArgsProduct({cWideRoomSizes, {eRoomWideAtRest, eRoomWideThrown}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(cRoomAtScaleMinTime);

} // namespace
