// What the baby notices each frame that no event reports: the bubble suit,
// a sprite the user holds close to its face (and whether to reach for it),
// a goal to look for while it cries, tears drying, the glide, and the flight
// of what it threw.
#include <cmath>
#include <cstdlib>

#include "Baby/BabySprite.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "World/Oberon.h"

namespace {

constexpr int cOfferTicks = 7;   // the offer is weighed on these ticks
constexpr int cOfferWait = 14;   // ticks a sprite must stay noticed first
constexpr int cOfferMargin = 50; // the box around the baby
constexpr int cCryingSearchTicks = 70;
constexpr int cThrowHop = 60;

int BabyEnvironmentTick()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
}

// a × t truncated toward zero.
int BabyEnvironmentPart(int64_t a, double t)
{
    return static_cast<int>(std::trunc(static_cast<double>(a) * t));
}

} // namespace

bool BabySprite::InCustomListeningContext()
{
    if (m_goalManager == nullptr)
        return false;
    const GoalToken* active = m_goalManager->GetActiveGoalToken();
    if (active == nullptr || active->m_Index == -1)
        return false;
    return active->m_Index == eBabyGoal_TeachingConversation || active->m_PlanToken.m_Index == eBabyPlan_ReactToNo;
}

void BabySprite::HandleMiscEnvironment()
{
    const int tick = BabyEnvironmentTick();
    ZuraSprite* held = ZuraSprite::s_UserGrab.Get();
    // 1.
    HandleBubbleSuit();
    // 2. A sprite held near the face.
    if (held != nullptr && !held->GetIsBaby() && tick % cOfferTicks == 0 && !AreWeAsleep()) {
        const XRect body = GetSpriteDrawRect1(this);
        const XRect box(body.left - cOfferMargin, body.top - cOfferMargin, body.right + cOfferMargin,
            body.bottom + cOfferMargin);
        if (!xrect::Inside(GetSpriteLocation1(held), box)) {
            m_offeredSprite = nullptr;
            m_offeredSinceTick = 0;
        } else {
            GoalToken* active = m_goalManager != nullptr ? m_goalManager->GetActiveGoalToken() : nullptr;
            const int activeGoal = active != nullptr ? active->m_Index : -1;
            const int activePriority = active != nullptr && active->m_Index != -1 ? active->m_Priority : 0;
            if (m_offeredSprite.Get() == held && tick - m_offeredSinceTick >= cOfferWait &&
                !InCustomListeningContext() && IsSpriteInFrontOfMyFace(held) &&
                activeGoal != eBabyGoal_ReactToCursorHeldSprite && activePriority < 99) {
                const auto word = held->GetWordConceptIndex();
                const bool edible = held->GetAdjValue(eAdjEdible) > 0;
                const auto wantsToEat = [this] {
                    GoalToken* eat = nullptr;
                    return m_goalManager != nullptr &&
                           m_goalManager->GetCurrentGoalOf(eat, eBabyGoal_Eat, nullptr, nullptr, 98, -1) != -1;
                };
                const int kind = held->GetAdjValue(eAdjVoda);
                const bool ignore = !AreWeAbleToGrasp() || (edible && wantsToEat()) ||
                                    (edible && percentChance(75)) || kind == 50 || kind == 35 ||
                                    held->GetIsSuckleable() || activeGoal == eBabyGoal_PlayBlocks ||
                                    (m_cryingStage != -1 && !IsThisWhatIAmCryingAbout(word) &&
                                        !IsThisSpriteComforting(held)) ||
                                    ((activeGoal == eBabyGoal_WantAndSeekSprite || percentChance(75)) &&
                                        !IsThisWhatICurrentlyWant(word));
                // An ignored offer stays noticed and is weighed again.
                if (!ignore && m_goalManager != nullptr) {
                    m_goalManager->DeleteAllGoalsBeyondIndex(-1, false);
                    const int goal = held->GetAdjValue(eAdjSize) == 100 ? eBabyGoal_PlayWithSprite
                                                                        : eBabyGoal_ReactToCursorHeldSprite;
                    m_goalManager->AddGoal(GoalToken(goal, 99, m_offeredSprite, g_EmptySprite, -1, -1, -1));
                    m_offeredSprite = nullptr;
                    m_offeredSinceTick = 0;
                }
            } else if (m_offeredSprite.Get() == nullptr) {
                m_offeredSprite = held;
                m_offeredSinceTick = tick;
            }
        }
    }
    // 3. The user let go.
    if (held == nullptr && m_offeredSprite.Get() != nullptr) {
        m_offeredSprite = nullptr;
        m_offeredSinceTick = 0;
    }
    // 4. A crying baby keeps looking for something to do.
    if (m_cryingStage != -1 && tick % cCryingSearchTicks == 0 && m_goalManager != nullptr)
        m_goalManager->SearchAndAddGoal(eSearch_Idle, static_cast<EventName>(-1), g_EmptySprite, g_EmptySprite, false);
    // 5.
    if (m_cryingStage == -1 && m_tearsWelling)
        TearsWellUp(false);
    // 6.
    if (m_glideFrame >= 0)
        AdvanceGlide();
    // 7. The throw in flight: a straight line with a hop at its middle. A
    // record of less than one frame ends at once at its target.
    if (m_throwFrame >= 0) {
        ++m_throwFrame;
        const double t = m_throwFrames >= 1 ? static_cast<double>(m_throwFrame) / m_throwFrames : 1.0;
        m_throwProgress = t;
        const double arc = 2.0 * (0.5 - std::fabs(0.5 - t));
        const int x = m_throwStartPoint.x +
                      BabyEnvironmentPart(static_cast<int64_t>(m_throwTargetPoint.x) - m_throwStartPoint.x, t);
        const int y = m_throwStartPoint.y +
                      BabyEnvironmentPart(static_cast<int64_t>(m_throwTargetPoint.y) - m_throwStartPoint.y, t) -
                      BabyEnvironmentPart(cThrowHop, arc);
        if (ZuraSprite* thrown = m_thrownSprite.Get())
            thrown->SetDrawPoint(XPoint(x, y));
        if (m_throwFrame >= m_throwFrames) {
            m_throwFrame = -1;
            if (ZuraSprite* thrown = m_thrownSprite.Get())
                thrown->m_CheckBabyHits = true;
            m_thrownSprite = nullptr;
            m_throwTargetSprite = nullptr;
        }
    }
}
