// Playing instruments and jams: a drum docked at and carried, the piano
// moved by a pixel ending the play, a partner's end, leaving deleting the
// emotion and the partners; jams only from music stage 7, the leader found
// by the first check, the first piece's delay, the player as a partner, the
// types' alternation without a piano and the schedules' bounds.
#include "ItemFixture.h"

#include <algorithm>

#include "Behaviours/Music.h"
#include "Characters/EmotionManager.h"

namespace behaviourtest {
namespace {

// Keeps the music stage in a plain field, so a test can choose it directly; other skills still go
// to HandBaby.
class JamBaby : public HandBaby {
public:
    using HandBaby::HandBaby;
    DevelopmentStage GetDevelopmentStageForSkill(DevelopmentSkill skill) override
    {
        return skill == eDevelopment_Music ? static_cast<DevelopmentStage>(m_Music)
                                           : HandBaby::GetDevelopmentStageForSkill(skill);
    }
    void SetDevelopmentStageForSkill(DevelopmentSkill skill, DevelopmentStage stage) override
    {
        // A music stage written during play lands in the field the getter reads; passed to
        // HandBaby instead, it would never show up in the getter's answer.
        if (skill == eDevelopment_Music)
            m_Music = stage;
        else
            HandBaby::SetDevelopmentStageForSkill(skill, stage);
    }
    // Seven is the stage at which the tests below expect jams, so a baby given no other stage can
    // join one.
    int m_Music = 7;
};

class JamTest : public ItemTest {
protected:
    // Goal choice and goal processing are both switched off so that the baby's own plans do not
    // pull it out of the state a test puts it in.
    JamBaby* Player(int16_t id, XPoint at, int music = 7)
    {
        JamBaby* baby = StarterBaby<JamBaby>(id, at);
        baby->m_ChoosesGoals = false;
        baby->GetGoalManager()->SetGoalProcessingFlag(false);
        baby->m_Music = music;
        return baby;
    }
    // ToyAt gives the toy a default kind, which is overwritten here only after the toy has been
    // placed in the room.
    RoomToy* Instrument(int kind, XPoint at = XPoint(420, 440))
    {
        RoomToy* toy = ToyAt(at);
        toy->SetAdjValue(eAdjVoda, kind);
        toy->SetAdjValue(eAdjNiceNoisy, 50);
        return toy;
    }
    static void Play(BabySprite& baby, ZuraSprite* instrument)
    {
        // The target has to be set before the state is entered, because entry already docks at it:
        // the drum test finds the drum held right after this call, with no frame run.
        baby.m_targetSprite = instrument;
        baby.NewState(eBabyState_PlayMusic);
    }
    // Beat times are absolute values of this counter, so tests compare them with it directly.
    static int Now() { return g_ShlGlobals->m_frameTick; }
    // The scheduled beats of a baby (up to the closing -1).
    static int Beats(const BabySprite& baby)
    {
        int n = 0;
        // The bound is tested first, so a schedule without a closing -1 is not read past its end;
        // it then counts as cJamBeats, which the schedule test rejects.
        while (n < BabySprite::cJamBeats && baby.m_jamBeatTimes[n] != -1)
            ++n;
        return n;
    }
};

TEST_F(JamTest, ADrumIsCarriedOnTheLapAndThePianoMovedByAPixelEndsThePlay)
{
    // Stage 2 is too low for a jam, so this play is a solo one.
    JamBaby* ava = Player(300, XPoint(300, 300), 2);
    RoomToy* drum = Instrument(BabyStatePlayMusic::cDrumKind, ava->GetBallPoint(ava->MapFromUBall(static_cast<UBall>(24))));
    Play(*ava, drum);
    EXPECT_EQ(ava->GetWhatThisSpriteIsHolding1(ava), drum);
    Frames(5);
    EXPECT_EQ(ava->GetCurState(), eBabyState_PlayMusic) << "the lap moves the drum with the baby";
    // A re-alignment moves the whole baby and its drum: the play goes on.
    ava->SetDrawPoint(XPoint(ava->GetDrawPoint().x + 6, ava->GetDrawPoint().y));
    Frames(2);
    EXPECT_EQ(ava->GetCurState(), eBabyState_PlayMusic);
    ava->NewState(eBabyState_None);
    EXPECT_EQ(ava->GetWhatThisSpriteIsHolding1(ava), nullptr) << "let go on leaving";

    RoomToy* piano = Instrument(BabyStatePlayMusic::cPianoKind);
    Play(*ava, piano);
    // The piano stands still for these frames and the play must survive them, so the end seen
    // afterwards comes from the one-pixel move.
    Frames(3);
    ASSERT_EQ(ava->GetCurState(), eBabyState_PlayMusic);
    piano->SetDrawPoint(XPoint(piano->GetDrawPoint().x + 1, piano->GetDrawPoint().y));
    Frames(1);
    EXPECT_NE(ava->GetCurState(), eBabyState_PlayMusic);
}

TEST_F(JamTest, NoJamBelowStageSevenAndTheFirstToCheckLeads)
{
    for (const int stage : {6, 7}) {
        SCOPED_TRACE(stage);
        JamBaby* ava = Player(300, XPoint(250, 300), stage);
        JamBaby* pip = Player(301, XPoint(450, 300), stage);
        Play(*ava, g_EmptySprite);
        Play(*pip, g_EmptySprite);
        const int start = Now();
        Frames(14);
        if (stage < 7) {
            // Role 0 means no jam, 1 the leader and 2 a member that joined.
            EXPECT_EQ(ava->m_jamRole, 0);
            EXPECT_EQ(pip->m_jamRole, 0);
        } else {
            EXPECT_EQ(ava->m_jamRole, 1) << "the first to check";
            EXPECT_EQ(pip->m_jamRole, 2);
            ASSERT_EQ(pip->m_jamPartners.size(), 1U);
            EXPECT_EQ(pip->m_jamPartners[0].Get(), ava);
            // Composed on the check's frame (the 14th), 30 to 80 frames on.
            const int delay = ava->m_jamBeatTimes[0] - (start + 14);
            // If start is 1000, the check falls on tick 1014 and the first beat must lie on ticks
            // 1044 to 1094.
            EXPECT_GE(delay, 30);
            EXPECT_LE(delay, 80);
            EXPECT_GE(ava->m_musicJam, 0);
            EXPECT_LE(ava->m_musicJam, 1) << "no piano: types 0 and 1";
        }
        // Leaving empties the partners and deletes the state's emotion.
        EmotionManager& emotions = *pip->GetEmotionManager();
        // The play may not have added an emotion by now; one is then added by hand, so that
        // leaving has something to delete at both stages.
        if (pip->m_musicPlay.m_emotionId == -1)
            pip->m_musicPlay.m_emotionId =
                emotions.AddEmotion(EmotionToken(4, g_EmptySprite, g_EmptySprite, 75, 10, 1, 2, true));
        // Copied because leaving resets the field to -1, and the search below still needs the id.
        const int emotion = pip->m_musicPlay.m_emotionId;
        ASSERT_NE(emotion, -1);
        pip->NewState(eBabyState_None);
        EXPECT_TRUE(pip->m_jamPartners.empty());
        EXPECT_EQ(pip->m_jamRole, 0);
        EXPECT_EQ(pip->m_musicPlay.m_emotionId, -1);
        for (int slot = 0; slot < emotions.GetEmotionCount(); ++slot)
            EXPECT_NE(emotions.GetEmotion(slot).m_UniqueID, emotion) << "the play's emotion deleted";
        if (stage == 7) {
            // Ava reacts to the lost partner in her own update, so one frame has to pass.
            Frames(1);
            EXPECT_NE(ava->GetCurState(), eBabyState_PlayMusic) << "its partner stopped playing";
        }
        // The next stage reuses ids 300 and 301, so both babies go now; the list is emptied so
        // that it keeps no pointers to them.
        m_Babies.clear();
        delete ava;
        delete pip;
    }
}

TEST_F(JamTest, ThePlayerAloneAsPartnerGetsTypeOneBeatsTwentyFiveFramesApart)
{
    JamBaby* ava = Player(300, XPoint(300, 300));
    Play(*ava, g_EmptySprite);
    // With drum beats counted for the player and no second baby in the room, the partner search
    // must yield just the cursor sprite, which stands for the player.
    ava->m_playerDrumBeats = 2;
    bool typeOne = false;
    for (int i = 0; i < 40 && !typeOne; ++i) {
        ava->m_jamPartners.clear();
        ava->UpdateJamSessionPartners(ava->m_jamPartners);
        ASSERT_EQ(ava->m_jamPartners.size(), 1U);
        ASSERT_EQ(ava->m_jamPartners[0].Get(), g_CursorSprite);
        ava->m_musicJam = 0;
        ava->ComposeAndStartANewJam(0);
        ASSERT_EQ(ava->m_musicJam, 1) << "0 is always followed by 1";
        typeOne = true;
        // The baby's beats of a turn are 25 frames apart; the player's turn
        // leaves the same gap.
        for (int b = 1; b < Beats(*ava); ++b)
            EXPECT_EQ((ava->m_jamBeatTimes[b] - ava->m_jamBeatTimes[b - 1]) % 25, 0) << b;
    }
}

TEST_F(JamTest, WithoutAPianoTypeOneIsFollowedByEitherTypeAtEvenChance)
{
    JamBaby* ava = Player(300, XPoint(250, 300));
    JamBaby* pip = Player(301, XPoint(450, 300));
    Play(*ava, g_EmptySprite);
    Play(*pip, g_EmptySprite);
    ava->m_jamPartners.assign(1, XTSmartPtr<ZuraSprite*>(pip));
    int zero = 0;
    for (int i = 0; i < 400; ++i) {
        // Composing overwrites the type, so it is put back to 1 before each draw.
        ava->m_musicJam = 1;
        ava->ComposeAndStartANewJam(1);
        ASSERT_TRUE(ava->m_musicJam == 0 || ava->m_musicJam == 1);
        zero += ava->m_musicJam == 0 ? 1 : 0;
    }
    // For 400 even draws the mean is 200 and the standard deviation 10. The accepted 161 to 239
    // reach almost four deviations either way, so a correct build fails by chance only about once
    // in ten thousand runs.
    EXPECT_GT(zero, 160);
    EXPECT_LT(zero, 240);
}

TEST_F(JamTest, SchedulesStayInsideTheirArraysWhateverTheMembers)
{
    // Four piano players and a crowd: type 4 gives each pianist up to 100
    // beats and the closing -1.
    std::vector<JamBaby*> babies;
    std::vector<RoomToy*> pianos;
    for (int i = 0; i < 12; ++i) {
        babies.push_back(Player(static_cast<int16_t>(300 + i), XPoint(100 + 40 * i, 300)));
        pianos.push_back(Instrument(BabyStatePlayMusic::cPianoKind, XPoint(100 + 40 * i, 440)));
        babies.back()->m_targetSprite = pianos.back();
    }
    JamBaby& leader = *babies.front();
    // Starts at 1 because the leader is not its own partner; with the player added below, it has
    // twelve partners.
    for (size_t i = 1; i < babies.size(); ++i)
        leader.m_jamPartners.emplace_back(babies[i]);
    leader.m_jamPartners.emplace_back(g_CursorSprite);
    for (int run = 0; run < 60; ++run) {
        // Each of the types 0 to 4 is the starting point twelve times. The type composed is the
        // one that follows it, partly by chance, hence the many runs.
        leader.m_musicJam = run % 5;
        leader.ComposeAndStartANewJam(leader.m_musicJam);
        for (JamBaby* baby : babies) {
            const int beats = Beats(*baby);
            // An assertion that stops the test, since a count equal to cJamBeats would mean the
            // closing -1 is missing.
            ASSERT_LT(beats, BabySprite::cJamBeats);
            EXPECT_LE(beats, 100);
            // No frame runs between compositions, so no beat has been played and the index must be
            // back at the start.
            EXPECT_EQ(baby->m_jamNextBeat, 0);
            for (int b = 0; b < beats; ++b) {
                EXPECT_GE(baby->m_jamBeatRegisters[b], 0);
                EXPECT_LE(baby->m_jamBeatRegisters[b], 2);
            }
        }
    }
}

TEST_F(JamTest, AMemberPlaysOnlyOnItsExactTick)
{
    JamBaby* ava = Player(300, XPoint(300, 300));
    Play(*ava, g_EmptySprite);
    // Role, partner and schedule are set by hand, so the picks below depend on the beat times
    // alone and not on a composed piece.
    ava->m_jamRole = 2;
    ava->m_jamPartners.assign(1, XTSmartPtr<ZuraSprite*>(g_CursorSprite));
    ava->m_jamBeatTimes[0] = Now() - 1; // missed
    ava->m_jamBeatTimes[1] = -1;
    ava->m_jamNextBeat = 0;
    int flags = 1;
    EXPECT_TRUE(ava->PickNextJamMusicalScript(flags));
    EXPECT_EQ(ava->m_jamNextBeat, 0) << "a missed beat rests the member";
    EXPECT_EQ(BabyFields(*ava).m_currentScript, 525);
    // The missed beat left the index at 0, so rewriting that same slot with the current tick makes
    // it due; no frame runs in between, so the tick still matches.
    ava->m_jamBeatTimes[0] = Now();
    EXPECT_TRUE(ava->PickNextJamMusicalScript(flags));
    EXPECT_EQ(BabyFields(*ava).m_currentScript, 504);
    EXPECT_EQ(ava->m_jamNextBeat, 1);
    // The index is now 1, where the closing -1 stands, so there is no further script to pick.
    EXPECT_FALSE(ava->PickNextJamMusicalScript(flags)) << "the schedule ran out";
}

} // namespace
} // namespace behaviourtest
