// Music making: the baby's answer to its instrument being played, its next
// action when it plays alone, and the jams (partners found once a second,
// a leader composing pieces into every member's beat schedule, members
// striking on their exact ticks).
#include <algorithm>
#include <vector>

#include "Baby/BabySprite.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Objects/Match.h"
#include "Platform/System/Random.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

// Drives a baby at its instrument in two ways: alone, where taps and idle moments pick its script
// and now and then raise its music stage, and in jams from stage 7 on. A baby with jam role 0 or 1
// looks for partners and, when the list has grown, composes a piece and writes ticks and registers
// straight into the schedule of each member that is a baby. Each of them then plays from its own
// schedule, comparing the next tick with the shared frame tick. While a piece is written,
// m_jamNextBeat is the last index filled; once the schedules are closed it is the next beat to
// play.
constexpr int cMusicDrumKind = 25;
constexpr int cMusicPianoKind = 37;
constexpr int cMusicJamStage = 7;
constexpr int cMusicHeadTrackRate = 700;
constexpr int cMusicCheckFrames = 14;
constexpr int cMusicUnplayedFrames = 140;
constexpr DramaVariableIndex cMusicVoiceDrama = static_cast<DramaVariableIndex>(1);

// Reads the stage of whichever skill is passed: callers below also ask for eDevelopment_Hands,
// which gates most of the steps up in music.
int JamMusicStageOf(BabySprite& baby, DevelopmentSkill skill)
{
    return baby.GetDevelopmentStageForSkill(skill);
}

void JamSetMusicStage(BabySprite& baby, int stage)
{
    baby.SetDevelopmentStageForSkill(eDevelopment_Music, static_cast<DevelopmentStage>(stage));
}

bool JamLiveSprite(const ZuraSprite* sprite)
{
    // Both null and the g_EmptySprite placeholder count as no sprite, so a target must pass this
    // test before its kind is read.
    return sprite != nullptr && sprite != g_EmptySprite;
}

int JamInstrumentKind(BabySprite& baby)
{
    ZuraSprite* instrument = baby.m_targetSprite.Get();
    // The -1 for no instrument matches neither the drum nor the piano kind, so callers can compare
    // the result without testing the target first.
    return JamLiveSprite(instrument) ? instrument->GetAdjValue(eAdjVoda) : -1;
}

bool JamPlaysPiano(BabySprite& baby)
{
    return JamInstrumentKind(baby) == cMusicPianoKind;
}

int32_t JamNow()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
}

// The state's emotion replaced, kept until removed.
void JamReplaceMusicEmotion(BabySprite& baby, int emotion, int strength)
{
    EmotionManager* emotions = baby.GetEmotionManager();
    if (emotions == nullptr)
        return;
    // The previous emotion is deleted by its stored id first, so repeated taps replace the music
    // emotion instead of piling up new ones.
    if (baby.m_musicPlay.m_emotionId != -1)
        emotions->DeleteEmotionByID(baby.m_musicPlay.m_emotionId);
    baby.m_musicPlay.m_emotionId =
        emotions->AddEmotion(EmotionToken(emotion, g_EmptySprite, g_EmptySprite, 75, strength, 1, 2, true));
}

// A look at one of the partners: the player, or a baby followed with the
// head; then the eyes open for the tiredness given.
void JamLookAtAPartner(BabySprite& baby, int headTrack, int tired)
{
    const std::vector<XTSmartPtr<ZuraSprite*>>& partners = baby.m_jamPartners;
    if (!partners.empty()) {
        // A partner pointer may have become null; then no look is started, but the eyes are still
        // set below.
        ZuraSprite* partner = partners[rand2(0, static_cast<int>(partners.size()) - 1)].Get();
        if (partner == g_CursorSprite)
            baby.LookAtUser();
        else if (partner != nullptr)
            baby.SetHeadTracking(true, partner, static_cast<HeadTrackMode>(0), headTrack, false);
    }
    baby.EyesNormal(tired);
}

bool JamOnlyThePlayer(BabySprite& baby)
{
    // The size is tested first, which keeps front() off an empty list.
    return baby.m_jamPartners.size() == 1 && baby.m_jamPartners.front().Get() == g_CursorSprite;
}

} // namespace

void BabySprite::HandleMusicalInstrumentTapped()
{
    if (!m_instrumentPlayed)
        return;
    // Restarts the count that PickNextSoloMusicalScript compares with cMusicUnplayedFrames before
    // it lets a beginner give up.
    m_musicPlay.m_framesSincePlayed = 0;
    const int stage = JamMusicStageOf(*this, eDevelopment_Music);
    const int hands = JamMusicStageOf(*this, eDevelopment_Hands);
    ZuraSprite* instrument = m_targetSprite.Get();
    const bool none = !JamLiveSprite(instrument);
    if (stage <= 1) {
        if (!none)
            SetHeadTracking(true, instrument, static_cast<HeadTrackMode>(0), cMusicHeadTrackRate, false);
        // Half the taps give sound 18 with emotion 6, a quarter sound 5 with emotion 0, and the
        // last quarter sound 4, which leaves the emotion and its countdown as they were.
        if (percentChance(50)) {
            RequestBabyVocalization(static_cast<BabySoundType>(18), cMusicVoiceDrama);
            JamReplaceMusicEmotion(*this, 6, rand2(1, 100));
            m_musicPlay.m_emotionCountdown = rand2(10, 20);
        } else if (percentChance(50)) {
            RequestBabyVocalization(static_cast<BabySoundType>(5), cMusicVoiceDrama);
            JamReplaceMusicEmotion(*this, 0, rand2(1, 100));
            m_musicPlay.m_emotionCountdown = rand2(10, 20);
        } else {
            RequestBabyVocalization(static_cast<BabySoundType>(4), cMusicVoiceDrama);
        }
        if (stage == 0) {
            if (hands >= 1 && percentChance(20))
                JamSetMusicStage(*this, 1);
        } else {
            const int script = m_stateParameter;
            // A baby already in one of the four playing scripts is left to go on; any other script
            // is cleared from the stack before a playing one is pushed.
            if (script != 528 && script != 530 && script != 505 && script != 504) {
                ResetStack(eResetFinishAction, 5);
                const int kind = JamInstrumentKind(*this);
                m_stateParameter = none ? 504 : kind == cMusicDrumKind ? PickFrom2(528, 530) : 505;
                PushScript(m_stateParameter);
            }
            if (percentChance(20))
                JamSetMusicStage(*this, 4);
        }
        return;
    }
    JamReplaceMusicEmotion(*this, PickFrom5(0, 0, 0, 4, 8), rand2(1, 100));
    if (!m_musicPlay.m_babble && percentChance(5))
        m_musicPlay.m_babble = true;
    // Once on, the babble is voiced on 75% of taps and each voiced one has a 20% chance to end it,
    // so it stops on about 15% of taps.
    if (m_musicPlay.m_babble && percentChance(75)) {
        RequestBabyVocalization(static_cast<BabySoundType>(14), cMusicVoiceDrama);
        m_musicPlay.m_babble = percentChance(80);
    }
}

// Chooses the script through m_stateParameter and leaves pushing it to the caller. The stage is
// read once at the top, so a step up made here shows only at the next pick.
void BabySprite::PickNextSoloMusicalScript()
{
    const int stage = JamMusicStageOf(*this, eDevelopment_Music);
    const int hands = JamMusicStageOf(*this, eDevelopment_Hands);
    const bool none = !JamLiveSprite(m_targetSprite.Get());
    const bool drum = JamInstrumentKind(*this) == cMusicDrumKind;
    if (stage <= 1 && m_musicPlay.m_framesSincePlayed > cMusicUnplayedFrames && percentChance(10)) {
        // With an active goal the plan step is reported as succeeded and the goal manager decides
        // what follows; only without one is the state left directly. Either way no script is
        // chosen.
        if (m_goalManager != nullptr && m_goalManager->GetActiveGoalToken()->m_Index != -1)
            m_goalManager->SetPlanStepStatus(ePlanStatus_StepSucceeded);
        else
            NewState(eBabyState_None);
        return;
    }
    if (stage == 0) {
        m_stateParameter = drum || none ? 537 : 536;
        if (hands >= 1 && percentChance(25))
            JamSetMusicStage(*this, 1);
    } else if (stage == 1) {
        // For a drum this comes to 50% for 528 or 530, 40% for 540 and 10% for 537; the other
        // instruments split the same way over 505, 548 and 536.
        if (drum)
            m_stateParameter = percentChance(50) ? PickFrom2(528, 530) : (percentChance(80) ? 540 : 537);
        else if (none)
            m_stateParameter = 549;
        else
            m_stateParameter = percentChance(50) ? 505 : (percentChance(80) ? 548 : 536);
        if (hands >= 1 && percentChance(10))
            JamSetMusicStage(*this, 4);
    } else {
        m_stateParameter = none ? 549 : drum ? 544 : 545;
        // Stage 7 is what UpdateJamSessionPartners demands of the baby and its partners, so this
        // step opens the way to jams.
        if (hands >= 7 && percentChance(30))
            JamSetMusicStage(*this, cMusicJamStage);
    }
}

// Members with role 2 or higher return at once: their leader composes for them, and a second
// composer would overwrite the schedules.
void BabySprite::HandleJamming()
{
    if ((m_jamRole != 0 && m_jamRole != 1) || m_stateFrames % cMusicCheckFrames != 0)
        return;
    const size_t before = m_jamPartners.size();
    UpdateJamSessionPartners(m_jamPartners);
    // UpdateJamSessionPartners only appends, so a larger size means someone new has joined and the
    // piece must be composed afresh to include them.
    if (m_jamPartners.size() <= before)
        return;
    if (m_jamRole == 0)
        m_jamRole = 1;
    ComposeAndStartANewJam(m_musicJam);
}

// Adds newcomers to the list and removes nobody. Below stage 7 the list stays untouched, which the
// caller sees as no change.
void BabySprite::UpdateJamSessionPartners(std::vector<XTSmartPtr<ZuraSprite*>>& partners)
{
    if (JamMusicStageOf(*this, eDevelopment_Music) < cMusicJamStage)
        return;
    const auto holds = [&partners](ZuraSprite* sprite) {
        return std::any_of(partners.begin(), partners.end(),
            [sprite](const XTSmartPtr<ZuraSprite*>& p) { return p.Get() == sprite; });
    };
    if (g_Oberon.HasHere()) {
        zqvector<ZuraSprite*> babies;
        g_Oberon.GetHere().GetHostList(babies, BabyMatch(), cHostOpenOnly);
        for (int i = 0; i < babies.GetSize(); ++i) {
            auto* other = dynamic_cast<BabySprite*>(babies[i]);
            // The tests skip the baby itself and those already held, so no partner is listed
            // twice.
            if (other == nullptr || other == this || other->GetCurState() != eBabyState_PlayMusic ||
                JamMusicStageOf(*other, eDevelopment_Music) < cMusicJamStage || holds(other))
                continue;
            partners.emplace_back(other);
        }
    }
    if (m_playerDrumBeats >= 2 && g_CursorSprite != nullptr && !holds(g_CursorSprite))
        partners.emplace_back(g_CursorSprite);
}

// Builds the whole piece in one go. It overwrites the members' current schedules, so a running
// piece is cut off when a new one starts.
void BabySprite::ComposeAndStartANewJam(int)
{
    // 1., 2. The members: the leader first, then its partners.
    std::vector<ZuraSprite*> members{this};
    for (const XTSmartPtr<ZuraSprite*>& partner : m_jamPartners)
        if (partner.Get() != nullptr)
            members.push_back(partner.Get());
    std::vector<BabySprite*> babies(members.size(), nullptr);
    bool piano = false;
    for (size_t i = 0; i < members.size(); ++i) {
        // The player's cursor can be a member without being a baby; its null entry keeps the
        // indices of babies and members in step.
        auto* baby = members[i]->GetIsBaby() ? dynamic_cast<BabySprite*>(members[i]) : nullptr;
        babies[i] = baby;
        if (baby == nullptr)
            continue;
        piano |= JamPlaysPiano(*baby);
        baby->m_jamNextBeat = -1;
        // The leader at index 0 gets role 1 and its partners 2 and up, so a partner that was
        // leading stops composing.
        baby->m_jamRole = static_cast<int32_t>(i) + 1;
        if (i > 0) {
            // Each partner's list becomes all members but itself. The leader's own list is kept,
            // as HandleJamming compares its size to notice newcomers.
            baby->m_jamPartners.clear();
            for (size_t j = 0; j < members.size(); ++j)
                if (j != i)
                    baby->m_jamPartners.emplace_back(members[j]);
        }
    }
    // 3., 4. The piece's type: never the last one again.
    const bool onlyPlayer = JamOnlyThePlayer(*this);
    // Types 2 to 4 are drawn only when at least one member has a piano.
    const int kinds = piano ? 5 : 2;
    const int previous = m_musicJam;
    // The project's seeded generator, as every other draw of the jam.
    int type = (plat::NextRandom() >> 2) % kinds;
    if (type == previous)
        ++type;
    if (type == kinds)
        type = 1;
    // With no previous type (-1) the first beat falls 30 to 80 ticks ahead, otherwise 2. It must
    // lie ahead, because a beat is struck only when its tick equals the current one.
    m_musicJam = type;
    // 5.
    int32_t t = JamNow() + (previous == -1 ? rand2(30, 80) : 2);
    // 6. Each member's beats; the player's turn is a gap in the time.
    const auto write = [&babies](size_t member, int32_t tick, int registerOf) {
        BabySprite* baby = babies[member];
        // Stops one slot short of the end, keeping room for the closing -1. Further beats for a
        // full schedule are dropped while the piece's time runs on.
        if (baby == nullptr || baby->m_jamNextBeat + 2 >= cJamBeats)
            return;
        ++baby->m_jamNextBeat;
        baby->m_jamBeatTimes[baby->m_jamNextBeat] = tick;
        baby->m_jamBeatRegisters[baby->m_jamNextBeat] = JamPlaysPiano(*baby) ? registerOf : 0;
    };
    const size_t count = members.size();
    if (type == 0 || type == 1) {
        // In type 1 with the player as sole partner the beats lie 25 ticks apart instead of 10 to
        // 12, which also widens the player's gap.
        const int step = type == 1 && onlyPlayer ? 25 : rand2(10, 12);
        const int beats = type == 0 ? 1 : rand2(1, 4);
        const int passes = type == 0 ? rand2(12, 50) : rand2(5, 16);
        for (int pass = 0; pass < passes; ++pass)
            for (size_t m = 0; m < count; ++m) {
                // Members take turns. In type 1 with two members, 2 beats, step 10 and t at 100,
                // the first strikes at 100 and 110, the second at 120 and 130, and the next pass
                // starts at 140.
                for (int k = 0; k < beats; ++k) {
                    write(m, t, PickFrom5(1, 1, 1, 0, 2));
                    if (type == 1)
                        t += step;
                }
                if (type == 0)
                    t += step;
            }
    } else if (type == 2 || type == 3) {
        const int passes = rand2(5, 16);
        std::vector<int> beats(count);
        // The counts are drawn once and hold for all passes, so each member's turn keeps its
        // length. The player gets one too, as the length of its gap.
        for (size_t m = 0; m < count; ++m)
            beats[m] = babies[m] != nullptr && JamPlaysPiano(*babies[m]) ? (type == 2 ? 3 : rand2(2, 3)) : rand2(1, 3);
        for (int pass = 0; pass < passes; ++pass)
            for (size_t m = 0; m < count; ++m)
                for (int k = 0; k < beats[m]; ++k) {
                    int reg = PickFrom5(1, 1, 1, 0, 2);
                    if (type == 2) {
                        const int next = babies[m] != nullptr ? babies[m]->m_jamNextBeat + 1 : 0;
                        const bool up = next % 2 == 0 && percentChance(80);
                        // A pianist has 3 beats a pass here, so its passes start on even and odd
                        // indices in turn: indices 0, 1, 2 mostly give registers 0, 1, 2, and
                        // indices 3, 4, 5 give 2, 1, 0. The 80% is drawn anew for each beat.
                        reg = k == 0 ? (up ? 0 : 2) : k == 1 ? 1 : (up ? 2 : 0);
                    }
                    write(m, t, reg);
                    t += 10;
                }
    } else {
        const int step = rand2(8, 10);
        const int every = rand2(2, 4);
        const int passes = rand2(25, 100);
        for (int pass = 0; pass < passes; ++pass) {
            for (size_t m = 0; m < count; ++m) {
                const bool pianist = babies[m] != nullptr && JamPlaysPiano(*babies[m]);
                // Pianists strike on each pass, the others only on every second to fourth,
                // beginning with pass 0.
                if (!pianist && pass % every != 0)
                    continue;
                const int next = babies[m] != nullptr ? (babies[m]->m_jamNextBeat + 1) % 4 : 0;
                // The index modulo 4 gives a pianist the repeating registers 0, 1, 2, 1. Time
                // moves only after the inner loop, so members strike together.
                write(m, t, next == 0 ? 0 : next == 2 ? 2 : 1);
            }
            t += step;
        }
    }
    // 7., 8. The schedules closed and started; each member looks round.
    const int headTrack = cMusicHeadTrackRate;
    const int tired = GetTiredLevel();
    for (BabySprite* baby : babies) {
        if (baby == nullptr)
            continue;
        // Steps past the last beat to write the end mark, then rewinds to 0 for playing. A member
        // without beats gets the mark at index 0.
        ++baby->m_jamNextBeat;
        baby->m_jamBeatTimes[baby->m_jamNextBeat] = -1;
        baby->m_jamNextBeat = 0;
        JamLookAtAPartner(*baby, headTrack, tired);
    }
}

// Returns false when the schedule is unset or at its end mark, and true while beats remain, even
// if nothing was pushed this time.
bool BabySprite::PickNextJamMusicalScript(int& flags)
{
    if (m_jamNextBeat < 0 || m_jamNextBeat >= cJamBeats)
        return false;
    const int kind = JamInstrumentKind(*this);
    const bool drum = kind == cMusicDrumKind;
    const bool none = !JamLiveSprite(m_targetSprite.Get());
    const bool finished = (flags & 1) != 0;
    const int32_t due = m_jamBeatTimes[m_jamNextBeat];
    if (due == -1)
        return false;
    if (due == JamNow()) {
        // The running script is interrupted so that the strike falls on its tick, instead of
        // waiting for the script to finish.
        ResetStack(eResetInterruptNow, 5);
        SupressNextAutoTransition();
        // The extra scripts 547 and 546 come only after the first six beats, and never when the
        // player is the sole partner.
        if (!JamOnlyThePlayer(*this) && percentChance(50) && m_jamNextBeat > 5) {
            PushScript(547);
            PushScript(546);
        } else {
            JamLookAtAPartner(*this, cMusicHeadTrackRate, GetTiredLevel());
        }
        const int reg = m_jamBeatRegisters[m_jamNextBeat];
        m_stateParameter = drum ? PickFrom2(528, 530) : none ? 504 : reg == 0 ? 518 : reg == 1 ? 505 : 517;
        PushScript(m_stateParameter);
        ++m_jamNextBeat;
        if (finished)
            PopScript(&flags);
    } else if (finished) {
        // The last script ended before the next beat is due, so a waiting script fills the time;
        // the beat index stays where it is.
        m_stateParameter = none ? 525 : drum ? 529 : 516;
        PushScript(m_stateParameter);
    }
    return true;
}
