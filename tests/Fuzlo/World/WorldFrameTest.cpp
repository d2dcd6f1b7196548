// The world frame: the order of the passes, the draw list and the deletion
// sweep, area changes between frames, the stale-grab repair, the delivery
// of events to mice and characters, the world's share of the window
// messages and reflections.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/CursorSprite.h"
#include "Platform/Widgets/Dialog.h"
#include "Objects/SessionID.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "World/Area_Garbstow.h"
#include "World/Reflections.h"
#include "World/Sprite_BBar_X1.h"
#include "WorldFixture.h"
#include "WorldLog.h"

namespace {

class WorldFrameTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // No banner strip joins the room: it holds only what a test puts in.
        g_ShlGlobals->m_wantBannerHelp = false;
        m_Room = new LogArea("Log Room", &m_Log);
        g_Oberon.AddArea(*m_Room);
        g_Oberon.SetHere(*m_Room);
        ASSERT_TRUE(g_Oberon.RunTransitions());
        // The button bar and the hand follow into every room; they stay out
        // of this one.
        if (Sprite_BBar_X1* bar = g_BBar_X1.Get())
            g_Oberon.MoveZuraToHost(*bar, *g_Oberon.GetArea("Limbo"), -1);
        if (g_CursorSprite != nullptr)
            g_Oberon.MoveZuraToHost(*g_CursorSprite, *g_Oberon.GetArea("Limbo"), -1);
        m_Log.clear();
    }

    // A new object of the world moved into the host.
    template <class T = LogZura>
    T* Make(const char* name, Host& host, LogKind kind = {})
    {
        auto* sprite = new T(name, &m_Log, kind);
        g_Oberon.AddZura(*sprite);
        g_Oberon.MoveZuraToHost(*sprite, host, -1);
        return sprite;
    }

    size_t Count(const std::string& line) const { return std::count(m_Log.begin(), m_Log.end(), line); }

    WorldLogLines m_Log;
    LogArea* m_Room = nullptr;
};

TEST_F(WorldFrameTest, PassesRunInOrderAndTheDrawListHoldsTheDirectContents)
{
    LogZura* a = Make("a", *m_Room);
    LogZura* box = Make("box", *m_Room);
    box->InitHost(eOpen_Full, false, 0);
    LogZura* inner = Make("inner", *box);
    g_Oberon.Run();
    // Each pass reaches the whole room, front-most first, before the next.
    const WorldLogLines expected{
        "Log Room click", "box click", "inner click", "a click",
        "Log Room always", "box always", "inner always", "a always",
        "Log Room update", "box update", "inner update", "a update",
    };
    EXPECT_EQ(m_Log, expected);
    // Direct contents only, in host order; nested ones are numbered after
    // their host.
    ASSERT_EQ(g_Oberon.GetSortList().GetSize(), 2);
    EXPECT_EQ(g_Oberon.GetSortList()[0], a);
    EXPECT_EQ(g_Oberon.GetSortList()[1], box);
    EXPECT_EQ(a->GetZOrdinal(), 0);
    EXPECT_EQ(box->GetZOrdinal(), 1);
    EXPECT_EQ(inner->GetZOrdinal(), 2);
    EXPECT_TRUE(box->GetIsBefore(*a));
}

TEST_F(WorldFrameTest, ASpriteMarkedDuringThePassesIsNotDrawnAndIsDeletedInTheSameFrame)
{
    LogZura* a = Make("a", *m_Room);
    LogZura* b = Make("b", *m_Room);
    a->m_OnAlways = [b] { b->SetShouldIBeDeleted(true); };
    g_Oberon.Run();
    EXPECT_EQ(Count("b deleted"), 1u);
    EXPECT_EQ(Count("b update"), 0u); // in "Limbo" by then
    ASSERT_EQ(g_Oberon.GetSortList().GetSize(), 1);
    EXPECT_EQ(g_Oberon.GetSortList()[0], a);
}

TEST_F(WorldFrameTest, APetTakesItsDependentAlongAndEachIsDeletedOnce)
{
    struct Case {
        const char* what;
        bool dependentMarked;
        bool idMatches;
        size_t dependentDeleted;
    } cases[] = {
        {"dependent unmarked", false, true, 1},
        {"dependent marked too", true, true, 1},
        {"identifier matches nothing", false, false, 0},
    };
    for (const Case& c : cases) {
        m_Log.clear();
        LogPet* pet = Make<LogPet>("pet", *m_Room);
        LogZura* dependent = Make("dependent", *m_Room);
        dependent->SetSessionID(GetNewSessionID(100));
        pet->SetSessionID(GetNewSessionID(100));
        pet->GetInternals().m_DependentID = c.idMatches ? dependent->GetSessionID() : int16_t(30000);
        pet->SetShouldIBeDeleted(true);
        if (c.dependentMarked)
            dependent->SetShouldIBeDeleted(true);
        g_Oberon.FixShouldIBeDeleted();
        EXPECT_EQ(Count("pet deleted"), 1u) << c.what;
        EXPECT_EQ(Count("dependent deleted"), c.dependentDeleted) << c.what;
        if (c.dependentDeleted == 0) {
            EXPECT_EQ(dependent->GetInHost(), m_Room) << c.what;
            delete dependent;
        }
    }
}

TEST_F(WorldFrameTest, AnAreaChangeRunsExitSweepEnterSweepAndNoFrame)
{
    auto* next = new LogArea("Next", &m_Log);
    g_Oberon.AddArea(*next);
    LogZura* a = Make("a", *m_Room);
    LogZura* b = Make("b", *m_Room);
    m_Room->m_OnExit = [a] { a->SetShouldIBeDeleted(true); };
    next->m_OnEnter = [b] { b->SetShouldIBeDeleted(true); };
    g_Oberon.SetHere("Next");
    g_FuzloApp.DoDrawFrame();
    // Entering a room also places the main window, whose position messages
    // every area is offered; they are not the order under test.
    std::erase_if(m_Log, [](const std::string& line) { return line.find(" offered 7") != std::string::npos; });
    const WorldLogLines expected{"Log Room exit", "a deleted", "Next enter", "b deleted"};
    EXPECT_EQ(m_Log, expected);
    EXPECT_EQ(&g_Oberon.GetHere(), next);
    EXPECT_EQ(g_Oberon.GetMove(), next);
    EXPECT_EQ(g_Oberon.GetLast(), m_Room);
}

TEST_F(WorldFrameTest, AStaleGrabIsReleasedOnceBothButtonsAreUp)
{
    LogZura* held = Make("held", *m_Room);
    for (bool leftDown : {true, false}) {
        held->SetGrabbing(g_CursorSprite, nullptr);
        ZuraSprite::SetUserGrab(held);
        g_ShlGlobals->m_leftButtonHistory[0] = leftDown;
        g_Oberon.Run();
        EXPECT_EQ(ZuraSprite::GetUserGrab() == held, leftDown);
        EXPECT_EQ(held->GetGrabbing() == g_CursorSprite, leftDown);
    }
}

TEST_F(WorldFrameTest, TheUsersStopLastsOneFrame)
{
    LogZura* stopped = Make("stopped", *m_Room);
    ZuraSprite::SetUserStop(stopped);
    g_Oberon.Run();
    EXPECT_EQ(ZuraSprite::GetUserStop(), nullptr);
}

TEST_F(WorldFrameTest, Event11ReachesEveryMouseFirstAndNeitherTheExceptedNorAMarkedCharacter)
{
    LogChrz* c1 = Make<LogChrz>("c1", *m_Room);
    Make<LogMouse>("m1", *m_Room);
    LogChrz* c2 = Make<LogChrz>("c2", *m_Room);
    Make<LogMouse>("m2", *m_Room);
    LogChrz* marked = Make<LogChrz>("marked", *m_Room);
    LogZura* about = Make("about", *m_Room);
    marked->SetShouldIBeDeleted(true);
    m_Log.clear();
    PushEventToAllChrz(eEvent_Destroyed, about, about, c1);
    EXPECT_EQ(m_Log, (WorldLogLines{"m1 forgets about", "m2 forgets about", "c2 event 11"}));
    // Other events reach no mouse; the order is the world's.
    m_Log.clear();
    PushEventToAllChrz(eEvent_PickedUp, about, nullptr, nullptr);
    EXPECT_EQ(m_Log, (WorldLogLines{"c1 event 2", "c2 event 2"}));
    // A dying sprite is about, other and excepted at once.
    m_Log.clear();
    delete c2;
    EXPECT_EQ(m_Log, (WorldLogLines{"c2 deleted", "m1 forgets ?", "m2 forgets ?", "c1 event 11"}));
}

TEST_F(WorldFrameTest, CommandsOfThePopupRangeAreConsumedOthersOfferedToEveryArea)
{
    struct Case {
        uint32_t command;
        bool consumed;
    } cases[] = {{2999, false}, {3000, true}, {3999, true}, {4000, false}};
    for (const Case& c : cases) {
        m_Log.clear();
        intptr_t result = 0;
        EXPECT_EQ(g_Oberon.HandleWindozMessage(m_Main, plat::msg::Command, plat::MakeParam(c.command, 1), 0, result),
                  c.consumed ? 1 : 0)
            << c.command;
        EXPECT_EQ(result, 0);
        EXPECT_EQ(Count("Log Room offered " + std::to_string(plat::msg::Command) + " " +
                        std::to_string(plat::MakeParam(c.command, 1))),
                  c.consumed ? 0u : 1u)
            << c.command;
    }
}

TEST_F(WorldFrameTest, TheWindowLimitsAreAnsweredFromTheCurrentArea)
{
    m_Room->m_Min = plat::Point{560, 440};
    m_Room->m_Max = plat::Point{1024, 768};
    plat::MinMaxInfo info;
    info.maxPosition = plat::Point{-8, -4};
    info.maxSize = plat::Point{1, 1};
    intptr_t result = 0;
    EXPECT_EQ(g_Oberon.HandleWindozMessage(m_Main, plat::msg::GetMinMaxInfo, 0, reinterpret_cast<intptr_t>(&info),
                                           result),
              1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(info.minTrackSize.x, 560);
    EXPECT_EQ(info.minTrackSize.y, 440);
    EXPECT_EQ(info.maxTrackSize.x, 1024);
    EXPECT_EQ(info.maxTrackSize.y, 768);
    EXPECT_EQ(info.maxSize.x, 1024);
    EXPECT_EQ(info.maxSize.y, 768);
    // The negative origin is clamped before the area places it.
    EXPECT_EQ(m_Log, (WorldLogLines{"Log Room maximised at 0,0 size 1024x768"}));
}

// A sprite that reflects: its port is as large as its rectangle.
class Mirror : public LogZura {
public:
    Mirror(const char* name, WorldLogLines* log, LogKind kind) : LogZura(name, log, kind)
    {
        m_ReflectRect = XRect(10, 20, 26, 28);
        m_ReflectPort = new XDrawPort;
        const XRect size(0, 0, 16, 8);
        m_ReflectPort->XInitPort(&size, 8, false, false, false);
        m_ReflectPort->XFillRect(size, 7);
        SetAdjValue(eAdjReflective, 100);
    }
};

TEST_F(WorldFrameTest, AReflectingSpritesPortHoldsWhatTheScreenShowedUnderIt)
{
    Mirror* mirror = Make<Mirror>("mirror", *m_Room);
    ASSERT_FALSE(XDrawPort::OpenScreenDrawPort());
    XDrawPort& screen = *XDrawPort::theirScreenDrawPort;
    // A pattern on the screen; the stage stays out so that it is kept.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            screen.XFillRect(XRect(x, y, x + 1, y + 1), (x * 3 + y * 5) % 200 + 20);
    XStage* stage = g_Stage;
    g_Stage = nullptr;
    g_Oberon.Run();
    g_Stage = stage;
    XDrawPort* port = nullptr;
    XRect rect;
    mirror->GetReflectInfo(port, rect);
    ASSERT_NE(port, nullptr);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int want = ((x + 10) * 3 + (y + 20) * 5) % 200 + 20;
            // Ports are bottom-up: the first row in memory is the lowest.
            ASSERT_EQ(port->GetBits()[(7 - y) * port->GetRowBytes() + x], want) << x << "," << y;
        }
    }
    XDrawPort::CloseScreenDrawPort();
}

// A block of one palette colour that the test moves about.
class Block : public LogZura {
public:
    Block(const char* name, WorldLogLines* log, LogKind kind) : LogZura(name, log, kind) {}
    void Draw(const XRect* clip, const XRect*, XDrawPort* port, EStackDraw) override
    {
        XRect part;
        part.Intersect(GetDrawRect(), clip != nullptr ? *clip : GetDrawRect());
        if (port != nullptr && part.left < part.right && part.top < part.bottom)
            port->XFillRect(part, m_Color);
    }
    int m_Color = 40;
};

// The dressing room's mirror in a room of the world, with a block that
// moves through the strip it reflects, stands there, leaves it quiet, comes
// back, passes in front of the mirror itself and stands there while another
// block passes the glass. Taking only what the frame's dirt reached, and
// drawing the mirror again only where dirt reaches it, shows the very pixels
// of taking the whole strip and drawing the whole mirror every frame.
TEST_F(WorldFrameTest, TheMirrorShowsEachFrameWhatAWholeTakeEveryFrameShows)
{
    namespace fs = std::filesystem;
    const fs::path art = m_Sandbox.Program() / "Art" / "Sprites" / "Area" / "Garbstow";
    fs::create_directories(art);
    for (const char* file : {"ChangeRoom_Mirror.flm", "ChangeRoom_Mirror.flh"})
        fs::copy_file(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Art" / "Sprites" / "Area" / "Garbstow" / file, art / file,
            fs::copy_options::overwrite_existing);
    auto* mirror = new ::Mirror("EntireArea");
    mirror->Init(GetNewSessionID(1000), nullptr, Area_Garbstow::cMirrorFilm);
    ASSERT_NE(mirror->GetReflectPort(), nullptr);
    g_Oberon.AddZura(*mirror);
    g_Oberon.MoveZuraToHost(*mirror, *m_Room, -1);
    // Within the window, the strip it reflects too.
    const XRect glass(560, 60, 630, 365);
    mirror->SetDrawRect(glass);
    ASSERT_EQ(mirror->GetDrawRect(), glass);
    const XRect strip(glass.left - ::Mirror::cReflectionShift, glass.top, glass.right - ::Mirror::cReflectionShift,
        glass.bottom);
    Block* block = Make<Block>("block", *m_Room);
    Block* other = Make<Block>("other", *m_Room);
    block->SetPhysical(false);
    other->SetPhysical(false);
    ASSERT_FALSE(XDrawPort::OpenScreenDrawPort());
    XDrawPort& screen = *XDrawPort::theirScreenDrawPort;
    ASSERT_LE(glass.right, screen.GetBounds().right);
    ASSERT_LE(glass.bottom, screen.GetBounds().bottom);

    // What the screen shows over a rectangle, hashed.
    XDrawPort copy;
    const XRect copyRect(0, 0, glass.right - strip.left, glass.bottom - strip.top);
    copy.XInitPort(&copyRect, 8, false, true, false);
    const auto shown = [&](const XRect& r) {
        const XRect to(0, 0, r.right - r.left, r.bottom - r.top);
        screen.XCopyBits(&copy, &r, &to, eBrushType_Copy);
        uint64_t hash = 14695981039346656037ull;
        for (int y = 0; y < to.bottom; ++y) {
            const unsigned char* row = copy.GetBits() + (copyRect.bottom - 1 - y) * copy.GetRowBytes();
            for (int x = 0; x < to.right; ++x)
                hash = (hash ^ row[x]) * 1099511628211ull;
        }
        return hash;
    };

    // Each step: frames, where each block stands at the first and how far
    // it moves each frame after, and how the first one's colour changes
    // each frame.
    struct Step {
        const char* what;
        int frames;
        XPoint at, by, otherAt, otherBy;
        int colorStep;
    };
    const XPoint away(20, 420);
    const XPoint otherAway(80, 420);
    const XPoint still(0, 0);
    const XPoint inStrip(strip.left + 20, strip.top + 100);
    const XPoint beforeGlass(glass.left + 10, glass.top + 20);
    const Step steps[] = {
        {"far from the strip", 4, away, still, otherAway, still, 0},
        {"across the strip", 16, {strip.left - 40, strip.top + 30}, {8, 2}, otherAway, still, 0},
        {"standing in it", 6, inStrip, still, otherAway, still, 0},
        {"changing colour there", 6, inStrip, still, otherAway, still, 7},
        {"gone, all quiet", 10, away, still, otherAway, still, 0},
        {"back in the strip after the quiet", 6, {strip.left + 10, strip.top + 200}, still, otherAway, still, 0},
        {"across the glass", 16, {glass.left - 20, glass.top + 40}, {6, 5}, otherAway, still, 0},
        {"before the glass while the other passes it", 14, beforeGlass, still, {glass.left - 30, glass.top + 200},
            {7, 0}, 0},
        {"away from the glass", 3, away, still, otherAway, still, 0},
        {"down the strip", 12, {strip.left + 30, strip.top}, {0, 20}, otherAway, still, 0},
    };
    struct Frame {
        uint64_t strip, glass;
        int64_t taken;
        bool operator==(const Frame& o) const { return strip == o.strip && glass == o.glass; }
    };
    const auto place = [](Block& b, XPoint at) {
        const XRect r(at.x, at.y, at.x + 30, at.y + 40);
        if (b.GetDrawRect() != r)
            b.SetDrawRect(r);
    };
    const auto run = [&](bool onlyChanges) {
        ReflectionStep::s_TakeOnlyChanges = onlyChanges;
        // The same start: the whole window drawn again, the mirror's glass
        // one colour.
        mirror->GetReflectPort()->XFillRect(XRect(0, 0, glass.right - glass.left, glass.bottom - glass.top), 7);
        g_Stage->SetDirty(true);
        mirror->SetDirty(true);
        block->m_Color = 40;
        other->m_Color = 90;
        std::vector<Frame> frames;
        for (const Step& step : steps) {
            for (int f = 0; f < step.frames; ++f) {
                place(*block, XPoint(step.at.x + f * step.by.x, step.at.y + f * step.by.y));
                place(*other, XPoint(step.otherAt.x + f * step.otherBy.x, step.otherAt.y + f * step.otherBy.y));
                if (step.colorStep != 0) {
                    block->m_Color += step.colorStep;
                    block->SetDirty(true);
                }
                const int64_t before = WorldReflections().GetPixelsTaken();
                g_Oberon.Run();
                frames.push_back({shown(strip), shown(glass), WorldReflections().GetPixelsTaken() - before});
            }
        }
        return frames;
    };
    const std::vector<Frame> whole = run(false);
    const std::vector<Frame> changes = run(true);
    ReflectionStep::s_TakeOnlyChanges = true;
    XDrawPort::CloseScreenDrawPort();

    ASSERT_EQ(changes.size(), whole.size());
    int64_t wholeTaken = 0;
    int64_t changesTaken = 0;
    size_t first = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (size_t f = first; f < first + size_t(step.frames); ++f) {
            EXPECT_TRUE(changes[f] == whole[f]) << "frame " << f;
            wholeTaken += whole[f].taken;
            changesTaken += changes[f].taken;
        }
        first += size_t(step.frames);
    }
    // The reflection follows the block a frame later: back in the strip
    // after the quiet, the glass changes at the second frame only.
    const size_t back = 4 + 16 + 6 + 6 + 10;
    EXPECT_EQ(changes[back].glass, changes[back - 1].glass);
    EXPECT_NE(changes[back + 1].glass, changes[back].glass);
    EXPECT_EQ(changes[back + 2].glass, changes[back + 1].glass);
    // Nothing is taken while the strip is quiet, nor while the blocks pass
    // in front of the mirror alone.
    for (size_t f : {back - 9, back - 1, back + 2, back + 5, back + 7, back + 21, back + 23, back + 35})
        EXPECT_EQ(changes[f].taken, 0) << "frame " << f;
    EXPECT_LT(changesTaken * 4, wholeTaken);
}

// A block that counts its draws.
class CountedBlock : public Block {
public:
    CountedBlock(const char* name, WorldLogLines* log, LogKind kind) : Block(name, log, kind) {}
    void Draw(const XRect* clip, const XRect* rect, XDrawPort* port, EStackDraw pass) override
    {
        ++m_Draws;
        Block::Draw(clip, rect, port, pass);
    }
    int m_Draws = 0;
};

// The hand draws nothing. Resting over a block, it redraws nothing under it
// after the frame that brought it there; moving, it still does. Frame by
// frame, the screen shows the very pixels of the hand dirty every frame,
// while it rests, moves, rests again, and while the block under it changes.
TEST_F(WorldFrameTest, AHandRestingOverAnObjectRedrawsNothingAndTheScreenStaysTheSame)
{
    auto* hand = static_cast<CursorSprite*>(g_CursorSprite);
    ASSERT_NE(hand, nullptr);
    g_Oberon.MoveZuraToHere(*hand, -1);
    CountedBlock* block = Make<CountedBlock>("block", *m_Room);
    block->SetPhysical(false);
    block->SetDrawRect(XRect(100, 100, 200, 200));
    ASSERT_FALSE(XDrawPort::OpenScreenDrawPort());
    XDrawPort& screen = *XDrawPort::theirScreenDrawPort;
    XDrawPort copy;
    const XRect area(0, 0, 300, 300);
    copy.XInitPort(&area, 8, false, true, false);
    const auto shown = [&] {
        screen.XCopyBits(&copy, &area, &area, eBrushType_Copy);
        uint64_t hash = 14695981039346656037ull;
        for (int y = 0; y < area.bottom; ++y) {
            const unsigned char* row = copy.GetBits() + y * copy.GetRowBytes();
            for (int x = 0; x < area.right; ++x)
                hash = (hash ^ row[x]) * 1099511628211ull;
        }
        return hash;
    };
    struct Step {
        const char* what;
        int frames;
        XPoint mouse, by;
        bool recolor;
    };
    const Step steps[] = {
        {"resting over the block", 8, {150, 150}, {0, 0}, false},
        {"moving across it", 6, {120, 130}, {7, 3}, false},
        {"resting again", 6, {170, 140}, {0, 0}, false},
        {"resting while the block changes", 4, {170, 140}, {0, 0}, true},
        {"resting off the block", 4, {250, 250}, {0, 0}, false},
    };
    struct Frame {
        uint64_t shown;
        int draws;
    };
    struct KeepCleanReset {
        ~KeepCleanReset() { XSprite::s_KeepUnchangedClean = true; }
    } reset;
    const auto run = [&](bool keepClean) {
        XSprite::s_KeepUnchangedClean = keepClean;
        g_Stage->SetDirty(true);
        block->m_Color = 40;
        std::vector<Frame> frames;
        for (const Step& step : steps) {
            for (int f = 0; f < step.frames; ++f) {
                hand->SetDrawPointForSpriteOnly(XPoint(step.mouse.x + f * step.by.x, step.mouse.y + f * step.by.y));
                if (step.recolor) {
                    block->m_Color += 9;
                    block->SetDirty(true);
                }
                const int before = block->m_Draws;
                g_Oberon.Run();
                frames.push_back({shown(), block->m_Draws - before});
            }
        }
        return frames;
    };
    const std::vector<Frame> redrawn = run(false);
    const std::vector<Frame> kept = run(true);
    XDrawPort::CloseScreenDrawPort();

    ASSERT_EQ(kept.size(), redrawn.size());
    size_t first = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (size_t f = first; f < first + size_t(step.frames); ++f)
            EXPECT_EQ(kept[f].shown, redrawn[f].shown) << "frame " << f;
        first += size_t(step.frames);
    }
    // Resting: drawn at the first frame (the whole window), then never
    // again; the hand dirty every frame redrew the block every frame.
    for (size_t f = 1; f < 8; ++f) {
        EXPECT_EQ(kept[f].draws, 0) << "frame " << f;
        EXPECT_GT(redrawn[f].draws, 0) << "frame " << f;
    }
    // Moving across it, the hand's dirt redraws it as before.
    for (size_t f = 9; f < 14; ++f)
        EXPECT_GT(kept[f].draws, 0) << "frame " << f;
    // Resting again after the first frame there; redrawn when it changes.
    for (size_t f = 15; f < 20; ++f)
        EXPECT_EQ(kept[f].draws, 0) << "frame " << f;
    for (size_t f = 20; f < 24; ++f)
        EXPECT_GT(kept[f].draws, 0) << "frame " << f;
    EXPECT_NE(kept[23].shown, kept[19].shown);
}

} // namespace
