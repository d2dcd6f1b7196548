// The baby's answer to a sprite about to be deleted: it lets go of every
// link, goal, emotion, attention and look aimed at it at once, before the
// smart pointers clear themselves, and a baby sitting in its feeding chair
// or tub asks for its seat goal again.
#include "Baby/BabySprite.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "World/Oberon.h"

namespace {

// Seats by item kind (adjective Voda) and the goal each one asks for.
constexpr int cDestroyedSeatTub = 3;
constexpr int cDestroyedSeatChair = 30;
constexpr int cDestroyedSeatPriority = 100;

} // namespace

void BabySprite::HandleSpriteDestroyed(ZuraSprite* sprite, short)
{
    // No sprite, or the empty one that stands for none: nothing dies.
    if (sprite == nullptr || sprite == g_EmptySprite)
        return;
    // 1.
    if (m_mouthUtensil.Get() == sprite)
        m_mouthUtensil = nullptr;
    // 2. A running plan about the sprite is cleaned up before its goal goes,
    // so what it keeps on the baby (a kept emotion) does not outlive it.
    if (m_goalManager != nullptr) {
        GoalToken* active = m_goalManager->GetActiveGoalToken();
        if (active != nullptr && active->m_Index != -1 && active->m_PlanToken.m_Index != -1 &&
            (active->m_Subject.Get() == sprite || active->m_Object.Get() == sprite ||
                active->m_PlanToken.m_Subject.Get() == sprite || active->m_PlanToken.m_Object.Get() == sprite))
            DispatchPlans(active->m_PlanToken, true);
        m_goalManager->DeleteAllGoalsWithSprite(sprite, true);
    }
    // 3. Whatever died, a seated baby goes on with its seat.
    ZuraSprite* seat = m_seatSprite.Get();
    if (seat != nullptr && seat != sprite && m_goalManager != nullptr) {
        const int kind = seat->GetAdjValue(eAdjVoda);
        const int goal = kind == cDestroyedSeatChair ? eBabyGoal_Perchlet
                         : kind == cDestroyedSeatTub ? eBabyGoal_Sudsvat
                                                     : -1;
        if (goal != -1)
            m_goalManager->AddGoal(GoalToken(goal, cDestroyedSeatPriority, g_EmptySprite, seat, -1, -1, -1));
    }
    // 4.
    if (m_emotionManager != nullptr)
        m_emotionManager->DeleteAllEmotionsWithSprite(sprite);
    // 5., 6.
    SocialAwareness& awareness = m_internals.m_socialAwareness;
    if (awareness.m_lookBeforeDiversion.Get() == sprite) {
        awareness.m_lookBeforeDiversion = nullptr;
        SetDivertedAttentionToSprite(nullptr, false);
    }
    if (awareness.m_divertedSprite.Get() == sprite)
        SetDivertedAttentionToSprite(nullptr, false);
    // 7.
    if (GetTargetHeadSprite() == sprite)
        LookForward();
    // 8.
    if (m_internals.m_spriteLink4.Get() == sprite)
        m_internals.m_spriteLink4 = nullptr;
}
