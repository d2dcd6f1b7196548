// The player's hand on a real starter baby: tickling starts on a fresh left
// press with a free hand and is refused by a crying baby; the petting modes,
// the stop test and the clean-up; pulling away what the baby carries; and
// taking its hand while it tries to stand (the pointer pinned and slowed
// through the scripted cursor-speed device).
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>

#include "BabyFixture.h"

#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Characters/MMouseDriver.h"
#include "Foundation/FuzloMath.h"
#include "Figure/XOrbel.h"
#include "Graphics/XCursor.h"
#include "Items/Sprite_WCan.h"
#include "Objects/CursorSprite.h"
#include "Objects/ToySprite3D.h"
#include "Platform/System/Random.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/headless/HeadlessBackend.h"
#include "support/FixtureWorld.h"

namespace babytest {
namespace {

struct RewardCall {
    ZuraSprite* item;
    ZuraSprite* by;
    bool a, b;
};

class TickleBaby : public BabySprite {
public:
    void HandleRewarded(ZuraSprite* item, ZuraSprite* by, bool a, bool b) override
    {
        m_Rewards.push_back({item, by, a, b});
    }
    int MapTraitToRange(int trait, int a, int b) override
    {
        m_TraitAsked = trait * 10000 + a * 100 + b;
        return m_Run;
    }
    void PushEvent(EventName event, ZuraSprite* subject, ZuraSprite* object) override
    {
        if (event == 27)
            m_Tickled.push_back(object);
        BabySprite::PushEvent(event, subject, object);
    }
    void RequestBabyVocalization(VocalizationToken& token, DramaVariableIndex drama) override
    {
        ++m_TokenRequests;
        BabySprite::RequestBabyVocalization(token, drama);
    }
    using BabySprite::RequestBabyVocalization;
    // m_Always: every chance passes and the voice track is free.
    bool percentChance(int percent) const override { return m_Always || BabySprite::percentChance(percent); }
    int WhichBallBeingPet() override { return m_PetBall >= 0 ? m_PetBall : BabySprite::WhichBallBeingPet(); }
    int GetLayeredFramesRemaining(int track) const override
    {
        return m_Always && track == 0 ? 0 : BabySprite::GetLayeredFramesRemaining(track);
    }
    std::vector<RewardCall> m_Rewards;
    int m_TraitAsked = 0;
    int m_Run = 8;
    // Event 27: who was tickled, as each call named it.
    std::vector<ZuraSprite*> m_Tickled;
    int m_TokenRequests = 0;
    bool m_Always = false;
    int m_PetBall = -1;
};

class TickleToy : public ToySprite3D {
public:
    explicit TickleToy(int kind)
    {
        SetAdjValue(eAdjType, 6);
        SetAdjValue(eAdjVoda, kind);
        SetDrawRect(XRect(0, 0, 10, 10));
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class BabyTicklingTest : public BabyTest {
protected:
    // A watering can held by the hand over the baby's head through two of
    // its frames: the first starts it pouring, the second pours on the baby.
    Sprite_WCan* PourOverHead()
    {
        auto* can = new Sprite_WCan;
        const XRect body = m_Baby->GetDrawRect();
        can->SetDrawRect(XRect(body.left + 20, body.top - 40, body.left + 100, body.top + 20));
        can->m_FollowHoldPoint = false;
        can->SetGrabbing(g_CursorSprite, nullptr);
        can->RunUpdate();
        can->RunUpdate();
        EXPECT_TRUE(can->IsOnTopOfHead(*m_Baby));
        return can;
    }

    void SetUp() override
    {
        m_Backend = &plat::InstallHeadlessBackend();
        BabyTest::SetUp();
        testsupport::MakeHandAndEmptySprite();
        // The figure's trigonometry as the program has it, whichever test
        // ran before (the tables seed the generator, so first).
        InitMath();
        plat::SeedRandom(78);
        m_Window = plat::CreateMainWindow("tickle", 640, 480);
        ASSERT_NE(m_Window, nullptr);
        g_ShlGlobals->mHwndCurrent = m_Window;
        g_ShlGlobals->m_appActive = true;
        XCursor::theirCursor = new XCursor;
        ASSERT_EQ(XCursor::theirCursor->InitCursor(), eErrNone);
        LoadInfo info(300, "Ava");
        info.itsClassID = 300;
        m_Baby = new TickleBaby;
        m_Baby->InitBabySprite(info, nullptr, nullptr, nullptr, false, true);
        m_Baby->GetGoalManager()->SetGoalProcessingFlag(true);
        m_Baby->NewState(eBabyState_None);
        m_Baby->RunUpdate();
        m_Baby->SyncBallState();
        m_Baby->NewState(eBabyState_None);
        m_Spot = FindTouchSpot();
    }

    void TearDown() override
    {
        ZuraSprite::SetUserGrab(nullptr);
        BabyTest::TearDown();
        delete XCursor::theirCursor;
        XCursor::theirCursor = nullptr;
    }

    // A point of the figure whose ball counts for petting.
    XPoint FindTouchSpot()
    {
        const XRect r = m_Baby->GetDrawRect();
        for (int y = r.top; y < r.bottom; y += 2)
            for (int x = r.left; x < r.right; x += 2) {
                const int ball = m_Baby->GetOrbel()->HitTest(r, m_Baby->GetCurBallState(), XPoint(x, y));
                if (ball >= 0 && ball < 120 && ball != 119 && ball != 118)
                    return XPoint(x, y);
            }
        ADD_FAILURE() << "no ball to touch";
        return XPoint(r.left, r.top);
    }

    // One frame of the mouse.
    void Mouse(XPoint p, bool left)
    {
        CShlGlobals& shl = *g_ShlGlobals;
        shl.ShiftMouseHistory();
        shl.m_mouseHistory[0] = p;
        shl.m_leftButtonHistory[0] = left;
        shl.m_rightButtonHistory[0] = false;
        ++shl.m_frameTick;
    }

    // A toy of the room in the baby's hand (universal ball 20), the baby
    // the sprite the pointer is over.
    TickleToy* HeldToy()
    {
        auto* toy = new TickleToy(2);
        g_Oberon.AddZura(*toy);
        g_Oberon.MoveZuraToHere(*toy, -1);
        m_Baby->AttachSprite(toy, m_Baby->MapFromUBall(20), false, static_cast<E3DToyAttach>(0), -1, nullptr, false,
            EStackMode{});
        m_Baby->SetShiftSprite(m_Baby);
        return toy;
    }

    // A fresh press on the baby, then one tickling step. The spot is found
    // anew when the figure no longer covers it: the rubbing and reaction
    // actions of an earlier tickle move the body.
    void Press()
    {
        const int ball =
            m_Baby->GetOrbel()->HitTest(m_Baby->GetDrawRect(), m_Baby->GetCurBallState(), m_Spot);
        if (ball < 0 || ball >= 120 || ball == 118 || ball == 119)
            m_Spot = FindTouchSpot();
        Mouse(m_Spot, false);
        Mouse(m_Spot, true);
        m_Baby->HandleTickling();
    }

    bool CursorAnimating() const { return !XCursor::theirCursor->IsCursorStackEmpty(); }

    plat::HeadlessBackend* m_Backend = nullptr;
    plat::WindowHandle m_Window{};
    TickleBaby* m_Baby = nullptr;
    XPoint m_Spot;
};

TEST_F(BabyTicklingTest, TheRegionTableIsTheTouchColumnOfTheContentDoc)
{
    const std::filesystem::path doc = std::filesystem::path(__FILE__).parent_path() / "../../../docs/content.md";
    std::ifstream in(doc);
    ASSERT_TRUE(in) << doc;
    const std::regex row(R"(^\| (\d+) \|[^|]*\|[^|]*\|[^|]*\|[^|]*\|[^|]*\| (\d+) [^|]*\|)");
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, row))
            continue;
        const int ball = std::stoi(m[1]);
        EXPECT_EQ(babypetting::RegionOfBall(ball), std::stoi(m[2])) << "ball " << ball;
        ++rows;
    }
    EXPECT_GE(rows, 120);
    EXPECT_EQ(babypetting::RegionOfBall(-1), ePettingRegion_None);
    EXPECT_EQ(babypetting::RegionOfBall(116), ePettingRegion_Rest);
    EXPECT_EQ(babypetting::RegionOfBall(100000), ePettingRegion_Rest);
}

TEST_F(BabyTicklingTest, AFreshPressWithAFreeHandTickles)
{
    struct Case {
        const char* name;
        int kind;    // -1: the hand holds nothing
        bool wcan;   // a watering can pouring on the head
    };
    const Case cases[] = {{"empty hand", -1, false}, {"brush 44", 44, false}, {"brush 56", 56, false},
        {"watering can at the head", 58, true}};
    for (const Case& c : cases) {
        m_Baby->NewState(eBabyState_None);
        m_Baby->m_Rewards.clear();
        XCursor::theirCursor->ResetStack(0);
        std::unique_ptr<ToySprite> item;
        if (c.wcan) {
            item.reset(PourOverHead());
        } else if (c.kind != -1) {
            item = std::make_unique<TickleToy>(c.kind);
        }
        ZuraSprite::SetUserGrab(item.get());
        Press();
        ASSERT_EQ(m_Baby->GetCurState(), eBabyState_Tickling) << c.name;
        ASSERT_EQ(m_Baby->m_Rewards.size(), 1U) << c.name;
        EXPECT_EQ(m_Baby->m_Rewards[0].item, item ? item.get() : g_EmptySprite) << c.name;
        EXPECT_EQ(m_Baby->m_Rewards[0].by, g_CursorSprite) << c.name;
        EXPECT_FALSE(m_Baby->m_Rewards[0].a) << c.name;
        EXPECT_TRUE(m_Baby->m_Rewards[0].b) << c.name;
        EXPECT_EQ(m_Baby->GetTicklingModeHistory(0), ePettingMode_RegionSwitch) << c.name;
        // The cleared history below the new mode (the tickling state repeats
        // the mode each time its actions have played out).
        EXPECT_EQ(m_Baby->GetTicklingModeHistory(babypetting::cModeHistory - 1), ePettingMode_None) << c.name;
        EXPECT_EQ(m_Baby->m_lastTickledTick, g_ShlGlobals->m_frameTick) << c.name;
        if (c.kind == -1) {
            // The hand cursor animates while the cursor moves over the baby
            // (kept on its figure, which the tickle's actions move).
            for (int i = 0; i < 3 && !CursorAnimating(); ++i) {
                m_Spot = FindTouchSpot();
                Mouse(m_Spot, true);
                m_Baby->HandleTickling();
            }
            EXPECT_TRUE(CursorAnimating()) << c.name;
        }
        ZuraSprite::SetUserGrab(nullptr);
    }
}

TEST_F(BabyTicklingTest, UsedPressesBusyHandsAndOtherItemsStartNothing)
{
    struct Case {
        const char* name;
        int kind;
        bool used;
    };
    const Case cases[] = {
        {"a used press", -1, true},
        {"a ball", 2, false},
        {"kind 58 of another class", 58, false},
        {"kind 9 of another class", 9, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ToySprite> item;
        if (c.kind != -1)
            item = std::make_unique<TickleToy>(c.kind);
        ZuraSprite::SetUserGrab(item.get());
        m_Baby->m_mousePressUsed = c.used;
        Press();
        EXPECT_EQ(m_Baby->GetCurState(), eBabyState_None) << c.name;
        EXPECT_TRUE(m_Baby->m_Rewards.empty()) << c.name;
        ZuraSprite::SetUserGrab(nullptr);
        m_Baby->m_mousePressUsed = false;
    }
    // An urgent goal refuses too (held as added: emotional is not built).
    m_Baby->GetGoalManager()->SetGoalProcessingFlag(false);
    m_Baby->GetGoalManager()->AddGoal(GoalToken(8, 100, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    Press();
    EXPECT_NE(m_Baby->GetCurState(), eBabyState_Tickling);
}

TEST_F(BabyTicklingTest, ACryingBabyRefusesStampsTheTickAndTheCursorAnimatesUntilItLeaves)
{
    m_Baby->m_cryingStage = 0;
    Press();
    EXPECT_NE(m_Baby->GetCurState(), eBabyState_Tickling);
    EXPECT_TRUE(m_Baby->m_tickleRefused);
    EXPECT_TRUE(m_Baby->m_Rewards.empty());
    EXPECT_EQ(m_Baby->m_lastTickledTick, g_ShlGlobals->m_frameTick);
    for (int i = 0; i < 3 && !CursorAnimating(); ++i) {
        Mouse(m_Spot, true);
        m_Baby->HandleTickling();
    }
    EXPECT_TRUE(CursorAnimating());
    // The pointer leaves (the button up): the refusal ends.
    XCursor::theirCursor->ResetStack(0);
    Mouse(XPoint(5, 5), false);
    m_Baby->HandleTickling();
    EXPECT_FALSE(m_Baby->m_tickleRefused);
}

TEST_F(BabyTicklingTest, TheRunOfEqualModesShrinksWithPlayfulness)
{
    for (const int run : {10, 6}) {
        m_Baby->m_Run = run;
        m_Baby->InitTicklingModes();
        for (int i = 0; i < run - 1; ++i)
            m_Baby->SetTicklingMode(ePettingMode_3);
        EXPECT_FALSE(m_Baby->IsPetGettingMoreIntimate()) << run;
        EXPECT_EQ(m_Baby->m_TraitAsked, 11006);
        // The same run one longer rolls: with a 75 in 100 die for mode 3
        // at Chrz 1 many rolls come up.
        m_Baby->SetTicklingMode(ePettingMode_3);
        m_Baby->SetAdjValue(eAdjChrz, 1);
        int yes = 0;
        for (int i = 0; i < 200; ++i)
            yes += m_Baby->IsPetGettingMoreIntimate() ? 1 : 0;
        EXPECT_GT(yes, 120) << run;
        EXPECT_LT(yes, 180) << run;
    }
    // Newest first, 0 outside.
    m_Baby->SetTicklingMode(ePettingMode_5);
    EXPECT_EQ(m_Baby->GetTicklingModeHistory(0), ePettingMode_5);
    EXPECT_EQ(m_Baby->GetTicklingModeHistory(1), ePettingMode_3);
    EXPECT_EQ(m_Baby->GetTicklingModeHistory(40), ePettingMode_None);
    EXPECT_EQ(m_Baby->GetTicklingModeHistory(-1), ePettingMode_None);
}

TEST_F(BabyTicklingTest, TheFirstStopTestDoesNotStopForLackOfMovement)
{
    Press();
    ASSERT_EQ(m_Baby->GetCurState(), eBabyState_Tickling);
    m_Baby->m_tickleCursorPoint = XPoint(-1, -1);
    EXPECT_EQ(m_Baby->GetCursorMovement(), 1);
    EXPECT_FALSE(m_Baby->HasUserStoppedTickling());
    m_Baby->m_tickleCursorPoint = m_Spot;
    EXPECT_EQ(m_Baby->GetCursorMovement(), 0);
    EXPECT_TRUE(m_Baby->HasUserStoppedTickling());
    m_Baby->m_tickleCursorPoint = XPoint(m_Spot.x + 3, m_Spot.y + 4);
    EXPECT_EQ(m_Baby->GetCursorMovement(), 5);
    EXPECT_FALSE(m_Baby->HasUserStoppedTickling());
    // Four frames after the button went up, tickling stops.
    for (int i = 0; i < 3; ++i)
        Mouse(m_Spot, false);
    EXPECT_FALSE(m_Baby->HasUserStoppedTickling());
    Mouse(m_Spot, false);
    EXPECT_TRUE(m_Baby->HasUserStoppedTickling());
}

TEST_F(BabyTicklingTest, AnUrgentGoalMidTickleCleansUpByBothPaths)
{
    GoalManager& goals = *m_Baby->GetGoalManager();
    // Not yet started: the plan is resumed.
    Press();
    ASSERT_EQ(m_Baby->GetCurState(), eBabyState_Tickling);
    // A goal 8 that stays (the built-in one is not built yet and would end
    // at once).
    delete SBehaviorRegistry::ReplaceGoal(Goal(20009, "emotional", true, c_BuiltInCallerID), 8);
    goals.AddGoal(GoalToken(8, 100, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    ASSERT_EQ(goals.GetActiveGoalToken()->m_Index, 8);
    goals.GetActiveGoalToken()->m_Status = eGoalStatus_New;
    Mouse(m_Spot, true);
    m_Baby->HandleTickling();
    EXPECT_EQ(goals.GetActiveGoalToken()->m_Index, 8) << "kept, its plan resumed";
    // Started: the goal is deleted.
    goals.GetActiveGoalToken()->m_Status = eGoalStatus_Running;
    Mouse(m_Spot, true);
    m_Baby->HandleTickling();
    EXPECT_NE(goals.GetActiveGoalToken()->m_Index, 8);
}

TEST_F(BabyTicklingTest, TenFramesOfPullingTakeTheSpriteAwayWithCryingOrAnger)
{
    int cried = 0;
    int angry = 0;
    for (int round = 0; round < 16; ++round) {
        m_Baby->SetCryingStage(-1, eWordConcept_None);
        m_Baby->GetEmotionManager()->InitEmotions(m_Baby);
        m_Baby->ClearVocalizationRequests();
        TickleToy* toy = HeldToy();
        ASSERT_EQ(m_Baby->GetControlSprite(), toy);
        const XPoint on = toy->GetDrawPoint();
        Mouse(on, false);
        // Released on the ninth frame: the count starts again.
        for (int i = 0; i < 9; ++i) {
            Mouse(on, true);
            m_Baby->HandleUserTugging();
        }
        EXPECT_EQ(m_Baby->m_tugCount, 9);
        Mouse(on, false);
        m_Baby->HandleUserTugging();
        EXPECT_EQ(m_Baby->m_tugCount, 0);
        ASSERT_EQ(m_Baby->GetControlSprite(), toy);
        for (int i = 0; i < 10; ++i) {
            Mouse(on, true);
            m_Baby->HandleUserTugging();
        }
        EXPECT_NE(m_Baby->GetControlSprite(), toy);
        EXPECT_EQ(toy->GetGrabbing(), g_CursorSprite);
        ASSERT_FALSE(m_Baby->GetVocalizationRequests().empty());
        EXPECT_EQ(m_Baby->GetVocalizationRequests().back().sound, 8);
        if (m_Baby->m_cryingStage != -1)
            ++cried;
        else
            ++angry;
        toy->SetGrabbing(nullptr, nullptr);
        // The next frame finds nothing carried: the count is back at 0.
        Mouse(on, false);
        m_Baby->HandleUserTugging();
        EXPECT_EQ(m_Baby->m_tugCount, 0);
    }
    EXPECT_GT(cried, 0);
    EXPECT_GT(angry, 0);
}

TEST_F(BabyTicklingTest, ASpriteDeletedMidTugEndsTheTugQuietly)
{
    TickleToy* toy = HeldToy();
    ASSERT_EQ(m_Baby->GetControlSprite(), toy);
    m_Baby->ClearVocalizationRequests();
    const XPoint on = toy->GetDrawPoint();
    Mouse(on, false);
    for (int i = 0; i < 5; ++i) {
        Mouse(on, true);
        m_Baby->HandleUserTugging();
    }
    ASSERT_EQ(m_Baby->m_tugCount, 5);
    delete toy;
    // The pull goes on past the run's length: nothing is carried any more,
    // so nothing is handed over and the count starts again.
    for (int i = 0; i < 10; ++i) {
        Mouse(on, true);
        m_Baby->HandleUserTugging();
        m_Baby->RunUpdate();
    }
    EXPECT_EQ(m_Baby->GetControlSprite(), nullptr);
    EXPECT_EQ(m_Baby->m_tugCount, 0);
    for (const auto& request : m_Baby->GetVocalizationRequests())
        EXPECT_NE(request.sound, 8);
}

TEST_F(BabyTicklingTest, TakingTheHandPinsAndSlowsThePointerAndEveryEndReleasesIt)
{
    m_Backend->SetCursorSpeedScript(plat::CursorSpeedScript::Recording);
    // The shell's own driver client, opened on the scripted device.
    ASSERT_NE(g_ShlGlobals->m_mouseDriver, nullptr);
    ASSERT_EQ(g_ShlGlobals->m_mouseDriver->Open(nullptr), 0);
    MMouseDriver& driver = *g_ShlGlobals->m_mouseDriver;
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"the button let go", [this] { Mouse(m_Baby->GetDrawPoint(), false); m_Baby->HandleBeingHelpedToStand(); }},
        {"the state ending", [this] { m_Baby->NewState(eBabyState_None); m_Baby->HandleTickling(); }},
        {"a reset", [this] { m_Baby->ResetCharacter(); }},
    };
    // The pointer at the middle of the baby's rectangle as it is now.
    const auto mid = [this] {
        const XRect r = m_Baby->GetDrawRect();
        return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    // Below stage 4 an attempt repeats its action and never ends by itself.
    m_Baby->SetDevelopmentStageForSkill(eDevelopment_Moving, static_cast<DevelopmentStage>(0));
    for (const Case& c : cases) {
        m_Baby->TryToStand0();
        ASSERT_EQ(m_Baby->GetCurState(), eBabyState_TryToStand);
        Mouse(mid(), false);
        m_Baby->Dispatch(false, false);
        ASSERT_TRUE(m_Baby->m_canBeHelpedToStand) << c.name;
        Mouse(mid(), true);
        m_Baby->Dispatch(false, false);
        ASSERT_TRUE(m_Baby->m_helpedToStand) << c.name;
        EXPECT_FLOAT_EQ(driver.GetScale(), 0.3F) << c.name;
        EXPECT_TRUE(m_Baby->m_mousePressUsed) << c.name;
        const int warps = m_Backend->PointerWarpCount();
        // From the first frame held on, the pointer is where the frame
        // before pinned it, at the little hand (the window's client area
        // starts at the screen's corner).
        for (int i = 0; i < 3; ++i) {
            int32_t x = 0;
            int32_t y = 0;
            m_Backend->CursorPosition(x, y);
            Mouse(i == 0 ? mid() : XPoint(x, y), true);
            m_Baby->Dispatch(false, false);
            ASSERT_TRUE(m_Baby->m_helpedToStand) << c.name << " " << i;
        }
        EXPECT_EQ(m_Backend->PointerWarpCount(), warps + 3) << c.name;
        m_Backend->ClearDeviceCalls();
        c.end();
        EXPECT_FALSE(m_Baby->m_helpedToStand) << c.name;
        EXPECT_FLOAT_EQ(driver.GetScale(), 1.0F) << c.name;
        bool deactivated = false;
        for (const plat::DeviceCallRecord& call : m_Backend->DeviceCalls())
            deactivated = deactivated || call.code == MMouseDriver::cCodeDeactivate;
        EXPECT_TRUE(deactivated || !driver.IsOpen()) << c.name;
        m_Baby->NewState(eBabyState_None);
        m_Baby->m_mousePressUsed = false;
        Mouse(mid(), false);
    }
    // A held item never helps.
    TickleToy toy(2);
    ZuraSprite::SetUserGrab(&toy);
    m_Baby->TryToStand0();
    Mouse(mid(), false);
    m_Baby->Dispatch(false, false);
    Mouse(mid(), true);
    m_Baby->Dispatch(false, false);
    EXPECT_FALSE(m_Baby->m_helpedToStand);
    ZuraSprite::SetUserGrab(nullptr);
}

int TickleEmotions(BabySprite& baby, int emotion)
{
    int n = 0;
    for (int slot = 0; slot < EmotionManager::cMaxEmotions; ++slot)
        n += baby.GetEmotionManager()->GetEmotion(slot).m_Index == emotion ? 1 : 0;
    return n;
}

TEST_F(BabyTicklingTest, TheButtonHeldDuringATickleSlowsThePointerAndEveryWayOutRestoresIt)
{
    m_Backend->SetCursorSpeedScript(plat::CursorSpeedScript::Recording);
    ASSERT_NE(g_ShlGlobals->m_mouseDriver, nullptr);
    ASSERT_EQ(g_ShlGlobals->m_mouseDriver->Open(nullptr), 0);
    MMouseDriver& driver = *g_ShlGlobals->m_mouseDriver;
    struct Case {
        const char* name;
        int next; // the state entered while the button is held
        float scale;
    };
    const Case cases[] = {{"picked up", eBabyState_None, 1.0F}, {"calming down", eBabyState_MayEndTickling, 0.6F},
        {"after", eBabyState_AfterTickling, 0.6F}};
    for (const Case& c : cases) {
        Press();
        ASSERT_EQ(m_Baby->GetCurState(), eBabyState_Tickling) << c.name;
        // Rubbing with the button held: 0.6; released: 1.0 on the next frame.
        for (int i = 0; i < 2; ++i) {
            Mouse(m_Spot, true);
            m_Baby->Dispatch(false, false);
        }
        if (m_Baby->GetCurState() != eBabyState_Tickling)
            m_Baby->NewState(eBabyState_Tickling);
        EXPECT_FLOAT_EQ(driver.GetScale(), 0.6F) << c.name;
        Mouse(m_Spot, false);
        m_Baby->Dispatch(false, false);
        EXPECT_FLOAT_EQ(driver.GetScale(), 1.0F) << c.name;
        // Held again, and the tickle left while it is held.
        Mouse(m_Spot, true);
        m_Baby->NewState(eBabyState_Tickling);
        Mouse(m_Spot, true);
        m_Baby->Dispatch(false, false);
        ASSERT_FLOAT_EQ(driver.GetScale(), 0.6F) << c.name;
        m_Baby->NewState(c.next);
        EXPECT_FLOAT_EQ(driver.GetScale(), c.scale) << c.name;
        m_Baby->NewState(eBabyState_None);
        EXPECT_FLOAT_EQ(driver.GetScale(), 1.0F) << c.name;
        Mouse(m_Spot, false);
    }
}

TEST_F(BabyTicklingTest, LeavingTheTickleLeavesAnAfterglowUnlessTheBabyMayCalmDown)
{
    for (const int next : {int(eBabyState_MayEndTickling), int(eBabyState_None), int(eBabyState_AfterTickling)}) {
        m_Baby->GetEmotionManager()->InitEmotions(m_Baby);
        m_Baby->NewState(eBabyState_Tickling);
        EXPECT_EQ(TickleEmotions(*m_Baby, 0), 1) << next;
        EXPECT_FALSE(m_Baby->GetFreeToAutoTalk()) << next;
        m_Baby->NewState(next);
        EXPECT_EQ(TickleEmotions(*m_Baby, 0), next == eBabyState_MayEndTickling ? 0 : 1) << next;
        EXPECT_TRUE(m_Baby->GetFreeToAutoTalk()) << next;
        m_Baby->NewState(eBabyState_None);
    }
}

TEST_F(BabyTicklingTest, TheFirstFrameTellsEveryOtherBabyOfTheTickle)
{
    std::vector<TickleBaby*> others;
    for (const int16_t id : {301, 302}) {
        LoadInfo info(id, "Ben");
        info.itsClassID = id;
        auto* other = new TickleBaby;
        other->InitBabySprite(info, nullptr, nullptr, nullptr, false, true);
        g_Oberon.MoveZuraToHere(*other, -1);
        others.push_back(other);
    }
    g_Oberon.MoveZuraToHere(*m_Baby, -1);
    plat::SeedRandom(2);
    ++g_ShlGlobals->m_frameTick;
    m_Baby->NewState(eBabyState_Tickling);
    ASSERT_EQ(m_Baby->GetCurState(), eBabyState_Tickling);
    for (TickleBaby* other : others)
        EXPECT_EQ(other->m_Tickled, std::vector<ZuraSprite*>{m_Baby});
    EXPECT_TRUE(m_Baby->m_Tickled.empty());
    m_Baby->NewState(eBabyState_None);
}

TEST_F(BabyTicklingTest, ThePlayerWhoStopsSeesTheBabyLaughOnBeforeItCalmsDown)
{
    Press();
    ASSERT_EQ(m_Baby->GetCurState(), eBabyState_Tickling);
    for (int i = 0; i < 5; ++i) {
        Mouse(m_Spot, true);
        m_Baby->Dispatch(false, false);
    }
    // Stopped: a while longer in the tickle, then only the calming down.
    int stayed = 0;
    for (; stayed < 3000 && m_Baby->GetCurState() == eBabyState_Tickling; ++stayed) {
        Mouse(m_Spot, false);
        m_Baby->Dispatch(false, false);
    }
    EXPECT_GT(stayed, 1);
    EXPECT_EQ(m_Baby->GetCurState(), eBabyState_MayEndTickling);
    m_Baby->NewState(eBabyState_None);
}

TEST_F(BabyTicklingTest, ASoiledDiaperRubbedAtTheBottomSaysItsWord)
{
    struct Case {
        const char* name;
        bool soiled;
        int ball; // the ball being rubbed
        bool says;
    };
    const Case cases[] = {{"soiled, bottom", true, 70, true}, {"soiled, the other bottom ball", true, 67, true},
        {"soiled, elsewhere", true, 20, false}, {"clean, bottom", false, 70, false}};
    for (const Case& c : cases) {
        m_Baby->GetFuzloInfo()->m_DiaperWet = c.soiled;
        m_Baby->m_CurrentVocalization.Clear();
        m_Baby->m_TokenRequests = 0;
        Press();
        ASSERT_EQ(m_Baby->GetCurState(), eBabyState_Tickling) << c.name;
        m_Baby->m_Always = true;
        m_Baby->m_PetBall = c.ball;
        m_Baby->m_stateParameter = 0; // rubbing, not resting in a pose
        Mouse(m_Spot, true);
        m_Baby->Dispatch(false, false);
        m_Baby->m_Always = false;
        m_Baby->m_PetBall = -1;
        EXPECT_EQ(m_Baby->m_TokenRequests > 0, c.says) << c.name;
        m_Baby->NewState(eBabyState_None);
        Mouse(m_Spot, false);
    }
}

} // namespace
} // namespace babytest
