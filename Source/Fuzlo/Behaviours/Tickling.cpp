/*
 * Plays the tickle itself: what the baby does while the player rubs it, how the rubbing fades, and
 * how the tickle is wound up. The main state reacts on each frame that gets past the script step,
 * and picks a new action only when the current ones have played out. That choice weighs the region
 * rubbed, the cursor's movement and the newest petting mode. The winding-down state then either
 * goes back to petting or lowers the mode until cleanup. The states hand each other the pose, the
 * cursor sample and the mode history through the baby, so the fields set on entering the main
 * state must be in place before the others run.
 */
#include "Behaviours/Tickling.h"

#include "Baby/BabySprite.h"
#include "Characters/EmotionManager.h"
#include "Characters/MMouseDriver.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/XCursor.h"
#include "Objects/Match.h"
#include "Platform/System/Random.h"
#include "Records/FuzloInfo.h"
#include "Speech/CustomDictionary.h"
#include "Speech/WordConceptNames.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr int cTickleEmotion = 0;
constexpr int cMayEndEmotion = 4;
constexpr int cPoseSitting = 1;
constexpr int cPoseLying = 2;
// Slow and fast rubbing, by pose; the reactions by region.
constexpr int cRubSlow[3] = {0, 43, 46};
// Indexed by pose, 1 or 2, so entry 0 only pads the table. A lying baby (2) rubbed fast plays 64,
// rubbed slowly 46.
constexpr int cRubFast[3] = {0, 60, 64};
constexpr int cFaceReaction = 686;
constexpr int cBottomReaction = 683;
constexpr int cBodyReaction = 689;
// Movement below this counts as slow: 9 picks from cRubSlow, 10 from cRubFast.
constexpr int cFastRub = 10;
// The laugh layers.
constexpr int cLaughLong = 26;
// The balls of the bottom, where a soiled diaper is felt.
constexpr int cBottomBalls[] = {70, 66, 67};
constexpr auto cPoopConcept = static_cast<WordConceptIndex>(33);

bool ButtonDown()
{
    return g_ShlGlobals != nullptr && g_ShlGlobals->m_leftButtonHistory[0];
}

MMouseDriver* Driver()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_mouseDriver : nullptr;
}

void SetScale(float scale)
{
    if (MMouseDriver* driver = Driver())
        driver->SetSpeedScale(&scale);
}

void RestorePointer()
{
    // A pointer already at full speed is left alone, so the driver is deactivated only when a
    // slowdown is really being undone.
    if (MMouseDriver* driver = Driver(); driver != nullptr && driver->GetScale() != 1.0F) {
        SetScale(1.0F);
        driver->Deactivate();
    }
}

bool IsTicklingState(int state)
{
    return state == eBabyState_Tickling || state == eBabyState_MayEndTickling ||
           state == eBabyState_AfterTickling || state == eBabyState_UpsetTickling;
}

// On leaving a tickling state for one outside the family.
void LeaveFamily(BabySprite& baby)
{
    if (!IsTicklingState(baby.GetNextState()))
        RestorePointer();
}

void MakeCurrentCharacter(BabySprite& baby)
{
    if (g_ShlGlobals != nullptr)
        g_ShlGlobals->m_currentCharacter = &baby;
}

// Steps the script: true when stepped now with the actions played out.
bool Played(BabySprite& baby)
{
    int flags = 0;
    return !baby.PopScript(&flags) && (flags & 1) != 0;
}

PettingMode NewestMode(BabySprite& baby)
{
    return baby.GetTicklingModeHistory(0);
}

// Sends the tickled event to the other babies in the current area, naming this baby as its cause.
// The baby itself is skipped, so it does not react to its own tickle.
void TellOtherBabies(BabySprite& baby)
{
    if (!g_Oberon.HasHere())
        return;
    zqvector<ZuraSprite*> babies;
    g_Oberon.GetHere().GetHostList(babies, BabyMatch(), 0);
    for (int i = 0; i < babies.GetSize(); ++i)
        if (auto* other = dynamic_cast<BabySprite*>(babies[i]); other != nullptr && other != &baby)
            other->PushEvent(static_cast<EventName>(BabyStateTickling::cEventTickled), g_EmptySprite, &baby);
}

// Asks for the baby's word for the concept, but only when the ball being petted is one of the
// bottom's; elsewhere it does nothing.
void SayPoopWord(BabySprite& baby)
{
    const int ball = baby.WhichBallBeingPet();
    bool bottom = false;
    for (int b : cBottomBalls)
        bottom = bottom || ball == b;
    if (!bottom)
        return;
    FuzloInfo* record = baby.GetFuzloInfo();
    BabyTalkWordMemory* words = record != nullptr ? &record->m_learnedWords : nullptr;
    VocalizationToken& token = baby.m_wordVocalization;
    token.Clear();
    const BabyTalkWordIndex index =
        g_Dictionary.GetBabyTalkWordForConcept(cPoopConcept, words, false, eBabyTalkWord_None);
    if (words != nullptr)
        words->GetWord(index, token.m_Word);
    // Set after GetWord, which is handed the whole word, so the index chosen above is the one that
    // stands. Without a record GetWord is skipped and only the index is filled in.
    token.m_Word.m_Index = index;
    token.m_Tone = eBabyTalkTone_Plain;
    baby.RequestBabyVocalization(token, static_cast<DramaVariableIndex>(1));
}

// While the button is held: the slowed pointer, looks, eyes and laughs.
void Rubbed(BabySprite& baby)
{
    // Sent only when the driver reports another scale, not on each frame the button is held.
    if (MMouseDriver* driver = Driver(); driver != nullptr && driver->GetScale() != BabyStateTickling::cSlowScale)
        SetScale(BabyStateTickling::cSlowScale);
    const int tiredness = baby.GetTiredLevel();
    // The chance of acting tired is twice the tiredness, capped at 100: a level of 30 gives 60 in
    // 100, and 50 or more always counts as tired.
    const bool tired = (plat::NextRandom() >> 2) % 100 < std::min(100, 2 * tiredness);
    if (baby.percentChance(5)) {
        if (baby.percentChance(80))
            baby.LookAtUser();
        else
            baby.LookForward();
    }
    if (baby.percentChance(5)) {
        if (baby.percentChance(50))
            baby.EyesNormal(tiredness);
        else
            baby.EyesPleased(tiredness);
    }
    // No laugh starts while the last rub choice was a plain pose, or while a layered script still
    // has frames to run, so laughs do not pile up.
    const int script = baby.m_stateParameter;
    if (script == cPoseSitting || script == cPoseLying || !baby.percentChance(50) ||
        baby.GetLayeredFramesRemaining(0) > 0)
        return;
    const FuzloInfo* record = baby.GetFuzloInfo();
    // This takes the laugh's place for the frame even when SayPoopWord finds another part being
    // rubbed and stays silent.
    if (record != nullptr && record->m_DiaperWet && baby.percentChance(30)) {
        SayPoopWord(baby);
        return;
    }
    int layer = 0;
    // A tired baby never gets the long laugh, and 21 is listed twice among its choices.
    if (!tired)
        layer = baby.percentChance(40) ? cLaughLong : PickFrom3(24, 22, 21);
    else
        layer = PickFrom4(24, 22, 21, 21);
    baby.PushLayeredScript(layer, 1, 0);
}

// Picks what follows once the script has played out. A region switch or the move to the
// winding-down state returns early and pushes no script here; otherwise the mode is set, then one
// action is pushed and started.
void ChooseNext(BabySprite& baby)
{
    const int movement = baby.GetCursorMovement();
    const PettingRegion region = baby.WhichRegionBeingPet();
    if (NewestMode(baby) == ePettingMode_RegionSwitch && baby.percentChance(30) && region >= 3 && region <= 5) {
        baby.PetRegionSwitch(region);
        return;
    }
    // Once the player has stopped, each choice has a 20 in 100 chance of winding down, so it takes
    // five such rolls on average.
    const bool stopped = baby.HasUserStoppedTickling();
    if (stopped && baby.percentChance(20)) {
        baby.NewState(eBabyState_MayEndTickling);
        return;
    }
    // Asks Execute for a new cursor sample, which it takes when the remaining stack drops below
    // five.
    baby.m_tickleFlags[0] = true;
    if (baby.IsPetGettingMoreIntimate() && !stopped)
        baby.LookForward();
    else
        baby.SetTicklingMode(NewestMode(baby));
    // Comes after the choice above, so with a brush in hand the region-switch mode is the last one
    // set.
    if (baby.IsUserHoldingBrush())
        baby.SetTicklingMode(ePettingMode_RegionSwitch);
    // A reference: changing the pose below changes the baby's field, which the later states push
    // as an action number.
    int& pose = baby.m_stateValue8;
    if (region == ePettingRegion_None) {
        baby.PushScript(pose);
    } else if (region == ePettingRegion_Face && baby.percentChance(80)) {
        baby.PushScript(cFaceReaction);
    } else if (region == ePettingRegion_Bottom && baby.percentChance(80)) {
        baby.PushScript(cBottomReaction);
    } else if (region == ePettingRegion_Body && baby.percentChance(80)) {
        baby.PushScript(cBodyReaction);
    } else {
        // Also reached when a face, bottom or body rub misses its 80 in 100 roll. Any pose but
        // lying is read as sitting, which keeps the table index at 1 or 2.
        const int p = pose == cPoseLying ? cPoseLying : cPoseSitting;
        baby.m_stateParameter =
            baby.percentChance(10) ? pose : (movement < cFastRub ? cRubSlow[p] : cRubFast[p]);
        baby.PushScript(baby.m_stateParameter);
    }
    // Changed after the push, so the new pose counts from the next choice on.
    if (baby.percentChance(5))
        pose = baby.percentChance(50) ? cPoseLying : cPoseSitting;
    int flags = 0;
    if (!baby.PopScript(&flags))
        MakeCurrentCharacter(baby);
}

// States 1 and 53: the baby for a frame; null for another character and on
// the leaving call, which resets the eyelids.
BabySprite* EndingStateBaby(CharacterSprite& character, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || !leaving)
        return baby;
    baby->ResetEyelids();
    LeaveFamily(*baby);
    return nullptr;
}

} // namespace

void BabyStateTickling::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    // Cleared on the leaving call too, before anything else is decided.
    baby->m_internals.m_unheldFrames = 0;
    EmotionManager* emotions = baby->GetEmotionManager();
    if (leaving) {
        baby->SetFreeToAutoMood(true);
        baby->SetFreeToAutoTalk(true);
        if (emotions != nullptr) {
            emotions->DeleteEmotionByID(baby->m_stateEmotionID);
            // The winding-down state adds an emotion of its own on entering; for any other next
            // state a milder, passing one replaces the emotion just deleted.
            if (baby->GetNextState() != eBabyState_MayEndTickling)
                emotions->AddEmotion(EmotionToken(cTickleEmotion, g_CursorSprite, g_EmptySprite, 50, 25,
                    rand2(4, 10) * CharacterSprite::cFramesPerSecond, 1, false));
        }
        LeaveFamily(*baby);
        return;
    }
    if (entering) {
        MakeCurrentCharacter(*baby);
        baby->m_tickleFlags[0] = false;
        // An x of -1 means no sample yet; the winding-down state then takes the movement as 0.
        baby->m_tickleCursorPoint = XTPoint<int>(-1, -1);
        baby->m_stateFrames = 0;
        baby->LookAtUser();
        baby->EyesNormal(baby->GetTiredLevel());
        baby->SetFreeToAutoMood(false);
        baby->SetFreeToAutoTalk(false);
        baby->m_stateEmotionID = emotions != nullptr
                                     ? emotions->AddEmotion(EmotionToken(cTickleEmotion, g_CursorSprite,
                                           g_EmptySprite, 75, rand2(25, 75), 1, 2, true))
                                     : -1;
        // Any nearest action other than the two poses falls back to lying, since the pose later
        // selects the rub scripts.
        int pose = baby->GetNearestActionForCorePose(0);
        baby->m_stateValue8 = pose == cPoseSitting || pose == cPoseLying ? pose : cPoseLying;
    }
    int flags = 0;
    if (baby->PopScript(&flags))
        return;
    // Counts only frames that get past the script step; the first of them has the value 1 and
    // tells the other babies at once.
    ++baby->m_stateFrames;
    if (ButtonDown())
        Rubbed(*baby);
    else if (MMouseDriver* driver = Driver(); driver != nullptr && driver->GetScale() == cSlowScale)
        RestorePointer();
    if (baby->GetStackRemaining() < 5 && baby->m_tickleFlags[0]) {
        const XPoint at = baby->GetSpriteLocation1(g_CursorSprite);
        baby->m_tickleCursorPoint = XTPoint<int>(at.x, at.y);
        baby->m_tickleFlags[0] = false;
    }
    if (baby->m_stateFrames == 1 || baby->percentChance(1))
        TellOtherBabies(*baby);
    if ((flags & 1) != 0)
        ChooseNext(*baby);
}

// Each time its script plays out, this state either resumes the petting or tries to step the mode
// down by one; at mode 1 or below the tickle is cleaned up.
void BabyStateMayEndTickling::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    EmotionManager* emotions = baby->GetEmotionManager();
    const int tiredness = baby->GetTiredLevel();
    if (leaving) {
        if (emotions != nullptr)
            emotions->DeleteEmotionByID(baby->m_stateEmotionID);
        baby->LookForward();
        LeaveFamily(*baby);
        return;
    }
    if (entering) {
        // The cursor is left as it is while the player holds a sprite.
        if (ZuraSprite::s_UserGrab.Get() == nullptr && XCursor::theirCursor != nullptr)
            XCursor::theirCursor->PushTransitionToNeutral(static_cast<CursorType>(0));
        // Kept because the mode is lowered below, while the pose push goes by the mode this state
        // began with.
        baby->m_stateValue9 = NewestMode(*baby);
        baby->LookAtUser();
        // Cases 2 and 3 share the default, so sad eyes come up half the time.
        switch ((plat::NextRandom() >> 2) % 4) {
        case 0:
            baby->EyesNormal(tiredness);
            break;
        case 1:
            baby->EyesWideOpen(tiredness);
            break;
        default:
            baby->EyesSad(tiredness);
            break;
        }
        baby->m_stateEmotionID = emotions != nullptr
                                     ? emotions->AddEmotion(EmotionToken(cMayEndEmotion, g_CursorSprite,
                                           g_EmptySprite, 75, rand2(25, 75), 1, 2, true))
                                     : -1;
    }
    if (!Played(*baby))
        return;
    baby->LookAtUser();
    const int movement = baby->m_tickleCursorPoint.x == -1 ? 0 : baby->GetCursorMovement();
    const PettingRegion region = baby->WhichRegionBeingPet();
    // Petting resumes only with a region under the cursor, real movement and the button held, all
    // at once.
    if (region != ePettingRegion_None && movement != 0 && ButtonDown()) {
        baby->PetRegionSwitch(region);
        return;
    }
    const PettingMode mode = NewestMode(*baby);
    if (mode <= 1) {
        baby->CleanUpAfterTickling();
        return;
    }
    // The second roll is made only if the first part fails. A region-switch mode drops with 37 in
    // 100; any other with 75 plus 37 in 100 of the remaining 25, about 84.
    if ((mode != ePettingMode_RegionSwitch && (plat::NextRandom() >> 2) % 100 < 75) || (plat::NextRandom() >> 2) % 100 < 37)
        baby->SetTicklingMode(static_cast<PettingMode>(mode - 1));
    if (baby->m_stateValue9 >= 2 && baby->m_stateValue9 <= 6)
        baby->PushScript(baby->m_stateValue8);
    int flags = 0;
    baby->PopScript(&flags);
}

void BabyStateAfterTickling::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    BabySprite* baby = EndingStateBaby(character, leaving);
    if (baby == nullptr)
        return;
    if (entering) {
        baby->ResetStack(static_cast<ResetType>(1), 5);
        if (baby->percentChance(50))
            baby->PushScript(baby->m_stateValue8);
    }
    if (Played(*baby))
        baby->CleanUpAfterTickling();
}

// Pushes no script of its own and waits for what is already on the stack. A newest mode above 2
// then returns the baby to tickling; otherwise the tickle is cleaned up.
void BabyStateUpsetTickling::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    BabySprite* baby = EndingStateBaby(character, leaving);
    if (baby == nullptr)
        return;
    if (!Played(*baby))
        return;
    if (NewestMode(*baby) > 2)
        baby->NewState(eBabyState_Tickling);
    else
        baby->CleanUpAfterTickling();
}
