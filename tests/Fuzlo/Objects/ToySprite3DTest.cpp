// Figure toys: loading the figure and script (through the fixture add-on
// Figures.toy, built on its own, and directly), tumbling and resting,
// sitting on a ledge, alignment between two points and to a stand-in
// character, tugging, leaving a container, and damaged or missing figure
// files. The figure is the starter rattle's (FzlFiles/Shakelet of the
// program folder): mouth ball 0 at the handle's end, hand ball 4 (the head)
// straight below it when the toy is not turned.

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "ObjectsFixture.h"

#include "Characters/CharacterSprite.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Objects/ToySprite3D.h"
#include "Platform/Backend.h"
#include "Platform/System/Random.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Sound/CDxSound.h"
#include "World/Ledge.h"
#include "support/FixtureWorld.h"

namespace fs = std::filesystem;

namespace {

// Puts a figure toy in a sandboxed world, drives its loading, toss, alignment and tugging methods,
// and reads back ball points, draw rects, fudger targets and trace lines. The fixture prepares the
// program folder, the random seed and the trace hook; MakeToy and MakeChrz then add sprites to the
// room for the tests to act on. Trace lines go into one static list that SetUp empties, so a check
// sees what its own test printed. Many expected places are measured from a live figure with Ball
// or from a second toy started the same way, not written down as pixels. Angles are in 256ths of a
// full turn, so 64 is a quarter.
const fs::path cFigures = fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "objects" / "Figures.toy";
const fs::path cShakelet = fs::path(CUBBIT_STARTER_CONTENT_DIR) / "FzlFiles" / "Shakelet";
constexpr char cFiguresPath[] = "\\Resource\\Voda\\Figures.toy";
constexpr int cMouth = 0;
constexpr int cHand = 4;

// The hook is installed as a plain function pointer and cannot carry a fixture, so the list it
// fills is a function-local static, built on first use and shared by the hook and the tests.
std::vector<std::string>& Toy3DLines()
{
    static std::vector<std::string> s_Lines;
    return s_Lines;
}

// Copies the text into a string, so the caller's buffer may be reused as soon as the hook returns.
void KeepToy3DLine(const char* text)
{
    Toy3DLines().emplace_back(text);
}

// Matches a substring of any line kept since the last clear. An earlier step of the same test can
// therefore satisfy it, which is why some tests clear the list before the calls they check.
bool Toy3DNoted(const std::string& part)
{
    for (const std::string& line : Toy3DLines())
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

// The figure toy of the program itself, on the rattle's figure.
class TestFigureToy : public ToySprite3D {
public:
    // Stands in for a toy's own grabbed orientation; the closet test sets the field and expects
    // the value to turn up as the tilt.
    int GetGrabbedX() override { return m_Grabbed; }
    int m_Grabbed = 0;
};

// A character on the rattle's figure whose universal balls are the balls a
// test chooses (ball 0 for any other).
class StandInChrz : public CharacterSprite {
public:
    // The map is looked up on each call, so a test may change m_Map after the character is made
    // and the next alignment uses the new ball.
    int MapFromUBall(UBall ball) const override
    {
        const auto it = m_Map.find(ball);
        return it != m_Map.end() ? it->second : 0;
    }
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }

    std::map<UBall, int> m_Map;
    // InitScriptSprite gets this description by reference in MakeChrz, so the character owns it to
    // keep it alive alongside itself.
    std::unique_ptr<Linez> m_Figure;

private:
    // GetBiorhythms must return a reference to something; this list stays empty here.
    zqvector<XBrain> m_Brains;
};

// Gives the direction of (x, y) as a whole number from -128 to 128, rounded to the nearest.
// Angle(10, 10) is an eighth of a turn, 32; Angle(1, 0) is 64. It works from std::atan2, so it
// checks the toy's aims independently of the toy's own angle code.
int Angle(double y, double x)
{
    return static_cast<int>(std::lround(std::atan2(y, x) * 256.0 / (2 * std::numbers::pi)));
}

class ToySprite3DTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        InitMath();
        // A new toy draws its resting roll from the random numbers, so a fixed seed makes each run
        // start with the same rolls.
        plat::SeedRandom(11);
        // The figure files must be on disk before any toy or character is made, since MakeToy and
        // MakeChrz load them while building the sprite.
        InstallFigure("Shakelet");
        fs::create_directories(m_Sandbox.Program() / "Resource" / "Voda");
        testsupport::MakeHandAndEmptySprite();
        // Emptied just before the hook goes in, so lines of the previous test cannot satisfy a
        // check in this one.
        Toy3DLines().clear();
        SetDsPrintHookForTesting(&KeepToy3DLine);
    }

    void TearDown() override
    {
        // The hook goes first, so nothing traced while the world is torn down is kept.
        SetDsPrintHookForTesting(nullptr);
        g_Oberon.KillOberon();
        g_CursorSprite = nullptr;
        ObjectsTest::TearDown();
        DownloadInfo::GetToyInfo().RemoveAll();
        // Libraries are let go last: a toy made from Figures.toy has its virtual methods in that
        // module, so the module must outlast the toy.
        XLibraryList::s_FreeDLLs();
    }

    // The rattle's figure files in "FzlFiles\<folder>".
    fs::path InstallFigure(const std::string& folder)
    {
        const fs::path to = m_Sandbox.Program() / "FzlFiles" / folder;
        fs::create_directories(to);
        // Copies over what is there, so a folder can be installed twice. The files keep the name
        // Shakelet whatever the folder is called, and the returned path lets a test remove or cut
        // one of them.
        fs::copy(cShakelet, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        return to;
    }

    // A figure toy of the world in the room, its draw point at `at`, still.
    TestFigureToy* MakeToy(const char* folder = "Shakelet", XPoint at = XPoint(300, 200))
    {
        auto* toy = new TestFigureToy;
        // The figure's two end balls are chosen before the alignment tests use them; a test may
        // overwrite them afterwards, as the one with ball 50 does.
        toy->m_MouthBall = cMouth;
        toy->m_HandBall = cHand;
        // The name stays Shakelet while the folder varies, so a damaged copy in another folder can
        // be loaded without touching the good one.
        toy->InitToyLnzAndScp("Shakelet", sizeof(TestFigureToy), folder);
        g_Oberon.AddZura(*toy);
        g_Oberon.MoveZuraToHere(*toy, -1);
        toy->SetPhysical(false);
        // Set last, so the toy ends up at `at` whatever the steps before did to its place. Toys
        // made with the default point therefore start from the same spot and can be compared with
        // each other.
        toy->SetDrawPoint(at);
        return toy;
    }

    // A character of the world in the room, on the rattle's figure.
    StandInChrz* MakeChrz(XPoint at, std::map<UBall, int> map)
    {
        auto* chrz = new StandInChrz;
        chrz->m_Map = std::move(map);
        chrz->m_Figure = std::make_unique<Linez>(nullptr);
        chrz->m_Figure->LoadLinezFile("\\FzlFiles\\Shakelet\\Shakelet.lnz", nullptr, 0);
        chrz->InitScriptSprite("\\FzlFiles\\Shakelet\\", *chrz->m_Figure, "Shakelet", 0, eInitModeFull);
        // Ball points are worked out from the ball state, so the two scales are taken from the
        // description by hand here. For toys the loading does this, as the resting-roll test
        // checks.
        chrz->GetNextBallState().m_Scale = chrz->m_Figure->m_DefaultScales[0];
        chrz->GetNextBallState().m_BallScale = chrz->m_Figure->m_DefaultScales[1];
        g_Oberon.AddZura(*chrz);
        g_Oberon.MoveZuraToHere(*chrz, -1);
        chrz->SetPhysical(false);
        // Here `at` is the top left corner of a 20 by 40 box, whereas in MakeToy it is the draw
        // point.
        chrz->SetDrawRect(XRect(at.x, at.y, at.x + 20, at.y + 40));
        m_Chrz.push_back(chrz);
        return chrz;
    }

    static XPoint Ball(ToySprite3D& toy, int ball)
    {
        // Combines the next ball state with the present draw rect, so it shows the result of an
        // alignment at once, without running a frame.
        return toy.GetOrbel()->GetBallPoint(toy.GetNextBallState(), toy.GetDrawRect(), ball);
    }
    // A ball the character does not have fails the test here; the caller then still gets a default
    // point and carries on.
    static XPoint Ball(CharacterSprite& chrz, int ball)
    {
        XPoint p;
        EXPECT_TRUE(GetChrzBallPoint(chrz, ball, p));
        return p;
    }
    static double Distance(XPoint a, XPoint b) { return std::hypot(double(a.x - b.x), double(a.y - b.y)); }
    // The value a fudger gives the next step for an input.
    static int Next(ToySprite3D& toy, FudgerType f, int input = 0) { return toy.GetFudger(f).Update(input); }

    // Writes the newest entry of the mouse history. The tugging code takes the hand's place from
    // it, as the test that finds the hand ball at (330, 260) shows.
    void SetMouse(XPoint at) { g_ShlGlobals->m_mouseHistory[0] = at; }
    void HoldByCursor(ToySprite3D& toy) { toy.SetGrabbing(g_CursorSprite, nullptr); }

    std::vector<StandInChrz*> m_Chrz;
};

// ---- loading ----

TEST_F(ToySprite3DTest, AModuleItemLoadsItsFigureInStepsFromItsNameAndFolder)
{
    // The module has to be in the folder before LoadAll runs, or there would be no item for
    // NewVoda to make.
    fs::copy_file(cFigures, m_Sandbox.Program() / "Resource" / "Voda" / "Figures.toy");
    // Takes away the copy SetUp installed and leaves the figure in Hooked alone. Item 0 can then
    // load only by its folder, and item 1, which has none, must fail.
    fs::remove_all(m_Sandbox.Program() / "FzlFiles" / "Shakelet");
    InstallFigure("Hooked");
    DownloadInfo::LoadAll();

    ToySprite* made = XDownload::NewVoda(cFiguresPath, 0);
    auto* hooked = dynamic_cast<ToySprite3D*>(made);
    ASSERT_NE(hooked, nullptr);
    hooked->InitToy(true, nullptr);
    // Step 8 sees steps 1 to 7 done: the adjective, the figure, the
    // script, the fudger limits and the description's scales.
    EXPECT_TRUE(Toy3DNoted("step resting now=1 3D=100 figure=1 scripts=1 limits=-128,128 scales=150,195"))
        << (Toy3DLines().empty() ? "" : Toy3DLines().back());
    ASSERT_NE(hooked->GetOrbel(), nullptr);
    ASSERT_NE(hooked->GetFigureDescription(), nullptr);
    // The module's own resting roll, set at once and taken by the script's
    // step; step 9 copied the scaled state before that step.
    EXPECT_EQ(hooked->GetNextBallState().GetRoll(), 7);
    EXPECT_EQ(hooked->GetCurBallState().m_Scale, 150);
    // Two different points show that the figure is really spread out; the check is repeated after
    // a frame to show that updating does not collapse it.
    EXPECT_NE(Ball(*hooked, cMouth), Ball(*hooked, cHand));
    hooked->RunUpdate();
    EXPECT_NE(Ball(*hooked, cMouth), Ball(*hooked, cHand));
    // Its own grabbed hook reaches the class library's code.
    EXPECT_EQ(hooked->GetGrabbedX(), 30);

    // Without a folder the name is the folder: "FzlFiles\Shakelet" is gone.
    ToySprite* named = XDownload::NewVoda(cFiguresPath, 1);
    ASSERT_NE(named, nullptr);
    named->InitToy(true, nullptr);
    EXPECT_EQ(named->GetOrbel(), nullptr);
    EXPECT_TRUE(Toy3DNoted("Shakelet not loaded"));
    // The adjective is set although the loading failed, so it marks the kind of toy and does not
    // prove that a figure is there. Test GetOrbel for that.
    EXPECT_EQ(named->GetAdjValue(eAdj3D), ToySprite3D::cFigureToy);
}

TEST_F(ToySprite3DTest, FigurePathsAreBoundedAndComeFromTheNameAndFolder)
{
    char lnz[ToySprite::cPathSize];
    char dir[ToySprite::cPathSize];
    char scp[ToySprite::cPathSize];
    ASSERT_TRUE(ToySprite3D::MakeFigurePaths("Bob", "Toys", lnz, dir, scp));
    EXPECT_STREQ(lnz, "\\FzlFiles\\Toys\\Bob.lnz");
    EXPECT_STREQ(dir, "\\FzlFiles\\Toys\\");
    EXPECT_STREQ(scp, "\\FzlFiles\\Toys\\Bob.scp");
    // With the 15 characters of "\FzlFiles\Toys\" and 4 for the extension this makes 259, or 260
    // with the closing zero, which must be refused.
    const std::string longName(240, 'n');
    EXPECT_FALSE(ToySprite3D::MakeFigurePaths(longName.c_str(), "Toys", lnz, dir, scp));
    // The buffers still held the paths of the good call above, so empty strings here prove that a
    // refusal clears them and leaves no stale path behind.
    EXPECT_STREQ(lnz, "");
    EXPECT_STREQ(scp, "");
    // A name or folder from a module's art tag that would climb out of the
    // figure folder or name another place is refused.
    for (const auto& [name, folder] : {std::pair{"..", "Toys"}, std::pair{"..\\Baby", "Toys"},
             std::pair{"Bob", "..\\.."}, std::pair{"/etc/passwd", "Toys"}, std::pair{"Bob", "/tmp"},
             std::pair{"C:\\Bob", "Toys"}, std::pair{"Bob", "Toys\\..\\..\\.."}}) {
        EXPECT_FALSE(ToySprite3D::MakeFigurePaths(name, folder, lnz, dir, scp)) << name << " in " << folder;
        EXPECT_STREQ(lnz, "") << name;
        EXPECT_STREQ(dir, "") << name;
    }

    // A toy whose paths would not fit loads nothing, says so and draws
    // nothing.
    auto* toy = new TestFigureToy;
    toy->InitToyLnzAndScp(longName.c_str(), 0, nullptr);
    g_Oberon.AddZura(*toy);
    EXPECT_EQ(toy->GetOrbel(), nullptr);
    EXPECT_TRUE(Toy3DNoted("do not fit"));
    // All pointers are null, so this passes if Draw leaves before using them when there is no
    // figure.
    toy->Draw(nullptr, nullptr, nullptr, EStackDraw{});
}

TEST_F(ToySprite3DTest, ANewToyStandsUprightWithASmallRandomRoll)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // Seeded before MakeToy, because the roll is drawn while the toy is being loaded.
        plat::SeedRandom(seed);
        TestFigureToy* toy = MakeToy();
        ASSERT_NE(toy->GetOrbel(), nullptr);
        const BallState& s = toy->GetNextBallState();
        EXPECT_EQ(s.GetTilt(), 0);
        EXPECT_EQ(s.GetRotation(), 0);
        EXPECT_GE(s.GetRoll(), -8);
        EXPECT_LE(s.GetRoll(), 8);
        EXPECT_EQ(s.m_Scale, toy->GetFigureDescription()->m_DefaultScales[0]);
    }
    // The argument changes nothing: the same draws give the same rolls,
    // and every roll from -8 to 8 comes up.
    TestFigureToy* toy = MakeToy();
    plat::SeedRandom(9);
    std::vector<int> a;
    // One slot for each roll from -8 to 8: roll r goes to slot r + 8, so -8 marks slot 0 and 8
    // marks slot 16.
    std::vector<int> seen(17);
    for (int i = 0; i < 400; ++i) {
        a.push_back(toy->GetRestingZ(true));
        seen[a.back() + 8] = 1;
    }
    // The same seed again, so the argument is the one difference between the two runs.
    plat::SeedRandom(9);
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(toy->GetRestingZ(false), a[i]);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 17);
}

// ---- toss, rest, ledge ----

TEST_F(ToySprite3DTest, ReleasedAtTheThresholdItRestsAboveItTumblesAndRestsAgainOnceSlow)
{
    TestFigureToy* toy = MakeToy();
    StandInChrz* chrz = MakeChrz(XPoint(100, 100), {});
    // Exactly the threshold: 30 still rests, and 31 in the loop below is the first speed that
    // tosses. Changing the comparison to include 30 would break this half of the test.
    toy->SetSpeed(30);
    toy->RunClicksDropped(nullptr, nullptr);
    EXPECT_EQ(toy->GetAdjValue(eAdjFriction), ToySprite3D::cRestFriction);
    EXPECT_EQ(toy->GetFudger(roll).GetFudgerType(), Fudger::eFudgeAim);
    EXPECT_EQ(toy->GetFudger(preTilt).GetTarget(), 0);

    for (uint32_t seed : {3u, 4u, 5u, 6u}) {
        plat::SeedRandom(seed);
        // Draws in advance the two numbers the toss will use. The low bit of the first picks the
        // direction, the second the size: an odd r1 with r2 = 37 gives 16 + 5 = 21, an even r1
        // gives -21. The size thus stays from 16 to 31.
        const int r1 = plat::NextRandom() >> 2;
        const int r2 = plat::NextRandom() >> 2;
        const int spin = (16 + r2 % 16) * ((r1 & 1) != 0 ? 1 : -1);
        // Rewinds the generator so the toss gets the same two numbers. An extra draw before them
        // inside the toss would shift the sequence and fail the spin check.
        plat::SeedRandom(seed);
        toy->SetSpeed(31);
        // Both links are set so that the toss can be seen to drop them.
        toy->SetTugging(chrz);
        toy->SetSwingSprite(g_CursorSprite);
        toy->RunClicksDropped(nullptr, nullptr);
        EXPECT_EQ(toy->GetTugging(), nullptr);
        EXPECT_EQ(toy->GetAdjValue(eAdjFriction), ToySprite3D::cTossFriction);
        ASSERT_EQ(toy->GetFudger(roll).GetFudgerType(), Fudger::eFudgeDrift);
        // A drifting fudger adds its step to the input, so an input of 0 returns the spin itself.
        EXPECT_EQ(Next(*toy, roll, 0), spin);
        EXPECT_GE(std::abs(spin), 16);
        EXPECT_LE(std::abs(spin), 31);
        EXPECT_EQ(toy->GetSwingSprite(), nullptr);
    }
    // Slowed down, the next frame rests it.
    toy->SetSpeed(12);
    toy->RunUpdate();
    EXPECT_EQ(toy->GetAdjValue(eAdjFriction), ToySprite3D::cRestFriction);
    // A fast bounce tosses it again.
    toy->SetSpeed(40);
    // Needs the bounce as well as the speed: the toy is at rest by now, and 40 is above the
    // threshold of 30.
    toy->SetBounced(true);
    toy->RunUpdate();
    EXPECT_EQ(toy->GetAdjValue(eAdjFriction), ToySprite3D::cTossFriction);
}

TEST_F(ToySprite3DTest, ALooseToyOnALedgeSitsAQuarterOfItsHeightAboveIt)
{
    TestFigureToy* toy = MakeToy();
    Ledge* ledge = m_Room->AddLedge(new Ledge(XRect(200, 150, 400, 160)));
    toy->m_LedgeImOn = ledge;
    toy->RunUpdate();
    const XRect r = toy->GetDrawRect();
    EXPECT_EQ(toy->GetDrawPoint().x, 300);
    // A quarter of the height in whole pixels, measured up from the ledge's top: a toy 80 high
    // would be put at 150 - 20 = 130. The x is left as it was.
    EXPECT_EQ(toy->GetDrawPoint().y, 150 - (r.bottom - r.top) / 4);
    EXPECT_EQ(toy->GetCorrectLedgeSitPoint(XRect(0, 101, 5, 120)).y, 101 - (r.bottom - r.top) / 4);

    // Held (here by a character), it stays where it is held.
    toy->SetGrabbing(MakeChrz(XPoint(20, 20), {}), nullptr);
    // The ledge is still set, so being held is what keeps the toy at 90 and off the ledge's
    // sitting height.
    toy->SetDrawPoint(XPoint(250, 90));
    toy->RunUpdate();
    EXPECT_EQ(toy->GetDrawPoint().y, 90);
}

TEST_F(ToySprite3DTest, HeldByTheCursorItSwingsWithTheHand)
{
    TestFigureToy* toy = MakeToy();
    HoldByCursor(*toy);
    toy->RunClicksGrabbed(nullptr);
    EXPECT_EQ(toy->GetSwingSprite(), g_CursorSprite);
    // The same call with no holder must drop the swing link and not leave the earlier one in
    // place.
    toy->SetGrabbing(nullptr, nullptr);
    toy->RunClicksGrabbed(nullptr);
    EXPECT_EQ(toy->GetSwingSprite(), nullptr);
}

// ---- alignment between two points ----

TEST_F(ToySprite3DTest, EqualPointsChangeNothing)
{
    TestFigureToy* toy = MakeToy();
    const XRect before = toy->GetDrawRect();
    const BallState state = toy->GetNextBallState();
    AlignToyPoints o;
    // Equal points give no direction and a distance of 0. Allowing a stretch shows that neither
    // the turn nor the length is touched in that case.
    o.m_MayStretch = true;
    toy->AlignToPoints(XPoint(10, 10), XPoint(10, 10), &o);
    EXPECT_EQ(toy->GetDrawRect(), before);
    EXPECT_TRUE(toy->GetNextBallState().AreBallStatesEqual(state));
}

TEST_F(ToySprite3DTest, PinsMoveTheFigureOntoTheirPoints)
{
    const XPoint p1(200, 120);
    const XPoint p2(260, 190);
    // Both pins: no move. The balls' places then tell what each other pin
    // rule must do from the same start.
    TestFigureToy* still = MakeToy();
    const XRect start = still->GetDrawRect();
    AlignToyPoints both;
    // The first pin is on by default, so setting the second is enough to have both.
    both.m_PinSecond = true;
    still->AlignToPoints(p1, p2, &both);
    EXPECT_EQ(still->GetDrawRect().left, start.left);
    EXPECT_EQ(still->GetDrawRect().top, start.top);
    // Taken after the turn but before any move, so p1 - q1 and p2 - q2 are what each ball lacks to
    // reach its point.
    const XPoint q1 = Ball(*still, cMouth);
    const XPoint q2 = Ball(*still, cHand);

    // One pin moves the figure by that ball's whole gap; no pin moves it by the mean of both gaps.
    // The sum is halved as an integer, cutting toward zero: gaps of (10, 4) and (5, -3) give (7,
    // 0).
    struct Case {
        bool first, second;
        XPoint move;
    } cases[] = {
        {true, false, XPoint(p1.x - q1.x, p1.y - q1.y)},
        {false, true, XPoint(p2.x - q2.x, p2.y - q2.y)},
        {false, false, XPoint((p1.x - q1.x + p2.x - q2.x) / 2, (p1.y - q1.y + p2.y - q2.y) / 2)},
    };
    for (const Case& c : cases) {
        // A fresh toy for each case, because an alignment moves the toy and `start` would no
        // longer be its beginning.
        TestFigureToy* toy = MakeToy();
        AlignToyPoints o;
        o.m_PinFirst = c.first;
        o.m_PinSecond = c.second;
        toy->AlignToPoints(p1, p2, &o);
        EXPECT_EQ(toy->GetDrawRect().left - start.left, c.move.x) << c.first << c.second;
        EXPECT_EQ(toy->GetDrawRect().top - start.top, c.move.y) << c.first << c.second;
        // The aligned pose is in force at once: no difference is left between the current and next
        // states for a later frame to carry over.
        EXPECT_TRUE(toy->GetCurBallState().AreBallStatesEqual(toy->GetNextBallState()));
    }

    // Pinned first, the first ball lands exactly whatever the stretch.
    for (int far : {20, 60, 240}) {
        TestFigureToy* toy = MakeToy();
        AlignToyPoints o;
        o.m_MayStretch = true;
        o.m_MayShrink = true;
        // The points lie about 22, 67 and 268 apart, and both flags are on, so the length may
        // change either way while the first ball must stay exact.
        toy->AlignToPoints(p1, XPoint(p1.x + far / 2, p1.y + far), &o);
        EXPECT_EQ(Ball(*toy, cMouth), p1) << far;
    }
}

TEST_F(ToySprite3DTest, StretchingAimsAtTheDistanceUpToTheMaximumAndIsCutByTheFlags)
{
    const XPoint p1(200, 100);
    struct Case {
        int distance;
        bool mayStretch, mayShrink;
        int optionMax; // -1: the toy's own (60)
        int expectedLength; // 0: the unstretched length
    } cases[] = {
        {50, true, true, -1, 50},
        {300, true, false, -1, 60},   // beyond the maximum: the maximum
        {300, true, false, 90, 90},   // the option's maximum wins
        {300, false, true, -1, 0},    // may only shrink: no stretch
        {12, true, false, -1, 0},     // may only stretch: no shrink
        {12, false, true, -1, 12},
    };
    // Aligned without options, so its length is the figure's natural one and serves as the
    // baseline for the cases that must not change it.
    TestFigureToy* plain = MakeToy();
    plain->AlignToPoints(p1, XPoint(p1.x, p1.y + 50), nullptr);
    const double unstretched = Distance(Ball(*plain, cMouth), Ball(*plain, cHand));
    EXPECT_EQ(plain->GetStretch(), 0);
    for (const Case& c : cases) {
        TestFigureToy* toy = MakeToy();
        // The toy's own limit; an option of -1 falls back to it, while the option of 90 overrides
        // it.
        toy->m_MaxLength = 60;
        AlignToyPoints o;
        o.m_MayStretch = c.mayStretch;
        o.m_MayShrink = c.mayShrink;
        o.m_MaxLength = c.optionMax;
        // Sides of 3/5 and 4/5 keep the points at the wanted distance in whole pixels: 50 gives
        // (30, 40). For 12 the division cuts to (7, 9), about 11.4.
        toy->AlignToPoints(p1, XPoint(p1.x + c.distance * 3 / 5, p1.y + c.distance * 4 / 5), &o);
        const double length = Distance(Ball(*toy, cMouth), Ball(*toy, cHand));
        const double expected = c.expectedLength == 0 ? unstretched : c.expectedLength;
        // The tolerance covers ball points rounded to whole pixels and the cut distance of the 12
        // cases.
        EXPECT_NEAR(length, expected, 2.5) << c.distance << " " << c.mayStretch << c.mayShrink;
        if (c.expectedLength == 0) {
            EXPECT_EQ(toy->GetStretch(), 0);
        }
    }
}

TEST_F(ToySprite3DTest, TheDirectionAngleIsZeroStraightDown)
{
    // Screen y grows downward, and angles grow from down toward the right: right is 64, up 128,
    // left -64. For (1, 2) the angle is atan2(1, 2), 26.57 degrees, or 18.9 units, rounded to 19.
    // Equal points give 0.
    struct Case {
        XPoint to;
        int angle;
    } cases[] = {
        {XPoint(0, 10), 0},    {XPoint(10, 0), 64},  {XPoint(0, -10), 128}, {XPoint(-10, 0), -64},
        {XPoint(10, 10), 32},  {XPoint(-10, 10), -32}, {XPoint(1, 2), 19},  {XPoint(0, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToySprite3D::DirectionAngle(XPoint(0, 0), c.to), c.angle) << c.to.x << "," << c.to.y;
    // The angle becomes the figure's roll; the Pre fudgers aim at slot 0 or
    // the options.
    TestFigureToy* toy = MakeToy();
    // Slot 0 is the fallback. The options below name a Pre roll but no Pre rotation, so -20 comes
    // from the options and 5 from the slot.
    toy->m_PreRotationAims[0] = 5;
    AlignToyPoints o;
    o.m_PreRoll = -20;
    toy->AlignToPoints(XPoint(100, 100), XPoint(110, 100), &o);
    EXPECT_EQ(toy->GetNextBallState().GetRoll(), 64);
    EXPECT_EQ(toy->GetFudger(preRotation).GetTarget(), 5);
    EXPECT_EQ(toy->GetFudger(preRoll).GetTarget(), -20);
    EXPECT_FALSE(toy->GetFudger(preTilt).GetAimingDisabled());
}

// ---- alignment to a character ----

TEST_F(ToySprite3DTest, HeldAtTheHandByTheBallsOrientationOrAimedAtTheBody)
{
    StandInChrz* chrz = MakeChrz(XPoint(100, 100), {{ToySprite3D::cOrientationUBall, 4}});
    chrz->SetShiftBall(3);
    // Three different values, so a mix-up of the angles would show in the checks.
    chrz->GetNextBallState().SetRotation(20).SetTilt(-6).SetRoll(9);
    for (bool orientation : {true, false}) {
        TestFigureToy* toy = MakeToy();
        toy->m_PreRotationAims[0] = 10;
        toy->m_BallOrientation = orientation;
        toy->Set3DAttachMode(e3DAttach_Hand);
        toy->AlignToChrz(chrz, false, false, false);
        const XPoint shift = Ball(*chrz, 3);
        if (orientation) {
            // The ball's own angles are 0 in the rattle's frames.
            EXPECT_EQ(Next(*toy, preRotation, 99), 10);
            EXPECT_EQ(Next(*toy, rotation, 99), 20);
            EXPECT_EQ(Next(*toy, tilt, 99), 0);
            // The flag also decides which end is hung on the shift ball: the hand ball with the
            // ball's orientation, the mouth ball when aimed at the body.
            EXPECT_EQ(Ball(*toy, cHand), shift);
        } else {
            EXPECT_EQ(toy->GetFudger(rotation).GetTarget(), 20);
            EXPECT_EQ(toy->GetFudger(tilt).GetTarget(), -6);
            EXPECT_EQ(toy->GetFudger(roll).GetTarget(), 9);
            EXPECT_EQ(Ball(*toy, cMouth), shift);
        }
        // The character is dirty over the toy.
        EXPECT_TRUE(chrz->GetDrawDirt().Contains(toy->GetDrawRect()));
    }
}

TEST_F(ToySprite3DTest, InTheMouthItAimsAlongTheFaceUnlessTheValuesAreAllZero)
{
    StandInChrz* chrz = MakeChrz(XPoint(100, 100), {{ToySprite3D::cMouthUBall, 3}, {ToySprite3D::cSnapUBall, 0}});
    TestFigureToy* toy = MakeToy();
    toy->Set3DAttachMode(e3DAttach_Mouth);
    toy->AlignToChrz(chrz, false, false, false);
    EXPECT_EQ(toy->GetFudger(preTilt).GetTarget(), 12);
    EXPECT_EQ(toy->GetFudger(preRoll).GetTarget(), 64);
    const XPoint a = Ball(*chrz, 3);
    const XPoint b = Ball(*chrz, 0);
    const int dx = b.x - a.x;
    // Turned round against dx, because screen y grows downward and the angle wants up as positive.
    const int dy = a.y - b.y;
    // The table index is shifted by 128 so that negative rotations stay inside it: rotation 0
    // reads entry 128 and -128 reads entry 0. This gives the depth part of the face's direction.
    const int dz = theCosTable[128 + toy->GetNextBallState().GetRotation()] / 5;
    const int h = static_cast<int>(std::hypot(double(dy), double(dz)));
    // Subtracting 64 makes a face with no sideways part give roll 0: with dx = 0 and h above 0 the
    // angle is 64. Note that h is cut to a whole number first.
    EXPECT_EQ(toy->GetFudger(roll).GetTarget(), Angle(h, dx) - 64);
    EXPECT_EQ(toy->GetFudger(tilt).GetTarget(), Angle(dz, dy));
    EXPECT_EQ(Ball(*toy, cMouth), b);

    // The snap ball on ball 20 and the toy turned a quarter: dz, dy, dx
    // and h are all 0, and the roll and tilt keep their aims.
    chrz->m_Map[ToySprite3D::cSnapUBall] = 3;
    TestFigureToy* turned = MakeToy();
    turned->Set3DAttachMode(e3DAttach_Mouth);
    turned->GetNextBallState().SetRotation(64);
    // Marker aims that the alignment must leave as they are, since an angle worked out from zeros
    // would mean nothing.
    turned->GetFudger(roll).SetAimTarget(33);
    turned->GetFudger(tilt).SetAimTarget(-33);
    turned->AlignToChrz(chrz, false, false, false);
    EXPECT_EQ(turned->GetFudger(roll).GetTarget(), 33);
    EXPECT_EQ(turned->GetFudger(tilt).GetTarget(), -33);
    // Skipping the aims does not skip the move: the mouth ball still goes onto the snap ball.
    EXPECT_EQ(Ball(*turned, cMouth), Ball(*chrz, 3));
}

TEST_F(ToySprite3DTest, OtherModesTurnWithTheBodyWithAddPreAndKeepTurn)
{
    StandInChrz* chrz = MakeChrz(XPoint(100, 100), {});
    chrz->GetNextBallState().SetRotation(120).SetTilt(10).SetRoll(-20);
    chrz->GetNextBallState().SetPreRotation(20).SetPreTilt(5).SetPreRoll(-4);
    // With addPre the body's Pre angles are added: 10 + 5 = 15, -20 - 4 = -24, and 120 + 20 = 140,
    // which wraps to 140 - 256 = -116. A turn of 666 stands for "rotation left alone". The slot
    // depends on the mode: 2 for e3DAttach_Initial, 1 for e3DAttach_AtBall.
    struct Case {
        E3DAttachMode mode;
        bool addPre, keepTurn;
        int tilt, turn, roll, slot;
    } cases[] = {
        {e3DAttach_Initial, false, false, 10, 120, -20, 2},
        {e3DAttach_Initial, true, false, 15, -116, -24, 2},
        {e3DAttach_AtBall, true, true, 15, 666, -24, 1},
    };
    for (const Case& c : cases) {
        TestFigureToy* toy = MakeToy();
        toy->m_PreRotationAims[1] = 11;
        toy->Set3DAttachMode(c.mode);
        // With the first flag on the angles hold from the very next step, so they are read through
        // Next, not as aim targets.
        toy->AlignToChrz(chrz, true, c.addPre, c.keepTurn);
        EXPECT_EQ(Next(*toy, tilt, 99), c.tilt);
        EXPECT_EQ(Next(*toy, roll, 99), c.roll);
        // A kept turn leaves the rotation fudger passing its input through, so 99 comes back
        // unchanged.
        EXPECT_EQ(Next(*toy, rotation, 99), c.turn == 666 ? 99 : c.turn);
        EXPECT_EQ(toy->GetFudger(preRotation).GetTarget(), toy->m_PreRotationAims[c.slot]);
    }
}

// ---- tugging ----

TEST_F(ToySprite3DTest, WithNoCharacterAHeldToyOnlySwings)
{
    TestFigureToy* toy = MakeToy();
    HoldByCursor(*toy);
    SetMouse(XPoint(320, 180));
    const XRect before = toy->GetDrawRect();
    // An aim to be cleared: tugging with nobody near brings the Pre tilt back to 0.
    toy->GetFudger(preTilt).SetAimTarget(40);
    toy->RunUpdateTugging();
    EXPECT_EQ(toy->GetSwingSprite(), g_CursorSprite);
    EXPECT_EQ(toy->GetFudger(preTilt).GetTarget(), 0);
    EXPECT_EQ(toy->GetDrawRect(), before);
}

TEST_F(ToySprite3DTest, TheNearestCharacterIsAimedAtTheFirstOfEquals)
{
    TestFigureToy* toy = MakeToy("Shakelet", XPoint(300, 200));
    StandInChrz* left = MakeChrz(XPoint(200, 180), {});
    StandInChrz* right = MakeChrz(XPoint(380, 180), {});
    const int dl = toy->GetToyDistFromChrzMouth(left);
    const int dr = toy->GetToyDistFromChrzMouth(right);
    // The first check needs a clear winner, so the two places must not happen to be equally far.
    ASSERT_NE(dl, dr);
    EXPECT_EQ(toy->FindClosetSpriteToAimAt(), dl < dr ? left : right);
    StandInChrz* twin = dl < dr ? left : right;
    // Both characters get the same rect, which makes the distances equal; the one added first must
    // then win, so the search may replace its best on a smaller distance but not on an equal one.
    right->SetDrawRect(twin->GetDrawRect());
    left->SetDrawRect(twin->GetDrawRect());
    EXPECT_EQ(toy->FindClosetSpriteToAimAt(), left);

    // Held, it turns toward the nearest character's mouth and stays in the
    // hand.
    HoldByCursor(*toy);
    SetMouse(XPoint(330, 260));
    toy->RunUpdateTugging();
    EXPECT_EQ(Ball(*toy, cHand), XPoint(330, 260));
    // The direction runs from the character's mouth to the hand, matching the figure's own order
    // of mouth ball then hand ball. The map is empty, so the mouth is ball 0.
    EXPECT_EQ(toy->GetNextBallState().GetRoll(), ToySprite3D::DirectionAngle(Ball(*left, 0), XPoint(330, 260)));
}

TEST_F(ToySprite3DTest, ATuggingCharacterTakesTheToyToItsMouthOrStretchesIt)
{
    StandInChrz* chrz = MakeChrz(XPoint(100, 120), {{ToySprite3D::cSnapUBall, 1}});
    const XPoint mouth = Ball(*chrz, 1);
    TestFigureToy* toy = MakeToy();
    HoldByCursor(*toy);
    toy->SetTugging(chrz);
    SetMouse(XPoint(180, 170));
    toy->RunUpdateTugging();
    // Without m_Stretch the figure keeps its length, so just one end can be exact, and while
    // tugging that is the mouth, not the hand.
    EXPECT_EQ(Ball(*toy, cMouth), mouth);

    toy->m_Stretch = true;
    toy->m_MaxLength = 70;
    for (const XPoint hand : {XPoint(150, 170), XPoint(400, 300)}) {
        SetMouse(hand);
        toy->RunUpdateTugging();
        EXPECT_EQ(Ball(*toy, cMouth), mouth);
        const double length = Distance(Ball(*toy, cMouth), Ball(*toy, cHand));
        // The length follows the hand up to m_MaxLength: a hand 55 away gives 55, one 200 away
        // gives 70.
        EXPECT_NEAR(length, std::min(Distance(mouth, hand), 70.0), 2.5);
    }
    EXPECT_GT(toy->GetStretch(), 0);

    // Held by a character, it rests.
    toy->SetGrabbing(chrz, nullptr);
    toy->SetTugging(nullptr);
    // Set to the toss value first, so the return to the resting friction can be seen.
    toy->SetAdjValue(eAdjFriction, ToySprite3D::cTossFriction);
    toy->RunUpdateTugging();
    EXPECT_EQ(toy->GetAdjValue(eAdjFriction), ToySprite3D::cRestFriction);
}

// ---- containers ----

class Closet : public TestZura {
public:
    using TestZura::TestZura;
    // The one difference from the plain box, so a different result below can come from nothing
    // else.
    bool GetIsCloset() const override { return true; }
};

TEST_F(ToySprite3DTest, OutOfAClosetItTakesItsGrabbedOrientationOutOfAnythingElseNot)
{
    auto* closet = Make<Closet>("closet", XRect(0, 0, 50, 50), m_Room);
    TestZura* box = Make("box", XRect(60, 0, 110, 50), m_Room);
    for (Host* host : {static_cast<Host*>(closet), static_cast<Host*>(box)}) {
        TestFigureToy* toy = MakeToy();
        toy->m_Grabbed = 25;
        toy->RemInHostExtraCode(*host, nullptr, nullptr);
        const bool isCloset = host == closet;
        // The closet's toy takes the 25 of GetGrabbedX as its tilt; the other keeps the 0 a new
        // toy stands with.
        EXPECT_EQ(toy->GetNextBallState().GetTilt(), isCloset ? 25 : 0);
    }
}

// ---- bad figure files ----

TEST_F(ToySprite3DTest, AMissingOrDamagedFigureLeavesAToyThatDrawsAndAlignsNothing)
{
    // No description; a damaged script; both traced, neither a figure. The
    // missing file stays in the error state; the damaged one is told to the
    // player in a warning box naming it.
    fs::remove(InstallFigure("NoLnz") / "Shakelet.lnz");
    const fs::path damaged = InstallFigure("BadScp") / "Shakelet.scp";
    // Half the script is left, so the file is found and opened but cannot be read through, a
    // different failure from a missing file.
    fs::resize_file(damaged, fs::file_size(damaged) / 2);
    // A reference to the backend's own log, which grows as boxes appear, so each round compares it
    // with the size noted before loading.
    const auto& boxes = dynamic_cast<plat::HeadlessBackend&>(plat::CurrentBackend()).MessageBoxLog();
    for (const char* folder : {"NoLnz", "BadScp"}) {
        Toy3DLines().clear();
        const size_t shown = boxes.size();
        ::testing::internal::CaptureStderr();
        TestFigureToy* toy = MakeToy(folder);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(toy->GetOrbel(), nullptr) << folder;
        EXPECT_EQ(toy->GetFigureDescription(), nullptr) << folder;
        EXPECT_TRUE(Toy3DNoted("no figure")) << folder;
        if (std::string(folder) == "NoLnz") {
            EXPECT_NE(XApex::theirError, eErrNone);
            EXPECT_EQ(boxes.size(), shown);
        } else {
            ASSERT_EQ(boxes.size(), shown + 1);
            EXPECT_NE(boxes.back().text.find("\\BadScp\\Shakelet.scp"), std::string::npos) << boxes.back().text;
            EXPECT_NE(err.find("Shakelet.scp"), std::string::npos) << err;
        }
        // The error state outlives the call that set it, so it is cleared before the calls below
        // and before the next folder.
        XApex::ClearError();
        const XRect before = toy->GetDrawRect();
        toy->AlignToPoints(XPoint(0, 0), XPoint(50, 50), nullptr);
        // Held and then loose, so both the tugging and the ordinary frame are run on a toy without
        // a figure.
        HoldByCursor(*toy);
        toy->RunUpdateTugging();
        toy->SetGrabbing(nullptr, nullptr);
        toy->RunUpdate();
        toy->Draw(nullptr, nullptr, nullptr, EStackDraw{});
        EXPECT_EQ(toy->GetDrawRect(), before) << folder;
    }
}

TEST_F(ToySprite3DTest, BallsOutsideTheFiguresMakeTheAlignmentDoNothing)
{
    TestFigureToy* toy = MakeToy();
    toy->m_MouthBall = 50;
    const XRect before = toy->GetDrawRect();
    const BallState state = toy->GetNextBallState();
    toy->AlignToPoints(XPoint(0, 0), XPoint(50, 50), nullptr);
    EXPECT_TRUE(Toy3DNoted("ball 50 is not a ball"));
    AlignToyPoints o;
    o.m_SecondBall = 99;
    // The mouth ball is good again, so the second ball given by the options is the one wrong index
    // in this call. The checks after it cover both attempts.
    toy->m_MouthBall = cMouth;
    toy->AlignToPoints(XPoint(0, 0), XPoint(50, 50), &o);
    EXPECT_EQ(toy->GetDrawRect(), before);
    EXPECT_TRUE(toy->GetNextBallState().AreBallStatesEqual(state));

    // A character whose mapped ball lies outside its figure.
    StandInChrz* chrz = MakeChrz(XPoint(100, 100), {{ToySprite3D::cSnapUBall, 70}});
    // Emptied so that the message about ball 70 must come from the calls below.
    Toy3DLines().clear();
    toy->PutToyInMouth(chrz);
    toy->Set3DAttachMode(e3DAttach_Mouth);
    toy->AlignToChrz(chrz, false, false, false);
    // A distance cannot be negative, so -1 tells a caller that there is no mouth to measure to; it
    // must not be taken for a very near character.
    EXPECT_EQ(toy->GetToyDistFromChrzMouth(chrz), -1);
    EXPECT_TRUE(Toy3DNoted("has no ball 70"));
    EXPECT_EQ(toy->GetDrawRect(), before);
}

} // namespace
