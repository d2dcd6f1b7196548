// The script interpreter on a small fixture figure: one step's reading and
// frame, the aligned start, random elements, blocks and their limits, the
// verb cap, layered tracks, the scans, the doneTalking1 placement, the light
// step, the stack list, leaving a waiting block, callbacks, and hostile word
// runs pushed straight onto the stacks.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Figure/BallDataFixture.h"
#include "Figure/XOrbel.h"
#include "Platform/System/Random.h"
#include "Script/ScriptSprite.h"
#include "Script/Stack.h"
#include "Sound/CDxSound.h"
#include "ScriptTestWords.h"

using namespace fixture;

namespace {

using scripttest::W;
using scripttest::R;
using scripttest::cEnd;
// In the word lists below a verb is followed by its arguments inline, and the digit that ends its
// name is the number of arguments it takes: cLoop and cCue take one word, cBlockEnd and cDone0
// none. A bare number that is not an argument is a frame.
constexpr int32_t cLoop = VerbWord(ScriptVerb::startBlockLoop1);
constexpr int32_t cBlockEnd = VerbWord(ScriptVerb::endBlock0);
constexpr int32_t cCue = VerbWord(ScriptVerb::cueCode1);
constexpr int32_t cDone0 = VerbWord(ScriptVerb::doneTalking0);
// The fixture figure gets this many frames, so frame words 0 to 7 exist and the checks on
// out-of-range frames compare against it.
constexpr int cInterpreterFrames = 8;
// The world's coordinate range, where script shifts stop.
constexpr int cCoordLimit = 1 << 28;

using scripttest::Words;

// The debug print's texts while a test runs.
std::vector<std::string> g_InterpreterPrinted;
// The hook is a plain function pointer, which is why the texts go to a global rather than to the
// fixture. Each text is copied into a std::string, so the printer may reuse its buffer.
void CaptureInterpreterPrint(const char* text)
{
    g_InterpreterPrinted.emplace_back(text);
}

// A part matches within one captured text; parts that span two prints are not found.
bool InterpreterPrinted(const std::string& part)
{
    for (const std::string& line : g_InterpreterPrinted)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

// A sprite that records the layered actions queued and the aims of the end
// of a step, and takes its focus rectangle from the test.
class InterpreterSprite : public ScriptSprite {
public:
    struct LayeredPush {
        int32_t action;
        int count;
        int track;
    };
    std::vector<LayeredPush> layeredPushes;

    // Recording replaces the queueing, so a replayed action puts no words on its track, and a test
    // sees just the request with its play count.
    void PushLayeredAction(int32_t action, int, int count, int track, int) override
    {
        layeredPushes.push_back({action, count, track});
    }
    // The block state as a test reads it.
    int Depth() const { return m_Block.m_BlockDepth; }

    // The aims of the end of a step, and the focus rectangle it is given.
    struct Aim {
        const char* part;
        XPoint at;
        int side;
    };
    // Kept in call order, so a test can tell by index which part was aimed first.
    std::vector<Aim> aims;
    XRect focus;
    void SetHeadTarget(XPoint* p, int side) override { aims.push_back({"head", *p, side}); }
    // A null point means no aim for the eyes and leaves no entry, which keeps the size of the list
    // equal to the number of real aims. Eyes have no side, so 0 is stored.
    void SetEyesTarget(XPoint* p) override
    {
        if (p != nullptr)
            aims.push_back({"eyes", *p, 0});
    }
    void SetArmLTarget(XPoint* p, int side) override { aims.push_back({"armL", *p, side}); }
    void SetTorsoTarget(XPoint* p, int side) override { aims.push_back({"torso", *p, side}); }
    void MakeFocusRectBall(XRect* out, int, int, int, int) override { *out = focus; }
    // Sets the sprites that the end of a step aims at directly, without a script verb. The
    // pointers are borrowed: the sprites must outlive the steps taken while they are set. Null
    // means that part has nothing to look at.
    void LookAt(XSprite* head, XSprite* armL, XSprite* torso, XSprite* target, bool eyesOnly)
    {
        m_HeadSprite = head;
        m_ArmLSprite = armL;
        m_TorsoSprite = torso;
        m_TargetSprite = target;
        m_Block.m_EyesOnly = eyesOnly;
    }
};

// A sprite with a place on the stage and nothing to draw.
class PlainSprite : public XSprite {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

using scripttest::Unread;

// GoogleTest makes a new fixture object for each test, so changes to linez do not carry over.
// SetUp writes the figure and hooks the print, Build then makes a sprite from that figure, and the
// test pushes words and steps it. linez is declared before sprite because the sprite is
// initialised with a reference to it and members are destroyed in reverse order.
class ScriptInterpreterTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"scriptinterp"};
    std::unique_ptr<TestLinez> linez = std::make_unique<TestLinez>();
    std::unique_ptr<InterpreterSprite> sprite;

    void SetUp() override
    {
        FillTrigTables();
        Data data = NumberedData(3, {cInterpreterFrames});
        // In frame 4 ball 2 lies further from the others than elsewhere.
        data.groups[0][4].balls[2].x += 50;
        // The moved ball has to be in the data before this write, since Build loads the figure by
        // its name and not from this object.
        WriteAll(sandbox, "fig", data);
        // This is the ball that aligned loop ends and glueScripts0 hold in place, so the glue
        // tests expect the number 2.
        linez->m_DefaultGlueBall = 2;
        g_InterpreterPrinted.clear();
        SetDsPrintHookForTesting(&CaptureInterpreterPrint);
        // A fixed seed makes a failure in a random element repeatable. The tests themselves check
        // ranges, not particular draws.
        plat::SeedRandom(7);
    }

    void TearDown() override
    {
        // The hook is global state. It is cleared first, so that prints from the sprite's
        // destruction are not captured and later tests in the same process do not inherit it.
        SetDsPrintHookForTesting(nullptr);
        sprite.reset();
    }

    // Replaces the sprite of an earlier call and destroys it, so references to the old sprite, its
    // stacks or its clone block dangle after a second call. Tests that loop over cases take a
    // fresh reference in each round.
    InterpreterSprite& Build(ScriptSpriteInitMode mode = eInitModeFull)
    {
        sprite = std::make_unique<InterpreterSprite>();
        sprite->InitScriptSprite(cFolder, *linez, "fig", sizeof(InterpreterSprite), mode);
        sprite->SetDrawRect(XRect(100, 100, 200, 200));
        // Full size, as the owners of figures set it.
        sprite->GetNextBallState().m_Scale = 256;
        sprite->GetNextBallState().m_BallScale = 256;
        sprite->SyncBallState();
        // Only what the steps print counts.
        g_InterpreterPrinted.clear();
        return *sprite;
    }

    Stack& Cur() { return *sprite->GetItsCurStack(); }

    // A failed ASSERT returns from this helper alone, not from the calling test, and needs a void
    // function to do so. The test then goes on with the words pushed so far.
    static void PushAll(Stack& s, const Words& words)
    {
        for (int32_t w : words)
            ASSERT_TRUE(s.Push(w));
    }

    // The frame of each of n steps.
    std::vector<int32_t> Frames(int steps)
    {
        std::vector<int32_t> out;
        for (int i = 0; i < steps; ++i) {
            sprite->PopScript();
            out.push_back(sprite->GetNextBallState().m_Frame);
        }
        return out;
    }
};

} // namespace

// ---- one step ----

TEST_F(ScriptInterpreterTest, AStackOfVerbsOnlyIsReadInOneStepWithoutAFrame)
{
    // Cue numbers wrap within a 32-bit mask: 33 sets the same bit as 33 - 32 = 1, which is why cue
    // 1 is expected below. Bit 0 of the result says that the words have run out, and with no frame
    // word read the frame stays at 0.
    InterpreterSprite& s = Build();
    PushAll(Cur(), {cCue, 3, cCue, 33});
    const int result = s.PopScript();
    EXPECT_EQ(result & 1, 1);
    EXPECT_EQ(s.GetNextBallState().m_Frame, 0);
    EXPECT_TRUE(s.IsCued(static_cast<CueType>(3)));
    EXPECT_TRUE(s.IsCued(static_cast<CueType>(1)));
    // Whatever comes next starts aligned to this pose.
    EXPECT_EQ(Unread(Cur()), (Words{W(ScriptVerb::alignScripts0)}));
    // Cues live for one step.
    s.PopScript();
    EXPECT_FALSE(s.IsCued(static_cast<CueType>(3)));
}

// Bit 0 of the result belongs to the step that uses up the last word: it is clear after frame 3,
// while 4 is still unread, and set after frame 4.
TEST_F(ScriptInterpreterTest, EachFrameWordIsAStep)
{
    InterpreterSprite& s = Build();
    PushAll(Cur(), {3, 4});
    EXPECT_EQ(s.PopScript() & 1, 0);
    EXPECT_EQ(s.GetNextBallState().m_Frame, 3);
    EXPECT_EQ(s.PopScript() & 1, 1);
    EXPECT_EQ(s.GetNextBallState().m_Frame, 4);
    EXPECT_EQ(s.GetCloneBlock().m_FramesInAction, 2);
}

TEST_F(ScriptInterpreterTest, AnAlignedStartSnapsTheFirstFrameAndShowsTheSecond)
{
    InterpreterSprite& s = Build();
    // One step takes both frames here. Frame 2 goes straight into the current state, so there is
    // no movement from the old pose, and frame 5 becomes the next state. The flag that asks for
    // the snap must be used up by then, or the following frame would snap as well.
    PushAll(Cur(), {W(ScriptVerb::alignScripts0), 2, 5});
    s.PopScript();
    EXPECT_EQ(s.GetCurBallState().m_Frame, 2);
    EXPECT_EQ(s.GetNextBallState().m_Frame, 5);
    EXPECT_FALSE(s.GetCloneBlock().m_AlignNextFrame);
}

TEST_F(ScriptInterpreterTest, BlendToFrameEndsTheStepLikeAFrame)
{
    InterpreterSprite& s = Build();
    // The verb's three arguments are 3, 4 and 50. The step ends with 3 as its frame, so the plain
    // frame 6 must still be unread.
    PushAll(Cur(), {W(ScriptVerb::blendToFrame3), 3, 4, 50, 6});
    s.PopScript();
    EXPECT_EQ(s.GetNextBallState().m_Frame, 3);
    EXPECT_EQ(Unread(Cur()), (Words{6}));
}

TEST_F(ScriptInterpreterTest, RandomElementsGiveAFrameOrAnArgumentInTheirRange)
{
    InterpreterSprite& s = Build();
    for (int i = 0; i < 30; ++i) {
        // A random element is the marker and two bounds, both inclusive, and can stand wherever a
        // word is expected: first as the argument of the cue, 9 to 12, then as the frame, 2 to 4.
        PushAll(Cur(), {cCue, R, 9, 12, R, 2, 4});
        s.PopScript();
        const int32_t frame = s.GetNextBallState().m_Frame;
        EXPECT_GE(frame, 2);
        EXPECT_LE(frame, 4);
        uint32_t cues = s.GetCloneBlock().m_CueBits;
        EXPECT_TRUE(cues == (1u << 9) || cues == (1u << 10) || cues == (1u << 11) || cues == (1u << 12)) << cues;
        // Running out of words queues alignScripts0 on the stack; dropping it lets the next round
        // start with its own words alone.
        Cur().Reset();
    }
}

TEST_F(ScriptInterpreterTest, UnknownVerbsArePrintedAndConsumeNothing)
{
    InterpreterSprite& s = Build();
    const int32_t beyond = cVerbWordBase + 200;
    const int32_t interrupt = W(ScriptVerb::interruptionsDisable0);
    // Two kinds of word are tested: one past the known verbs and one with a name that the
    // interpreter does not handle. If either took the word behind it as an argument, the frame 5
    // or the next verb would be lost.
    PushAll(Cur(), {beyond, interrupt, W(ScriptVerb::interruptionsEnable0), 5});
    s.PopScript();
    EXPECT_EQ(s.GetNextBallState().m_Frame, 5);
    EXPECT_TRUE(InterpreterPrinted("verb " + std::to_string(beyond) + " not recognized"));
    EXPECT_TRUE(InterpreterPrinted("verb " + std::to_string(interrupt) + " not recognized"));
}

// ---- blocks ----

TEST_F(ScriptInterpreterTest, BlocksRunTheirBodiesByTheirCounts)
{
    // Block verbs differ in how many words follow them: loop and chance take one, callback takes
    // two, the others none. A skip has to step over the right number for each kind.
    const int32_t cChance = W(ScriptVerb::startBlockChance1);
    const int32_t cElse = W(ScriptVerb::startBlockElse0);
    const int32_t cCallback = W(ScriptVerb::startBlockCallback2);
    const int32_t cSynch = W(ScriptVerb::startBlockDialogSynch0);
    const int32_t cListen = W(ScriptVerb::startBlockListen0);
    const int32_t cAlignEnd = W(ScriptVerb::endBlockAlign0);
    struct Case {
        const char* name;
        Words words;
        std::vector<int32_t> frames;
    };
    // Tracing the last case: the inner loop gives 1, 1, then 3 follows, the outer loop repeats
    // that, and 2 comes after both. In the count 0 case each nested start must be matched with its
    // own end, aligned ends included; the nested frames are all 1, so a skip that stops too early
    // shows up as a 1 before the 2. An else block runs when the block before it was not entered.
    const Case cases[] = {
        {"counted loop", {cLoop, 3, 1, cBlockEnd, 2}, {1, 1, 1, 2}},
        {"negative count runs once", {cLoop, -4, 1, cBlockEnd, 2}, {1, 2}},
        {"count 0 skips nested blocks of every kind",
            {cLoop, 0, cLoop, 2, 1, cBlockEnd, cCallback, 0, 50, 1, cAlignEnd, cChance, 100, 1, cBlockEnd, cSynch, 1,
                cBlockEnd, cElse, 1, cBlockEnd, cListen, 1, cBlockEnd, 1, cBlockEnd, 2},
            {2}},
        {"chance 0 never runs", {cChance, 0, 1, cBlockEnd, 2}, {2}},
        {"chance 100 always runs", {cChance, 100, 1, cBlockEnd, 2}, {1, 2}},
        {"else after a skipped block", {cLoop, 0, 1, cBlockEnd, cElse, 3, cBlockEnd, 2}, {3, 2}},
        {"else after an entered block", {cLoop, 1, 1, cBlockEnd, cElse, 3, cBlockEnd, 2}, {1, 2}},
        {"else after a chance 0 block", {cChance, 0, 1, cBlockEnd, cElse, 3, cBlockEnd, 2}, {3, 2}},
        {"callback percentChance 0 skips", {cCallback, percentChance, 0, 1, cBlockEnd, 2}, {2}},
        {"end words at depth 0 are ignored", {cBlockEnd, cAlignEnd, 1, 2}, {1, 2}},
        {"nested loops multiply", {cLoop, 2, cLoop, 2, 1, cBlockEnd, 3, cBlockEnd, 2}, {1, 1, 3, 1, 1, 3, 2}},
    };
    for (const Case& c : cases) {
        InterpreterSprite& s = Build();
        PushAll(Cur(), c.words);
        // Takes exactly as many steps as frames are expected. The final frame 2 lies outside the
        // blocks, so the depth must be back to 0 by then.
        EXPECT_EQ(Frames(static_cast<int>(c.frames.size())), c.frames) << c.name;
        EXPECT_EQ(s.Depth(), 0) << c.name;
    }
}

// With ten levels the tenth loop is skipped up to its own end, taking frame 1 with it. The nine
// ends that are left close the nine open loops, and the first step shows 2. With eleven, the skip
// also has to pass the end of the eleventh loop nested in the tenth.
TEST_F(ScriptInterpreterTest, NineLevelsNestAndATenthIsSkippedWithTheOverflowMessage)
{
    for (int levels : {9, 10, 11}) {
        g_InterpreterPrinted.clear();
        Build();
        Words words;
        for (int i = 0; i < levels; ++i)
            words.insert(words.end(), {cLoop, 1});
        words.push_back(1);
        for (int i = 0; i < levels; ++i)
            words.push_back(cBlockEnd);
        words.push_back(2);
        PushAll(Cur(), words);
        // Beyond nine levels the innermost blocks are skipped, frame and all.
        const std::vector<int32_t> expected = levels <= 9 ? std::vector<int32_t>{1, 2} : std::vector<int32_t>{2};
        EXPECT_EQ(Frames(static_cast<int>(expected.size())), expected) << levels;
        EXPECT_EQ(InterpreterPrinted("###ERROR:loop nesting overflow!"), levels > 9) << levels;
        EXPECT_GE(sprite->Depth(), 0);
        EXPECT_LT(sprite->Depth(), ScriptSprite::cMaxBlockDepth);
    }
}

TEST_F(ScriptInterpreterTest, EndBlockAlignGluesTheDefaultBallWhenItLoopsBack)
{
    InterpreterSprite& s = Build();
    // The first step enters the loop without glue. The second passes the aligned end, loops back
    // and glues ball 2. The third reaches the end with the count used up, so it finds no frame and
    // sets no glue: the glue ball holds for one step and is not carried on.
    PushAll(Cur(), {cLoop, 2, 1, W(ScriptVerb::endBlockAlign0)});
    s.PopScript();
    EXPECT_EQ(s.GetStepState().m_GlueBall, -1);
    s.PopScript();
    EXPECT_EQ(s.GetStepState().m_GlueBall, 2);
    EXPECT_EQ(s.PopScript() & 1, 1);
    EXPECT_EQ(s.GetStepState().m_GlueBall, -1);
}

TEST_F(ScriptInterpreterTest, AFramelessEndlessBlockEndsEachStepAtTheVerbCap)
{
    InterpreterSprite& s = Build();
    // The count 999 stands for an endless loop, and this one has no frame that could end a step.
    // The cap ends it instead, with the block still open and bit 0 clear, so the next step carries
    // on inside the loop and hits the cap again. Frame 2 is not reached.
    PushAll(Cur(), {cLoop, 999, cCue, 4, cBlockEnd, 2});
    for (int step = 0; step < 2; ++step) {
        g_InterpreterPrinted.clear();
        EXPECT_EQ(s.PopScript() & 1, 0);
        EXPECT_TRUE(InterpreterPrinted("read in one step without a frame"));
        EXPECT_TRUE(s.IsCued(static_cast<CueType>(4)));
        EXPECT_EQ(s.Depth(), 1);
    }
}

// A stack's buffer keeps the words of an earlier, longer run past its end:
// a block verb left as the last word must not read the old count there and
// open an endless block, on the main stack or on a track.
TEST_F(ScriptInterpreterTest, ABlockVerbCutShortReadsNoLeftoverWords)
{
    const int32_t cCallback = W(ScriptVerb::startBlockCallback2);
    const int32_t cBase = W(ScriptVerb::setLayeredBaseFrame2);
    struct Case {
        const char* name;
        Words earlier; // the longer run whose words stay in the buffer
        Words last;    // the run that ends in the verb cut short
    };
    // In the first case the reset run overwrites positions 0 and 1 with 1 and cLoop, while
    // position 2 still holds the old 999. Read as the count, it would open an endless loop. In the
    // callback case position 3 still holds 100, which would make the chance certain.
    const Case cases[] = {
        // The earlier run's words lie where the cut verb's arguments would.
        {"loop count", {2, 2, 999, cCue, 4, cBlockEnd}, {1, cLoop}},
        {"chance", {2, 2, 100, 2}, {1, W(ScriptVerb::startBlockChance1)}},
        {"callback's second argument", {2, 2, 2, 100, 2}, {1, cCallback, percentChance}},
    };
    for (const Case& c : cases) {
        InterpreterSprite& s = Build();
        PushAll(Cur(), c.earlier);
        Cur().Reset();
        PushAll(Cur(), c.last);
        g_InterpreterPrinted.clear();
        // The first step shows frame 1 and the second meets the verb that was cut short. The third
        // would go on inside the block if one had been opened by mistake.
        for (int step = 0; step < 3; ++step)
            s.PopScript();
        EXPECT_EQ(s.Depth(), 0) << c.name;
        EXPECT_TRUE(InterpreterPrinted("cut short")) << c.name;
        EXPECT_FALSE(InterpreterPrinted("read in one step without a frame")) << c.name;
    }

    // A track: the base frame verb cut short sets no base frame from the
    // old words.
    InterpreterSprite& s = Build();
    ScriptSprite::CloneBlock& b = s.GetCloneBlock();
    // A base frame other than -1 marks the track as running, and a play count of 1 means it is on
    // its last play. Without these the words on the track would not be read.
    b.m_TrackBaseFrame[0] = 1;
    b.m_TrackPlayCount[0] = 1;
    Stack& track = *s.GetTrackStack(0);
    PushAll(track, {cBase, 6, -1, cCue, 9, 4});
    track.Reset();
    // The old run leaves -1 at position 2, where the verb's track argument would be. Taken
    // together with the 6 it would read as a complete request for base frame 6 on this track,
    // followed by cue 9.
    PushAll(track, {cBase, 6});
    g_InterpreterPrinted.clear();
    s.PopScript();
    EXPECT_NE(b.m_TrackBaseFrame[0], 6);
    EXPECT_FALSE(s.IsLayerCued(static_cast<CueType>(9)));
    EXPECT_TRUE(InterpreterPrinted("cut short"));
}

// ---- the end of a step ----

// Script values at the ends of the integer range: the translation fudgers,
// an alignment's step and the scale fudgers. The rectangle keeps its size,
// stops at the world's coordinate range (a signed overflow here or in the
// figure's sums fails the sanitizer build) and never turns inside out.
TEST_F(ScriptInterpreterTest, ExtremeShiftsAlignmentsAndScalesKeepTheRectangleWhole)
{
    struct Case {
        const char* name;
        int32_t x, y; // set-now values of the translation fudgers
    };
    for (const Case& c : {Case{"largest", INT32_MAX - 1, INT32_MAX - 1}, Case{"smallest", INT32_MIN, INT32_MIN},
             Case{"mixed", INT32_MIN, INT32_MAX - 1}}) {
        InterpreterSprite& s = Build();
        Fudger* f = s.GetCloneBlock().m_Fudgers;
        PushAll(Cur(), {1});
        s.PopScript();
        // Widened to 64 bits before subtracting, so that the test's own arithmetic cannot overflow
        // on a bad rectangle.
        const int64_t width = int64_t{s.GetDrawRect().right} - s.GetDrawRect().left;
        const int64_t height = int64_t{s.GetDrawRect().bottom} - s.GetDrawRect().top;
        // The later rounds start with the rectangle already at the limit, where one more shift of
        // the same size must neither move it on nor squeeze it.
        for (int step = 0; step < 3; ++step) {
            f[XTrans].SetFudgerNow(c.x);
            f[YTrans].SetFudgerNow(c.y);
            PushAll(Cur(), {1});
            s.PopScript();
            // The frame's own size may change from pose to pose; the shift
            // only moves it.
            const XRect r = s.GetDrawRect();
            EXPECT_LE(int64_t{r.right} - r.left, width) << c.name;
            EXPECT_LE(int64_t{r.bottom} - r.top, height) << c.name;
            EXPECT_GE(r.right, r.left) << c.name;
            EXPECT_GE(r.bottom, r.top) << c.name;
            // At the range, give or take the frame's own moves from pose to pose.
            EXPECT_NEAR(c.x < 0 ? r.left : r.right, c.x < 0 ? -cCoordLimit : cCoordLimit, 64) << c.name;
            EXPECT_NEAR(c.y < 0 ? r.top : r.bottom, c.y < 0 ? -cCoordLimit : cCoordLimit, 64) << c.name;
        }
        const XRect r = s.GetDrawRect();
        EXPECT_EQ(r.left < 0, c.x < 0) << c.name;
        EXPECT_EQ(r.top < 0, c.y < 0) << c.name;
        // A drift keeps pushing the same way from there.
        f[XTrans].SetDriftTarget(c.x);
        f[YTrans].SetDriftTarget(c.y);
        PushAll(Cur(), {1, 1});
        s.PopScript();
        s.PopScript();
        EXPECT_LE(int64_t{s.GetDrawRect().right} - s.GetDrawRect().left, width) << c.name;
        EXPECT_LE(s.GetDrawRect().right, cCoordLimit + 64) << c.name;
        EXPECT_GE(s.GetDrawRect().left, -cCoordLimit - 64) << c.name;
    }

    // An alignment whose step reaches past the range.
    InterpreterSprite& s = Build();
    ScriptSprite::CloneBlock& b = s.GetCloneBlock();
    PushAll(Cur(), {1});
    s.PopScript();
    const int64_t width = int64_t{s.GetDrawRect().right} - s.GetDrawRect().left;
    b.m_AlignRequestActive = true;
    // 4e9 is beyond INT32_MAX, 2147483647, so it must be limited while still a float: converting
    // it to a 32-bit integer first is undefined in C++. Two of the three alignment steps are run,
    // and the leading edges have to lie exactly on the limit, without the slack of 64 allowed
    // above.
    b.m_AlignStepX = 4e9F;
    b.m_AlignStepY = -4e9F;
    b.m_AlignStepCount = 3;
    b.m_AlignStepsDone = 0;
    PushAll(Cur(), {1, 1});
    s.PopScript();
    s.PopScript();
    EXPECT_EQ(s.GetDrawRect().right, cCoordLimit);
    EXPECT_EQ(s.GetDrawRect().top, -cCoordLimit);
    EXPECT_LE(int64_t{s.GetDrawRect().right} - s.GetDrawRect().left, width);

    // Scales pushed to 10^7 and below zero stay within 0 .. 16 times.
    for (int32_t value : {10'000'000, -10'000'000}) {
        InterpreterSprite& t = Build();
        Fudger* f = t.GetCloneBlock().m_Fudgers;
        for (FudgerType type : {masterScale, ballScale, scaleX, scaleY, scaleZ})
            f[type].SetFudgerNow(value);
        PushAll(Cur(), {1});
        t.PopScript();
        const BallState& st = t.GetNextBallState();
        // The axis scales are offsets from m_Scale, so the limits apply to the sums. 256 is full
        // size, which makes 16 times full size 4096.
        for (int32_t scale : {st.m_Scale, st.m_BallScale, st.m_Scale + st.m_XScale, st.m_Scale + st.m_YScale,
                 st.m_Scale + st.m_ZScale}) {
            EXPECT_GE(scale, 0) << value;
            EXPECT_LE(scale, 16 * 256) << value;
        }
        EXPECT_LE(t.GetDrawRect().left, t.GetDrawRect().right) << value;
        EXPECT_LE(t.GetDrawRect().top, t.GetDrawRect().bottom) << value;
    }
}

TEST_F(ScriptInterpreterTest, LookAtSpritesAreAimedAtWithTheSideOfTheirBottoms)
{
    InterpreterSprite& s = Build();
    PlainSprite below, level, above;
    // The figure's own bottom is at 200, as Build sets it. A bottom of 260 gives side 1, 200 gives
    // 0 and 150 gives -1.
    below.SetDrawRect(XRect(0, 0, 10, 260)); // its bottom lies lower: this one is behind
    level.SetDrawRect(XRect(20, 100, 40, 200));
    above.SetDrawRect(XRect(50, 0, 70, 150));
    s.LookAt(&below, &level, &above, nullptr, false);
    PushAll(Cur(), {1, 2});
    s.PopScript();
    ASSERT_EQ(s.aims.size(), 3u);
    EXPECT_STREQ(s.aims[0].part, "head");
    EXPECT_EQ(s.aims[0].at, below.GetDrawPoint());
    EXPECT_EQ(s.aims[0].side, 1);
    EXPECT_EQ(s.aims[1].side, 0);
    EXPECT_EQ(s.aims[2].side, -1);

    s.aims.clear();
    // With eyes only, the head's sprite is still the one looked at, but the aim goes to the eyes
    // and the head gets none.
    s.LookAt(&level, nullptr, nullptr, nullptr, true);
    s.PopScript();
    ASSERT_EQ(s.aims.size(), 1u);
    EXPECT_STREQ(s.aims[0].part, "eyes");
}

TEST_F(ScriptInterpreterTest, ATargetInsideTheFocusRectangleSetsBit1)
{
    InterpreterSprite& s = Build();
    PlainSprite target;
    target.SetDrawRect(XRect(40, 40, 60, 60)); // draw point (50, 50)
    s.LookAt(nullptr, nullptr, nullptr, &target, false);
    struct Case {
        XRect focus;
        int bit;
    };
    // The rectangle includes its left and top edges and excludes its right and bottom ones. The
    // point (50, 50) is inside the one-pixel rectangle from 50 to 51, but outside one whose right
    // or bottom is 50.
    for (const Case& c : {Case{XRect(0, 0, 100, 100), 2}, Case{XRect(50, 50, 51, 51), 2},
             Case{XRect(0, 0, 50, 100), 0}, Case{XRect(0, 0, 100, 50), 0}}) {
        s.focus = c.focus;
        PushAll(Cur(), {1, 2});
        EXPECT_EQ(s.PopScript() & 2, c.bit) << c.focus.right << "," << c.focus.bottom;
        // One step reads just the 1, so the unread 2 is dropped before the next rectangle is
        // tried.
        Cur().Reset();
    }
}

TEST_F(ScriptInterpreterTest, TheStepsGlueBallStaysWhereItWasOnTheStage)
{
    // The run without glue is the control. Frame 4 holds ball 2 moved by 50 in x, so its stage
    // point must change there; otherwise the equality in the glued run would prove nothing.
    for (bool glued : {false, true}) {
        InterpreterSprite& s = Build();
        PushAll(Cur(), {1});
        s.PopScript();
        XOrbel& figure = *s.GetOrbel();
        const XPoint before = figure.GetBallPoint(s.GetNextBallState(), s.GetDrawRect(), 2);
        // Not the aligned start the end of the words queues: that snap would
        // glue the default ball by itself.
        Cur().Reset();
        if (glued)
            PushAll(Cur(), {W(ScriptVerb::glueScripts0)});
        PushAll(Cur(), {4});
        s.PopScript();
        const XPoint after = figure.GetBallPoint(s.GetNextBallState(), s.GetDrawRect(), 2);
        // Ball 2 moves within the figure in frame 4: only the glue keeps it.
        EXPECT_EQ(after == before, glued) << before.x << " -> " << after.x;
    }
}

TEST_F(ScriptInterpreterTest, TrailingFramesBlendOutAndEndEvenWhenTheActionHasNoFramesLeft)
{
    InterpreterSprite& s = Build();
    ScriptSprite::CloneBlock& b = s.GetCloneBlock();
    // Sets a trail up by hand: three frames to blend out through, starting at the first, and ball
    // 1 to glue, chosen to differ from the default ball 2.
    b.m_TrailCount = 3;
    b.m_TrailIndex = 0;
    b.m_TrailFrames[0] = 1;
    b.m_TrailFrames[1] = 2;
    b.m_TrailFrames[2] = 3;
    b.m_TrailGlueBall = 1;
    PushAll(Cur(), {4, 4});
    s.PopScript();
    // At most one frame is left in the action: the blend is cut to the entry
    // just shown.
    EXPECT_EQ(s.GetNextBallState().m_BlendFrame, 1);
    EXPECT_EQ(s.GetNextBallState().m_BlendPercent, 50);
    s.PopScript();
    // The trail is over after one entry, although three were set: the blend is switched off and
    // the glue falls on the trail's own ball.
    EXPECT_EQ(s.GetNextBallState().m_BlendFrame, -1);
    EXPECT_EQ(s.GetNextBallState().m_BlendPercent, 0);
    EXPECT_EQ(s.GetStepState().m_GlueBall, 1);
}

// ---- layered tracks ----

TEST_F(ScriptInterpreterTest, ATrackShowsItsFrameOverItsBaseFrameWithItsCues)
{
    InterpreterSprite& s = Build();
    ScriptSprite::CloneBlock& b = s.GetCloneBlock();
    b.m_TrackBaseFrame[1] = 1;
    b.m_TrackPlayCount[1] = 1;
    b.m_TrackAction[1] = 4;
    // The first step reads up to frame 3, which leaves cue 1 for the second. Cues read on a track
    // go into the layer cues, so the main stack's cue 6 must stay clear.
    PushAll(*s.GetTrackStack(1), {cCue, 6, W(ScriptVerb::suspendLayerRotation1), -1, 3, cCue, 1});
    PushAll(Cur(), {5, 5});
    s.PopScript();
    EXPECT_EQ(s.GetNextBallState().m_LayerFrameA[1], 1);
    EXPECT_EQ(s.GetNextBallState().m_LayerFrameB[1], 3);
    EXPECT_TRUE(s.IsLayerCued(static_cast<CueType>(6)));
    EXPECT_FALSE(s.IsCued(static_cast<CueType>(6)));
    // -1 names the track the verb is read on.
    EXPECT_TRUE(b.m_TrackRotationSuspended[1]);
    EXPECT_FALSE(b.m_TrackRotationSuspended[0]);
    EXPECT_TRUE(s.GetNextBallState().m_LayerNoRotate[1]);

    // Its words run out with one play left: the track ends.
    s.PopScript();
    EXPECT_TRUE(s.IsLayerCued(static_cast<CueType>(1)));
    EXPECT_EQ(b.m_TrackBaseFrame[1], -1);
    EXPECT_EQ(b.m_TrackAction[1], -1);
    EXPECT_EQ(s.GetNextBallState().m_LayerFrameB[1], -1);
    EXPECT_TRUE(s.layeredPushes.empty());
    // Words were left at the start of the step: the flag stays.
    EXPECT_TRUE(b.m_TrackRotationSuspended[1]);
}

TEST_F(ScriptInterpreterTest, ATrackThatRunsOutPlaysAgainByItsCount)
{
    struct Case {
        int32_t count;
        int32_t pushedWith; // 0: not pushed again
    };
    // The count includes the play that is ending: 3 leaves 2 to be queued, 1 leaves none and ends
    // the track. The endless 999 is passed on without counting down.
    for (const Case& c : {Case{999, 999}, Case{3, 2}, Case{1, 0}}) {
        InterpreterSprite& s = Build();
        ScriptSprite::CloneBlock& b = s.GetCloneBlock();
        b.m_TrackBaseFrame[0] = 2;
        b.m_TrackPlayCount[0] = c.count;
        b.m_TrackAction[0] = 7;
        // The track's stack is empty when the step starts, which is the case in which the
        // suspended rotation is cleared once the track ends.
        b.m_TrackRotationSuspended[0] = true;
        s.PopScript();
        if (c.pushedWith == 0) {
            EXPECT_TRUE(s.layeredPushes.empty());
            EXPECT_EQ(b.m_TrackBaseFrame[0], -1);
            EXPECT_FALSE(b.m_TrackRotationSuspended[0]);
        } else {
            ASSERT_EQ(s.layeredPushes.size(), 1u) << c.count;
            EXPECT_EQ(s.layeredPushes[0].action, 7);
            EXPECT_EQ(s.layeredPushes[0].count, c.pushedWith);
            EXPECT_EQ(s.layeredPushes[0].track, 0);
            EXPECT_EQ(b.m_TrackPlayCount[0], c.pushedWith);
        }
    }
}

TEST_F(ScriptInterpreterTest, TrackVerbsActOnTheirOwnTerms)
{
    const int32_t cBase = W(ScriptVerb::setLayeredBaseFrame2);
    const int32_t cCallback = W(ScriptVerb::startBlockCallback2);
    const int32_t cElse = W(ScriptVerb::startBlockElse0);
    struct Case {
        const char* name;
        Words words;
        int32_t base, frame;
        const char* message;
    };
    // The base frame verb takes a frame and then a track. A frame of -1 takes the next frame word
    // ahead, here 4, stepping over the cue's argument 1, and a track of -1 is the one being read.
    // A track that does not exist prints a message and leaves base frame 1 alone. In the last case
    // the loop is not run and null2 takes 7 and 7 as arguments, so 6 is the frame; unlike on the
    // main stack, the unknown verb is not printed.
    const Case cases[] = {
        {"base frame looked up ahead", {cBase, -1, -1, cCue, 1, 4}, 4, 4, nullptr},
        {"explicit base frame", {cBase, 6, -1, 4}, 6, 4, nullptr},
        {"base frame for a missing track", {cBase, 6, 9, 4}, 1, 4, "setLayeredBaseFrame2 for track 9"},
        {"rotation verb for a missing track", {W(ScriptVerb::resumeLayerRotation1), 5, 4}, 1, 4, "track 5"},
        {"callback 0 skips, else runs", {cCallback, percentChance, 0, 3, cBlockEnd, cElse, 5, cBlockEnd}, 1, 5,
            nullptr},
        {"other blocks and unknown verbs are read through",
            {cLoop, 3, cBlockEnd, cVerbWordBase + 300, W(ScriptVerb::null2), 7, 7, 6}, 1, 6, nullptr},
    };
    for (const Case& c : cases) {
        g_InterpreterPrinted.clear();
        InterpreterSprite& s = Build();
        ScriptSprite::CloneBlock& b = s.GetCloneBlock();
        b.m_TrackBaseFrame[0] = 1;
        b.m_TrackPlayCount[0] = 1;
        PushAll(*s.GetTrackStack(0), c.words);
        s.PopScript();
        EXPECT_EQ(b.m_TrackBaseFrame[0], c.base) << c.name;
        EXPECT_EQ(s.GetNextBallState().m_LayerFrameB[0], c.frame) << c.name;
        if (c.message != nullptr) {
            EXPECT_TRUE(InterpreterPrinted(c.message)) << c.name;
        }
        EXPECT_FALSE(InterpreterPrinted("not recognized")) << c.name;
    }
}

// ---- scans ----

TEST_F(ScriptInterpreterTest, WalkFramesBackwardsFindsThePositionBehindTheNthLastFrame)
{
    Build();
    Stack& st = Cur();
    PushAll(st, {1, cCue, 2, 3, R, 4, 4, 5});
    st.SetStackPtr(2);
    struct Case {
        int n, pos;
    };
    // The words stand at positions 0 to 7. Behind the last frame is 8. The random element at 4 to
    // 6 counts as one frame, so the second last ends at 7. Behind the 3 is 4, and behind the first
    // word is 1, as the 2 is an argument of the cue and not a frame. Asking for more frames than
    // there are gives 0, and so does asking for none.
    for (const Case& c : {Case{1, 8}, Case{2, 7}, Case{3, 4}, Case{4, 1}, Case{5, 0}, Case{0, 0}, Case{INT_MAX, 0}})
        EXPECT_EQ(sprite->WalkFramesBackwards(st, c.n), c.pos) << c.n;
    // The scan covers words already read as well, and has to leave the reading position as it
    // found it.
    EXPECT_EQ(st.GetStackPtr(), 2);
}

TEST_F(ScriptInterpreterTest, FirstAndLastFramesLookAheadToTheActionsEnd)
{
    InterpreterSprite& s = Build();
    // The cue's argument 1 is not a frame, so the first is 2. The random element with equal bounds
    // gives 3, and actionDone0 ends the search before the 5.
    PushAll(Cur(), {cCue, 1, 2, R, 3, 3, W(ScriptVerb::actionDone0), 5});
    int first = 9, last = 9;
    s.GetFirstAndLastFrames(&first, &last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
    EXPECT_EQ(Cur().GetStackPtr(), 0);

    Cur().Reset();
    // Without a frame ahead, first becomes -1 while last keeps the 3 from the call before, so a
    // caller has to test first before using last. Null is accepted for either result.
    s.GetFirstAndLastFrames(&first, &last);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, 3);
    s.GetFirstAndLastFrames(nullptr, nullptr);
}

TEST_F(ScriptInterpreterTest, DoneTalkingIsPlacedBehindTheKthLastFrame)
{
    const int32_t cv = cCue;
    struct Case {
        const char* name;
        Words words;
        int k;
        Words after;
        const char* message;
    };
    // With k = 2 the word goes directly behind frame 2 and before the cue that belongs to frame 3.
    // With k = 5 and three frames the message reports 5 - 3 = 2 too many, and the word lands where
    // k = 2 would put it. A k of 0 or less means the end, without a message.
    const Case cases[] = {
        {"k = 1", {1, 2, 3}, 1, {1, 2, 3, cDone0}, nullptr},
        {"k = 2", {1, 2, cv, 0, 3}, 2, {1, 2, cDone0, cv, 0, 3}, nullptr},
        {"too many frames", {1, 2, 3}, 5, {1, 2, cDone0, 3}, "over by 2).  LIMITING"},
        {"k = 0 goes behind the last word", {1, 2, cv, 4}, 0, {1, 2, cv, 4, cDone0}, nullptr},
        {"negative k", {1, 2}, -3, {1, 2, cDone0}, nullptr},
        {"no frame", {cv, 4}, 1, {cv, 4, cDone0}, "doneTalking1 IGNORED"},
        {"the only frame is the last word", {cv, 4, 1}, 1, {cv, 4, 1, cDone0}, "doneTalking1 IGNORED"},
    };
    for (const Case& c : cases) {
        g_InterpreterPrinted.clear();
        Build();
        PushAll(Cur(), c.words);
        sprite->PlaceDoneTalking(Cur(), c.k);
        EXPECT_EQ(Unread(Cur()), c.after) << c.name;
        if (c.message != nullptr) {
            EXPECT_TRUE(InterpreterPrinted(c.message)) << c.name;
        } else {
            EXPECT_TRUE(g_InterpreterPrinted.empty()) << c.name;
        }
    }
}

// ---- the light step ----

TEST_F(ScriptInterpreterTest, TheLightStepReadsNoWordsAndBringsTheStatesTogether)
{
    InterpreterSprite& s = Build();
    // Fudgers at rest, so the pose changes only by the frame.
    for (int t = 0; t < cFudgerCount; ++t)
        s.GetFudger(static_cast<FudgerType>(t)).DeactivateFudger();
    PushAll(Cur(), {cCue, 2, 3});
    // Setting the next state by hand gives the light step a difference to bring over. It copies
    // frame 4 to the current state and reports a change; the second call finds both states equal
    // and reports none.
    s.GetNextBallState().m_Frame = 4;
    const int framesBefore = s.GetCloneBlock().m_FramesInAction;
    s.PopScriptLight();
    EXPECT_EQ(Unread(Cur()), (Words{cCue, 2, 3}));
    EXPECT_FALSE(s.IsCued(static_cast<CueType>(2)));
    EXPECT_EQ(s.GetCloneBlock().m_FramesInAction, framesBefore);
    EXPECT_TRUE(s.GetChanged());
    EXPECT_EQ(s.GetCurBallState().m_Frame, 4);
    s.PopScriptLight();
    EXPECT_FALSE(s.GetChanged());
}

// ---- the stack list and callbacks ----

TEST_F(ScriptInterpreterTest, NestedStacksKeepTheOuterActionAndStopAtTheListsEnd)
{
    struct Case {
        ScriptSpriteInitMode mode;
        int deepest;
    };
    // The mode decides how many nested stacks exist besides the outer one. Eight pushes exceed
    // each of these limits, so the surplus ones must print the message and leave the depth as it
    // is.
    for (const Case& c : {Case{eInitModeFull, 5}, Case{eInitModeSmall, 1}, Case{eInitModeToy, 0}}) {
        g_InterpreterPrinted.clear();
        InterpreterSprite& s = Build(c.mode);
        ScriptSprite::CloneBlock& b = s.GetCloneBlock();
        b.m_CurAction = 11;
        b.m_CurNeutralPos = 3;
        b.m_PosAfterAction = 4;
        Stack* outer = s.GetItsCurStack();
        for (int i = 0; i < 8; ++i)
            s.PushStackList();
        EXPECT_EQ(b.m_StackListDepth, c.deepest) << c.mode;
        EXPECT_FALSE(s.CanPushStackList());
        EXPECT_TRUE(InterpreterPrinted("no stack left for a nested action")) << c.mode;
        if (c.deepest > 0) {
            // The nested action starts from the position the outer one will end in, so the 4 moves
            // into the neutral position. The outer 3 is kept aside and comes back with the pops.
            EXPECT_EQ(b.m_CurNeutralPos, 4);
            EXPECT_TRUE(s.GetItsCurStack()->IsStackEmpty());
        }
        b.m_CurAction = 12;
        // More pops than pushes succeeded: the ones at depth 0 must do nothing.
        for (int i = 0; i < 8; ++i)
            s.PopStackList();
        EXPECT_EQ(b.m_StackListDepth, 0);
        EXPECT_EQ(s.GetItsCurStack(), outer);
        if (c.deepest > 0) {
            EXPECT_EQ(b.m_CurAction, 11);
            EXPECT_EQ(b.m_CurNeutralPos, 3);
        }
    }
}

TEST_F(ScriptInterpreterTest, AnEmptyNestedStackReturnsToTheOneBelowInTheSameStep)
{
    InterpreterSprite& s = Build();
    PushAll(Cur(), {1, 2});
    s.PopScript();
    s.PushStackList();
    PushAll(Cur(), {3});
    // The nested stack is used up by frame 3. The second step finds it empty, drops back to the
    // outer stack and reads 2 there, without spending a step on the return.
    EXPECT_EQ(Frames(2), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(s.GetCloneBlock().m_StackListDepth, 0);
}

TEST_F(ScriptInterpreterTest, LeavingAWaitingBlockResumesBehindIt)
{
    InterpreterSprite& s = Build();
    ScriptSprite::CloneBlock& b = s.GetCloneBlock();
    // A listening block inside a loop: once left, the loop's end closes the
    // loop, not the endless waiting block.
    PushAll(Cur(), {cLoop, 2, W(ScriptVerb::startBlockListen0), 1, cBlockEnd, 3, cBlockEnd, 4});
    s.PopScript();
    EXPECT_EQ(b.m_DialogSynchState, 2);
    EXPECT_EQ(s.Depth(), 2);
    EXPECT_EQ(Frames(2), (std::vector<int32_t>{1, 1}));

    s.StopWaitingForOtherPet(nullptr);
    EXPECT_EQ(b.m_DialogSynchState, 1);
    EXPECT_EQ(b.m_StackListDepth, 1);
    EXPECT_EQ(Unread(Cur()), (Words{W(ScriptVerb::actionDone0), W(ScriptVerb::glueScripts0)}));
    // The listening block is closed and the loop around it is still open, hence 1 and not 2.
    EXPECT_EQ(s.Depth(), 1);
    // The pushed words run on the nested stack (whatever the verbs do), then
    // the loop body behind the waiting block: 3, then the loop again.
    Cur().Reset();
    // Frame 3 is the rest of the loop body. The 1 comes from the loop's second pass, which enters
    // the listening block afresh.
    EXPECT_EQ(Frames(2), (std::vector<int32_t>{3, 1}));

    // A sprite that waits for nothing is left alone.
    InterpreterSprite& idle = Build();
    idle.StopWaitingForOtherPet(nullptr);
    EXPECT_EQ(idle.GetCloneBlock().m_DialogSynchState, 0);
    EXPECT_EQ(idle.GetCloneBlock().m_StackListDepth, 0);
}

TEST_F(ScriptInterpreterTest, StopWaitingDoesNothingWhenTheExitDepthIsOutsideTheList)
{
    // In this mode the stack list has no nested entry, so there is no place for the words that
    // leave the block. The call must then change neither the state nor the depth.
    InterpreterSprite& s = Build(eInitModeToy);
    s.GetCloneBlock().m_DialogSynchState = 4;
    s.StopWaitingForOtherPet(nullptr);
    EXPECT_EQ(s.GetCloneBlock().m_DialogSynchState, 4);
    EXPECT_EQ(s.GetCloneBlock().m_StackListDepth, 0);
}

TEST_F(ScriptInterpreterTest, CallbacksAnswerChanceAdultSoundAndZero)
{
    InterpreterSprite& s = Build();
    // Repeated because the chance is drawn at random: 0 must fail and 100 must succeed in each
    // round. A callback number that is not known answers 0, which a callback block takes as a
    // reason to skip.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(s.HandleCallbacks(percentChance, 0), 0);
        EXPECT_EQ(s.HandleCallbacks(percentChance, 100), 1);
        const int32_t adult = s.HandleCallbacks(ifSoundAdult, 0);
        EXPECT_TRUE(adult == 0 || adult == 1);
        EXPECT_EQ(s.HandleCallbacks(isAdoptionKit, 100), 0);
        EXPECT_EQ(s.HandleCallbacks(static_cast<CallbackType>(77), 100), 0);
    }
}

// ---- hostile words ----

TEST_F(ScriptInterpreterTest, HostileWordRunsEndTheStepSafely)
{
    struct Case {
        const char* name;
        Words words;
    };
    // The extreme bounds span INT_MAX - INT_MIN = 4294967295, which does not fit a signed 32-bit
    // integer, so the draw cannot work out its range in one. Skipped blocks without an end have to
    // stop at the end of the words.
    const Case cases[] = {
        {"verb cut short", {cCue}},
        {"block start cut short", {cLoop}},
        {"callback block cut short", {W(ScriptVerb::startBlockCallback2), 0}},
        {"random element cut short", {R, 1}},
        {"random frame with reversed bounds", {R, 5, 2}},
        {"random frame with extreme bounds", {R, INT_MIN, INT_MAX}},
        {"random argument with extreme reversed bounds", {cLoop, R, INT_MAX, INT_MIN, 1, cBlockEnd}},
        {"extreme loop counts", {cLoop, INT_MIN, 1, cBlockEnd, cLoop, INT_MAX, cBlockEnd}},
        {"frames the figure lacks", {-5, 100000, INT_MAX - 0x40000000, W(ScriptVerb::alignScripts0), -1, 2}},
        {"ends without starts", {cBlockEnd, cBlockEnd, W(ScriptVerb::endBlockAlign0)}},
        {"unterminated blocks", {cLoop, 0, cLoop, 0, 1}},
        {"waiting block without an end", {W(ScriptVerb::startBlockListen0), 1}},
    };
    for (const Case& c : cases) {
        InterpreterSprite& s = Build();
        PushAll(Cur(), c.words);
        // Going on for six steps takes the short runs past their last word, so stepping with
        // nothing left to read is covered too.
        for (int step = 0; step < 6; ++step) {
            s.PopScript();
            const int32_t frame = s.GetNextBallState().m_Frame;
            // Frame words the figure lacks, such as -5 or 100000, must not reach the ball state as
            // they are: the frame there is used to look up the figure's data.
            EXPECT_TRUE(frame >= 0 && frame < cInterpreterFrames) << c.name << ": " << frame;
            EXPECT_LE(Cur().GetStackPtr(), Cur().GetStackSize()) << c.name;
            EXPECT_GE(s.GetStackRemaining(), 0) << c.name;
        }
        EXPECT_GE(s.Depth(), 0);
        EXPECT_LT(s.Depth(), ScriptSprite::cMaxBlockDepth);
    }
}
