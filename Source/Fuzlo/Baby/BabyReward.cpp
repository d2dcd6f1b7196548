// Reward and discipline: the player's praise and tickling soothe the baby;
// a scolding makes it look sheepish, or, scolded again and again, cry or
// get angry. Both hand the goal concerned to the reinforcement hook.
#include "Baby/BabySprite.h"

#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XTimestamp.h"
#include "Objects/Sprite_Util.h"
#include "World/Oberon.h"

namespace {

constexpr int cRewardEmotionDiscipline = 7;
constexpr int cRewardEmotionAngry = 2;
constexpr int cRewardEmotionPriority = 75;
constexpr int cRewardEmotionStrength = 25;
// Emotions here last a number of seconds times this: 3 seconds are 42 ticks.
constexpr int cRewardTicksPerSecond = 14;
// An interruption this recent makes the interrupted goal the one scolded.
constexpr int cRewardInterruptionSeconds = 5;

// No sprite comes in two forms, null and the shared g_EmptySprite; both must be ruled out before a
// sprite is asked for anything.
bool RewardIsSprite(const ZuraSprite* sprite)
{
    return sprite != nullptr && sprite != g_EmptySprite;
}

} // namespace

// Soothing and counting come before the sprite test, so the player's praise counts even when it
// names no sprite. An intrinsic reward changes neither and goes on in only 5 of 100 cases.
void BabySprite::HandleRewarded(ZuraSprite* subject, ZuraSprite* object, bool intrinsic, bool byUser)
{
    // 1.
    if (!intrinsic) {
        IncrementSoothed(1);
        ++m_rewardCount;
    }
    // 2.
    if (!RewardIsSprite(subject) && !RewardIsSprite(object))
        return;
    if (intrinsic && percentChance(95))
        return;
    if (m_goalManager != nullptr)
        if (GoalToken* active = m_goalManager->GetActiveGoalToken())
            LearnByReinforcement(*active, true, intrinsic, byUser);
    // A token with index -1 stands for the two sprites rather than a goal, so they are passed on
    // even when no goal is active.
    GoalToken sprites(-1, 0, subject, object, -1, -1, -1);
    LearnByReinforcement(sprites, true, intrinsic, byUser);
}

void BabySprite::HandleDisciplined(ZuraSprite* subject, ZuraSprite* object, bool intrinsic)
{
    // 1.
    if (intrinsic && percentChance(95))
        return;
    // 2.
    if (!intrinsic) {
        DecrementSoothed(3);
        ++m_disciplineCount;
    }
    // 3. The goal concerned.
    if (m_goalManager != nullptr) {
        GoalToken* concerned = m_goalManager->GetActiveGoalToken();
        const GoalToken& interrupted = m_goalManager->GetLastInterruptedGoal();
        const XTimestamp when = m_goalManager->GetInterruptionTime();
        // The interrupted goal is preferred when it has the same subject and ended 0 to 5 seconds
        // ago: after 3 seconds it is the one concerned, after 6 the active goal is. The lower
        // bound turns away an interruption time that lies ahead.
        if (interrupted.m_Index != -1 && interrupted.m_Subject.Get() == subject &&
            when.secondsBefore(XTimestamp()) <= cRewardInterruptionSeconds && when.secondsBefore(XTimestamp()) >= 0) {
            // The manager gives the interrupted goal as const, while LearnByReinforcement takes a
            // token it may change, hence the copy.
            GoalToken copy(interrupted);
            LearnByReinforcement(copy, false, intrinsic, true);
        } else if (concerned != nullptr) {
            LearnByReinforcement(*concerned, false, intrinsic, true);
        }
    }
    GoalToken sprites(-1, 0, subject, object, -1, -1, -1);
    LearnByReinforcement(sprites, false, intrinsic, true);
    // 4.
    if (intrinsic)
        return;
    // 5. The reaction.
    const bool sheepish = m_disciplineCount <= 2 ? percentChance(90) : percentChance(10);
    // The count already includes this scolding. Up to a count of 2 the baby is sheepish in 90 of
    // 100 cases; from 3 on in only 10, which leaves about 67 for crying and 23 for anger.
    if (sheepish) {
        if (m_emotionManager != nullptr)
            m_emotionManager->AddEmotion(EmotionToken(cRewardEmotionDiscipline, nullptr, nullptr,
                cRewardEmotionPriority, cRewardEmotionStrength, cRewardTicksPerSecond * rand2(3, 5),
                EmotionToken::cCountDown, false));
        // The emotion is added in any case; only the glance depends on the baby being free to
        // look.
        if (GetFreeToAutoLook() != 0)
            SetDivertedAttentionToSprite(m_utilSprite4.Get(), false);
        return;
    }
    if (percentChance(75)) {
        // The subject may be null or the empty sprite, so its word concept is asked for only after
        // the test.
        const WordConceptIndex about = RewardIsSprite(subject) ? subject->GetWordConceptIndex() : eWordConcept_None;
        SetCryingStage(0, about);
        return;
    }
    // One of two overlapping ranges is picked first, which makes short anger likelier than a
    // single draw up to 10 would. Four seconds give 56 ticks.
    const int seconds = percentChance(50) ? rand2(2, 4) : rand2(3, 10);
    if (m_emotionManager != nullptr)
        m_emotionManager->AddEmotion(EmotionToken(cRewardEmotionAngry, subject, nullptr, cRewardEmotionPriority,
            cRewardEmotionStrength, cRewardTicksPerSecond * seconds, EmotionToken::cCountDown, false));
}

void BabySprite::LearnByReinforcement(GoalToken&, bool, bool, bool) {}
