// The hand cursor sprite: its set-up, the pointer moves when game code
// places it, the wiggle and idle detectors driven frame by frame, the crib
// list and its simulation, and the sounds of its animations and of the
// intercom, heard on the headless sound device (which entry of the
// cursor's list played is read from the device's log by the sound's data).

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Engine/Sound/DxSoundFixture.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "ObjectsFixture.h"
#include "support/FixtureWorld.h"

#include "Characters/MouseSprite.h"
#include "Graphics/XCursor.h"
#include "Items/Sprite_Intercom_X1.h"
#include "Objects/CursorSprite.h"
#include "Platform/Input/Cursor.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/headless/HeadlessBackend.h"
#include "World/Sprite_Case.h"
#include "World/PetModule.h"

namespace {

constexpr int kCursorEntries = 81;

// A hand whose chances all succeed (or all fail), so that the crib's drift
// is certain.
class SureCursor : public CursorSprite {
public:
    bool percentChance(int) const override { return m_Chances; }
    bool m_Chances = true;
};

class CursorSpriteTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        m_Backend = &plat::InstallHeadlessBackend();
        m_Backend->Audio().SetRate(dxtest::kRate);
        SetDxSoundInitFailureForTesting(false);
        ObjectsTest::SetUp();
        m_Window = plat::CreateMainWindow("hand", 640, 480);
        ASSERT_NE(m_Window, nullptr);
        g_ShlGlobals->mHwndCurrent = m_Window;
        g_ShlGlobals->m_appActive = true;
        g_ShlGlobals->m_frameTick = 1;
        XCursor::theirCursor = new XCursor;
        ASSERT_EQ(XCursor::theirCursor->InitCursor(), eErrNone);
        plat::SeedRandom(35);
        PushedEventLog().clear();
    }

    void TearDown() override
    {
        ObjectsTest::TearDown();
        delete XCursor::theirCursor;
        XCursor::theirCursor = nullptr;
    }

    // The world's hand, set up as the world does it and kept in the room.
    CursorSprite& Hand()
    {
        testsupport::MakeHandAndEmptySprite();
        auto* hand = static_cast<CursorSprite*>(g_CursorSprite);
        g_Oberon.MoveZuraToHere(*hand, -1);
        return *hand;
    }

    // A hand of the test's own kind, set up and kept in the room.
    SureCursor& Sure()
    {
        auto* hand = new SureCursor;
        g_CursorSprite = hand;
        hand->InitCursorSprite(GetNewSessionID(1000));
        g_Oberon.MoveZuraToHere(*hand, -1);
        return *hand;
    }

    // One frame: the hand stands at the mouse and the world runs.
    void Frame(CursorSprite& hand, XPoint mouse)
    {
        hand.SetDrawPointForSpriteOnly(mouse);
        ++g_ShlGlobals->m_frameTick;
        g_Oberon.Run();
    }

    static int Count(EventName event)
    {
        int n = 0;
        for (const PushedEvent& e : PushedEventLog())
            n += e.event == event ? 1 : 0;
        return n;
    }

    KindZura* Baby(const char* name)
    {
        KindZura* baby = Make<KindZura>(name, XRect(0, 0, 10, 10), nullptr);
        baby->m_Baby = true;
        return baby;
    }

    // The cursor's list in the sandbox, every entry a wave of its own data.
    void WriteCursorList()
    {
        std::string list = "Sounds root path=Art\\Sprites\\Voda\\Curs\n";
        for (int i = 0; i < kCursorEntries; ++i) {
            const dxtest::Bytes wave = dxtest::WaveImage(dxtest::Pattern(300 + 4 * size_t(i), i + 3));
            m_Sandbox.Write("Art/Sprites/Voda/Curs/c" + std::to_string(i) + ".wav", std::string(wave.begin(), wave.end()));
            list += "c" + std::to_string(i) + ".wav\n";
        }
        m_Sandbox.Write("Art/Sprites/Voda/Curs/Sounds_Cursor.txt", list);
    }

    // Plays every entry once through the hand's own list to learn which
    // data is which entry.
    void Learn(CursorSprite& hand)
    {
        for (int i = 0; i < kCursorEntries; ++i) {
            m_Backend->Audio().ClearLog();
            hand.XSoundPlay(i, XSoundFX(), nullptr);
            const std::vector<int> heard = Heard();
            ASSERT_EQ(heard.size(), 1u) << i;
        }
        ASSERT_EQ(m_EntryOf.size(), size_t(kCursorEntries));
        m_Backend->Audio().ClearLog();
    }

    // The entries played since the log was cleared, in order; while
    // learning, each new sound's data gets the next entry number.
    std::vector<int> Heard()
    {
        std::vector<int> out;
        for (const plat::AudioLogEntry& e : m_Backend->Audio().Log()) {
            if (e.kind != plat::AudioOp::Kind::Play)
                continue;
            auto found = m_EntryOf.find(e.dataHash);
            if (found == m_EntryOf.end())
                found = m_EntryOf.emplace(e.dataHash, int(m_EntryOf.size())).first;
            out.push_back(found->second);
        }
        return out;
    }

    plat::HeadlessBackend* m_Backend = nullptr;
    plat::WindowHandle m_Window = nullptr;
    std::map<uint64_t, int> m_EntryOf;
};

// ---- set-up and placing ----

TEST_F(CursorSpriteTest, TheWorldSetsUpTheHand)
{
    CursorSprite& hand = Hand();
    EXPECT_EQ(g_CursorSprite, &hand);
    EXPECT_STREQ(hand.GetSName(), "Cursor");
    EXPECT_GE(hand.GetSessionID(), 1000);
    EXPECT_EQ(hand.GetClassID(), 100);
    EXPECT_EQ(hand.GetAdjValue(eAdjType), 4);
    EXPECT_FALSE(hand.GetClipable() || hand.GetGrabable() || hand.GetPhotable() || hand.GetPhysical()
                 || hand.GetSaveable());
    EXPECT_EQ(hand.GetNumCubbitInCrib(), 0);
    EXPECT_TRUE(g_ShlGlobals->m_cursorResetRequested);
    EXPECT_FALSE(hand.m_IntercomInNursery);
    const auto& all = g_Oberon.GetFastList();
    EXPECT_NE(std::find(all.GetData(), all.GetData() + all.GetSize(), &hand), all.GetData() + all.GetSize());
    // The world's empty sprite comes with it, out of the hand's reach in
    // "Limbo" (it keeps the object defaults, grabable among them).
    ASSERT_NE(g_EmptySprite, nullptr);
    EXPECT_EQ(g_EmptySprite->GetClassID(), 221);
    EXPECT_NE(g_EmptySprite->GetInHost(), static_cast<Host*>(m_Room));
    // Nothing is ever dropped into the hand.
    TestZura* toy = Make("toy", XRect(0, 0, 10, 10), m_Room);
    EXPECT_EQ(hand.GetDropTest(*toy), 0);
}

TEST_F(CursorSpriteTest, PlacingTheHandMovesThePointerButFollowingTheMouseNeverDoes)
{
    CursorSprite& hand = Hand();
    plat::Point origin;
    ASSERT_TRUE(plat::ClientToScreenPoint(m_Window, origin));
    auto pointer = [] {
        int32_t x = 0;
        int32_t y = 0;
        plat::GetPointerPosition(x, y);
        return XPoint(x, y);
    };

    hand.SetDrawPointForSpriteOnly(XPoint(50, 60));
    EXPECT_EQ(hand.GetDrawPoint(), XPoint(50, 60));
    EXPECT_EQ(m_Backend->PointerWarpCount(), 0);

    hand.SetDrawPoint(XPoint(70, 80));
    EXPECT_EQ(m_Backend->PointerWarpCount(), 1);
    EXPECT_EQ(pointer(), XPoint(origin.x + 70, origin.y + 80));
    EXPECT_EQ(hand.GetDrawPoint(), XPoint(70, 80));

    // The centre of the rectangle, each sum halved toward zero.
    hand.SetDrawRect(XRect(-11, 10, 0, 21));
    EXPECT_EQ(m_Backend->PointerWarpCount(), 2);
    EXPECT_EQ(pointer(), XPoint(origin.x - 5, origin.y + 15));

    // Not in front: the hand moves, the pointer stays.
    g_ShlGlobals->m_appActive = false;
    hand.SetDrawPoint(XPoint(5, 5));
    hand.SetDrawRect(XRect(0, 0, 8, 8));
    EXPECT_EQ(m_Backend->PointerWarpCount(), 2);
    EXPECT_EQ(hand.GetDrawRect(), XRect(0, 0, 8, 8));
}

TEST_F(CursorSpriteTest, TheGameModuleResetsThePointerLateInTheFrameAndKeepsTheHandInTheRoom)
{
    testsupport::InstallFixtureRooms(m_Sandbox.Program());
    // The frame makes the first baby from the generator profile and the
    // starter baby's files.
    std::filesystem::copy_file(std::filesystem::path(CUBBIT_CONTENT_DIR) / "baby.dat", m_Sandbox.Program() / "baby.dat");
    testsupport::InstallStarterBabyFiles(m_Sandbox.Program());
    DownloadInfo::LoadAll();
    PetModule module;
    module.InitPetModule();
    auto* hand = static_cast<CursorSprite*>(g_CursorSprite);
    ASSERT_NE(hand, nullptr);
    XCursor::theirCursor->JumpCutToCursor(3, false);
    g_ShlGlobals->m_mouseHistory[0] = XPoint(40, 30);
    ASSERT_TRUE(g_ShlGlobals->m_cursorResetRequested);
    module.DoDrawFrame();
    EXPECT_FALSE(g_ShlGlobals->m_cursorResetRequested);
    EXPECT_EQ(XCursor::theirCursor->GetCurrentType(), 0);
    EXPECT_EQ(hand->GetInHost(), static_cast<Host*>(&g_Oberon.GetHere()));
    EXPECT_EQ(hand->GetDrawPoint(), XPoint(40, 30));
    EXPECT_EQ(m_Backend->PointerWarpCount(), 0);
    // The update pass reached the hand: this frame's sample was taken.
    EXPECT_EQ(hand->m_WiggleCount, 1);
}

TEST_F(CursorSpriteTest, TheHandRunsTheClickCountdownDownToZero)
{
    CursorSprite& hand = Hand();
    g_ShlGlobals->m_clickCountdown = 2;
    Frame(hand, XPoint(1, 1));
    EXPECT_EQ(g_ShlGlobals->m_clickCountdown, 1);
    Frame(hand, XPoint(1, 1));
    Frame(hand, XPoint(1, 1));
    EXPECT_EQ(g_ShlGlobals->m_clickCountdown, 0);
}

// ---- the detectors ----

TEST_F(CursorSpriteTest, DirectionSamples)
{
    struct Case {
        XPoint to;
        int sample;
    } cases[] = {
        {{9, 9}, 1}, {{9, 10}, 3}, {{9, 11}, 3}, {{10, 9}, 2}, {{11, 9}, 2}, {{10, 10}, 4}, {{11, 11}, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CursorSprite::DirectionSample(XPoint(10, 10), c.to), c.sample) << c.to.x << "," << c.to.y;
}

TEST_F(CursorSpriteTest, ALeftRightShakeWigglesOnceAndTheHistoryRestartsEmpty)
{
    CursorSprite& hand = Hand();
    for (int i = 0; i < CursorSprite::cWiggleSamples; ++i)
        Frame(hand, XPoint(i % 2 == 0 ? 100 : 99, 100));
    EXPECT_EQ(Count(eEvent_CursorWiggled), 0);
    EXPECT_EQ(hand.m_WiggleCount, 20);

    Frame(hand, XPoint(100, 100));
    ASSERT_EQ(Count(eEvent_CursorWiggled), 1);
    const PushedEvent& e = PushedEventLog().back();
    EXPECT_EQ(e.object, &hand);
    EXPECT_EQ(e.other, &hand);
    // Emptied, then this frame's sample.
    EXPECT_EQ(hand.m_WiggleCount, 1);
    for (int i = 1; i < CursorSprite::cWiggleSamples; ++i)
        EXPECT_EQ(hand.m_WiggleDirs[i], 0) << i;

    // The next twenty frames of shaking make the second wiggle only then.
    for (int i = 0; i < CursorSprite::cWiggleSamples - 1; ++i)
        Frame(hand, XPoint(i % 2 == 0 ? 99 : 100, 100));
    EXPECT_EQ(Count(eEvent_CursorWiggled), 1);
}

TEST_F(CursorSpriteTest, AStraightLineNeverWiggles)
{
    CursorSprite& hand = Hand();
    for (int i = 0; i < 100; ++i) {
        Frame(hand, XPoint(10 + i, 200 - i));
        EXPECT_GE(hand.m_WiggleCount, 1);
        EXPECT_LE(hand.m_WiggleCount, 20);
    }
    EXPECT_EQ(Count(eEvent_CursorWiggled), 0);
    // Cut back to 15 samples, then five more frames: full again.
    EXPECT_EQ(hand.m_WiggleCount, 20);
    Frame(hand, XPoint(500, 0));
    EXPECT_EQ(hand.m_WiggleCount, 16);
}

TEST_F(CursorSpriteTest, AShakenMouseCharacterInTheHandIsTheTargetAndGetsItsBrainValue)
{
    CursorSprite& hand = Hand();
    auto* mouse = new MouseSprite;
    g_Oberon.AddZura(*mouse);
    // The world ends a grab without a button down at the end of each
    // frame: the hand takes the mouse again before every frame.
    for (int i = 0; i <= CursorSprite::cWiggleSamples; ++i) {
        ZuraSprite::SetUserGrab(mouse);
        Frame(hand, XPoint(i % 2 == 0 ? 50 : 52, 50));
    }
    ASSERT_EQ(Count(eEvent_CursorWiggled), 1);
    EXPECT_EQ(PushedEventLog().back().object, mouse);
    EXPECT_EQ(PushedEventLog().back().other, &hand);
    EXPECT_EQ(mouse->GetBiorhythms()[1].GetVal(), 100);
    EXPECT_EQ(mouse->GetBiorhythms()[0].GetVal(), 50);
}

TEST_F(CursorSpriteTest, AnIdlePlayerIsToldOfEveryMinuteUntilTheMouseMoves)
{
    CursorSprite& hand = Hand();
    ASSERT_NE(g_EmptySprite, nullptr);
    Frame(hand, XPoint(30, 30));
    for (int i = 0; i < 839; ++i)
        Frame(hand, XPoint(30, 30));
    EXPECT_EQ(Count(eEvent_PlayerIdle), 0);
    Frame(hand, XPoint(30, 30));
    ASSERT_EQ(Count(eEvent_PlayerIdle), 1);
    EXPECT_EQ(PushedEventLog().back().object, g_EmptySprite);
    EXPECT_EQ(PushedEventLog().back().other, &hand);

    for (int i = 0; i < 840; ++i)
        Frame(hand, XPoint(30, 30));
    EXPECT_EQ(Count(eEvent_PlayerIdle), 2);

    // A move restarts the count: 839 still frames after it are not enough.
    Frame(hand, XPoint(31, 30));
    for (int i = 0; i < 839; ++i)
        Frame(hand, XPoint(31, 30));
    EXPECT_EQ(Count(eEvent_PlayerIdle), 2);
    Frame(hand, XPoint(31, 30));
    EXPECT_EQ(Count(eEvent_PlayerIdle), 3);
}

// ---- the crib list ----

TEST_F(CursorSpriteTest, TheCribListTakesOnlyBabiesAndAtMostThree)
{
    CursorSprite& hand = Hand();
    KindZura* a = Baby("a");
    KindZura* b = Baby("b");
    KindZura* c = Baby("c");
    KindZura* d = Baby("d");
    TestZura* toy = Make("toy", XRect(), nullptr);

    hand.SetBabyInCribList(nullptr, eBabyInOtherRoom_Asleep);
    hand.SetBabyInCribList(toy, eBabyInOtherRoom_Asleep);
    EXPECT_EQ(hand.GetNumCubbitInCrib(), 0);

    plat::SetWallClockForTesting(1000);
    hand.SetBabyInCribList(a, eBabyInOtherRoom_Asleep);
    hand.SetBabyInCribList(b, eBabyInOtherRoom_Awake);
    hand.SetBabyInCribList(c, eBabyInOtherRoom_Restless);
    hand.SetBabyInCribList(d, eBabyInOtherRoom_Asleep);
    EXPECT_EQ(hand.GetNumCubbitInCrib(), 3);
    EXPECT_EQ(hand.GetMyInCribStatus(d), eBabyInOtherRoom_None);
    EXPECT_EQ(hand.GetMyInCribStatus(toy), eBabyInOtherRoom_None);

    // Set again: the state changes and the clock restarts, the count stays.
    hand.m_CribList[0].m_NextCheckFrame = 77;
    plat::SetWallClockForTesting(5000);
    hand.SetBabyInCribList(a, eBabyInOtherRoom_Restless);
    EXPECT_EQ(hand.GetNumCubbitInCrib(), 3);
    EXPECT_EQ(hand.GetMyInCribStatus(a), eBabyInOtherRoom_Restless);
    EXPECT_EQ(hand.m_CribList[0].m_Since, 5000);
    EXPECT_EQ(hand.m_CribList[0].m_NextCheckFrame, 0);

    // Removing keeps the order of the rest; a toy is ignored.
    hand.RemoveBabyFromCribList(toy);
    hand.RemoveBabyFromCribList(b);
    ASSERT_EQ(hand.GetNumCubbitInCrib(), 2);
    EXPECT_EQ(hand.m_CribList[0].m_Baby.Get(), a);
    EXPECT_EQ(hand.m_CribList[1].m_Baby.Get(), c);

    // A deleted baby leaves a null entry that still counts.
    g_Oberon.RemZura(*c);
    delete c;
    EXPECT_EQ(hand.GetNumCubbitInCrib(), 2);
    EXPECT_EQ(hand.m_CribList[1].m_Baby.Get(), nullptr);
}

TEST_F(CursorSpriteTest, CribMinutesStayInRangeWhateverTheClockDoes)
{
    struct Case {
        int64_t since;
        int64_t now;
        int32_t minutes;
    } cases[] = {
        {0, 59, 0},
        {0, 60, 1},
        {100, 100 + 25 * 60 + 59, 25},
        {5000, 10, 0},
        {INT64_MAX, INT64_MIN, 0},
        {INT64_MIN, INT64_MAX, CursorSprite::cMaxCribMinutes},
        {0, int64_t(1) << 40, CursorSprite::cMaxCribMinutes},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CursorSprite::CribMinutes(c.since, c.now), c.minutes) << c.since << " " << c.now;
}

TEST_F(CursorSpriteTest, InTheNurseryTheCribIsLeftAlone)
{
    auto* nursery = new DownloadArea;
    nursery->SetAreaName("Nursery");
    nursery->RealInitArea();
    g_Oberon.SetHere(*nursery);
    g_Oberon.RunTransitions();

    SureCursor& hand = Sure();
    plat::SetWallClockForTesting(0);
    hand.SetBabyInCribList(Baby("a"), eBabyInOtherRoom_Asleep);
    plat::SetWallClockForTesting(60 * 60);
    g_ShlGlobals->m_frameTick = 100;
    for (int i = 0; i < 100; ++i)
        Frame(hand, XPoint(5, 5));
    EXPECT_EQ(hand.m_CribList[0].m_State, eBabyInOtherRoom_Asleep);
    EXPECT_EQ(hand.m_CribList[0].m_NextCheckFrame, 0);
}

TEST_F(CursorSpriteTest, ElsewhereTheStatesDriftWithTimeAndWithoutAnIntercomNothingIsHeard)
{
    WriteCursorList();
    SureCursor& hand = Sure();
    hand.m_IntercomInNursery = true;
    plat::SetWallClockForTesting(0);
    hand.SetBabyInCribList(Baby("sleeper"), eBabyInOtherRoom_Asleep);
    hand.SetBabyInCribList(Baby("wakeful"), eBabyInOtherRoom_Awake);
    m_Backend->Audio().ClearLog();

    // Five minutes: too soon for either to change, though every chance
    // succeeds; each entry is looked at once every 21 frames.
    plat::SetWallClockForTesting(5 * 60);
    for (int i = 0; i < 60; ++i)
        Frame(hand, XPoint(5, 5));
    EXPECT_EQ(hand.m_CribList[0].m_State, eBabyInOtherRoom_Asleep);
    EXPECT_EQ(hand.m_CribList[1].m_State, eBabyInOtherRoom_Awake);
    EXPECT_GT(hand.m_CribList[0].m_NextCheckFrame, 0);

    // An hour later both turn restless (the sure chances pick it) and the
    // change holds them for 50 frames more.
    plat::SetWallClockForTesting(60 * 60);
    for (int i = 0; i < 25 && hand.m_CribList[1].m_State == eBabyInOtherRoom_Awake; ++i)
        Frame(hand, XPoint(5, 5));
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(hand.m_CribList[k].m_State, eBabyInOtherRoom_Restless) << k;
        EXPECT_GT(hand.m_CribList[k].m_NextCheckFrame, g_ShlGlobals->m_frameTick + 20) << k;
    }
    EXPECT_TRUE(Heard().empty());

    // A clock set back before the entries were made changes nothing more.
    for (int k = 0; k < 2; ++k)
        hand.SetBabyInCribList(hand.m_CribList[k].m_Baby.Get(), eBabyInOtherRoom_Awake);
    plat::SetWallClockForTesting(-1000000);
    for (int i = 0; i < 100; ++i)
        Frame(hand, XPoint(5, 5));
    EXPECT_EQ(hand.m_CribList[0].m_State, eBabyInOtherRoom_Awake);
    EXPECT_EQ(hand.m_CribList[1].m_State, eBabyInOtherRoom_Awake);
}

TEST_F(CursorSpriteTest, WithAnIntercomHereTheBabiesAreHeardFromTheirStatesRanges)
{
    WriteCursorList();
    SureCursor& hand = Sure();
    Learn(hand);
    TestZura* intercom = Make("intercom", XRect(0, 0, 5, 5), m_Room);
    intercom->SetAdjValue(eAdjVoda, 32);
    plat::SetWallClockForTesting(0);
    hand.SetBabyInCribList(Baby("sleeper"), eBabyInOtherRoom_Asleep);
    hand.SetBabyInCribList(Baby("wakeful"), eBabyInOtherRoom_Awake);
    hand.SetBabyInCribList(Baby("restless"), eBabyInOtherRoom_Restless);

    // Without the nursery's flag the intercom stays silent.
    g_ShlGlobals->m_frameTick = 100;
    Frame(hand, XPoint(5, 5));
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(hand.m_CribList[0].m_NextCheckFrame, 101);

    hand.m_IntercomInNursery = true;
    const EBabyInOtherRoomState states[] = {eBabyInOtherRoom_Asleep, eBabyInOtherRoom_Awake, eBabyInOtherRoom_Restless};
    for (int k = 0; k < 3; ++k)
        hand.SetBabyInCribList(hand.m_CribList[k].m_Baby.Get(), states[k]);
    // No time has passed: states stay (the restless one falls asleep on
    // its sure chance), one noise each, from its state's range.
    Frame(hand, XPoint(5, 5));
    const std::vector<int> heard = Heard();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_GE(heard[0], 32);
    EXPECT_LE(heard[0], 43);
    EXPECT_GE(heard[1], 18);
    EXPECT_LE(heard[1], 31);
    EXPECT_GE(heard[2], 44);
    EXPECT_LE(heard[2], 80);
    EXPECT_EQ(hand.m_CribList[2].m_State, eBabyInOtherRoom_Asleep);
}

TEST_F(CursorSpriteTest, OnlyAnIntercomLyingLooseHereRelaysTheCrib)
{
    WriteCursorList();
    SureCursor& hand = Sure();
    Learn(hand);
    auto* intercom = new Sprite_Intercom_X1;
    intercom->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*intercom, -1);
    TestZura* box = MakeHost("box", XRect(0, 0, 50, 50), m_Room, eOpen_Full);
    plat::SetWallClockForTesting(0);
    hand.m_IntercomInNursery = true;
    hand.SetBabyInCribList(Baby("sleeper"), eBabyInOtherRoom_Asleep);
    g_ShlGlobals->m_frameTick = 100;
    Frame(hand, XPoint(5, 5));
    EXPECT_EQ(Heard().size(), 1u);

    // Inside something in the room it relays nothing.
    g_Oberon.MoveZuraToHost(*intercom, *box, -1);
    g_ShlGlobals->m_frameTick = 200;
    Frame(hand, XPoint(5, 5));
    EXPECT_EQ(Heard().size(), 1u);
}

// A toy chest that loads no art.
class BareChest : public Sprite_Case {
public:
    BareChest() : Sprite_Case(0, nullptr, nullptr, 0, 0, false) {}
    void load_case_art() override {}
};

// The intercom the built module makes: only one lying loose in the room
// relays the crib; one in the toy chest, in a box or in another room does
// not.
TEST_F(CursorSpriteTest, OnlyABuiltIntercomLyingLooseHereRelaysTheCrib)
{
    namespace fs = std::filesystem;
    const fs::path voda = m_Sandbox.Program() / "Resource" / "Voda";
    fs::create_directories(voda);
    fs::copy_file(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "Voda" / "Intercom.toy", voda / "Intercom.toy");
    DownloadInfo::LoadAll();
    WriteCursorList();
    SureCursor& hand = Sure();
    Learn(hand);
    auto* chest = new BareChest;
    g_Oberon.AddZura(*chest);
    g_Oberon.MoveZuraToHost(*chest, *m_Room, -1);
    chest->InitHost(eOpen_Full, false, 0);
    g_Case = chest;
    TestZura* box = MakeHost("box", XRect(0, 0, 50, 50), m_Room, eOpen_Full);
    plat::SetWallClockForTesting(0);
    hand.m_IntercomInNursery = true;
    hand.SetBabyInCribList(Baby("sleeper"), eBabyInOtherRoom_Asleep);

    struct Case {
        const char* where;
        Host* host; // null: loose in the room
        bool heard;
    } const cases[] = {
        {"loose here", nullptr, true}, {"in the toy chest", chest, false}, {"in a box", box, false},
        {"in another room", m_Limbo, false}};
    int tick = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ToySprite* intercom = XDownload::NewVoda("\\Resource\\Voda\\Intercom.toy", 0);
        ASSERT_NE(dynamic_cast<Sprite_Intercom_X1*>(intercom), nullptr);
        intercom->InitToy(true, nullptr);
        if (c.host == nullptr)
            g_Oberon.MoveZuraToHere(*intercom, -1);
        else
            g_Oberon.MoveZuraToHost(*intercom, *c.host, -1);
        m_Backend->Audio().ClearLog();
        g_ShlGlobals->m_frameTick = tick += 100;
        Frame(hand, XPoint(5, 5));
        EXPECT_EQ(Heard().size(), c.heard ? 1u : 0u);
        intercom->SetShouldIBeDeleted(true);
        Frame(hand, XPoint(5, 5));
    }
    // No object of the module is left: it may be unloaded.
    g_Case = nullptr;
    DownloadInfo::GetToyInfo().RemoveAll();
    XLibraryList::s_FreeDLLs();
}

// ---- animations ----

TEST_F(CursorSpriteTest, AnimationsPlayTheirSoundsThenTheSequence)
{
    WriteCursorList();
    CursorSprite& hand = Hand();
    Learn(hand);
    struct Case {
        CursorSequence seq;
        int first; // -1: no sound
    } cases[] = {{10, 10}, {11, 14}, {14, 14}, {12, -1}, {3, -1}};
    for (const Case& c : cases) {
        for (int round = 0; round < 8; ++round) {
            m_Backend->Audio().ClearLog();
            XCursor::theirCursor->ResetStack(0);
            hand.PlayCursorAnimation(c.seq);
            const std::vector<int> heard = Heard();
            if (c.first < 0) {
                EXPECT_TRUE(heard.empty()) << c.seq;
            } else {
                ASSERT_EQ(heard.size(), 1u) << c.seq;
                EXPECT_GE(heard[0], c.first) << c.seq;
                EXPECT_LE(heard[0], c.first + 3) << c.seq;
            }
            EXPECT_FALSE(XCursor::theirCursor->IsCursorStackEmpty()) << c.seq;
        }
    }
}

} // namespace
