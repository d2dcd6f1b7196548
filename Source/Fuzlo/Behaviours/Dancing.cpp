/*
 * Makes the baby respond to a playing record player. The goal takes music events and starts a
 * single plan, which crawls to the player, reads the record's style in step 2 and branches: steps
 * 8 to 14 dance and watch other babies, steps 44 to 46 sing. Both branches loop until a regular
 * check finds the player silent and sends the plan to step 16, which leads to the reward in step
 * 20. The id of the plan's current emotion is kept in m_temp1, and CleanUp uses it to remove that
 * emotion.
 */
#include "Behaviours/Dancing.h"

#include <cstring>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/PickUpDrop.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Items/Sprite_Record_Player_X1.h"
#include "Items/Sprite_Record_X1.h"
#include "Records/FuzloInfo.h"

namespace {

constexpr int cMusicStartEvent = 17;
constexpr int cMusicPlayingEvent = 13;
constexpr int cMusicDrama = 1;
constexpr int cWantRecordDrama = 4;
constexpr int cHappyEmotion = 0;
constexpr int cCuriousEmotion = 4;
constexpr int cLullabyEmotion = 10;
constexpr int cOncePerSecond = 14;
constexpr int cLookMode = 1;

Sprite_Record_Player_X1* PlayerOf(ZuraSprite* sprite)
{
    // The item type is tested before the cast; other sprites give null, which callers must expect.
    if (!IsBabyBehaviourSprite(sprite) || sprite->GetAdjValue(eAdjVoda) != Sprite_Record_Player_X1::cItemType)
        return nullptr;
    return dynamic_cast<Sprite_Record_Player_X1*>(sprite);
}

Sprite_Record_X1* RecordOf(ZuraSprite* sprite)
{
    Sprite_Record_Player_X1* player = PlayerOf(sprite);
    // Null both when the sprite is no record player and when no record lies on it.
    return player != nullptr ? player->GetRecordOnPlayer() : nullptr;
}

int AddMusicEmotion(BabySprite& baby, int emotion, ZuraSprite* about, int strength, int duration, int decay,
    bool onlyIfFirst)
{
    // Returns the new emotion's id, which the caller must keep to be able to delete it; 0 if there
    // is no emotion manager.
    if (baby.m_emotionManager == nullptr)
        return 0;
    return baby.m_emotionManager->AddEmotion(
        EmotionToken(emotion, about, g_EmptySprite, 75, strength, duration, decay, onlyIfFirst));
}

void DropMusicEmotion(BabySprite& baby, int id)
{
    if (baby.m_emotionManager != nullptr)
        baby.m_emotionManager->DeleteEmotionByID(id);
}

DramaVariableIndex MusicDrama()
{
    return static_cast<DramaVariableIndex>(cMusicDrama);
}

// The first other baby with a running plan whose first flag is clear (it
// is not watching anyone) that wins the 30 in 100 draw.
ZuraSprite* PartnerToWatch(BabySprite& baby)
{
    zqvector<XTSmartPtr<CharacterSprite*>> others;
    baby.GetOtherChrzSprites(others, -1);
    for (int i = 0; i < others.GetSize(); ++i) {
        auto* other = dynamic_cast<BabySprite*>(others[i].Get());
        if (other == nullptr || other == &baby || !other->GetIsBaby())
            continue;
        GoalManager* goals = other->GetGoalManager();
        const GoalToken* active = goals != nullptr ? goals->GetActiveGoalToken() : nullptr;
        // A negative index marks a goal token with no goal in it.
        if (active == nullptr || active->m_Index < 0)
            continue;
        // The active token is const, so its plan is copied for PlanFields; the copy is only read.
        PlanToken plan = active->m_PlanToken;
        // Each candidate gets its own draw, so earlier ones are favoured: the first of two wins 30
        // in 100, the second 21, and in 49 nobody is chosen.
        if (!PlanFields(plan).m_bool1 && baby.percentChance(30))
            return other;
    }
    return nullptr;
}

} // namespace

int BabyGoalReactToMusic::Filter(CharacterSprite& character, GoalSearchContext context, EventName event,
    int& priority, XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int&, int&, int&)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || context != eSearch_Event)
        return 0;
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver)
        return 0;
    ZuraSprite* item = subject.Get();
    if (IsBabyExcludedSubject(item))
        return 0;
    if (!baby->AmIOKToDoStuff())
        return 0;
    // Both the start of music and music already playing will do, so a baby that missed the start
    // can still join in.
    if (static_cast<int>(event) != cMusicStartEvent && static_cast<int>(event) != cMusicPlayingEvent)
        return 0;
    if (!IsBabyBehaviourSprite(item) || item->GetAdjValue(eAdjVoda) != Sprite_Record_Player_X1::cItemType)
        return 0;
    object = g_EmptySprite;
    priority = 99;
    return 500;
}

void BabyGoalReactToMusic::Execute(CharacterSprite&, GoalToken& token)
{
    switch (token.m_Status) {
    case eGoalStatus_New:
        token.m_PlanToken.m_Index = eBabyPlan_DanceSingOrListen;
        return;
    case eGoalStatus_PlanSucceeded:
    case eGoalStatus_PlanFailed:
        token.m_Status = eGoalStatus_Done;
        return;
    default:
        return;
    }
}

int BabyPlanDanceSingOrListen::DanceAction(const BabySprite& baby, ZuraSprite* player)
{
    const char* name = baby.GetSName();
    // Either the baby's name or a disco record is enough for the special dance. With no record on
    // the player the name alone decides.
    bool special = name != nullptr && std::strcmp(name, cSpecialDancer) == 0;
    if (const Sprite_Record_X1* record = RecordOf(player))
        special = special || Sprite_Record_X1::IsDiscoSong(record->GetRecordInfo().m_SongFile);
    return special ? cSpecialDanceAction : cDanceAction;
}

void BabyPlanDanceSingOrListen::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    PlanFields temps(token);
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        // -1 stands for no emotion added yet. The flags mean: 1 watching a partner, 2 lullaby, 3
        // has called out on the way, 4 excited, 5 music to dance to.
        temps.m_temp1 = -1;
        temps.m_bool1 = temps.m_bool2 = temps.m_bool3 = temps.m_bool4 = temps.m_bool5 = false;
    }
    baby->SetFreeToAutoTalk(false);
    baby->SetFreeToAutoLook(static_cast<LookMode>(cLookMode));
    ZuraSprite* player = token.m_Subject.Get();
    if (!IsBabyBehaviourSprite(player)) {
        // The record player is gone: the music is over for this baby.
        goals->PlanFailure();
        return;
    }
    switch (token.m_Step) {
    case 0: {
        BabyCrawlsToWantedSubject(*baby, *player);
        break;
    }
    case 1:
        // At most one call on the way, drawn at 5 in 100 per call; the happy emotion comes with
        // it.
        if (!temps.m_bool3 && baby->percentChance(5)) {
            baby->RequestBabyVocalization(static_cast<int32_t>(PickFrom3(23, 23, 111)), MusicDrama());
            temps.m_bool3 = true;
            temps.m_temp1 = AddMusicEmotion(*baby, cHappyEmotion, player, 100, 42, 1, false);
        }
        break;
    case 2: {
        // Set before the record is looked at, so a player without one counts as music not to dance
        // to and leads to step 44.
        temps.m_bool5 = false;
        token.m_Param1 = 0;
        if (const Sprite_Record_X1* record = RecordOf(player)) {
            const EMusicStyle style = record->GetMusicStyle();
            temps.m_bool5 = style == eMusicStyle_Other || style == eMusicStyle_Lively;
            token.m_Param1 = style == eMusicStyle_Lively ? 1 : 0;
            if (style == eMusicStyle_Lullaby) {
                temps.m_bool2 = true;
                const bool low = baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Energy) < 50;
                // A baby with energy below 50 gets two draws, 50 and then 10 in 100, together 55
                // in 100; a livelier one gets the 10 alone.
                if ((low && baby->percentChance(50)) || baby->percentChance(10)) {
                    if (FuzloInfo* info = baby->GetFuzloInfo())
                        info->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Energy), cSleepyEnergy);
                }
            }
        }
        // A crying baby does not dance, whatever the style; it goes to the singing branch.
        goals->SetupGoToStep(token, temps.m_bool5 && baby->m_cryingStage == -1 ? 8 : 44);
        return;
    }
    case 8:
        baby->PlayScript3(DanceAction(*baby, player), player, token.m_Object.Get());
        // Dancing again, so other babies may pick this one to watch.
        temps.m_bool1 = false;
        break;
    case 10:
        if (ZuraSprite* partner = PartnerToWatch(*baby)) {
            temps.m_tempSprite = partner;
            goals->SetupGoToStep(token, 12);
        } else {
            goals->SetupGoToStep(token, 8);
        }
        return;
    case 12: {
        token.m_GoToStep = 8;
        // Seen by PartnerToWatch in other babies, which keeps them from watching a baby that is
        // itself a watcher. If the partner has gone, step 8 clears the flag.
        temps.m_bool1 = true;
        ZuraSprite* partner = temps.m_tempSprite.Get();
        if (!IsBabyBehaviourSprite(partner)) {
            // The baby to watch has gone: dance on.
            goals->SetupGoToStep(token, 8);
            return;
        }
        baby->WaitAndWatchSprite2(partner, baby->GetNearestActionForCorePose(0));
        // The old emotion is dropped first, because its id is about to be overwritten and it could
        // not be removed afterwards.
        DropMusicEmotion(*baby, temps.m_temp1);
        temps.m_temp1 = AddMusicEmotion(*baby, cCuriousEmotion, partner, rand2(10, 100), 1, 2, true);
        break;
    }
    case 14:
        // Three times in four the watch is repeated, so it lasts four rounds on average before the
        // baby dances again.
        goals->SetupGoToStep(token, baby->percentChance(75) ? 12 : 8);
        return;
    case 16:
        // Lets the present action finish rather than interrupting it, then has the baby watch the
        // silent player.
        baby->ResetStack(eResetFinishAction, 5);
        baby->WaitAndWatchSprite2(player, baby->GetNearestActionForCorePose(0));
        break;
    case 20:
        RewardBabyAndSucceed(*baby);
        return;
    case 44:
        token.m_GoToStep = 0;
        // Sobbing along needs a crying baby and a 20 in 100 draw; otherwise it sings.
        baby->PlayScript3(baby->percentChance(20) && baby->m_cryingStage != -1 ? cSobAlongAction : cSingAction,
            player, token.m_Object.Get());
        break;
    case 46:
        goals->SetupGoToStep(token, 44);
        return;
    default:
        break;
    }
    // The steps above may have changed the token's plan; what follows is meant for this one alone.
    if (token.m_Index != eBabyPlan_DanceSingOrListen)
        return;
    if (GoalManager::PhaseOf(token.m_Step) == 1) {
        // A player put into a container fails the plan, though the sprite still exists.
        if (baby->IsSpriteInContainer1(player)) {
            goals->PlanFailure();
            return;
        }
        if (token.m_Step == 9 || token.m_Step == 45) {
            // Chance per call of a sound: 1 in 100 for music not to dance to, 2 for music to dance
            // to, 6 while excited.
            const int chance = !temps.m_bool5 ? 1 : (temps.m_bool4 ? 6 : 2);
            if (baby->percentChance(chance)) {
                int sound = 379;
                // The draws come one after another: 24 gets 20 in 100, 25 gets 5.6, 109 about 5.2,
                // and 379 the remaining 69 or so.
                if (baby->percentChance(20))
                    sound = 24;
                else if (baby->percentChance(7))
                    sound = 25;
                else if (baby->percentChance(7))
                    sound = 109;
                baby->RequestBabyVocalization(static_cast<BabySoundType>(sound), MusicDrama());
            }
            if (baby->percentChance(2)) {
                DropMusicEmotion(*baby, temps.m_temp1);
                temps.m_temp1 = AddMusicEmotion(
                    *baby, temps.m_bool2 ? cLullabyEmotion : cHappyEmotion, player, rand2(10, 100), 1, 2, true);
                // Only a lively record, marked by parameter 1 in step 2, can excite the baby,
                // about half the time; each change of emotion draws again.
                temps.m_bool4 = token.m_Param1 == 1 && rand2(0, 99) < 50;
            }
        }
        const int tick = g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
        // Step 17 is left out because the plan is already winding down there: a silent player
        // would send it back to 16 again and again, and step 20 would not be reached.
        if (token.m_Step != 17 && tick % cOncePerSecond == 0) {
            Sprite_Record_Player_X1* playing = PlayerOf(player);
            if (playing != nullptr && !playing->GetPlaying()) {
                goals->SetupGoToStep(token, 16);
                return;
            }
        }
    }
    EndBabyPlanStep(character, token, eBabyPlan_DanceSingOrListen);
}

void BabyPlanDanceSingOrListen::CleanUp(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    // Removes the emotion that m_temp1 still names, so it does not outlast the plan.
    DropMusicEmotion(*baby, PlanFields(token).m_temp1);
    const int urgency = baby->GetDramaManager().GetUrgencyOfOccuring(static_cast<DramaVariableIndex>(cWantRecordDrama));
    // An urgency of 60 gives 30 in 100, as the second draw halves it. A want the baby already has
    // is not replaced.
    if (baby->percentChance(urgency) && baby->percentChance(50) && BabyFields(*baby).m_whatICurrentlyWant == -1)
        baby->SetWhatICurrentlyWant(static_cast<WordConceptIndex>(cRecordConcept), 25);
}
