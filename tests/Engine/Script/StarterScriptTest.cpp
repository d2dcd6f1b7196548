// The starter baby's scripts against its animations: the program folder as
// the content build leaves it.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Engine/Figure/StarterBabyFixture.h"
#include "Figure/XOrbel.h"
#include "FigureViewerDraw.h"
#include "Script/ScriptFile.h"
#include "Script/ScriptNames.h"
#include "Script/ScriptSprite.h"

namespace {

constexpr uint16_t cSequenceStart = 1;
constexpr uint16_t cSequenceEnd = 2;
// The starter script's neutral positions (content/scripts/baby/baby.txt,
// feeding.txt and places.txt), on the rows of the baby's posture table.
constexpr int32_t cBack = 2;
constexpr int32_t cEat = 3;
constexpr int32_t cFours = 4;
constexpr int32_t cSit = 9;
constexpr int32_t cDrink = 24;
constexpr int32_t cUpright = 47;

class StarterScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixture::InstallStarterBaby(sandbox);
        // The baby's main file and the second file of the figure "cu", by
        // the paths the baby loads them.
        scripts.LoadScripts("\\fzlfiles\\baby\\baby.scp", "\\fzlfiles\\baby\\cu\\cu.scp", nullptr, 0, nullptr);
    }
    void TearDown() override { DeleteGlobals(); }

    TestSandbox sandbox{"starterscript"};
    ScriptActionTables scripts;
};

TEST_F(StarterScriptTest, BothFilesLoadAndTheSecondReplacesOneActionAndAddsOne)
{
    // The main file holds actions 0 to 11 and, under the numbers the baby's
    // code pushes, the topics' actions (the faces from 237, feeding, the
    // word attempt 359, up to the sleep cycle's 575 at least), empty slots
    // between; the second replaces 0 and fills slots 12 and 13 (the voice).
    // The positions reach the upright position of the stand attempt, 47;
    // the numbers between the declared ones are unused.
    EXPECT_GE(scripts.m_ActionCount, 576);
    EXPECT_EQ(scripts.m_Header.neutralPosCount, 48);
    ASSERT_NE(scripts.GetActionRecord(0), nullptr);
    EXPECT_EQ(scripts.GetActionRecord(0)->glueBall, cNeutralPoseGlueBall);
    const std::span<const int32_t> replaced = scripts.GetVariantWords(0, 0);
    // After the start words and the eyelid cue (cueCode1 and its cue).
    ASSERT_GE(replaced.size(), 6u);
    EXPECT_EQ(replaced[2], VerbWord(ScriptVerb::cueCode1));
    EXPECT_EQ(replaced[3], eyesNormal);
    EXPECT_EQ(replaced[5], VerbWord(ScriptVerb::lookAtRandomPt0));
    // Idle actions with variants for each position.
    for (const int32_t pos : {cSit, cBack, cFours}) {
        bool idle = false;
        for (int32_t a = 0; a < scripts.m_ActionCount; ++a) {
            // Empty slots are no action.
            if (scripts.GetActionRecord(a) == nullptr)
                continue;
            const ScriptActionRecord& r = *scripts.GetActionRecord(a);
            idle |= r.startPos == pos && r.endPos == pos && r.glueBall == cNeutralPoseGlueBall && r.variantCount > 1;
        }
        EXPECT_TRUE(idle) << "position " << pos;
    }
}

TEST_F(StarterScriptTest, BothFilesLoadOntoAScriptSpriteOfTheStarterBaby)
{
    FigureViewerFigure baby(FigureViewerBaby());
    const FigureViewerSource source = FigureViewerBaby();
    auto sprite = std::make_unique<ScriptSprite>();
    sprite->InitScriptSprite(source.folder.c_str(), baby.Description(), source.tag.c_str(),
        static_cast<int32_t>(sizeof(ScriptSprite)), eInitModeFull);
    sprite->LoadScripts("\\fzlfiles\\baby\\baby.scp", "\\fzlfiles\\baby\\cu\\cu.scp", nullptr, 0);
    EXPECT_EQ(sprite->GetScripts().m_ActionCount, scripts.m_ActionCount);
    EXPECT_TRUE(sprite->IsOKAction(12));
    EXPECT_TRUE(sprite->IsOKAction(13));
    EXPECT_FALSE(sprite->IsOKAction(14));
    EXPECT_TRUE(sprite->IsOKAction(237));
    EXPECT_TRUE(sprite->IsOKAction(346));
    EXPECT_TRUE(sprite->IsOKAction(359)); // the word attempt
    EXPECT_TRUE(sprite->IsOKAction(566));
    EXPECT_FALSE(sprite->IsOKAction(567));
    // The pauses and lying down asleep (idle.txt).
    EXPECT_TRUE(sprite->IsOKAction(48));
    EXPECT_TRUE(sprite->IsOKAction(695));
    EXPECT_TRUE(sprite->IsOKAction(485));
    EXPECT_TRUE(sprite->IsOKNeutral(cSit));
    EXPECT_EQ(sprite->GetScripts().m_Words, scripts.m_Words);
}

TEST_F(StarterScriptTest, ActionsOneToThreeAreTheEntranceEndingSittingWithIntroDone)
{
    // The baby's entrance pushes 1, 2 or 3 as the first action of its
    // figure: each is no neutral pose nor transition, ends sitting up, and
    // raises introDone once. 2 is also the watching action, which rests in
    // the drinking position: the drinking plan waits for it there.
    for (int32_t action = 1; action <= 3; ++action) {
        const ScriptActionRecord& r = *scripts.GetActionRecord(action);
        EXPECT_EQ(r.transitionFlag, 0) << action;
        EXPECT_NE(r.glueBall, cNeutralPoseGlueBall) << action;
        EXPECT_EQ(r.endPos, action == 2 ? cDrink : cSit) << action;
        for (int v = 0; v < r.variantCount; ++v) {
            const std::span<const int32_t> words = scripts.GetVariantWords(action, v);
            int cues = 0;
            for (size_t i = 0; i + 1 < words.size(); ++i)
                cues += words[i] == VerbWord(ScriptVerb::cueCode1) && words[i + 1] == introDone;
            EXPECT_EQ(cues, 1) << action << " variant " << v;
        }
    }
    // The three start in different poses.
    std::set<int32_t> starts;
    for (int32_t action = 1; action <= 3; ++action)
        starts.insert(scripts.GetActionRecord(action)->startPos);
    EXPECT_EQ(starts.size(), 3u);
}

TEST_F(StarterScriptTest, EveryFrameItNamesIsInTheBabysFrameData)
{
    FigureViewerFigure baby(FigureViewerBaby());
    XOrbel& figure = baby.Figure();
    const auto checkFrame = [&](int32_t frame, int32_t action) {
        EXPECT_TRUE(figure.IsOKFrameNum(frame)) << "action " << action << " frame " << frame;
    };
    // A sequence verb runs from its frame to the next frame flagged as the
    // end (or start) of a sequence; it must find one in the frame data.
    const auto checkSequence = [&](int32_t frame, int step, uint16_t flag, int32_t action) {
        for (int32_t f = frame; figure.IsOKFrameNum(f); f += step)
            if ((figure.GetBallFrameFlags(f) & flag) != 0)
                return;
        ADD_FAILURE() << "action " << action << ": no sequence bound after frame " << frame;
    };
    std::set<int32_t> named;
    for (int32_t a = 0; a < scripts.m_ActionCount; ++a) {
        // Empty slots are no action.
        if (scripts.GetActionRecord(a) == nullptr)
            continue;
        for (int v = 0; v < scripts.GetActionRecord(a)->variantCount; ++v) {
            const std::span<const int32_t> words = scripts.GetVariantWords(a, v);
            ASSERT_FALSE(words.empty());
            // Between startPos and endPos: frames, random frames and verbs.
            for (size_t i = 2; i + 1 < words.size();) {
                const int verb = VerbIndexOfWord(words[i]);
                if (verb == static_cast<int>(ScriptVerb::rand2)) {
                    for (int32_t f = words[i + 1]; f <= words[i + 2]; ++f)
                        checkFrame(f, a);
                    i += 3;
                    continue;
                }
                if (verb < 0) {
                    checkFrame(words[i], a);
                    named.insert(words[i]);
                    ++i;
                    continue;
                }
                // Frame arguments; a random element is skipped as one.
                ++i;
                const VerbInfo& info = theVerbInfo[verb];
                for (int arg = 0; arg < info.argCount; ++arg) {
                    if (words[i] == VerbWord(ScriptVerb::rand2)) {
                        i += 3;
                        continue;
                    }
                    if (info.argLetters[arg] == 's') {
                        checkFrame(words[i], a);
                        named.insert(words[i]);
                    }
                    if (verb == static_cast<int>(ScriptVerb::sequenceToEnd1))
                        checkSequence(words[i], 1, cSequenceEnd, a);
                    if (verb == static_cast<int>(ScriptVerb::sequenceToStart1))
                        checkSequence(words[i], -1, cSequenceStart, a);
                    ++i;
                }
            }
        }
    }
    // Every frame of the animations is played by some action.
    for (int32_t f = 0; f < baby.FrameCount(); ++f)
        EXPECT_TRUE(named.count(f) != 0) << "frame " << f << " is never shown";
}

TEST_F(StarterScriptTest, BlockPlayAndTheGiggleHaveTheirActionsSitting)
{
    // The block-play steps by the numbers the baby's code chooses them by,
    // and the tickling stand-in's giggle.
    for (const int32_t action : {36, 392, 552, 559, 618, 619, 620, 627, 631, 643}) {
        ASSERT_TRUE(scripts.IsOKAction(action)) << action;
        EXPECT_EQ(scripts.GetActionRecord(action)->startPos, cSit) << action;
        EXPECT_EQ(scripts.GetActionRecord(action)->endPos, cSit) << action;
    }
}

TEST_F(StarterScriptTest, EveryActionOfStandingBlockPlayAndMusicIsThere)
{
    // The numbers the standing and walking attempts, block play, the
    // arrivals and the instrument states push.
    const int32_t standing[] = {3, 388, 389, 395, 396, 397, 398, 399, 400, 468, 472, 473, 494, 495, 503, 509, 510,
        511, 652};
    const int32_t blocks[] = {1, 36, 392, 538, 552, 553, 554, 556, 557, 558, 559, 560, 561, 563, 564, 565, 618, 619,
        620, 621, 627, 643};
    const int32_t music[] = {504, 505, 516, 517, 518, 525, 528, 529, 530, 536, 537, 539, 540, 544, 545, 546, 547,
        548, 549};
    for (const int32_t action : standing)
        EXPECT_TRUE(scripts.IsOKAction(action)) << action;
    for (const int32_t action : blocks)
        EXPECT_TRUE(scripts.IsOKAction(action)) << action;
    for (const int32_t action : music)
        EXPECT_TRUE(scripts.IsOKAction(action)) << action;
    // A stand at stage 6 or more reaches the upright position.
    EXPECT_EQ(scripts.GetActionRecord(472)->endPos, cUpright);
    EXPECT_EQ(scripts.GetActionRecord(388)->endPos, cUpright);
}

TEST_F(StarterScriptTest, TheDancesTheSingingAndTheAskingAreThereSitting)
{
    // The dance, the special dance, singing along and asking the player,
    // by the numbers the music and wanting behaviours push them by.
    for (const int32_t action : {382, 663, 387, 294}) {
        ASSERT_TRUE(scripts.IsOKAction(action)) << action;
        EXPECT_EQ(scripts.GetActionRecord(action)->startPos, cSit) << action;
        EXPECT_EQ(scripts.GetActionRecord(action)->endPos, cSit) << action;
    }
}

TEST_F(StarterScriptTest, EveryPairOfPositionsIsJoinedByTransitions)
{
    // Every action starts and ends in a declared position (or keeps the
    // position): the four resting ones, drinking (24,
    // content/scripts/baby/eating.txt) and those of reaching and grasping
    // (content/scripts/baby/arms.txt); the unused numbers between are
    // reached by none.
    const std::set<int32_t> positions = {cBack, cEat, cFours, cSit, 7, 22, cDrink, 28, 30, 35, 44, 46, cUpright};
    for (int32_t a = 0; a < scripts.m_ActionCount; ++a)
        if (const ScriptActionRecord* r = scripts.GetActionRecord(a)) {
            EXPECT_TRUE(positions.count(r->startPos) || r->startPos == scripts.m_Header.keepPos) << a;
            EXPECT_TRUE(positions.count(r->endPos) || r->endPos == scripts.m_Header.keepPos) << a;
        }
    const int32_t n = static_cast<int32_t>(positions.size());
    int direct = 0;
    for (const int32_t from : positions) {
        // The positions reachable from `from`, link by link.
        std::set<int32_t> reached = {from};
        std::vector<int32_t> todo = {from};
        while (!todo.empty()) {
            const int32_t p = todo.back();
            todo.pop_back();
            for (int32_t q = 0; q < scripts.m_Header.neutralPosCount; ++q) {
                const int32_t action = scripts.m_Transitions.Lookup(p, q);
                if (action == 0 || reached.count(q))
                    continue;
                // A link's action leads from the one position to the other.
                EXPECT_EQ(scripts.GetActionRecord(action)->startPos, p);
                EXPECT_EQ(scripts.GetActionRecord(action)->endPos, q);
                reached.insert(q);
                todo.push_back(q);
            }
        }
        EXPECT_EQ(reached, positions) << "from position " << from;
        for (const int32_t to : positions)
            direct += to != from && scripts.m_Transitions.Lookup(from, to) != 0;
    }
    // At least one pair is joined only through another position.
    EXPECT_LT(direct, n * (n - 1));
    // The drinking plan starts the suck only in the drinking position, so
    // the suck is drawn in it.
    ASSERT_NE(scripts.GetActionRecord(62), nullptr);
    EXPECT_EQ(scripts.GetActionRecord(62)->startPos, cDrink);
    EXPECT_EQ(scripts.GetActionRecord(62)->endPos, cDrink);
}

TEST_F(StarterScriptTest, TheSittingIdlesArmReachLeavesAVoiceActionOnTheVoiceTrackToItsEnd)
{
    // A sob plays on the voice track (0), alone and then with the "cu"
    // sitting idle's reaching variant starting beside it: the reach goes on
    // a track of its own, and the sob plays as many steps as alone.
    constexpr int cVoiceTrack = 0;
    constexpr int32_t cSob = 105;
    constexpr int32_t cArmReach = 8;
    FigureViewerFigure baby(FigureViewerBaby());
    const FigureViewerSource source = FigureViewerBaby();
    struct Run {
        int sobSteps = 0;
        int reachTrack = -1;
    };
    const auto play = [&](bool idle) {
        auto sprite = std::make_unique<ScriptSprite>();
        sprite->InitScriptSprite(source.folder.c_str(), baby.Description(), source.tag.c_str(),
            static_cast<int32_t>(sizeof(ScriptSprite)), eInitModeFull);
        sprite->LoadScripts("\\fzlfiles\\baby\\baby.scp", "\\fzlfiles\\baby\\cu\\cu.scp", nullptr, 0);
        sprite->GetNextBallState() = baby.StateOf(FigureViewerPose{});
        sprite->GetCurBallState() = sprite->GetNextBallState();
        sprite->SetDrawRect(XRect(200, 150, 400, 450));
        sprite->PushLayeredAction(cSob, -1, 1, cVoiceTrack, -1);
        if (idle) {
            EXPECT_NE(sprite->PushStoredAction(0, 2, false), -1);
        }
        Run run;
        const ScriptSprite::CloneBlock& block = sprite->GetCloneBlock();
        for (int step = 0; step < 100 && sprite->GetLayeredFramesRemaining(cVoiceTrack) != 0; ++step) {
            EXPECT_EQ(block.m_TrackAction[cVoiceTrack], cSob) << step;
            sprite->PopScript();
            sprite->SetClean();
            ++run.sobSteps;
            for (int t = 0; t < ScriptSprite::cMaxTracks; ++t)
                if (block.m_TrackAction[t] == cArmReach)
                    run.reachTrack = t;
        }
        return run;
    };
    const Run alone = play(false);
    EXPECT_GT(alone.sobSteps, 4);
    EXPECT_EQ(alone.reachTrack, -1);
    const Run withIdle = play(true);
    EXPECT_EQ(withIdle.sobSteps, alone.sobSteps);
    EXPECT_EQ(withIdle.reachTrack, 3);
}

// Every action the feeding states and the furniture arrivals push is in
// each figure variant's scripts (the main file with the variant's second).
TEST_F(StarterScriptTest, TheFeedingAndArrivalActionsAreInEveryFigureVariant)
{
    const int32_t pushed[] = {2, 20, 62, 344, 347, 376, 431, 433, 435, 436, 438, 449, 450, 451, 452, 453, 454,
        457, 463, 631, 651, 677};
    for (const char* variant : {"cu", "sh", "cr"}) {
        const std::string second = std::string("\\fzlfiles\\baby\\") + variant + "\\" + variant + ".scp";
        ScriptActionTables tables;
        tables.LoadScripts("\\fzlfiles\\baby\\baby.scp", second.c_str(), nullptr, 0, nullptr);
        for (const int32_t action : pushed)
            EXPECT_NE(tables.GetActionRecord(action), nullptr) << variant << " " << action;
    }
}

} // namespace
