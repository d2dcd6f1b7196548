// The script sprite on a small fixture figure: set-up per init mode, the
// fudgers' set-up, its random table and cues, the ball-state advance,
// returning to a neutral position, clones and the saved environment, glue
// balls, pushing words with the sequence verbs, and drawing.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Engine/Figure/BallDataFixture.h"
#include "Figure/XOrbel.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/XDrawPort.h"
#include "Platform/System/Random.h"
#include "Script/ScriptSprite.h"
#include "Script/Stack.h"
#include "support/PortPixels.h"
#include "ScriptTestWords.h"

using namespace fixture;

namespace {

using scripttest::W;
using scripttest::R;
using scripttest::cEnd;

using scripttest::Words;

// Exposes the loaded-scripts member, so a test can give the sprite actions
// without a script file.
class TestScriptSprite : public ScriptSprite {
public:
    // Action 0: from position 1 to position 2, glue ball 1.
    void AddAction(bool transition)
    {
        // One action needs an entry in m_Actions, an entry in m_LastVariant and a count of 1. The
        // three are set together so that they agree.
        ScriptActionRecord r;
        r.variantCount = 1;
        r.startPos = 1;
        r.endPos = 2;
        r.glueBall = 1;
        r.transitionFlag = transition ? 1 : 0;
        m_Scripts.m_Actions = {r};
        m_Scripts.m_ActionCount = 1;
        m_Scripts.m_LastVariant = {-1};
    }
};

using scripttest::Unread;

// Six frames, three balls. Frames 0 and 3 open a sequence, frame 2 ends one;
// frames 4 and 5 carry no sequence flag up to the end of the data.
Data FixtureFrames()
{
    // Three balls and one group of six frames. Starting from frame 0, sequenceToEnd runs 0, 1, 2;
    // from frame 5, sequenceToStart runs back 5, 4, 3. From frame 4 no end flag follows, so only
    // the end of the data can stop it.
    Data data = NumberedData(3, {6});
    const uint16_t flags[] = {eBFF_SequenceStart, 0, eBFF_SequenceEnd, eBFF_SequenceStart, 0, 0};
    for (int f = 0; f < 6; ++f)
        data.groups[0][static_cast<size_t>(f)].flags = flags[f];
    return data;
}

// SetUp writes the figure's files and Build loads them into a sprite that uses linez. The sprite
// is released in TearDown, before the members it depends on are destroyed.
class ScriptSpriteTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"scriptsprite"};
    std::unique_ptr<TestLinez> linez = std::make_unique<TestLinez>();
    std::unique_ptr<TestScriptSprite> sprite;

    void SetUp() override
    {
        FillTrigTables();
        WriteAll(sandbox, "fig", FixtureFrames());
        // Ball 2 is the fallback expected wherever neither the caller nor an action names a valid
        // glue ball.
        linez->m_DefaultGlueBall = 2;
    }

    void TearDown() override { sprite.reset(); }

    // Replaces the fixture's sprite, so references from an earlier call, and stacks reached
    // through them, are dead afterwards. Tests that loop over cases build again each round to
    // start from a fresh state.
    TestScriptSprite& Build(ScriptSpriteInitMode mode = eInitModeFull)
    {
        sprite = std::make_unique<TestScriptSprite>();
        sprite->InitScriptSprite(cFolder, *linez, "fig", sizeof(TestScriptSprite), mode);
        return *sprite;
    }

    Stack& Cur() { return *sprite->GetItsCurStack(); }

    // A failed ASSERT leaves only this helper, not the calling test, so the test carries on with a
    // shorter stack.
    void PushAll(Stack& s, const Words& words)
    {
        for (int32_t w : words)
            ASSERT_TRUE(s.Push(w));
    }
};

} // namespace

TEST_F(ScriptSpriteTest, EachInitModeBuildsItsStacksAndTracks)
{
    struct Case {
        ScriptSpriteInitMode mode;
        int words, lists, tracks;
    };
    // The full mode has six stacks and five tracks, the small one two of each, and the toy one a
    // single shorter stack without tracks.
    for (const Case& c : {Case{eInitModeFull, 5000, 6, 5}, Case{eInitModeSmall, 5000, 2, 2}, Case{eInitModeToy, 1000, 1, 0}}) {
        ScriptSprite& s = Build(c.mode);
        for (int i = 0; i < ScriptSprite::cMaxStackList; ++i) {
            // Entries past the mode's count must be null. This is an ASSERT because the next check
            // dereferences the entry.
            ASSERT_EQ(s.GetStackListEntry(i) != nullptr, i < c.lists) << c.mode << " list " << i;
            if (i < c.lists) {
                EXPECT_EQ(s.GetStackListEntry(i)->GetAllocatedCount(), c.words);
            }
        }
        for (int t = 0; t < ScriptSprite::cMaxTracks; ++t)
            EXPECT_EQ(s.GetTrackStack(t) != nullptr, t < c.tracks) << c.mode << " track " << t;
        EXPECT_EQ(s.GetItsCurStack(), s.GetStackListEntry(0));
        EXPECT_TRUE(s.GetItsCurStack()->IsStackEmpty());
        EXPECT_NE(s.GetOrbel(), nullptr);
    }
}

TEST_F(ScriptSpriteTest, FudgersHoldTheirSetUpAfterInitialisation)
{
    ScriptSprite& s = Build();
    struct Row {
        FudgerType type;
        FudgeMode kind;
        int32_t lower, upper;
        double maxSpeed, accel;
        Fudger::FudgeDirectiveType directive;
        int32_t target;
    };
    // A sample of the fudgers, covering each kind of set-up. The acceleration is a third of the
    // top speed, as in 10 and 10.0 / 3, except for eyeTargetY, where both are 10. The size fudgers
    // and morph have speed 0 and no directive, and rEyelidHeight is the only row that aims at
    // something other than 0.
    const Row rows[] = {
        {rotation, eFudgeDegrees, Fudger::cDefaultLowerLim, Fudger::cDefaultUpperLim, 10, 10.0 / 3, Fudger::eFudgeNone, 0},
        {headRotation, eFudgeDegreesLinearDiff, -80, 80, 10, 10.0 / 3, Fudger::eFudgeAim, 0},
        {armLRotation, eFudgeDegreesLinearDiff, -64, 20, 10, 10.0 / 3, Fudger::eFudgeAim, 0},
        {torsoTilt, eFudgeDegrees, -5, 30, 10, 10.0 / 3, Fudger::eFudgeAim, 0},
        {rEyelidHeight, eFudgeLinear, Fudger::cDefaultLowerLim, Fudger::cDefaultUpperLim, 50, 50.0 / 3, Fudger::eFudgeAim, 30},
        {eyeTargetY, eFudgeLinear, Fudger::cDefaultLowerLim, Fudger::cDefaultUpperLim, 10, 10, Fudger::eFudgeAim, 0},
        {XTrans, eFudgeLinear, Fudger::cDefaultLowerLim, Fudger::cDefaultUpperLim, 40, 40.0 / 3, Fudger::eFudgeAim, 0},
        {preTilt, eFudgeDegrees, Fudger::cDefaultLowerLim, Fudger::cDefaultUpperLim, 10, 10.0 / 3, Fudger::eFudgeAim, 0},
        {rArmSizeXXX, eFudgeLinear, Fudger::cDefaultLowerLim, Fudger::cDefaultUpperLim, 0, 0, Fudger::eFudgeNone, 0},
        {headSizeXXX, eFudgeLinear, Fudger::cDefaultLowerLim, Fudger::cDefaultUpperLim, 0, 0, Fudger::eFudgeNone, 0},
        {morph, eFudgeLinear, Fudger::cDefaultLowerLim, Fudger::cDefaultUpperLim, 0, 0, Fudger::eFudgeNone, 0},
        {addOrbelTears14, eFudgeLinear, Fudger::cDefaultLowerLim, Fudger::cDefaultUpperLim, 10, 10.0 / 3, Fudger::eFudgeAim, 0},
    };
    for (const Row& r : rows) {
        Fudger& f = s.GetFudger(r.type);
        SCOPED_TRACE(theFudgeName[r.type]);
        EXPECT_EQ(f.GetKind(), r.kind);
        EXPECT_EQ(f.GetLowerLim(), r.lower);
        EXPECT_EQ(f.GetUpperLim(), r.upper);
        EXPECT_DOUBLE_EQ(f.GetMaxSpeed(), r.maxSpeed);
        EXPECT_DOUBLE_EQ(f.GetAcceleration(), r.accel);
        EXPECT_EQ(f.GetFudgerType(), r.directive);
        EXPECT_EQ(f.GetTarget(), r.target);
    }

    Fudger& turn = s.GetFudger(rotation);
    EXPECT_TRUE(turn.GetAimingDisabled());
    turn.SetAimTarget(50);
    EXPECT_EQ(turn.Update(7), 7) << "the body turn passes its input through even when aimed";
}

TEST_F(ScriptSpriteTest, RandomTableCyclesAndCuesTakeTheirBitModulo32)
{
    ScriptSprite& s = Build();
    std::vector<int> first;
    // The loop reads the whole table of 150 numbers once, so the calls after it must repeat the
    // first three values in order.
    for (int i = 0; i < ScriptSprite::cRandTableSize; ++i) {
        first.push_back(s.ScriptRand());
        EXPECT_GE(first.back(), 0);
        EXPECT_LE(first.back(), 8191);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.ScriptRand(), first[static_cast<size_t>(i)]) << "call " << 151 + i;

    // Bit 1 is set for the sprite's own cues and bit 31 for the layer's. Cue 33 finds bit 1, since
    // 33 modulo 32 is 1, and cue -1, taken as unsigned, finds bit 31. Cue 1 is not layer cued, as
    // the two sets are kept apart.
    s.GetCloneBlock().m_CueBits = 1u << 1;
    s.GetCloneBlock().m_LayerCueBits = 1u << 31;
    EXPECT_TRUE(s.IsCued(static_cast<CueType>(1)));
    EXPECT_TRUE(s.IsCued(static_cast<CueType>(33)));
    EXPECT_FALSE(s.IsCued(static_cast<CueType>(2)));
    EXPECT_TRUE(s.IsLayerCued(static_cast<CueType>(-1)));
    EXPECT_FALSE(s.IsLayerCued(static_cast<CueType>(1)));
}

TEST_F(ScriptSpriteTest, AdvanceReportsAChangeOnlyWhenThePoseChanged)
{
    ScriptSprite& s = Build();
    // The first advance brings in frame 3 and reports a change. The second finds the same pose and
    // reports none.
    s.GetNextBallState().m_Frame = 3;
    s.AdvanceToNextBallState(false);
    EXPECT_TRUE(s.GetChanged());
    s.AdvanceToNextBallState(false);
    EXPECT_FALSE(s.GetChanged());
    // Invalidating forces a change to be reported for an identical pose, while the frame itself
    // stays 3.
    s.InvalidateBallState();
    s.AdvanceToNextBallState(false);
    EXPECT_TRUE(s.GetChanged());
    EXPECT_EQ(s.GetCurBallState().m_Frame, 3);

    // The last advance left both states with the same step. SetClean then counts only in the next
    // state, so the current one keeps the old number.
    const int32_t step = s.GetNextBallState().m_Step;
    s.SetClean();
    EXPECT_EQ(s.GetNextBallState().m_Step, step + 1) << "a drawn frame is counted";
    EXPECT_EQ(s.GetCurBallState().m_Step, step);
}

TEST_F(ScriptSpriteTest, GlueBallFallsBackToTheDefault)
{
    // Valid balls are 0 to 2. Both -1 and 3, the first number past the end, must give the default
    // 2, while 1 is returned unchanged.
    ScriptSprite& s = Build();
    EXPECT_EQ(s.GetGlueBall(-1), 2);
    EXPECT_EQ(s.GetGlueBall(1), 1);
    EXPECT_EQ(s.GetGlueBall(3), 2) << "the figure has three balls";
}

// The current action 0 (position 1 to 2, glue ball 1) has `played` frames
// behind it and three frames, its end word and a word of the next action
// ahead.
class ScriptSpriteResetTest : public ScriptSpriteTest {
protected:
    // The 4 is the argument of cueCode1 and not a frame, so the frames ahead are 10, 11 and 12.
    // The 20 after actionDone0 belongs to the next action.
    const Words ahead = {10, 11, W(ScriptVerb::cueCode1), 4, 12, W(ScriptVerb::actionDone0), 20};

    // `played` sets only the counter that ResetStack consults. The stack always holds the two
    // words 1 and 2 behind its read pointer, whatever the count says.
    void InAction(int played, bool atNeutral, bool transition)
    {
        Build();
        sprite->AddAction(transition);
        ScriptSprite::CloneBlock& b = sprite->GetCloneBlock();
        b.m_CurAction = 0;
        b.m_FramesInAction = played;
        b.m_AtNeutral = atNeutral;
        PushAll(Cur(), {1, 2});
        PushAll(Cur(), ahead);
        Cur().SetStackPtr(2);
    }
};

TEST_F(ScriptSpriteResetTest, AnActionThatMayNotBeInterruptedFinishesOnceItHasPlayedTwoFrames)
{
    // Two frames are behind, the sprite is not at a neutral position and the action is no
    // transition, so it is left to finish. The words up to actionDone0 stay, the next action's 20
    // is dropped, and the closing verbs are added after them.
    InAction(2, false, false);
    sprite->ResetStack(eResetInterruptible, 3);
    EXPECT_EQ(Unread(Cur()), (Words{10, 11, W(ScriptVerb::cueCode1), 4, 12, W(ScriptVerb::actionDone0),
                                 W(ScriptVerb::disableFudgeAim1), 0, W(ScriptVerb::resumeLayerRotation1), -1,
                                 W(ScriptVerb::alignScripts0)}));
    // Words 1 and 2 had been read and are gone from the stack, so reading starts again at 0.
    EXPECT_EQ(Cur().GetStackPtr(), 0) << "compressed";
    EXPECT_EQ(sprite->GetLastPushedNeutralPos(), 2) << "the action's end";
    // Nothing was cut off, so there are no trailing frames to keep.
    EXPECT_EQ(sprite->GetCloneBlock().m_TrailCount, 0);
}

TEST_F(ScriptSpriteResetTest, InterruptionKeepsUpToNTrailingFrames)
{
    struct Case {
        int played;
        bool atNeutral, transition;
        ResetType type;
        int n;
        int trail;
        int32_t neutral;
    };
    // Three frames remain in each case, so the trail is the smaller of n and 3, and always 0 for
    // eResetInterruptNow. The neutral position is the action's start, 1, while more remains than
    // has played: 3 against 1 gives 1, but 3 against 5 or 7 gives the end, 2.
    for (const Case& c : {
             Case{1, false, false, eResetInterruptible, 2, 2, 1},
             Case{1, false, false, eResetInterruptible, 9, 3, 1},
             Case{5, true, false, eResetInterruptible, 9, 3, 2},
             Case{0, true, true, eResetInterruptible, 1, 1, 1},
             Case{1, false, false, eResetInterruptNow, 9, 0, 1},
             Case{7, false, true, eResetInterruptNow, 9, 0, 2},
         }) {
        SCOPED_TRACE(testing::Message() << "played " << c.played << " type " << c.type << " n " << c.n);
        InAction(c.played, c.atNeutral, c.transition);
        sprite->ResetStack(c.type, c.n);
        const ScriptSprite::CloneBlock& b = sprite->GetCloneBlock();
        EXPECT_EQ(b.m_TrailCount, c.trail);
        EXPECT_EQ(b.m_TrailIndex, 0);
        // The first upcoming frame is stored even where the trail count is 0, so readers must go
        // by the count and not by the array's contents.
        EXPECT_EQ(b.m_TrailFrames[0], 10);
        EXPECT_EQ(b.m_TrailGlueBall, 1);
        EXPECT_EQ(sprite->GetLastPushedNeutralPos(), c.neutral) << "start while more remains than has played";
        EXPECT_EQ(sprite->GetCurNeutralPos(), c.neutral);
        // The remaining frames and the cue are gone, but the action's end word stays in front. The
        // last word glues the scripts at ball 1, taken from the action and not the default 2.
        EXPECT_EQ(Unread(Cur()), (Words{W(ScriptVerb::actionDone0), W(ScriptVerb::disableFudgeAim1), 0,
                                     W(ScriptVerb::glueScriptsBall1), 1}));
        EXPECT_EQ(sprite->GetNextBallState().m_BlendFrame, -1);
    }
}

TEST_F(ScriptSpriteResetTest, WithoutAnActionTheDefaultGlueBallIsPushed)
{
    Build();
    PushAll(Cur(), {10, 11});
    sprite->ResetStack(eResetInterruptNow, 5);
    // Without an action there is no end word to keep, so the frames 10 and 11 simply go, and the
    // position falls back to the free one.
    EXPECT_EQ(Unread(Cur()), (Words{W(ScriptVerb::disableFudgeAim1), 0, W(ScriptVerb::glueScriptsBall1), 2}));
    EXPECT_EQ(sprite->GetLastPushedNeutralPos(), cDefaultFreePosition);
}

TEST_F(ScriptSpriteTest, SavedEnvironmentGivesBackEveryStackAndTheCopiedBlock)
{
    ScriptSprite& s = Build();
    // Every stack gets different words, so a restore that mixed two of them up would show.
    for (int i = 0; i < 6; ++i)
        PushAll(*s.GetStackListEntry(i), {i, i + 1, i + 2});
    for (int t = 0; t < 5; ++t)
        PushAll(*s.GetTrackStack(t), {100 + t});
    // A read pointer of 1 makes the test notice a restore that brings back the words but rewinds
    // to 0.
    Cur().SetStackPtr(1);
    s.GetFudger(headTilt).SetAimTarget(12);
    s.GetCloneBlock().m_CueBits = 5;
    ScriptSprite::CloneBlock before;
    // A byte image, so that memcmp can compare the whole block after the restore without listing
    // its members.
    std::memcpy(static_cast<void*>(&before), &s.GetCloneBlock(), sizeof before);
    const std::vector<Words> words = [&] {
        std::vector<Words> all;
        for (int i = 0; i < 6; ++i)
            all.push_back(Unread(*s.GetStackListEntry(i)));
        return all;
    }();

    s.SaveEnvironment(false);
    ASSERT_TRUE(s.IsSaved());
    s.PushScriptElements({7, 8, cEnd});
    // A second save does not nest. The single restore below ends the saved state and returns to
    // the first save, so the words 7 and 8 pushed in between must vanish as well.
    s.SaveEnvironment(true);
    // From here each kind of state is disturbed: the read pointer, the contents of one list, a
    // track, a fudger and the cue bits.
    Cur().Pop();
    s.GetStackListEntry(3)->Reset();
    s.GetTrackStack(4)->Push(77);
    s.GetFudger(headTilt).Update(0);
    s.GetCloneBlock().m_CueBits = 0;
    s.RestoreEnvironment();

    EXPECT_FALSE(s.IsSaved());
    EXPECT_EQ(std::memcmp(&before, &s.GetCloneBlock(), sizeof before), 0) << "members 1 to 20 are back";
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Unread(*s.GetStackListEntry(i)), words[static_cast<size_t>(i)]) << "stack " << i;
    EXPECT_EQ(Cur().GetStackPtr(), 1);
    // The size counts the word already read, so 3 means that 0, 1 and 2 are all back and that 7
    // and 8 are not.
    EXPECT_EQ(s.GetStackListEntry(0)->GetStackSize(), 3);
    EXPECT_EQ(Unread(*s.GetTrackStack(4)), (Words{104}));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s.GetStackListEntry(i)->GetSavedStateCount(), 0);
}

TEST_F(ScriptSpriteTest, QuickEnvironmentRewindsOnlyTheCurrentStack)
{
    ScriptSprite& s = Build();
    PushAll(Cur(), {1, 2, 3});
    s.QuickSaveEnvironment();
    // Two pops move the read pointer to 2. The quick restore brings it back to 0 and leaves
    // neither a saved pointer nor a saved state on the stack.
    Cur().Pop();
    Cur().Pop();
    s.QuickRestoreEnvironment();
    EXPECT_EQ(Cur().GetStackPtr(), 0);
    EXPECT_EQ(Cur().GetSavedPtrCount(), 0);
    EXPECT_EQ(Cur().GetSavedStateCount(), 0);
}

// Sprites of the smaller init modes have fewer stacks: a full save and
// restore touches only those that exist.
TEST_F(ScriptSpriteTest, FullEnvironmentOfASmallSpriteSavesTheStacksItHas)
{
    for (ScriptSpriteInitMode mode : {eInitModeSmall, eInitModeToy}) {
        ScriptSprite& s = Build(mode);
        PushAll(Cur(), {4, 5});
        s.SaveEnvironment(false);
        // Empties the stack after the save, so the words 4 and 5 can only come back from the
        // restore.
        Cur().Reset();
        s.RestoreEnvironment();
        EXPECT_EQ(Unread(Cur()), (Words{4, 5}));
    }
}

// The clone uses the same orbel and stacks as the sprite, so destroying it must leave both intact.
// The first clone is destroyed as a ScriptSprite, the second through a pointer to the base class
// XSprite.
TEST_F(ScriptSpriteTest, CloneSharesAndFreesNothingItShares)
{
    ScriptSprite& s = Build();
    PushAll(Cur(), {1, 2});
    {
        std::unique_ptr<ScriptSprite> clone(s.Clone(true));
        EXPECT_TRUE(clone->IsClone());
        EXPECT_EQ(clone->GetOrbel(), s.GetOrbel());
        EXPECT_EQ(clone->GetItsCurStack(), s.GetItsCurStack());
        EXPECT_FALSE(clone->IsSaved());
        EXPECT_EQ(clone->GetScripts().m_ActionCount, 0);
        // A clone has no table: it draws from the project generator.
        plat::SeedRandom(4321);
        // The expected numbers are drawn first, then the seed is set again so that the clone
        // starts from the same state. The range 0 to 8191 is also that of the sprite's own table.
        const int first = rand2(0, 8191);
        const int second = rand2(0, 8191);
        plat::SeedRandom(4321);
        EXPECT_EQ(clone->ScriptRand(), first) << "a clone draws from the generator";
        EXPECT_EQ(clone->ScriptRand(), second);
    }
    Cur().RestorePtr();
    {
        // Its saved stack states stay with the stacks, which free them.
        std::unique_ptr<XSprite> clone(static_cast<XSprite&>(s).Clone(false));
    }
    // Still whole after both clones died (the sanitizers watch the frees).
    EXPECT_EQ(Unread(Cur()), (Words{1, 2}));
    EXPECT_NE(s.GetOrbel(), nullptr);
    // The linez belongs to the fixture and must outlive the sprite.
    EXPECT_EQ(s.GetLinez(), linez.get());
}

// There is no check to read here: the test passes if the sprite can be destroyed while its stacks
// still hold saved states. The later reset in TearDown then finds an empty pointer.
TEST_F(ScriptSpriteTest, SpriteDiesWithItsEnvironmentSaved)
{
    ScriptSprite& s = Build();
    PushAll(Cur(), {1});
    s.SaveEnvironment(false);
    sprite.reset();
}

// ---- pushing words ----

TEST_F(ScriptSpriteTest, PushScriptExpandsSequencesAndStopsAtEndPos)
{
    // A count of 0 sets no limit, so the push runs to endPos. Any other count is the number of
    // words to push.
    struct Case {
        Words words;
        int count;
        Words pushed;
    };
    const int32_t seq = W(ScriptVerb::sequence2);
    const int32_t toEnd = W(ScriptVerb::sequenceToEnd1);
    const int32_t toStart = W(ScriptVerb::sequenceToStart1);
    // Sequences run in either direction and include both ends: 5 to 2 gives four words, 2 to 2
    // gives one. A random element used as a sequence bound is resolved at once, so R, 1, 1 becomes
    // 1. Outside a sequence it is copied unresolved with its bounds, and each of its words counts
    // towards the limit, so a count of 3 cuts it after the 4.
    for (const Case& c : {
             Case{{seq, 5, 2, cEnd}, 0, {5, 4, 3, 2}},
             Case{{seq, 2, 2, 9, cEnd}, 0, {2, 9}},
             Case{{seq, R, 1, 1, 3, cEnd}, 0, {1, 2, 3}},
             Case{{toEnd, 0, cEnd}, 0, {0, 1, 2}},
             Case{{toStart, 5, cEnd}, 0, {5, 4, 3}},
             Case{{toStart, 2, 7, cEnd}, 0, {2, 1, 0, 7}},
             Case{{1, R, 4, 6, 2, cEnd, 3}, 0, {1, R, 4, 6, 2}},
             Case{{1, 2, 3, 4, cEnd}, 2, {1, 2}},
             Case{{1, R, 4, 6, 2}, 3, {1, R, 4}},
         }) {
        ScriptSprite& s = Build();
        s.PushScript(c.words.data(), c.count, &Cur(), static_cast<int32_t>(c.words.size()));
        EXPECT_EQ(Unread(Cur()), c.pushed) << testing::PrintToString(c.words);
    }
}

// A sequence whose flag never comes stops at the end of the frame data, a
// word list without `endPos` stops at its end, and a full stack stops the
// push; each without a write or read outside its buffer.
TEST_F(ScriptSpriteTest, PushScriptStopsAtTheEndOfFramesWordsAndStack)
{
    ScriptSprite& s = Build();
    // Frame 4 has no end flag after it and the data holds six frames, so the run must stop after
    // frame 5.
    const Words toEnd = {W(ScriptVerb::sequenceToEnd1), 4, cEnd};
    s.PushScript(toEnd.data(), 0, &Cur(), 3);
    EXPECT_EQ(Unread(Cur()), (Words{4, 5}));

    Cur().Reset();
    // The length given is 3 although endPos stands at index 3, so only the length can stop the
    // push before it.
    const Words noEnd = {1, 2, 3, cEnd};
    s.PushScript(noEnd.data(), 0, &Cur(), 3);
    EXPECT_EQ(Unread(Cur()), (Words{1, 2, 3}));

    Stack small;
    small.InitStack(4);
    // The stack has room for four words, so this huge sequence must end after 0 to 3.
    const Words seq = {W(ScriptVerb::sequence2), 0, 2000000000, cEnd};
    s.PushScript(seq.data(), 0, &small, 4);
    EXPECT_EQ(Unread(small), (Words{0, 1, 2, 3}));
    const Words more = {8, 9, cEnd};
    // Two words are read but still take up their places. Only by moving 2 and 3 to the front does
    // the stack gain room for 8 and 9.
    small.Pop();
    small.Pop();
    s.PushScript(more.data(), 0, &small, 3);
    EXPECT_EQ(Unread(small), (Words{2, 3, 8, 9})) << "compressed before appending";
}

TEST_F(ScriptSpriteTest, PushScriptElementsPushesTheWordsBeforeEndPos)
{
    ScriptSprite& s = Build();
    s.PushScriptElements({W(ScriptVerb::alignScripts0), cEnd});
    EXPECT_EQ(Unread(Cur()), (Words{W(ScriptVerb::alignScripts0)}));
    Cur().Reset();
    // Everything after the first endPos is ignored, even though a second one follows.
    s.PushScriptElements({1, 2, cEnd, 3, cEnd});
    EXPECT_EQ(Unread(Cur()), (Words{1, 2}));
}

TEST_F(ScriptSpriteTest, ReadNextScriptNumberResolvesRandomElements)
{
    ScriptSprite& s = Build();
    struct Case {
        Words words;
        int32_t low, high;
        size_t consumed;
    };
    // A plain number takes one word and a random element three. Equal bounds give that value, and
    // bounds in the wrong order give the first one, so R, 9, 2 is always 9. In the last case the
    // list ends after one bound, so only two words may be consumed and the result stays within 0
    // to 5.
    for (const Case& c : {Case{{7, 1}, 7, 7, 1}, Case{{R, 3, 3}, 3, 3, 3}, Case{{R, 9, 2}, 9, 9, 3},
             Case{{R, -4, 4, 0}, -4, 4, 3}, Case{{R, 5}, 0, 5, 2}}) {
        // Repeated because the results are random; one draw could fall within the range by luck.
        for (int i = 0; i < 20; ++i) {
            const int32_t* p = c.words.data();
            const int32_t v = s.ReadNextScriptNumber(&p, c.words.data() + c.words.size());
            EXPECT_GE(v, c.low);
            EXPECT_LE(v, c.high);
            EXPECT_EQ(static_cast<size_t>(p - c.words.data()), c.consumed);
        }
    }
    const Words none;
    // An empty list has its start equal to its end. The result must be 0 without the pointer being
    // read through.
    const int32_t* p = none.data();
    EXPECT_EQ(s.ReadNextScriptNumber(&p, p), 0);
}

TEST_F(ScriptSpriteTest, DrawShowsTheNextPoseInTheDrawRectangle)
{
    ScriptSprite& s = Build();
    // An identity table, so colour indices reach both ports unchanged.
    for (int i = 0; i < 256; ++i)
        XDrawPort::sColorIndexTranslateTable[i] = static_cast<unsigned char>(i);
    XDrawPort drawn;
    XDrawPort expected;
    const XRect area(0, 0, 120, 120);
    drawn.XInitPort(&area, 8, true, true, false);
    expected.XInitPort(&area, 8, true, true, false);
    // Only the next ball state is set and the sprite is never advanced, so a Draw that used the
    // current state would not match.
    BallState& pose = s.GetNextBallState();
    pose.m_Frame = 1;
    pose.m_Scale = 256;
    pose.m_BallScale = 256;
    pose.m_AfterTiltFixed = true;

    const XRect rect(10, 10, 110, 110);
    s.Draw(&area, &rect, &drawn, eStackDraw_Normal);
    // The reference picture comes straight from the orbel with the same rectangle and pose, so the
    // test needs no stored image.
    s.GetOrbel()->DisplayOrbelFrame(&expected, rect, pose);
    // The checksum of an untouched port. Without it, two empty pictures would compare equal and
    // the test would pass with nothing drawn.
    const uint32_t blank = [&] {
        XDrawPort empty;
        empty.XInitPort(&area, 8, true, true, false);
        return testsupport::PortChecksum(empty, testsupport::ChecksumRows::PictureFromTop);
    }();
    const uint32_t got = testsupport::PortChecksum(drawn, testsupport::ChecksumRows::PictureFromTop);
    EXPECT_NE(got, blank) << "something was drawn";
    EXPECT_EQ(got, testsupport::PortChecksum(expected, testsupport::ChecksumRows::PictureFromTop));
}

// ---- scripts through the sprite ----

namespace {

// Writes the low byte first, so 1 becomes 1, 0, 0, 0. The value is made unsigned before the shift
// so that negative script words keep their bit pattern.
void Put32(std::vector<uint8_t>& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// The same byte order in two bytes: 258 becomes 2, 1.
void Put16(std::vector<uint8_t>& out, int16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
}

// A main file of two positions and one action, 0 to 1, glue ball 1, whose
// one variant shows frames 3 and 4.
std::vector<uint8_t> OneActionFile()
{
    std::vector<uint8_t> out(cScriptSignature, cScriptSignature + cScriptSignatureSize);
    for (int32_t v : {2, cDefaultFreePosition, cDefaultKeepPosition, 0, 1})
        Put32(out, v);
    for (int32_t v : {0, 1, 0, 1})
        Put32(out, v);
    for (int16_t v : {1, 0, 1, 0, 0, 0})
        Put16(out, v);
    Put32(out, 0);
    // The leading 5 equals the list's own length, which is also written in front of the list, so
    // adding a frame means changing it.
    const Words words = {5, W(ScriptVerb::startPos), 3, 4, cEnd};
    Put32(out, static_cast<int32_t>(words.size()));
    for (int32_t w : words)
        Put32(out, w);
    // The signature closes the file as well as opening it.
    out.insert(out.end(), cScriptSignature, cScriptSignature + cScriptSignatureSize);
    return out;
}

} // namespace

TEST_F(ScriptSpriteTest, LoadedActionsDriveTheReset)
{
    ScriptSprite& s = Build();
    // Checked before the load, so the action found afterwards must come from the file.
    EXPECT_FALSE(s.IsOKAction(0));
    const std::vector<uint8_t> file = OneActionFile();
    s.LoadScripts("\\fig\\fig.scp", nullptr, file.data(), static_cast<int>(file.size()));
    ASSERT_TRUE(s.IsOKAction(0));
    EXPECT_TRUE(s.IsOKNeutral(1));
    EXPECT_FALSE(s.GetHasRemoveDownloadActionReqest());
    EXPECT_EQ(s.GetDrawFull(), 1);
    EXPECT_EQ(s.GetLastPushedNeutralPos(), cDefaultFreePosition) << "the sprite starts in the free position";
    EXPECT_EQ(s.GetCurAction(), -1);
    EXPECT_EQ(s.GetCloneBlock().m_BlockResult[9], -1);
    EXPECT_TRUE(Cur().IsStackEmpty()) << "the parameters' reset empties what the stack's reset pushed";

    ScriptSprite::CloneBlock& b = s.GetCloneBlock();
    // Puts the sprite in the loaded action by hand, with one frame played and the frames 3 and 4
    // still ahead.
    b.m_CurAction = 0;
    b.m_FramesInAction = 1;
    PushAll(Cur(), {3, 4, W(ScriptVerb::actionDone0)});
    // Up to five trailing frames are allowed but two remain, so the trail is 2. As 2 is more than
    // the one played, the neutral position is the action's start, 0.
    s.ResetStack(eResetInterruptible, 5);
    EXPECT_EQ(b.m_TrailCount, 2) << "the transition may not be interrupted, but only one frame played";
    EXPECT_EQ(s.GetCurNeutralPos(), 0);
    EXPECT_EQ(b.m_TrailGlueBall, 1);
}

TEST_F(ScriptSpriteTest, AFailedLoadLeavesTheSpriteAsItWas)
{
    ScriptSprite& s = Build();
    std::vector<uint8_t> file = OneActionFile();
    s.LoadScripts("\\fig\\fig.scp", nullptr, file.data(), static_cast<int>(file.size()));
    // A successful load sets this to 1 and empties the stack, so the 0 here and the word pushed
    // below would both be lost if the failed load had got that far.
    s.SetDrawFull(0);
    for (int i = 0; i < 7; ++i)
        s.ScriptRand();
    PushAll(Cur(), {3});
    ScriptSprite::CloneBlock before;
    std::memcpy(static_cast<void*>(&before), &s.GetCloneBlock(), sizeof before);

    // Flips one bit of the sixth byte, near the start where the signature stands, which makes the
    // load fail with the version error.
    file[5] ^= 0x20;
    EXPECT_EQ(ErrorOf([&] { s.LoadScripts("\\fig\\fig.scp", nullptr, file.data(), static_cast<int>(file.size())); }),
        eErrIncompatibleVersion);
    EXPECT_EQ(std::memcmp(&before, &s.GetCloneBlock(), sizeof before), 0);
    EXPECT_EQ(s.GetDrawFull(), 0);
    EXPECT_EQ(Unread(Cur()), (Words{3}));
    // The action from the first load is still there, so the failed one did not clear the scripts
    // before giving up.
    EXPECT_TRUE(s.IsOKAction(0));
}
