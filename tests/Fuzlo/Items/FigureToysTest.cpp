// The figure toys on their starter figures: the doll (the Cuddlet of the
// "doll" folder) through its resting and held states, and the rattle on the
// Shakelet's figure.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Characters/CharacterSprite.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/FuzloMath.h"
#include "Items/Sprite_Doll.h"
#include "Items/Sprite_Rattle.h"
#include "Sound/CDxSound.h"
#include "ItemsFixture.h"

namespace {

namespace fs = std::filesystem;
using items::ItemsTest;

// The list is a function-local static, so it is built on first use and outlives a test; SetUp
// clears it, otherwise lines kept by an earlier test would be counted in the next one.
std::vector<std::string>& DebugLines()
{
    static std::vector<std::string> s_Lines;
    return s_Lines;
}

void KeepDebugLine(const char* text)
{
    DebugLines().emplace_back(text);
}

// Matches the note as a substring, so extra text around it in a debug line does no harm. A line
// adds 1 however often the note occurs in it.
int ResetNotes()
{
    int n = 0;
    for (const std::string& line : DebugLines())
        n += line.find(Sprite_Doll::cResetNote) != std::string::npos ? 1 : 0;
    return n;
}

class TestDoll : public Sprite_Doll {
public:
    // The hang flag is set here, before NewDoll calls InitToy, so the doll has it from the start.
    // The figure name is kept as a bare pointer, which must outlive the doll; the tests pass
    // string literals.
    explicit TestDoll(const char* figure, bool hang) : m_Figure(figure) { m_HangFlag = hang; }
    void InitToyExtraCode(bool fresh, Host* host) override
    {
        // The figure has to be loaded before the base class sets the doll up, and the size passed
        // is that of this derived class, not of Sprite_Doll.
        InitDollLnzAndScp(m_Figure, sizeof(TestDoll));
        Sprite_Doll::InitToyExtraCode(fresh, host);
    }
    const char* m_Figure;
};

class FigureRattle : public Sprite_Rattle {
public:
    FigureRattle() { InitToyLnzAndScp("Shakelet", sizeof(FigureRattle), nullptr); }
};

// A bare character that can hold a toy: it draws nothing, hands out an empty list of brains and
// takes its class ID from ZuraSprite, so what the doll does comes from the doll's own code.
class Carrier : public CharacterSprite {
public:
    explicit Carrier(const XRect& rect) { PlaceDrawRect(rect); }
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    zqvector<XBrain> m_Brains;
};

class FigureToysTest : public ItemsTest {
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        InitMath();
        // A fixed seed makes the random resting poses the same in each run, so the share counts
        // cannot pass once and fail the next time.
        plat::SeedRandom(21);
        // The figures are copied into the sandbox before a test makes a toy, because the toys load
        // them by name from the program folder. Existing files are overwritten, so a leftover copy
        // does not stop the set-up.
        const fs::path from = fs::path(CUBBIT_STARTER_CONTENT_DIR) / "FzlFiles";
        for (const char* folder : {"doll", "Shakelet"}) {
            const fs::path to = m_Sandbox.Program() / "FzlFiles" / folder;
            fs::create_directories(to);
            fs::copy(from / folder, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        DebugLines().clear();
        SetDsPrintHookForTesting(&KeepDebugLine);
    }

    void TearDown() override
    {
        // The hook and the user's grab are static state that would reach into the next test, so
        // both are reset before the base class takes the world down.
        SetDsPrintHookForTesting(nullptr);
        ZuraSprite::SetUserGrab(nullptr);
        ItemsTest::TearDown();
    }

    TestDoll* NewDoll(bool hang = false, const char* figure = "Cuddlet")
    {
        auto* doll = new TestDoll(figure, hang);
        doll->InitToy(true, nullptr);
        doll->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*doll, -1);
        doll->SetDrawPoint(XPoint(300, 200));
        return doll;
    }

    // Uses the next ball state, where the rattle test below reads the current one. The doll's pose
    // and the ball point are thus compared for the same frame after RunUpdate.
    static XPoint BallOf(Sprite_Doll& doll, int ball)
    {
        return doll.GetOrbel()->GetBallPoint(doll.GetNextBallState(), doll.GetDrawRect(), ball);
    }

    static void Mouse(const XPoint& at)
    {
        // The old position must move to slot 1 before slot 0 is overwritten; in the other order
        // both slots would hold the new point and the pointer would seem to stand still.
        g_ShlGlobals->m_mouseHistory[1] = g_ShlGlobals->m_mouseHistory[0];
        g_ShlGlobals->m_mouseHistory[0] = at;
    }
};

// ---- the doll ----

TEST_F(FigureToysTest, ANewDollRestsInStateThreeWithPoseFour)
{
    TestDoll* doll = NewDoll();
    ASSERT_NE(doll->GetOrbel(), nullptr) << "the Cuddlet's figure and doll.scp load";
    EXPECT_EQ(doll->GetAdjValue(eAdj3D), ToySprite3D::cFigureToy);
    EXPECT_EQ(doll->GetCurState(), eDollState_Resting);
    EXPECT_EQ(doll->GetPoseAction(), Sprite_Doll::cRestPoseC);
    EXPECT_EQ(doll->m_MouthBall, 18);
    EXPECT_EQ(doll->m_HandBall, 6);
    EXPECT_FALSE(doll->GetShouldIBeDeleted());
}

TEST_F(FigureToysTest, GrabbedItIsHeldInThePoseOfItsHangFlagWithItsBallUnderThePointer)
{
    struct Case {
        bool hang;
        int pose;
        int ball;
    } const cases[] = {{false, Sprite_Doll::cHeldPose, Sprite_Doll::cHoldBall},
        {true, Sprite_Doll::cHangPose, Sprite_Doll::cHangBall}};
    for (const Case& c : cases) {
        TestDoll* doll = NewDoll(c.hang);
        Mouse(XPoint(320, 180));
        doll->SetGrabbing(g_CursorSprite, nullptr);
        doll->RunUpdate();
        EXPECT_EQ(doll->GetCurState(), eDollState_Held) << c.hang;
        EXPECT_EQ(doll->GetPoseAction(), c.pose) << c.hang;
        // Two points far apart show that the ball follows the pointer, not that it happened to lie
        // there after the grab.
        for (const XPoint& at : {XPoint(340, 170), XPoint(200, 260)}) {
            Mouse(at);
            doll->RunUpdate();
            EXPECT_EQ(BallOf(*doll, c.ball), at) << c.hang;
        }
        // Let go: a resting pose, back in state 3.
        doll->SetGrabbing(nullptr, g_CursorSprite);
        doll->RunUpdate();
        EXPECT_EQ(doll->GetCurState(), eDollState_Resting) << c.hang;
        const int pose = doll->GetPoseAction();
        EXPECT_TRUE(pose == 3 || pose == 9 || pose == 4) << pose;
        doll->SetShouldIBeDeleted(true);
        g_Oberon.FixShouldIBeDeleted();
    }
}

TEST_F(FigureToysTest, TheRestingPosesComeInTheirShares)
{
    TestDoll* doll = NewDoll();
    constexpr int cDrops = 8000;
    // The array takes poses 0 to 16. A pose other than 3, 9 or 4 would land in another slot and
    // make the sum below fall short of cDrops.
    int counts[17] = {};
    for (int i = 0; i < cDrops; ++i)
        ++counts[doll->ChooseRestingPose()];
    EXPECT_EQ(counts[3] + counts[9] + counts[4], cDrops);
    // The shares are sixteenths: 4/16, 3/16 and 9/16. With 8000 draws the standard deviation is
    // about 0.005, so a margin of 0.02 leaves room for chance yet tells the shares apart.
    EXPECT_NEAR(counts[3] / double(cDrops), 0.25, 0.02);
    EXPECT_NEAR(counts[9] / double(cDrops), 0.1875, 0.02);
    EXPECT_NEAR(counts[4] / double(cDrops), 0.5625, 0.02);
}

TEST_F(FigureToysTest, TiltAndRollAreResetOnlyWhenEnteringTheRestingState)
{
    TestDoll* doll = NewDoll();
    struct Case {
        int state;
        bool reset;
    } const cases[] = {{eDollState_Held, false}, {eDollState_Unused, false}, {eDollState_Resting, true}};
    for (const Case& c : cases) {
        DebugLines().clear();
        // Roll starts at 20 and tilt at 0 in each case, so a reset can concern roll alone. Giving
        // roll an aim target also replaces what the case before left in that fudger.
        doll->GetFudger(roll).SetCurVal(20);
        doll->GetFudger(tilt).SetCurVal(0);
        doll->GetFudger(roll).SetAimTarget(20);
        doll->NewState(c.state);
        EXPECT_EQ(ResetNotes(), c.reset ? 1 : 0) << c.state;
        EXPECT_EQ(doll->GetFudger(roll).GetFudgerType() == Fudger::eFudgeAlign, c.reset) << c.state;
        EXPECT_NE(doll->GetFudger(tilt).GetFudgerType(), Fudger::eFudgeAlign) << "tilt 0 is left alone";
    }
    // Neither tilted nor rolled: no reset.
    DebugLines().clear();
    doll->GetFudger(roll).SetCurVal(0);
    doll->NewState(eDollState_Resting);
    EXPECT_EQ(ResetNotes(), 0);
}

TEST_F(FigureToysTest, ACharacterCarriesItInItsOwnPoseAndLetsItRestAgain)
{
    TestDoll* doll = NewDoll();
    auto* carrier = new Carrier(XRect(100, 100, 200, 300));
    g_Oberon.AddZura(*carrier);
    g_Oberon.MoveZuraToHere(*carrier, -1);
    carrier->SetControlSprite(doll, EShiftMode{}, EStackMode{}, 0, 0);
    doll->RunUpdate();
    EXPECT_EQ(doll->GetPoseAction(), Sprite_Doll::cCarriedPose);
    EXPECT_EQ(doll->GetCurState(), eDollState_Resting) << "a character does not change the state";
    carrier->EndControlSprite();
    doll->RunUpdate();
    const int pose = doll->GetPoseAction();
    EXPECT_TRUE(pose == 3 || pose == 9 || pose == 4) << pose;
}

TEST_F(FigureToysTest, ADollWithoutItsFigureIsNotAdded)
{
    // The second name climbs out through a parent folder to the Shakelet's figure, which SetUp has
    // copied. It must end like the unknown name: no figure, and the doll marked for deletion.
    for (const char* figure : {"Nobody", "..\\Shakelet\\Shakelet"}) {
        TestDoll* doll = NewDoll(false, figure);
        EXPECT_EQ(doll->GetOrbel(), nullptr) << figure;
        EXPECT_TRUE(doll->GetShouldIBeDeleted()) << figure;
        // The smart pointer turns null when its sprite is deleted, so the deletion can be checked
        // without touching the freed doll.
        XTSmartPtr<ZuraSprite*> watch = doll;
        g_Oberon.FixShouldIBeDeleted();
        EXPECT_EQ(watch.Get(), nullptr) << figure;
    }
}

// ---- the rattle on the Shakelet's figure ----

TEST_F(FigureToysTest, TheShakeletsFigureFitsTheRattlesBalls)
{
    FigureRattle rattle;
    ASSERT_NE(rattle.GetOrbel(), nullptr);
    ASSERT_NE(rattle.GetLinez(), nullptr);
    // Ball 4 is the reference point below, so the figure needs at least five balls before its
    // position is asked for.
    EXPECT_GT(rattle.GetLinez()->GetTotalNumOrbel(), 4);
    rattle.SetDrawPoint(XPoint(300, 200));
    const auto at = [&](int ball) {
        return rattle.GetOrbel()->GetBallPoint(rattle.GetCurBallState(), rattle.GetDrawRect(), ball);
    };
    const XPoint head = at(4);
    const auto dist = [&](const XPoint& p) { return std::hypot(double(p.x - head.x), double(p.y - head.y)); };
    // The hand holds the handle's end; the mouth takes its middle; the third
    // ball lies between them.
    EXPECT_GT(dist(at(Sprite_Rattle::cHandBall)), dist(at(Sprite_Rattle::cThirdBall)));
    EXPECT_GT(dist(at(Sprite_Rattle::cThirdBall)), dist(at(Sprite_Rattle::cMouthBall)));
    EXPECT_EQ(rattle.GetHoldPoint(), at(Sprite_Rattle::cMouthBall)) << "unshifted: its mouth ball";
}

} // namespace
