/*
 * Keeps a character's ten goal slots sorted by priority and takes the goal in slot 0 through the
 * states new, running, interrupted and done. AddGoal finds the place for a goal, marks a running
 * goal it pushes aside as interrupted and, when slot 0 changed, normally goes on to UpdateGoals.
 * UpdateGoals dispatches, steps or retires the active goal and asks the character for another when
 * there is none. Since these calls can nest within a frame, ReentryGuard counts their depth.
 * Deleting moves the later slots up, so the first empty slot ends the list. Processing must be
 * switched on before UpdateGoals does anything.
 */
#include "Characters/GoalManager.h"

#include <cstring>

#include "Baby/BabySprite.h"
#include "Characters/BehaviorPrototypes.h"
#include "Characters/CharacterSprite.h"
#include "Characters/PetSprite.h"
#include "Characters/SBehaviorRegistry.h"
#include "Platform/System/Random.h"
#include "Shell/DiagnosticWindows.h"
#include "Sound/CDxSound.h"
#include "World/Oberon.h"

namespace {

// A name for the goal listing: a missing one is an empty text.
const char* GoalListingText(const char* name)
{
    return name != nullptr ? name : "";
}

const char* GoalListingSpriteName(const ZuraSprite* sprite)
{
    return sprite != nullptr ? GoalListingText(sprite->GetSName()) : "";
}

} // namespace

const Goal* ActiveGoalPrototypeOf(ZuraSprite* sprite)
{
    if (auto* baby = dynamic_cast<BabySprite*>(sprite))
        return baby->GetActiveGoal();
    if (auto* pet = dynamic_cast<PetSprite*>(sprite))
        return pet->GetActiveGoal();
    return nullptr;
}

// A null sprite fails both casts, so it gives null just like a sprite of another class;
// GetGoalInfo5 relies on that.
GoalManager* GoalManagerOf(ZuraSprite* sprite)
{
    if (auto* baby = dynamic_cast<BabySprite*>(sprite))
        return baby->GetGoalManager();
    if (auto* pet = dynamic_cast<PetSprite*>(sprite))
        return pet->GetGoalManager();
    return nullptr;
}

// A character query kept beside the goal manager it reads.
void CharacterSprite::GetGoalInfo5(ZuraSprite* sprite, int& goal, int& plan, XTSmartPtr<ZuraSprite*>& subject,
    XTSmartPtr<ZuraSprite*>& object)
{
    GoalManager* goals = GoalManagerOf(sprite);
    if (goals == nullptr) {
        goal = -1;
        plan = -1;
        subject = nullptr;
        object = nullptr;
        return;
    }
    // The active token is slot 0 and so is never null. With no active goal its index is -1, the
    // same value the branch above reports.
    const GoalToken& active = *goals->GetActiveGoalToken();
    goal = active.m_Index;
    plan = active.m_PlanToken.m_Index;
    // The sprites come from the plan, not the goal. UpdateGoalsOnce starts the plan off with
    // copies of the goal's two sprites.
    subject = active.m_PlanToken.m_Subject.Get();
    object = active.m_PlanToken.m_Object.Get();
}

GoalManager::ReentryGuard::ReentryGuard(GoalManager& manager) : m_Manager(manager)
{
    // The depth is tested before it is raised, so 48 nested calls enter and the 49th is refused.
    // Once the frame is cut, further calls are refused without a second trace line.
    m_Entered = !m_Manager.m_FrameCut && m_Manager.m_ReentryDepth < cMaxReentryDepth;
    if (m_Entered) {
        ++m_Manager.m_ReentryDepth;
    } else if (!m_Manager.m_FrameCut) {
        m_Manager.m_FrameCut = true;
        const CharacterSprite* character = m_Manager.m_Character;
        CDxSound::dsprintf("## WARNING: Goals of %s nest deeper than %d calls; the rest waits for the next frame",
            character != nullptr ? GoalListingText(character->GetSName()) : "", cMaxReentryDepth);
    }
}

GoalManager::ReentryGuard::~ReentryGuard()
{
    // Only a guard that entered gives its level back. The cut is lifted when the outermost guard
    // leaves, which lets the next frame start afresh.
    if (m_Entered && --m_Manager.m_ReentryDepth == 0)
        m_Manager.m_FrameCut = false;
}

GoalManager::GoalManager()
{
    // The slots are indexed directly throughout, so all ten must exist from the start.
    m_Goals.SetSize(cNumGoalSlots);
}

GoalManager::~GoalManager() = default;

bool GoalManager::IsRealSprite(const ZuraSprite* sprite)
{
    return sprite != nullptr && sprite != g_EmptySprite;
}

void GoalManager::InitGoalManager(CharacterSprite* character)
{
    m_Character = character;
    PrintOutGoals();
}

int GoalManager::GetCurrentGoalOf(GoalToken*& token, int goal, ZuraSprite* subject, ZuraSprite* object,
    int minPriority, EVoda toyKind)
{
    // Null and the empty sprite both mean that the sprite doesn't matter, so this search can't be
    // used to find goals without a subject.
    const bool anySubject = !IsRealSprite(subject);
    const bool anyObject = !IsRealSprite(object);
    if (goal == -1 && anySubject && anyObject && minPriority <= 0 && toyKind == -1)
        return 0;
    // The slots are in priority order, so the first match is also the matching goal of highest
    // priority.
    for (int i = 0; i < cNumGoalSlots; ++i) {
        GoalToken& slot = m_Goals[i];
        if (goal != -1 && slot.m_Index != goal)
            continue;
        if (!anySubject && slot.m_Subject.Get() != subject)
            continue;
        if (!anyObject && slot.m_Object.Get() != object)
            continue;
        if (slot.m_Priority < minPriority)
            continue;
        if (toyKind != -1) {
            // The toy kind is not stored in the goal but read from its subject. A goal without a
            // real subject counts as kind -1 and never matches a wanted kind.
            ZuraSprite* held = slot.m_Subject.Get();
            const int kind = IsRealSprite(held) ? held->GetAdjValue(eAdjVoda) : -1;
            if (kind != toyKind)
                continue;
        }
        token = &slot;
        return i;
    }
    token = nullptr;
    return -1;
}

GoalToken* GoalManager::GetActiveGoalToken()
{
    return &m_Goals[0];
}

void GoalManager::SetActiveGoalStatus(GoalStatus status)
{
    m_Goals[0].m_Status = status;
}

void GoalManager::ClearGoal(int slot)
{
    if (IsSlot(slot))
        m_Goals[slot].Initialize();
}

void GoalManager::CopyGoal(int from, int to)
{
    if (IsSlot(from) && IsSlot(to) && from != to)
        m_Goals[to] = m_Goals[from];
}

void GoalManager::DeleteGoal(int slot, bool list)
{
    if (!IsSlot(slot))
        return;
    // Copying runs upwards so that each slot is read before it is overwritten. Deleting slot 3
    // copies 4 to 3, 5 to 4 and so on to 9 to 8; slot 9 would then be a duplicate and is cleared.
    for (int i = slot; i < cNumGoalSlots - 1; ++i)
        CopyGoal(i + 1, i);
    ClearGoal(cNumGoalSlots - 1);
    if (list)
        PrintOutGoals();
}

void GoalManager::PrintOutGoals()
{
    if (m_Character == nullptr || m_Character->GetGoalWatchWindow() == nullptr)
        return;
    WatchWindow& window = *m_Character->GetGoalWatchWindow();
    const GoalToken& active = m_Goals[0];
    window.SetLine(0, "GOALS of %s: %d: %s step %d", GoalListingText(m_Character->GetSName()),
        m_Character->GetSessionID(), GoalListingText(m_Character->GetPlanStringName(active.m_PlanToken.m_Index)),
        GroupNumberOf(active.m_PlanToken.m_Step));
    // One place more than the width holds the terminator. Writing spaces replaces the text of a
    // goal that has left the slot.
    char blank[cBlankLineWidth + 1];
    std::memset(blank, ' ', cBlankLineWidth);
    blank[cBlankLineWidth] = '\0';
    for (int i = 0; i < cNumGoalSlots; ++i) {
        const GoalToken& slot = m_Goals[i];
        if (IsEmptySlot(i)) {
            window.SetLine(i + 1, "%s", blank);
            continue;
        }
        const char* label = GoalListingText(m_Character->GetGoalStringName(slot.m_Index));
        const ZuraSprite* subject = slot.m_Subject.Get();
        const ZuraSprite* object = slot.m_Object.Get();
        if (subject == nullptr && object == nullptr)
            window.SetLine(i + 1, "%d (%d): %s", i, slot.m_Priority, label);
        else if (object == nullptr)
            window.SetLine(i + 1, "%d (%d): %s %s", i, slot.m_Priority, label, GoalListingSpriteName(subject));
        else if (subject == nullptr)
            window.SetLine(i + 1, "%d (%d): %s with %s", i, slot.m_Priority, label, GoalListingSpriteName(object));
        else
            window.SetLine(i + 1, "%d (%d): %s %s with %s", i, slot.m_Priority, label,
                GoalListingSpriteName(subject), GoalListingSpriteName(object));
    }
}

void GoalManager::SetGoalProcessing(bool on)
{
    // Only the change from off to on goes further. Switching on twice must not resume a plan that
    // is already being stepped.
    if (!on || m_GoalProcessing) {
        m_GoalProcessing = on;
        return;
    }
    // The flag has to be set before UpdateGoals below, which returns at once while processing is
    // off.
    m_GoalProcessing = true;
    if (m_Goals[0].m_ReplaceOnInterrupt) {
        DeleteGoal(0, true);
        UpdateGoals();
    } else if (!IsEmptySlot(0)) {
        SetPlanStepStatus(ePlanStatus_Resume);
    }
}

void GoalManager::DeleteAllGoalsWithSprite(ZuraSprite* sprite, bool force)
{
    if (!IsRealSprite(sprite))
        return;
    // Without force, nothing is deleted while the container query holds for the character.
    if (!force && m_Character != nullptr && m_Character->IsSpriteInContainer1(m_Character))
        return;
    int deletions = 0;
    int i = 0;
    while (i < cNumGoalSlots && !IsEmptySlot(i) && deletions < cMaxSpriteDeletions) {
        const GoalToken& slot = m_Goals[i];
        if (slot.m_Subject.Get() == sprite || slot.m_Object.Get() == sprite ||
            slot.m_PlanToken.m_Subject.Get() == sprite || slot.m_PlanToken.m_Object.Get() == sprite) {
            DeleteGoal(i, false);
            ++deletions;
            // The scan starts again from the front after each deletion, because the later goals
            // have moved up. The deletion limit keeps the loop finite.
            i = 0;
        } else {
            ++i;
        }
    }
}

void GoalManager::DeleteAllGoalsBeyondIndex(int slot, bool force)
{
    if (!force && m_Character != nullptr && m_Character->IsSpriteInContainer1(m_Character))
        return;
    // Going from the back, each deletion only moves up slots that are already empty, so no goal is
    // skipped. Passing -1 empties all the slots, slot 0 included.
    for (int i = cNumGoalSlots - 1; i > slot && i >= 0; --i) {
        if (!IsEmptySlot(i))
            DeleteGoal(i, false);
    }
    PrintOutGoals();
}

// Slot 0 is neither counted nor deleted, so trimming never ends the active goal. Equal priorities
// below cFrontOfEqualsPriority stand in arrival order, so the lowest match is the oldest: with
// three waiting goals of priority 50 in slots 1 to 3 and a keep of 2, slot 1 goes.
void GoalManager::TrimGoals(int priority, int keep)
{
    int count = 0;
    for (int i = 1; i < cNumGoalSlots; ++i) {
        if (!IsEmptySlot(i) && m_Goals[i].m_Priority == priority)
            ++count;
    }
    while (count > keep) {
        for (int i = 1; i < cNumGoalSlots; ++i) {
            if (!IsEmptySlot(i) && m_Goals[i].m_Priority == priority) {
                DeleteGoal(i, true);
                break;
            }
        }
        --count;
    }
}

void GoalManager::UpdateGoals()
{
    ReentryGuard guard(*this);
    if (guard.Entered())
        UpdateGoalsOnce();
}

// Runs one pass over the active goal. A new goal is dispatched and then stepped in the same pass,
// an interrupted one is stepped without a dispatch, and a done one is removed before the next pass
// begins.
void GoalManager::UpdateGoalsOnce()
{
    if (!m_GoalProcessing)
        return;
    if (IsEmptySlot(0)) {
        if (m_Character != nullptr)
            m_Character->GenerateNewGoal();
        // Nothing to run: an empty slot is never dispatched.
        if (IsEmptySlot(0) || m_FrameCut)
            return;
    } else if (m_Goals[0].m_Priority == cRaisedFromHigh || m_Goals[0].m_Priority == cRaisedFromLow) {
        // Raising an active goal of 50 or 60 to 75 means that a newcomer of 60, which would have
        // displaced a goal of 50, now has to wait behind it.
        m_Goals[0].m_Priority = cRaisedTo;
    }

    if (m_Character != nullptr && m_Character->HasDownloadedScripts() &&
        m_Goals[0].m_Index != m_Character->GetScriptGoal() && !m_Character->GetHasRemoveDownloadActionReqest()) {
        m_Character->RequestUnloadDownloadedScripts();
        m_Character->SetScriptGoal(-1);
    }

    if (m_Goals[0].m_Status == eGoalStatus_New) {
        GoalToken& goal = m_Goals[0];
        // A new goal must not inherit plan state, so its plan token is reset before the sprites
        // are copied in. The history is stamped here, so an interrupted goal that resumes keeps
        // its first starting time.
        goal.m_PlanToken.Initialize();
        goal.m_PlanToken.m_Subject = goal.m_Subject;
        goal.m_PlanToken.m_Object = goal.m_Object;
        XTimestamp now;
        SetGoalHistory(goal.m_Index, now);
    } else if (m_Goals[0].m_Status == eGoalStatus_Interrupted) {
        GoalToken& goal = m_Goals[0];
        goal.m_Status = eGoalStatus_Running;
        // A pending go-to step takes the place of the step where the plan was interrupted; -1
        // means there is none.
        if (goal.m_PlanToken.m_GoToStep != -1)
            goal.m_PlanToken.m_Step = goal.m_PlanToken.m_GoToStep;
        goal.m_PlanToken.m_StepStatus = ePlanStatus_Resume;
    }

    // Dispatching may set the status to done. If it is still new afterwards, the goal is taken as
    // started and becomes running below.
    if (m_Goals[0].m_Status != eGoalStatus_Running) {
        if (m_Character != nullptr)
            m_Character->DispatchGoals(m_Goals[0].m_Index, m_Goals[0]);
        PrintOutGoals();
        // A nested call may have reached the depth bound during the dispatch. Returning here
        // leaves the status as it stands for the next frame.
        if (m_FrameCut)
            return;
    }
    if (m_Goals[0].m_Status == eGoalStatus_New)
        m_Goals[0].m_Status = eGoalStatus_Running;

    if (m_Goals[0].m_Status == eGoalStatus_Done) {
        const int goal = m_Goals[0].m_Index;
        // The goal number and subject are saved first because DeleteGoal overwrites slot 0 with
        // the goal behind it.
        XTSmartPtr<ZuraSprite*> subject = m_Goals[0].m_Subject;
        DeleteGoal(0, true);
        if (m_Character != nullptr)
            m_Character->MaybeAddPauseGoal(goal, subject.Get());
        // The next goal starts in the same frame. This goes through the guarded call, so a run of
        // goals that finish at once is still bounded.
        UpdateGoals();
    } else if (m_Goals[0].m_Status == eGoalStatus_Running) {
        UpdatePlan(m_Goals[0].m_PlanToken);
    }
}

void GoalManager::AddGoal(const GoalToken& token)
{
    if (token.m_Priority <= 0)
        return;
    // The test uses the priority as requested, before FilterGoal can change it. A sleeping
    // character without an active goal accepts other goals too.
    if (m_Character != nullptr && m_Character->AreWeAsleep() && !IsEmptySlot(0) &&
        token.m_Priority != cTopPriority && token.m_Index != cEnterPlaysceneGoal)
        return;
    // The object plays no part in the comparison: the same goal on the same subject is a duplicate
    // even with another object.
    const auto sameGoal = [&](const GoalToken& slot) {
        return slot.m_Index == token.m_Index && slot.m_Subject.Get() == token.m_Subject.Get();
    };
    for (int i = 0; i < cNumGoalSlots; ++i) {
        if (!IsEmptySlot(i) && sameGoal(m_Goals[i]) && m_Goals[i].m_Priority >= token.m_Priority)
            return;
    }

    // The filter may change the priority, so both the zero test and the duplicate test are made
    // again with its result. A weaker copy of the goal is then deleted, and an equal or stronger
    // one ends the request.
    int priority = token.m_Priority;
    if (m_Character != nullptr)
        m_Character->FilterGoal(token.m_Index, &priority, token.m_Subject.Get(), token.m_Object.Get());
    if (priority <= 0)
        return;
    for (int i = 0; i < cNumGoalSlots; ++i) {
        if (IsEmptySlot(i) || !sameGoal(m_Goals[i]))
            continue;
        if (priority <= m_Goals[i].m_Priority)
            return;
        DeleteGoal(i, false);
        --i; // the next goal moved into this slot
    }

    // With priorities 75, 50, 50, 25, a new 50 passes both equals and lands in slot 3, while a new
    // 98 goes ahead of an existing 98. An empty slot has priority 0 and so stops the walk.
    int at = 0;
    while (at < cNumGoalSlots && !(priority > m_Goals[at].m_Priority ||
                                     (priority >= cFrontOfEqualsPriority && priority >= m_Goals[at].m_Priority)))
        ++at;
    if (at == cNumGoalSlots) {
        CDxSound::dsprintf("## WARNING: Cannot add goal %d, all other goals are of higher priority", token.m_Index);
        return;
    }

    GoalToken& displaced = m_Goals[at];
    if (displaced.m_Status == eGoalStatus_Running && !IsEmptySlot(at)) {
        if (m_Character != nullptr) {
            // The running plan is dispatched and cleaned up while its goal is still in place,
            // before the slots shift.
            m_Character->DispatchPlans(m_Goals[0].m_PlanToken, true);
            m_Character->CleanUpAfterPreviousGoal();
        }
        // This status makes UpdateGoalsOnce resume the goal when it returns to slot 0 instead of
        // starting it anew.
        displaced.m_Status = eGoalStatus_Interrupted;
        const Goal* prototype = SBehaviorRegistry::GetGoal(displaced.m_Index);
        if (prototype != nullptr && prototype->GetTrainable()) {
            m_LastInterruptedGoal = displaced;
            m_InterruptionTime = XTimestamp();
        }
    }

    // An active goal marked replace-on-interrupt is overwritten where it stands. Otherwise the
    // goals from this place on move down by one, and whatever was in slot 9 is lost.
    const bool replaced = at == 0 && m_Goals[0].m_ReplaceOnInterrupt;
    if (!replaced) {
        for (int i = cNumGoalSlots - 2; i >= at; --i)
            CopyGoal(i, i + 1);
    }
    ClearGoal(at);
    GoalToken& slot = m_Goals[at];
    slot.m_Index = token.m_Index;
    slot.m_Priority = priority;
    slot.m_Subject = token.m_Subject;
    slot.m_Object = token.m_Object;
    slot.m_Param1 = token.m_Param1;
    slot.m_Param2 = token.m_Param2;
    slot.m_Param3 = token.m_Param3;
    TrimGoals(cTrimHighPriority, cTrimKeep);
    TrimGoals(cTrimLowPriority, cTrimKeep);
    PrintOutGoals();
    if (at != 0)
        return;

    // Set when another goal has been added ahead or as a pause; the update at the end is then left
    // out.
    bool added = false;
    if (m_Character != nullptr && m_Character->GetIsBaby())
        GiveUpHeldSprite(priority, added);
    if (m_Character != nullptr && IsRealSprite(token.m_Subject.Get()))
        m_Character->PossibleNewObjectWord(token.m_Subject.Get());
    if (replaced && !added && m_Character != nullptr)
        added = m_Character->MaybeAddPauseGoal(token.m_Index, token.m_Subject.Get());
    if (!added)
        UpdateGoals();
}

// A baby about to start a new active goal lets go of what it holds: it
// drops a sprite it does not carry; one it carries it drops or throws first,
// unless the goal is itself a drop or throw, begins by holding that sprite,
// or has the top priority.
void GoalManager::GiveUpHeldSprite(int32_t priority, bool& added)
{
    ZuraSprite* held = m_Character->GetWhatThisSpriteIsHolding1(m_Character);
    if (held == nullptr)
        return;
    // AddGoal has already stored the new goal in slot 0, so this is the goal about to start, not
    // the one it displaced.
    const int goal = m_Goals[0].m_Index;
    const Goal* prototype = SBehaviorRegistry::GetGoal(goal);
    const bool beginsByHolding =
        prototype != nullptr && prototype->GetCanBeginByHoldingSprite() && held == m_Goals[0].m_Subject.Get();
    if (m_Character->GetShiftSprite() == nullptr) {
        m_Character->DetachSprites(-1, CharacterSprite::cRandomAngle);
        return;
    }
    if (goal == cDropSpriteGoal || goal == cThrowSpriteAtSpriteGoal || beginsByHolding || priority >= cTopPriority)
        return;
    // Draws 0 to 24 drop and 25 to 99 throw. At priority 99 the added goal goes ahead of the new
    // one unless FilterGoal lowers it, and the nested AddGoal stops here at the drop or throw test
    // instead of adding another.
    if ((plat::NextRandom() >> 2) % 100 < cDropChance)
        AddGoal(GoalToken(cDropSpriteGoal, cLetGoPriority, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    else
        AddGoal(GoalToken(cThrowSpriteAtSpriteGoal, cLetGoPriority, held, g_EmptySprite, 0, 0, -1));
    added = true;
}
