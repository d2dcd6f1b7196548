// The baby's events: how an event is filed, how the queue is worked through
// twice a frame (dead sprites dropped, then each event's fixed reactions and
// its goal search), and the fixed reactions themselves.
//
// Events come from the world, the objects and add-on items: their numbers
// are only compared, their sprites may be null, the empty sprite, deleted
// before handling or the baby itself. The queue is empty after every call.
#include <climits>
#include <cstdint>

#include "Baby/BabySprite.h"
#include "Characters/BehaviorPrototypes.h"
#include "Characters/BehaviorTokens.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Objects/Sprite_Util.h"
#include "Platform/System/Clock.h"
#include "Speech/VoiceRec.h"
#include "World/Oberon.h"

namespace {

// Event numbers the handling singles out (the others only reach the goal
// search). Those without a name of the object table are raised by add-on
// items only.
constexpr int cBabyEventDistant = 6;
constexpr int cBabyEventSpriteGone = 12;
constexpr int cBabyEventNoticed = 19;
constexpr int cBabyEventUserHeldNoticed = 20;
constexpr int cBabyEventUnfamiliar = 22;
constexpr int cBabyEventGreeted = 24;
constexpr int cBabyEventGreetedAgain = 25;
constexpr int cBabyEventGiven = 26;
constexpr int cBabyEventOtherTickled = 27;
constexpr int cBabyEventFirstNoMeeting = 28;
constexpr int cBabyEventLastNoMeeting = 32;
constexpr int cBabyEventFirstPhrase = 44;
constexpr int cBabyEventLastPhrase = 46;
// Phrases 1000 to 1002 stand for events 44 to 46.
constexpr int cBabyEventPhraseOffset = 956;
constexpr int cBabyEventStrength = 100;

// Adjective values the rules test.
constexpr int cBabyTypeNotableLow = 4;
constexpr int cBabyTypeNotableHigh = 5;
constexpr int cBabyTypeToy = 6;
constexpr int cBabyVodaBlock = 6;
constexpr int cBabyVodaFeedingChair = 30;
constexpr int cBabyVodaRecordPlayer = 47;
constexpr int cBabyVodaDrum = 25;
constexpr int cBabyComfortingFull = 100;
constexpr int cBabyEdibleTreat = 100;

// The greeting actions of the baby's script: for a liked and a disliked
// baby, first meeting and meeting again.
constexpr int cBabyGreetLiked = 664;
constexpr int cBabyGreetDisliked = 665;
constexpr int cBabyRegreetLiked = 667;
constexpr int cBabyRegreetDisliked = 668;
constexpr int cBabyGreetHold = 200;

constexpr int cBabyPriorityTop = 100;
constexpr int cBabyPriorityHigh = 99;
constexpr int cBabyPriorityMeeting = 98;
constexpr int cBabyPriorityInvestigate = 75;

// A re-met baby is greeted only after this many seconds since they last
// played together.
constexpr int64_t cBabyRegreetSeconds = 45;
// HandleOnLedge keeps its event for this many wall-clock seconds.
constexpr int64_t cBabyLedgeSeconds = 5;

bool IsBabyEventSprite(const ZuraSprite* sprite)
{
    return sprite != nullptr && sprite != g_EmptySprite;
}

bool InBabyEventRange(int event, int low, int high)
{
    return event >= low && event <= high;
}

void TellCharacterOfBabyEvent(ZuraSprite* sprite, int event, ZuraSprite* object)
{
    if (auto* character = dynamic_cast<CharacterSprite*>(sprite))
        character->PushEvent(EventName(event), g_EmptySprite, object);
}

} // namespace

void BabySprite::PushEvent(EventName event, ZuraSprite* subject, ZuraSprite* object)
{
    if (subject == nullptr)
        subject = g_EmptySprite;
    if (object == nullptr)
        object = g_EmptySprite;
    m_eventList.PushEvent(*this, EventToken(event, subject, object));
}

void BabySprite::HandleEvents()
{
    bool goalsChanged = m_eventList.GetImmediateEvent();

    // Pass 1, last to first: sprites that went away. The list is read again
    // at each step: the destruction's answer may push events.
    for (int32_t i = m_eventList.GetCount() - 1; i >= 0; --i) {
        if (i >= m_eventList.GetCount())
            continue;
        EventToken& token = m_eventList[i];
        if (token.m_Index == cBabyEventSpriteGone) {
            const XTSmartPtr<ZuraSprite*> gone = token.m_Subject;
            token.Initialize();
            goalsChanged = true;
            // About no sprite (null or the empty one): only dropped.
            if (!IsBabyEventSprite(gone.Get()))
                continue;
            HandleSpriteDestroyed(gone.Get(), gone->GetSessionID());
            for (int32_t j = 0; j < m_eventList.GetCount(); ++j) {
                EventToken& other = m_eventList[j];
                if (other.IsValid() && (other.m_Subject.Get() == gone.Get() || other.m_Object.Get() == gone.Get()))
                    other.Initialize();
            }
        } else if (token.IsValid() && (token.m_Subject.Get() == nullptr || token.m_Object.Get() == nullptr)) {
            token.Initialize();
            goalsChanged = true;
        }
    }

    // Pass 2, first to last, events added meanwhile included. Each token is
    // copied: a growing list moves its slots.
    const bool screenSaver = g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver;
    if (!screenSaver) {
        for (int32_t i = 0; i < m_eventList.GetCount() && m_entryCountdown <= 0; ++i) {
            EventToken token = m_eventList[i];
            if (token.IsValid())
                HandleQueuedEvent(token);
        }
    }

    if (goalsChanged && m_goalManager != nullptr)
        m_goalManager->PrintOutGoals();
    m_eventList.Clear();
}

void BabySprite::HandleQueuedEvent(EventToken& token)
{
    const int e = token.m_Index;
    ZuraSprite* s = token.m_Subject.Get();
    ZuraSprite* o = token.m_Object.Get();
    // A sprite deleted during this pass.
    if (s == nullptr || o == nullptr || m_goalManager == nullptr)
        return;
    const GoalToken* activeToken = m_goalManager->GetActiveGoalToken();
    const int activeGoal = activeToken != nullptr ? activeToken->m_Index : -1;

    // 1.
    const int type = s->GetAdjValue(eAdjType);
    bool notable = type == cBabyTypeNotableLow || type == cBabyTypeNotableHigh;
    // 2.
    if (e == cBabyEventUserHeldNoticed && (activeGoal == eBabyGoal_Pause || activeGoal == eBabyGoal_LookAroundAtToys))
        ResetStack(eResetFinishAction, 5);
    // Every token waits while a behaviour holds another baby, the baby is
    // behind the pet door or its internals' ignore-events mark is set.
    if (m_internals.m_babyLink1.Get() != nullptr || m_internals.m_behindPetDoor || m_internals.m_eventMark)
        return;
    // 3. The recogniser's phrase, as it gave it.
    if (e == eEvent_HeardWords) {
        const auto phrase =
            static_cast<VoiceRecWordIndex>(VoiceRec::s_Self != nullptr ? VoiceRec::s_Self->m_CurrRecPhrase : -1);
        m_voicePhraseHistory.PushPhrase(VoicePhraseToken(phrase, CurrentFrameTick()));
        return;
    }
    // 4.
    if (e == eEvent_HeardNoise)
        m_heardVoice = true;
    else if (InBabyEventRange(e, cBabyEventFirstPhrase, cBabyEventLastPhrase))
        m_voicePhraseHistory.PushPhrase(
            VoicePhraseToken(static_cast<VoiceRecWordIndex>(e + cBabyEventPhraseOffset), CurrentFrameTick()));
    // 5.
    if (e == eEvent_ClothingDropped || e == eEvent_ClothingOff)
        EventClothed(token, cBabyEventStrength);
    // 6. Its own pick-up and drop are the held handling's.
    if ((e == eEvent_PickedUp || e == eEvent_PutDown) && o == this)
        return;
    // 7.
    if (const Goal* active = GetActiveGoal(); active != nullptr && active->GetDontInterrupt())
        return;
    // 8. A sprite put away: its goals may go with it.
    if (e == eEvent_IntoCase && !IsThisAPet(s) && percentChance(MapTraitToRange(eIndependence, 75, 50))) {
        m_goalManager->DeleteAllGoalsWithSprite(s, false);
        MaybeAddPauseGoal(-1, nullptr);
        m_goalManager->PrintOutGoals();
        return;
    }
    // 9. A distant event 6 only right after another one.
    if (e == cBabyEventDistant) {
        int32_t& throttle = m_internals.m_distantEventThrottle;
        throttle = throttle > INT32_MAX - 5 ? INT32_MAX : throttle + 5;
        if (throttle < 6 && GetDistanceToSprite1(s) > m_internals.m_bodyWidth)
            return;
        throttle = 0;
    }
    // 10.
    const bool sound = e == eEvent_MadeMusic || e == eEvent_MadeNoise;
    if (sound) {
        if (IsBabyEventSprite(s) && s == m_targetSprite.Get())
            m_targetSpriteSounded = true;
        if (GetFreeToAutoLook() != 0 && o != this)
            LookAtSprite1(s, false);
    }
    // 11.
    const bool recordStart = s->GetAdjValue(eAdjVoda) == cBabyVodaRecordPlayer && e == eEvent_MadeNoise;
    const bool instrument = s->GetAdjValue(eAdjNiceNoisy) > 0;
    if (recordStart || (instrument && sound) || s->GetAdjValue(eAdjComforting) == cBabyComfortingFull)
        notable = true;
    // 12. The first meeting of two babies: one value for both.
    if (o->GetIsBaby() && o != this && !InBabyEventRange(e, cBabyEventFirstNoMeeting, cBabyEventLastNoMeeting) &&
        GetRelationshipValueToOtherBaby(o) == -1) {
        auto* other = dynamic_cast<BabySprite*>(o);
        const int theirs = other != nullptr ? other->GetRelationshipValueToOtherBaby(this) : -1;
        int value = theirs;
        if (theirs == -1) {
            value = percentChance(75) ? 100 : 0;
            if (other != nullptr)
                other->SetRelationshipValueToOtherBaby(this, value);
        }
        SetRelationshipValueToOtherBaby(o, value);
        m_goalManager->AddGoal(GoalToken(eBabyGoal_FaceToFace, cBabyPriorityMeeting, g_EmptySprite, o,
            value <= 0 ? cBabyGreetDisliked : cBabyGreetLiked, cBabyGreetHold, -1));
        TellCharacterOfBabyEvent(o, cBabyEventGreeted, this);
        return;
    }
    // 13. Toys and mice the baby does not know.
    if (type == cBabyTypeToy || IsThisAMouse(s)) {
        if (IsThisATrainableTreat(s)) {
            notable = true;
        } else {
            RelationshipType relationship;
            GetSpriteRelationship(s, relationship, true);
            if (((!relationship.m_known && s != this) || e == cBabyEventUnfamiliar) && !AreWeAsleep() &&
                m_cryingStage == -1 && s->GetAdjValue(eAdjVoda) != cBabyVodaFeedingChair)
                EventUnfamiliarSprite(token, cBabyEventStrength);
        }
    }
    // 14. Each independently, in this order.
    if (e == eEvent_PhotoTaken)
        EventCamera(token, cBabyEventStrength);
    if (recordStart)
        EventMusic(token, cBabyEventStrength);
    if (instrument)
        EventMusicalInstrument(token, cBabyEventStrength);
    if (o->GetIsBaby())
        EventBaby(token, cBabyEventStrength);
    // The handlers may have let a sprite go.
    s = token.m_Subject.Get();
    o = token.m_Object.Get();
    if (s == nullptr || o == nullptr)
        return;
    // 15.
    if (e == eEvent_MadeNoise && s->GetAdjValue(eAdjVoda) == cBabyVodaBlock) {
        const GoalToken* now = m_goalManager->GetActiveGoalToken();
        if (now != nullptr && now->m_Index != -1 && now->m_PlanToken.m_Index == eBabyPlan_PlayBlocks) {
            m_blockTowerFell = true;
            return;
        }
    }
    // 16.
    if (o == g_CursorSprite && e != cBabyEventNoticed && e != 8)
        GotPlayedWith();
    // 17.
    m_goalManager->SearchAndAddGoal(eSearch_Event, EventName(e), s, o, notable);
}

bool BabySprite::IsThisATrainableTreat(ZuraSprite* sprite)
{
    return sprite != nullptr && sprite->GetAdjValue(eAdjEdible) == cBabyEdibleTreat;
}

bool BabySprite::HandleOnLedge(EventToken& token)
{
    const int64_t now = plat::WallClockSeconds();
    if (now - static_cast<int64_t>(m_internals.m_ledgeEventTime) < cBabyLedgeSeconds)
        return true;
    if (GetCurState() == eBabyState_ThrowSpriteAtSprite) {
        m_internals.m_ledgeEvent = token;
        m_internals.m_ledgeEventTime = static_cast<time_t>(now);
        return true;
    }
    return false;
}

void BabySprite::EventBaby(EventToken& token, int)
{
    const int e = token.m_Index;
    ZuraSprite* o = token.m_Object.Get();
    if (o == nullptr || o == this || m_goalManager == nullptr || AlreadyInvolvedWith(o, EventName(e), false))
        return;
    const int relationship = GetRelationshipValueToOtherBaby(o);
    const int64_t last = static_cast<int32_t>(GetWhenLastInteractedWithOtherBaby(o));
    const int64_t runStart = g_ShlGlobals != nullptr ? static_cast<int64_t>(g_ShlGlobals->m_startTime) : 0;
    const bool notMetThisRun = last < runStart;
    const int64_t seconds = plat::WallClockSeconds() - last;
    const int greet = relationship <= 0 ? cBabyGreetDisliked : cBabyGreetLiked;
    const int regreet = relationship <= 0 ? cBabyRegreetDisliked : cBabyRegreetLiked;
    const auto faceToFace = [&](int priority, int action) {
        m_goalManager->AddGoal(GoalToken(eBabyGoal_FaceToFace, priority, g_EmptySprite, o, action, cBabyGreetHold, -1));
    };
    switch (e) {
    case cBabyEventNoticed: {
        GoalToken* found = nullptr;
        if (m_goalManager->GetCurrentGoalOf(found, -1, nullptr, o, 0, -1) >= 0)
            return;
        if (notMetThisRun) {
            faceToFace(cBabyPriorityMeeting, greet);
            TellCharacterOfBabyEvent(o, cBabyEventGreeted, this);
        } else if (seconds > cBabyRegreetSeconds && percentChance(4)) {
            if (percentChance(80)) {
                faceToFace(cBabyPriorityMeeting, regreet);
                TellCharacterOfBabyEvent(o, cBabyEventGreetedAgain, this);
            } else {
                m_goalManager->AddGoal(
                    GoalToken(eBabyGoal_BringSpriteToSprite, cBabyPriorityMeeting, g_EmptySprite, o, -1, -1, -1));
            }
        }
        return;
    }
    case cBabyEventGreeted:
        faceToFace(cBabyPriorityMeeting, greet);
        return;
    case cBabyEventGreetedAgain:
        faceToFace(cBabyPriorityMeeting, regreet);
        return;
    case cBabyEventGiven: {
        const GoalToken* active = m_goalManager->GetActiveGoalToken();
        const int priority = active != nullptr ? active->m_Priority : 0;
        const bool absorbed = active != nullptr && active->m_Flag4;
        if (priority >= cBabyPriorityTop || absorbed || AreWeAsleep() || m_cryingStage != -1)
            return;
        m_goalManager->DeleteAllGoalsBeyondIndex(-1, false);
        ZuraSprite* given = token.m_Subject.Get();
        if (given != nullptr && given->GetWordConceptIndex() > 30)
            m_goalManager->AddGoal(GoalToken(eBabyGoal_TalkAboutSprite, cBabyPriorityHigh, given, g_EmptySprite,
                given->GetWordConceptIndex(), -1, -1));
        m_goalManager->AddGoal(GoalToken(eBabyGoal_PlayWithSprite, cBabyPriorityMeeting,
            given != nullptr ? given : g_EmptySprite, g_EmptySprite, 1, -1, -1));
        return;
    }
    case cBabyEventOtherTickled: {
        const GoalToken* active = m_goalManager->GetActiveGoalToken();
        int priority = active != nullptr ? active->m_Priority : 0;
        bool toUser = priority == cBabyPriorityTop;
        if (!toUser) {
            if (priority < cBabyPriorityMeeting)
                priority = cBabyPriorityMeeting;
            toUser = percentChance(20);
        }
        if (toUser) {
            if (GetFreeToAutoLook() != 0) {
                SetDivertedAttentionToSprite(m_utilSprite4.Get(), true);
                RequestBabyVocalization(BabySoundType(relationship <= 0 ? 1 : 5), DramaVariableIndex(1));
            }
        } else {
            faceToFace(priority, regreet);
        }
        return;
    }
    default:
        return;
    }
}

void BabySprite::EventClothed(EventToken& token, int)
{
    // A garment taken off reaches only the goal search.
    if (token.m_Index != eEvent_ClothingDropped || m_goalManager == nullptr)
        return;
    if (percentChance(m_dramaManager.GetUrgencyOfOccuring(DramaVariableIndex(6))))
        m_goalManager->AddGoal(GoalToken(eBabyGoal_ReactToClothing, cBabyPriorityHigh, token.m_Subject, g_EmptySprite,
            eEvent_ClothingDropped, -1, -1));
}

void BabySprite::EventMusic(EventToken&, int)
{
    if (m_goalManager == nullptr)
        return;
    const GoalToken* active = m_goalManager->GetActiveGoalToken();
    const int priority = active != nullptr ? active->m_Priority : 0;
    if (priority < cBabyPriorityTop && !AreWeAsleep())
        m_goalManager->DeleteAllGoalsBeyondIndex(-1, false);
}

void BabySprite::EventMusicalInstrument(EventToken& token, int)
{
    const int e = token.m_Index;
    if ((e == eEvent_MadeMusic || e == eEvent_MadeNoise) && g_CursorSprite != nullptr &&
        token.m_Object.Get() == g_CursorSprite && m_userInstrumentPlays < INT32_MAX)
        ++m_userInstrumentPlays;
    // A beat on the instrument the baby plays (its own beats too), and the
    // player's drum beats since the baby began to play.
    ZuraSprite* instrument = token.m_Subject.Get();
    if (e != eEvent_MadeMusic && e != eEvent_MadeNoise)
        return;
    if (instrument != nullptr && instrument != g_EmptySprite && instrument == m_targetSprite.Get())
        m_instrumentPlayed = true;
    if (instrument != nullptr && instrument->GetAdjValue(eAdjVoda) == cBabyVodaDrum && g_CursorSprite != nullptr &&
        token.m_Object.Get() == g_CursorSprite && m_playerDrumBeats < INT32_MAX)
        ++m_playerDrumBeats;
}

void BabySprite::EventUnfamiliarSprite(EventToken& token, int)
{
    if (m_goalManager == nullptr)
        return;
    GoalToken* found = nullptr;
    if (m_goalManager->GetCurrentGoalOf(found, eBabyGoal_InvestigateSprite, nullptr, nullptr,
            cBabyPriorityInvestigate, -1) >= 0 &&
        token.m_Index != cBabyEventUserHeldNoticed)
        return;
    m_goalManager->AddGoal(GoalToken(eBabyGoal_InvestigateSprite, cBabyPriorityInvestigate, token.m_Subject,
        g_EmptySprite, -1, -1, -1));
}

bool BabySprite::AlreadyInvolvedWith(ZuraSprite* sprite, EventName event, bool ignore)
{
    if (ignore || event == cBabyEventGreeted || event == cBabyEventGreetedAgain || event == cBabyEventGiven ||
        sprite == nullptr || m_goalManager == nullptr)
        return false;
    for (int slot = 0; slot < GoalManager::cNumGoalSlots; ++slot) {
        const GoalToken& goal = m_goalManager->GetGoal(slot);
        if (goal.m_Index >= 0 && goal.m_Priority >= cBabyPriorityMeeting &&
            (goal.m_Subject.Get() == sprite || goal.m_Object.Get() == sprite))
            return true;
    }
    return false;
}
