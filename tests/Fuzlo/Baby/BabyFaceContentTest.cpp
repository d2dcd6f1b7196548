// The starter baby's face and voice content as the baby loads it from the
// program folder: every layer script of the layer table and every voice
// action is an action of its scripts, played on a layered track whose base
// pose is the neutral face, and each frame moves only what its channel may
// move; the description carries the tear balls in their groups.

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "BabyFixture.h"

#include "Figure/BallFrame.h"
#include "Figure/Linez.h"
#include "Figure/LnzInfo.h"
#include "Figure/XOrbel.h"
#include "Records/FuzloInfo.h"
#include "Script/ScriptFile.h"
#include "Script/ScriptNames.h"

namespace babytest {
namespace {

using BabyFaceContentTest = BabyTest;

// The voice actions the crying cycle and the voice push on track 0.
constexpr int cFaceContentVoiceActions[] = {105, 106, 107, 112, 359};
// What a mouth or voice frame may move: the mouth, cheeks, jaw and chin.
const std::set<int> cFaceContentMouthBalls = {73, 74, 75, 76, 77, 78, 79, 80, 86, 96};

// The head's balls (the head cock of the second face layer moves them).
std::set<int> FaceContentHeadBalls()
{
    std::set<int> balls = {7, 8, 9, 63, 68, 69, 73, 74, 75, 76, 77, 78, 79, 80, 82, 83, 84, 85, 86, 96, 97};
    for (int b = 12; b <= 29; ++b)
        balls.insert(b);
    for (int b = 35; b <= 46; ++b)
        balls.insert(b);
    for (int b = 108; b <= 115; ++b)
        balls.insert(b);
    return balls;
}

// The frames of an action's variant and the base frame its own
// setLayeredBaseFrame2 names (-1 when it names none).
struct FaceContentFrames {
    int base = -1;
    std::vector<int> frames;
};

FaceContentFrames FramesOf(std::span<const int32_t> words)
{
    FaceContentFrames out;
    for (size_t i = 0; i < words.size(); ++i) {
        const int32_t word = words[i];
        if (!IsVerbWord(word)) {
            out.frames.push_back(word);
            continue;
        }
        const int count = VerbArgCount(word);
        if (VerbIndexOfWord(word) == static_cast<int>(ScriptVerb::setLayeredBaseFrame2) && i + 1 < words.size())
            out.base = words[i + 1];
        i += static_cast<size_t>(std::max(count, 0));
    }
    return out;
}

TEST_F(BabyFaceContentTest, EveryLayerAndVoiceActionIsThereAndMovesOnlyItsChannelsBallsFromTheNeutralFace)
{
    BabySprite* baby = InitialisedBaby();
    ASSERT_TRUE(baby->HasFigure());
    XOrbel* orbel = baby->GetOrbel();
    ASSERT_NE(orbel, nullptr);
    const ScriptActionTables& scripts = baby->GetScripts();

    // Which channel each action plays on: the layer table's, the voice's 0.
    std::vector<std::pair<int, int>> actions; // action, channel
    for (int type = 0; type <= 18; ++type)
        for (int part = 0; part <= 2; ++part)
            actions.emplace_back(baby->GetBabyLayerScript(type, part), type <= 6 ? 2 : 1);
    for (int voice : cFaceContentVoiceActions)
        actions.emplace_back(voice, 0);
    // Every syllable in its running and final forms at each tone, the
    // sounds of each type, the pickers' sounds and the answers.
    // 21 is the tickle's squeal, layered like the laughs.
    std::set<int> talk = {21, 22, 24, 25, 26, 111, 117, 103};
    for (int syllable = 0; syllable < cNumBabyTalkPhonemes; ++syllable) {
        BabyTalkWordToken one(eBabyTalkWord_None, {static_cast<BabyTalkPhoneme>(syllable)}, 0);
        BabyTalkWordToken two(eBabyTalkWord_None, {static_cast<BabyTalkPhoneme>(syllable), eBabyTalkPhoneme_ba}, 0);
        talk.insert(baby->MapPhonemeToScript(0, two, 0, false));
        for (int tone = 0; tone <= 5; ++tone)
            talk.insert(baby->MapPhonemeToScript(0, one, tone, true));
    }
    for (int type : {1, 2, 3, 5, 6, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20})
        talk.insert(baby->SoundTypeAction(type));
    for (int voice : talk)
        if (voice != 112)
            actions.emplace_back(voice, 0);
    const std::set<int> head = FaceContentHeadBalls();

    int neutral = -1;
    for (const auto& [action, channel] : actions) {
        ASSERT_TRUE(baby->IsOKAction(action)) << action;
        const ScriptActionRecord* record = scripts.GetActionRecord(action);
        ASSERT_NE(record, nullptr) << action;
        for (int variant = 0; variant < record->variantCount; ++variant) {
            // The variant's length word comes first, then its words.
            const FaceContentFrames f = FramesOf(scripts.GetVariantWords(action, variant).subspan(1));
            ASSERT_NE(f.base, -1) << action;
            ASSERT_FALSE(f.frames.empty()) << action;
            if (neutral == -1)
                neutral = f.base;
            EXPECT_EQ(f.base, neutral) << action;
            const BallFrame* base = orbel->GetRawFramePtr(f.base);
            ASSERT_NE(base, nullptr);
            std::vector<XPointRot3_16> basePoints;
            for (int b = 0; b < orbel->RealCount(); ++b)
                basePoints.push_back(base->GetBall(b));
            orbel->ReleaseRawFramePtr(f.base);
            const std::set<int>& allowed = channel == 2 ? head : cFaceContentMouthBalls;
            for (int frame : f.frames) {
                ASSERT_TRUE(orbel->IsOKFrameNum(frame)) << action << " frame " << frame;
                const BallFrame* raw = orbel->GetRawFramePtr(frame);
                for (int b = 0; b < orbel->RealCount(); ++b) {
                    const XPointRot3_16 p = raw->GetBall(b);
                    const XPointRot3_16& q = basePoints[static_cast<size_t>(b)];
                    if (p.x != q.x || p.y != q.y || p.z != q.z) {
                        EXPECT_TRUE(allowed.count(b)) << "action " << action << " frame " << frame << " ball " << b;
                    }
                }
                orbel->ReleaseRawFramePtr(frame);
            }
        }
    }
    // The layers move something: the mouth's wail and the head cock.
    EXPECT_NE(baby->GetBabyLayerScript(8, 1), baby->GetBabyLayerScript(11, 1));
}

// The body actions the tickle and the reading push, each starting and
// ending where the code expects the baby: the tickle's poses and rubs
// lying (back, 2) or sitting (9), the reading's at the book sitting, and
// the watching action 2 in the drinking sit (24) the feeding plans need.
TEST_F(BabyFaceContentTest, TheTickleAndReadingActionsStartAndEndInTheirPoses)
{
    BabySprite* baby = InitialisedBaby();
    ASSERT_TRUE(baby->HasFigure());
    const ScriptActionTables& scripts = baby->GetScripts();
    struct Case {
        int action, from, to;
    };
    const Case cases[] = {{1, 2, 9}, {2, 24, 24}, {43, 2, 2}, {60, 2, 2}, {46, 9, 9}, {64, 9, 9}, {686, 9, 9},
        {683, 9, 9}, {689, 9, 9}, {538, 9, 9}, {401, 9, 9}, {478, 9, 9}, {675, 9, 9}};
    for (const Case& c : cases) {
        const ScriptActionRecord* record = scripts.GetActionRecord(c.action);
        ASSERT_NE(record, nullptr) << c.action;
        EXPECT_GT(record->variantCount, 0) << c.action;
        EXPECT_EQ(record->startPos, c.from) << c.action;
        EXPECT_EQ(record->endPos, c.to) << c.action;
        EXPECT_EQ(record->transitionFlag, 0) << c.action;
    }
}

TEST_F(BabyFaceContentTest, TheDescriptionCarriesTheTearBallsUnderTheEyesInTheirGroupsAtSizeZero)
{
    BabySprite* baby = InitialisedBaby();
    ASSERT_TRUE(baby->HasFigure());
    const Linez& figure = baby->GetFuzloInfo()->GetLnzInfo().GetLinez();
    ASSERT_GE(figure.GetNumAddedOrbel(), 18);
    for (int i = 12; i < 18; ++i) {
        const BallAdd& tear = figure.m_AddBalls[i];
        EXPECT_EQ(tear.m_BaseBall, i < 15 ? 35 : 36) << i;
        EXPECT_EQ(tear.m_MorphGroup, i < 15 ? 4 : 5) << i;
        EXPECT_EQ(tear.m_Size, 0) << i;
        EXPECT_GT(tear.m_Offset[1], 0) << i; // below the eye
    }
    // Four points come before them, drawn nothing.
    for (int i = 8; i < 12; ++i)
        EXPECT_EQ(figure.m_AddBalls[i].m_Size, 0) << i;
}

} // namespace
} // namespace babytest
