#include "Behaviours/Books.h"

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/PickUpDrop.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"

namespace {

constexpr int cBookDroppedEvent = 17;
constexpr int cPageTurnedEvent = 13;
constexpr int cIntoRoom = 90;
constexpr int cAboveBook = 50;
constexpr int cBelowBook = 200;
constexpr int cBesideBook = 50;

} // namespace

int BabyGoalPictureBook::Filter(CharacterSprite& character, GoalSearchContext context, EventName event,
    int& priority, XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int&, int&)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || context != eSearch_Event)
        return 0;
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver)
        return 0;
    ZuraSprite* book = subject.Get();
    if (IsBabyExcludedSubject(book))
        return 0;
    if (!baby->AmIOKToDoStuff())
        return 0;
    if (baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Energy) < cLeastEnergy)
        return 0;
    if (static_cast<int>(event) != cBookDroppedEvent && static_cast<int>(event) != cPageTurnedEvent)
        return 0;
    if (!IsBabyBehaviourSprite(book) || book->GetAdjValue(eAdjVoda) != cBookKind)
        return 0;
    object = g_EmptySprite;
    priority = cPriority;
    param1 = 0;
    return cScore;
}

void BabyGoalPictureBook::Execute(CharacterSprite&, GoalToken& token)
{
    switch (token.m_Status) {
    case eGoalStatus_New: {
        GoalFields fields(token);
        fields.m_heedsSpokenWords = false;
        fields.m_heedsScolding = false;
        fields.m_ignoresOtherBabies = true;
        token.m_PlanToken.m_Index = eBabyPlan_PictureBook;
        token.m_PlanToken.m_Param1 = token.m_Param1;
        return;
    }
    case eGoalStatus_PlanSucceeded:
    case eGoalStatus_PlanFailed:
        token.m_Status = eGoalStatus_Done;
        return;
    default:
        return;
    }
}

bool BabyPlanPictureBook::StaysWithBook(BabySprite& baby, ZuraSprite& book)
{
    const int facing = baby.GetSpriteRotation1(&baby);
    const XRect& me = baby.GetDrawRect();
    const XRect& it = book.GetDrawRect();
    return (facing <= -cIntoRoom || facing >= cIntoRoom) && me.top >= it.top - cAboveBook &&
           me.top <= it.bottom + cBelowBook && me.right >= it.left - cBesideBook &&
           me.left <= it.right + cBesideBook && baby.GetSpriteHoldingSprite1(&book) == nullptr;
}

void BabyPlanPictureBook::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    PlanFields temps(token);
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        if (token.m_Param1 != 0) {
            goals->SetupGoToStep(token, cReadStep);
            return;
        }
    }
    baby->SetFreeToAutoTalk(false);
    baby->SetFreeToAutoLook(static_cast<LookMode>(0));
    ZuraSprite* book = token.m_Subject.Get();
    if (!IsBabyBehaviourSprite(book)) {
        // The book is gone.
        goals->PlanFailure();
        return;
    }
    BabyFields fields(*baby);
    switch (token.m_Step) {
    case 0: {
        BabyCrawlsToWantedSubject(*baby, *book);
        break;
    }
    case 1:
        if (!temps.m_bool3 && baby->percentChance(5)) {
            temps.m_bool3 = true;
            baby->RequestBabyVocalization(
                static_cast<BabySoundType>(PickFrom3(23, 23, 111)), static_cast<DramaVariableIndex>(1));
            if (baby->m_emotionManager != nullptr)
                temps.m_temp1 = baby->m_emotionManager->AddEmotion(
                    EmotionToken(0, book, g_EmptySprite, 75, 100, 42, 1, false));
        }
        break;
    case 4:
        baby->PictureBook1(book);
        break;
    case 5:
        if (!StaysWithBook(*baby, *book)) {
            goals->SetupGoToStep(token, cWatchStep);
            return;
        }
        break;
    case 8:
        RewardBabyAndSucceed(*baby);
        return;
    case 36:
        baby->WaitAndWatchSprite2(book, baby->GetNearestActionForCorePose(0));
        break;
    case 38:
        goals->SetupGoToStep(token, 8);
        return;
    default:
        break;
    }
    if (token.m_Index != eBabyPlan_PictureBook)
        return;
    if (GoalManager::PhaseOf(token.m_Step) == 1 && baby->IsSpriteInContainer1(book)) {
        goals->PlanFailure();
        return;
    }
    EndBabyPlanStep(character, token, eBabyPlan_PictureBook);
}
