// How a baby chooses what to do: the goal manager's hooks of the baby (a
// new goal when it has none, what comes between two goals, the clean-up at a
// goal's end, the dispatch) and the tests the goal filters share. Chance
// goes through the project generator (percentChance, RollPercent) in the
// order written here, which seeded tests replay; calendar time through
// plat::WallClockSeconds.
#include "Baby/BabySprite.h"

#include <cstdio>
#include <optional>

#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyBehaviours.h"
#include "Characters/GoalManager.h"
#include "Characters/SBehaviorRegistry.h"
#include "Characters/XBrain.h"
#include "Foundation/CShlGlobals.h"
#include "Objects/Match.h"
#include "Platform/System/Clock.h"
#include "Records/FuzloInfo.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

// The interest priority the filter reshuffles around, the two it lowers
// waiting goals to, and the priority investigateSprite waits behind at.
constexpr int32_t cInterestPriority = 75;
constexpr int32_t cWaitingPriority = 60;
constexpr int32_t cOlderWaitingPriority = 50;
// Goals of this priority or more keep a baby busy with their sprites; from
// it on no pause is put in front of the next goal.
constexpr int32_t cInvolvedPriority = 98;
constexpr int32_t cTopPriority = 100;
constexpr int32_t cPausePriority = 99;
constexpr int32_t cLetGoPriority = 99;
// The chances between goals: a drop rather than a throw, a look-around
// rather than a pause, and no pause while the player's hand is busy near.
constexpr int cDropChance = 25;
constexpr int cLookAroundChance = 20;
constexpr int cCursorBusyNoPauseChance = 90;
// A baby turns to another whose meeting with it is older than this (whole
// minutes) and newer than its own.
constexpr int64_t cMeetingMinutes = 10;
// Fussiness: the trait, and the bound above which a baby is fussy.
constexpr int cFinickinessTrait = 5;
constexpr int cFussyAbove = 50;
constexpr int cFullAbove = 90;
// The biorhythm bounds of AmIOKToDoStuff.
constexpr int cLowBound = 11;
constexpr int cSickBound = 49;
// The neglect biorhythm the play relief eases, and a day in seconds.
constexpr int cNeglectBiorhythm = 7;
constexpr int64_t cDaySeconds = 86400;

bool IsRealSprite(const ZuraSprite* sprite)
{
    return sprite != nullptr && sprite != g_EmptySprite;
}

// The record's 32-bit calendar seconds, read unsigned (they hold past 2038).
int64_t RecordSeconds(int32_t field)
{
    return static_cast<int64_t>(static_cast<uint32_t>(field));
}

// Whole minutes since the last meeting record about `other` in `record`
// (the last match in list order), truncated toward zero; none without one.
// A record in the future gives a negative age.
std::optional<int64_t> MeetingAgeMinutes(const FuzloInfo* record, const XGUID& other, int64_t now)
{
    if (record == nullptr)
        return std::nullopt;
    std::optional<int64_t> age;
    for (const FuzloInfo::LinkRecord& link : record->m_thrownAtBabies)
        if (link.m_other == other)
            age = (now - static_cast<int64_t>(link.m_time)) / 60;
    return age;
}

} // namespace

void BabySprite::GenerateNewGoal()
{
    if ((g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver) || m_entryCountdown > 0)
        return;
    if (m_goalManager == nullptr)
        return;
    // Links, so a baby that dies during one search is passed over.
    zqvector<XTSmartPtr<ZuraSprite*>> babies;
    if (g_Oberon.HasHere())
        g_Oberon.GetHere().GetHostList(babies, BabyMatch(), cHostOpenOnly);
    const int64_t now = plat::WallClockSeconds();
    for (int32_t i = 0; i < babies.GetSize(); ++i) {
        auto* other = dynamic_cast<BabySprite*>(babies[i].Get());
        if (other == nullptr || other == this || AlreadyInvolvedWith(other, static_cast<EventName>(-1), false) ||
            GetRelationshipValueToOtherBaby(other) != 0)
            continue;
        const std::optional<int64_t> own = MeetingAgeMinutes(GetFuzloInfo(), other->GetInstanceID(), now);
        const std::optional<int64_t> theirs = MeetingAgeMinutes(other->GetFuzloInfo(), GetInstanceID(), now);
        if (!own || (theirs && *theirs < *own && *theirs > cMeetingMinutes))
            m_goalManager->SearchAndAddGoal(eSearch_OtherBaby, static_cast<EventName>(-1), g_EmptySprite, other,
                false);
    }
    const Goal* active = GetActiveGoal();
    if (active == nullptr || !active->GetDontInterrupt())
        m_goalManager->SearchAndAddGoal(eSearch_Idle, static_cast<EventName>(-1), g_EmptySprite, g_EmptySprite,
            false);
}

bool BabySprite::MaybeAddPauseGoal(int previousGoal, ZuraSprite* previousSubject)
{
    if (m_goalManager == nullptr)
        return false;
    const GoalToken& active = *m_goalManager->GetActiveGoalToken();
    const Goal* activeGoal = GetActiveGoal();
    if (ZuraSprite* held = GetWhatThisSpriteIsHolding1(this)) {
        // Held in the holding relation only: let go.
        if (GetShiftSprite() == nullptr) {
            DetachSprites(-1, cRandomAngle);
            return false;
        }
        const bool holdingForGoal =
            activeGoal != nullptr && activeGoal->GetCanBeginByHoldingSprite() && held == active.m_Subject.Get();
        if (active.m_Priority < cTopPriority && !holdingForGoal && active.m_Index != eBabyGoal_DropSprite &&
            active.m_Index != eBabyGoal_ThrowSpriteAtSprite) {
            if (percentChance(cDropChance))
                m_goalManager->AddGoal(GoalToken(eBabyGoal_DropSprite, cLetGoPriority, g_EmptySprite, g_EmptySprite,
                    -1, -1, -1));
            else
                m_goalManager->AddGoal(
                    GoalToken(eBabyGoal_ThrowSpriteAtSprite, cLetGoPriority, held, g_EmptySprite, 0, 0, -1));
        }
        return true;
    }
    const Goal* previous = SBehaviorRegistry::GetGoal(previousGoal);
    if (activeGoal == nullptr || activeGoal->GetDontInterrupt() || previous == nullptr ||
        !previous->GetAddPauseAfter())
        return false;
    ZuraSprite* subject = active.m_Subject.Get();
    ZuraSprite* object = active.m_Object.Get();
    if ((previousSubject != nullptr && previousSubject == subject) || IsSpriteBeingHeldByCursor1(subject))
        return false;
    bool cursorBusy = (subject != nullptr && subject == g_CursorSprite) || (object != nullptr && object == g_CursorSprite);
    if (ZuraSprite* grabbed = ZuraSprite::GetUserGrab(); !cursorBusy && grabbed != nullptr)
        cursorBusy = GetDistanceToSprite1(grabbed) < 2 * BabyFields(*this).m_edgeMargin;
    if (active.m_Priority >= cInvolvedPriority || activeGoal->GetIsFaceToFace())
        return false;
    if (cursorBusy && percentChance(cCursorBusyNoPauseChance))
        return false;
    if (percentChance(cLookAroundChance))
        m_goalManager->AddGoal(GoalToken(eBabyGoal_LookAroundAtToys, cInterestPriority, g_EmptySprite, g_EmptySprite,
            -1, -1, -1));
    else
        m_goalManager->AddGoal(GoalToken(eBabyGoal_Pause, cPausePriority, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    return true;
}

void BabySprite::CleanUpAfterPreviousGoal()
{
    SetZFix(nullptr, eZFix_None);
    m_zKeepSprite = nullptr;
}

void BabySprite::FilterGoal(int goal, int* priority, ZuraSprite* subject, ZuraSprite* object)
{
    if (priority == nullptr || *priority != cInterestPriority || m_goalManager == nullptr)
        return;
    ZuraSprite* held = GetWhatThisSpriteIsHolding1(g_CursorSprite);
    const auto demote = [this](int slot) {
        m_goalManager->GetGoal(slot).m_Priority = cWaitingPriority;
        for (int j = slot + 1; j < GoalManager::cNumGoalSlots; ++j)
            if (m_goalManager->GetGoal(j).m_Priority == cWaitingPriority)
                m_goalManager->GetGoal(j).m_Priority = cOlderWaitingPriority;
    };
    for (int i = 0; i < GoalManager::cNumGoalSlots; ++i) {
        const GoalToken& slot = m_goalManager->GetGoal(i);
        if (slot.m_Priority != cInterestPriority)
            continue;
        const bool aboutTheHand = held == subject || (subject == g_EmptySprite && object == g_CursorSprite &&
                                                         slot.m_Subject.Get() != held);
        if (!aboutTheHand && goal == eBabyGoal_InvestigateSprite) {
            *priority = cOlderWaitingPriority;
            continue;
        }
        demote(i);
    }
}

bool BabySprite::AmIOKToDoStuff()
{
    const int energy = GetBabyBiorhythm2(this, BabyBiorhythm::Energy);
    const int fullness = GetBabyBiorhythm2(this, BabyBiorhythm::Fullness);
    const int sickness = GetBabyBiorhythm2(this, BabyBiorhythm::Sickness);
    const bool rested = energy >= cLowBound || percentChance(energy);
    const bool fed = fullness >= cLowBound || percentChance(fullness);
    const bool well = sickness <= cSickBound || percentChance(100 - sickness);
    return rested && fed && well;
}

bool BabySprite::IFeelFinickyAbout(ZuraSprite* sprite)
{
    if (sprite == nullptr || GetTraitValue2(this, cFinickinessTrait) <= cFussyAbove)
        return false;
    if (sprite == g_CursorSprite) {
        const bool fussy = GetBabyBiorhythm2(this, BabyBiorhythm::Fullness) > cFullAbove || percentChance(10);
        if (fussy && percentChance(25))
            return true;
    }
    if (sprite->GetIsVoda()) {
        if (sprite->GetAdjValue(eAdjVain) > 0 || sprite->GetAdjValue(eAdjGroom) > 0)
            return false;
        return percentChance(50);
    }
    if (sprite->GetIsMice())
        return percentChance(90);
    if (auto* other = dynamic_cast<CharacterSprite*>(sprite); other != nullptr && sprite->GetIsBaby())
        return GetTraitValue2(other, cFinickinessTrait) <= cFussyAbove;
    return false;
}

bool BabySprite::FilterCryingForIt(XTSmartPtr<ZuraSprite*>& subject, bool& changed)
{
    if (m_cryingStage == -1)
        return false;
    const auto wanted = static_cast<WordConceptIndex>(BabyFields(*this).m_cryingAboutConcept);
    if (!IsRealSprite(subject.Get()) && wanted != eWordConcept_None) {
        ZuraSprite* match = GenericFindDesktopConceptMatch(wanted);
        if (match != subject.Get())
            subject = match;
        changed = true;
    }
    ZuraSprite* now = subject.Get();
    if (!IsRealSprite(now))
        return true;
    if (IsThisSpriteComforting(now) || IsThisWhatIAmCryingAbout(now->GetWordConceptIndex()))
        return false;
    return true;
}

int BabySprite::ChanceOfInteractingWithNearbyBaby()
{
    const int32_t frames = BabyFields(*this).m_ticksSinceInit;
    if (frames < 30 * cFramesPerSecond)
        return 90;
    if (frames < 60 * cFramesPerSecond)
        return 70;
    return 40;
}

void BabySprite::GotPlayedWith()
{
    FuzloInfo* record = m_fuzloInfo.Get();
    if (record == nullptr)
        return;
    const int64_t now = plat::WallClockSeconds();
    const int64_t days = (now - RecordSeconds(record->m_LastPlayedTime)) / cDaySeconds;
    zqvector<XBrain>& biorhythms = record->GetBiorhythms();
    if (days >= 1 && cNeglectBiorhythm < biorhythms.GetSize()) {
        biorhythms[cNeglectBiorhythm].Decrement(record->m_PlayRelief);
        CDxSound::dsprintf("\n### Feel less neglected: %d\n", biorhythms[cNeglectBiorhythm].GetVal());
    }
    const auto stamp = static_cast<int32_t>(static_cast<uint32_t>(now));
    record->m_LastPlayedTime = stamp;
    record->m_LastTouchedTime = stamp;
}

// Goal and plan numbers written as text into one buffer that every call
// shares: a second call changes the text of the first.
const char* BabySprite::GetGoalStringName(int goal)
{
    static char s_name[16];
    std::snprintf(s_name, sizeof s_name, "%d", goal);
    return s_name;
}

const char* BabySprite::GetPlanStringName(int plan)
{
    return GetGoalStringName(plan);
}
