/*
 * Draws a baby to a picture book and lets it read along with the player. The goal's filter answers
 * a dropped book or a turned page, and its plan walks the baby over, reads, and ends with a short
 * watch of the book. A baby dropped at a book comes in through the dropped state instead, which
 * seats it and adds the same goal with a first parameter of 1, so the plan skips to its reading
 * step. The reading state reports its end by setting the plan's step status. It shares the baby's
 * working fields with its helpers, so their meanings hold only while that state runs.
 */
#include "Behaviours/Books.h"

#include <algorithm>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyBehaviours.h"
#include "Behaviours/PickUpDrop.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Items/Sprite_Picture_Book_Base.h"
#include "Objects/Match.h"
#include "Objects/Sprite_Util.h"
#include "Records/FuzloInfo.h"
#include "Speech/CustomDictionary.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Hand.h"

namespace {

constexpr int cBookDroppedEvent = 17;
constexpr int cPageTurnedEvent = 13;
// A rotation of 90 or more to either side counts as facing into the room. The dropped state turns
// the baby to between 120 and 127 on one side or the other, so a baby seated by it meets this
// test.
constexpr int cIntoRoom = 90;
// Margins around the book's drawn rectangle within which the baby still counts as being with it.
// The one below is the widest, since the reading spots lie under the book's bottom edge.
constexpr int cAboveBook = 50;
constexpr int cBelowBook = 200;
constexpr int cBesideBook = 50;
constexpr auto cBookRotationFudger = static_cast<FudgerType>(0);
constexpr auto cBookDrama = static_cast<DramaVariableIndex>(1);
// A word the baby says of its own accord is one it knows this well.
constexpr int cSureStrength = 50;

// The left and top edges count as inside, the right and bottom ones do not, so an empty rectangle
// covers no point.
bool InsideBookSpot(const XRect& rect, XPoint at)
{
    return at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom;
}

// Only the lowest bit of the flags from PopScript matters here. Callers start the flags at 0, so
// flags left untouched read as not played out.
bool BookScriptPlayedOut(int flags)
{
    return (flags & 1) != 0;
}

// The tone of a word said at the book: bold half the time, else unsure or
// plain.
int32_t BookTone()
{
    return PickFrom4(eBabyTalkTone_Unsure, eBabyTalkTone_Plain, eBabyTalkTone_Bold, eBabyTalkTone_Bold);
}

// The book the baby reads, or null: a sprite of the picture-book kind.
ZuraSprite* BookBeingRead(BabySprite& baby, bool leaving)
{
    ZuraSprite* book = baby.m_targetSprite.Get();
    // A target that is gone or of another kind gives null, and the reading state then carries on
    // without a book rather than stopping.
    if (leaving || !IsBabyBehaviourSprite(book) || book->GetAdjValue(eAdjVoda) != Sprite_Picture_Book_Base::cItemKind)
        return nullptr;
    return book;
}

// Page 0 also stands for no book, as the cast of a null pointer gives null. A book that vanishes
// at page 3 therefore looks to the reading state like a turn to page 0.
int BookPageOf(ZuraSprite* book)
{
    auto* pages = dynamic_cast<Sprite_Picture_Book_Base*>(book);
    return pages != nullptr ? pages->GetCurrentPageNumber() : 0;
}

// Each field starts as "none", so a sprite that is not a picture book yields a reaction with no
// concept, word, repeat or script, and callers can test the fields without testing the book.
PictureBookReaction BookReactionOf(ZuraSprite& book)
{
    PictureBookReaction reaction;
    reaction.m_Concept = eWordConcept_None;
    reaction.m_Word.Clear();
    reaction.m_Repeat = -1;
    reaction.m_Script = -1;
    if (auto* pages = dynamic_cast<Sprite_Picture_Book_Base*>(&book))
        pages->GetCurrentPagePictureBookReaction(reaction);
    return reaction;
}

} // namespace

// Returning 0 turns the goal down. On acceptance the object is emptied and param1 set to 0, which
// makes the plan begin with the walk to the book; the dropped state passes 1 for a baby already
// there.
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
    // An energy of 24 refuses the book, 25 is enough.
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

// The goal runs a single plan: success and failure both end it, and another try needs a new drop
// or page turn to pass the filter.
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
    // Both ends of each range count. For a book drawn from 200 to 320 across and 300 to 400 down,
    // the baby's top must lie from 250 to 600, its right edge at 150 or more and its left edge at
    // 370 or less. Any holder of the book, hand or baby, fails the test.
    return (facing <= -cIntoRoom || facing >= cIntoRoom) && me.top >= it.top - cAboveBook &&
           me.top <= it.bottom + cBelowBook && me.right >= it.left - cBesideBook &&
           me.left <= it.right + cBesideBook && baby.GetSpriteHoldingSprite1(&book) == nullptr;
}

// A case that sends the plan to another step or ends it returns at once, so that EndBabyPlanStep
// does not act on the same step as well. A case that breaks leaves the ending of its step to that
// call.
void BabyPlanPictureBook::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    PlanFields temps(token);
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        // Asked on the plan's first call only, since the status has just been set to running;
        // otherwise the jump would be made again on every call and the plan would never leave the
        // reading step.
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
        // Happens at most once in a plan, with a chance of 5 in 100 on each call at this step;
        // m_bool3 remembers it. The emotion's handle stays in the plan's work values, beyond this
        // call, because CleanUp has to take the emotion away.
        if (!temps.m_bool3 && baby->percentChance(5)) {
            temps.m_bool3 = true;
            baby->RequestBabyVocalization(
                static_cast<int32_t>(PickFrom3(23, 23, 111)), static_cast<DramaVariableIndex>(1));
            if (baby->m_emotionManager != nullptr)
                temps.m_temp1 = baby->m_emotionManager->AddEmotion(
                    EmotionToken(0, book, g_EmptySprite, 75, 100, 42, 1, false));
        }
        break;
    case 4:
        baby->PictureBook1(book);
        break;
    case 5:
        // Tested on each call at this step. Being away from the book is no failure: the plan goes
        // to step 36 to watch it, then 38 and 8, where the baby is rewarded and the plan succeeds.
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
    // A token that now carries another plan's index is left alone, as its step is not this plan's
    // to end.
    if (token.m_Index != eBabyPlan_PictureBook)
        return;
    // A book in a container fails the plan, unlike one carried off during the reading, which leads
    // to the contented end.
    if (GoalManager::PhaseOf(token.m_Step) == 1 && baby->IsSpriteInContainer1(book)) {
        goals->PlanFailure();
        return;
    }
    EndBabyPlanStep(character, token, eBabyPlan_PictureBook);
}

// ---- dropped at a book ----

XPoint BabyStateDroppedAtBook::ChooseSpot(BabySprite& baby, ZuraSprite& book)
{
    // The first choice is centred under the book, 30 below its drawn bottom edge. It stands when
    // there is no room to search or no other baby in it.
    const XRect& drawn = book.GetDrawRect();
    const XPoint centre = book.GetDrawPoint();
    XPoint spot(centre.x, drawn.bottom + cSpotBelowBook);
    if (!g_Oberon.HasHere())
        return spot;
    zqvector<ZuraSprite*> babies;
    g_Oberon.GetHere().GetHostList(babies, BabyMatch(), 0);
    ZuraSprite* first = nullptr;
    ZuraSprite* last = nullptr;
    for (int i = 0; i < babies.GetSize(); ++i) {
        // The search finds this baby too, and its own rectangle must not push it off the spot.
        if (babies[i] == &baby)
            continue;
        // With a single other baby, first and last are the same sprite and the two rectangles are
        // equal.
        if (first == nullptr)
            first = babies[i];
        last = babies[i];
    }
    if (first == nullptr)
        return spot;
    const XRect a = baby.GetSpriteDrawRect1(first);
    const XRect b = baby.GetSpriteDrawRect1(last);
    auto covered = [&](XPoint at) { return InsideBookSpot(a, at) || InsideBookSpot(b, at); };
    if (!covered(spot))
        return spot;
    // Each try draws x, then y.
    const int y = spot.y;
    // The offsets are taken from the first spot, so tries do not add up. With the book's centre at
    // x 400 and its bottom at 300, the first spot is (400, 330); the left try falls between 290
    // and 310 across and 350 and 360 down, the right try between 490 and 510 across.
    auto aside = [&](int side, int dx0, int dx1, int dy0, int dy1) {
        // The draw for x has a statement of its own because C++ does not fix the order in which
        // call arguments are evaluated.
        const int dx = side * rand2(dx0, dx1);
        return XPoint(centre.x + dx, y + rand2(dy0, dy1));
    };
    spot = aside(-1, 90, 110, 20, 30);
    if (!covered(spot))
        return spot;
    spot = aside(1, 90, 110, 20, 30);
    if (!covered(spot))
        return spot;
    // The last try is returned untested, so the search ends here even if this spot is covered too.
    return aside(1, -100, 100, 50, 80);
}

// Entering seats the baby and picks its spot, the calls after that turn it and slide it there, and
// once the script has played out the state hands over to the book goal.
void BabyStateDroppedAtBook::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    if (leaving) {
        baby->m_heldSleepLevel = 0;
        baby->m_justDropped = false;
        baby->m_dropTarget = nullptr;
        return;
    }
    ZuraSprite* book = baby->m_dropTarget.Get();
    const bool live = IsBabyBehaviourSprite(book);
    if (entering) {
        baby->SetFreeToAutoLook(static_cast<LookMode>(0));
        baby->ResetStack(eResetInterruptNow, 5);
        baby->SupressNextAutoTransition();
        baby->m_justDropped = true;
        baby->GetFudger(cBookRotationFudger).SetDriftTarget(0);
        // Either hand may be missing, and only one that holds this very baby lets go.
        for (Sprite_Hand* hand : {g_HandL, g_HandR})
            if (hand != nullptr && hand->GetBabyHandIsWith() == baby)
                hand->HandEndHoldingBaby(false);
        baby->PushScript(cSitAtBookScript);
        // The back to the viewer, turned the way the baby already faces.
        fields.m_stateValue1 = baby->GetSpriteRotation1(baby) > 0 ? rand2(120, 127) : rand2(-127, -120);
        // With the book gone, the baby's own point serves as the spot.
        const XPoint spot = live ? ChooseSpot(*baby, *book) : baby->GetDrawPoint();
        baby->m_statePoint1 = XTPoint<int>(spot.x, spot.y);
    }
    fields.m_floorHandling = false;
    // The mark set on entering lasts for that call alone.
    if (!entering)
        baby->m_justDropped = false;
    // The slide onto the spot during the landing action.
    if (baby->IsCued(introDone)) {
        // The ball must be mapped before its point can be read as the start of the slide. Progress
        // begins at 0 and the slide is given 25 frames.
        baby->m_glideTarget = baby->m_statePoint1;
        baby->m_glideBall = baby->MapFromUBall(cGuidedBall);
        const XPoint start = baby->GetBallPoint(baby->m_glideBall);
        baby->m_glideStart = XTPoint<int>(start.x, start.y);
        baby->m_glideProgress = 0.0;
        fields.m_autoDropStep = 0;
        baby->m_glideFrames = cGlideFrames;
    }
    Fudger& turn = baby->GetFudger(cBookRotationFudger);
    turn.EnableAiming();
    turn.SetAimTarget(fields.m_stateValue1);
    turn.SetAimRate(400);
    baby->LookAtUser();
    int flags = 0;
    if (baby->PopScript(&flags))
        return;
    if (BookScriptPlayedOut(flags)) {
        if (GoalManager* goals = baby->GetGoalManager()) {
            // The old goals go before the new one is added; the other way round, the book goal
            // would be deleted with them.
            goals->DeleteAllGoalsBeyondIndex(-1, false);
            // A book that has gone has nothing to read.
            if (live)
                goals->AddGoal(GoalToken(eBabyGoal_PictureBook, cGoalPriority, book, g_EmptySprite, 1, -1, -1));
        }
        baby->ResumeAfterHeld(true);
        // Nothing took over: the goals go on from no state rather than
        // landing again.
        if (baby->GetCurState() == eBabyState_DroppedAtBook)
            baby->NewState(eBabyState_None);
        return;
    }
    if (entering)
        FollowBabyLastMouseStep(*baby);
    baby->DoHandCursorsHoldingBaby(true, true);
}

// ---- reading the book ----

void BabyStatePictureBook::Talk(BabySprite& baby, ZuraSprite* book, int secondsSincePhrase)
{
    BabyFields fields(baby);
    // Within the first 55 frames on a page the two rolls together give about 5 in 100 (1 - 0.97 x
    // 0.98), afterwards 2 in 100.
    if ((fields.m_stateValue3 < 56 && baby.percentChance(3)) || baby.percentChance(2)) {
        bool said = false;
        // The page's own word has to wait until the 14th frame on the page, about a second; before
        // that the baby can only babble.
        if (fields.m_stateValue3 >= 14 && book != nullptr) {
            const PictureBookReaction reaction = BookReactionOf(*book);
            if (reaction.m_Concept != eWordConcept_None) {
                FuzloInfo* record = baby.GetFuzloInfo();
                BabyTalkWordMemory* words = record != nullptr ? &record->m_learnedWords : nullptr;
                const BabyTalkWordIndex index =
                    g_Dictionary.GetBabyTalkWordForConcept(reaction.m_Concept, words, false, eBabyTalkWord_None);
                if (index != eBabyTalkWord_None) {
                    // A word the baby has not learned counts as strength 0.
                    BabyTalkWordToken known;
                    if (words != nullptr)
                        words->GetWord(index, known);
                    if (known.m_Strength >= cSureStrength) {
                        baby.RequestBabyVocalization(reaction.m_Concept, BookTone(), cBookDrama);
                        said = true;
                    }
                }
            }
        }
        // With no sure word to say, the baby babbles half the time and otherwise stays silent.
        if (!said && baby.percentChance(50))
            baby.RequestBabyVocalization(static_cast<int32_t>(PickFrom4(22, 22, 25, 111)), cBookDrama);
    } else if (secondsSincePhrase == 0 && baby.percentChance(10)) {
        // Reached when the roll above fails and the newest phrase is less than a second old.
        // Execute passes 1000 seconds when no phrase has been heard, which rules this out.
        baby.RequestBabyVocalization(static_cast<int32_t>(PickFrom2(22, 25)), cBookDrama);
    }
}

// Matches the concept of the player's newest phrase against those of the open page. On a match it
// trains the baby's word, then gives one answer: the page's concept if there is one, else its
// word, else the repeats, else the script.
void BabyStatePictureBook::AnswerHeardWord(BabySprite& baby, ZuraSprite& book)
{
    BabyFields fields(baby);
    VoicePhraseToken newest;
    auto* pages = dynamic_cast<Sprite_Picture_Book_Base*>(&book);
    if (pages == nullptr || !baby.m_voicePhraseHistory.GetPhrase(0, newest))
        return;
    const VoiceRecWordIndex phrase = newest.m_Phrase;
    const WordConceptIndex heard = g_Dictionary.GetConceptForVoiceRecWordIndex(phrase, &baby);
    zqvector<WordConceptIndex> concepts;
    pages->GetCurrentPageConcepts(concepts);
    // A page listing 12 concepts is searched only through its first 8.
    const int count = std::min<int>(concepts.GetSize(), cMaxPageConcepts);
    // Once for each time the page lists the word.
    for (int i = 0; i < count; ++i) {
        if (concepts[i] != heard)
            continue;
        const BabyTalkWordIndex word = g_Dictionary.GetBabyTalkWordForVoiceRecWord(phrase);
        // Training needs a baby-talk word for the phrase and a talking stage of at least 1. The
        // answer below is given either way.
        if (word != eBabyTalkWord_None && baby.GetDevelopmentStageForSkill(eDevelopment_Talking) >= 1)
            g_Dictionary.TrainBabyTalkWordForConcept(true, word, heard, &baby);
        PictureBookReaction reaction = BookReactionOf(book);
        const int32_t tone = BookTone();
        // Raised only for a match. It holds off further answers until Execute starts the next
        // script.
        fields.m_stateFlag2 = true;
        if (reaction.m_Concept != eWordConcept_None) {
            baby.RequestBabyVocalization(reaction.m_Concept, tone, cBookDrama);
        } else if (reaction.m_Word.m_Phonemes.GetSize() > 0) {
            baby.RequestBabyVocalization(reaction.m_Word, tone, cBookDrama);
        } else if (reaction.m_Repeat > 0) {
            // Waiting scripts are cleared so that the count stands alone: a repeat of 3 pushes
            // three counts, one of 25 is cut to 10.
            baby.ResetStack(static_cast<ResetType>(0), 5);
            for (int n = std::min<int>(reaction.m_Repeat, cMaxRepeat); n > 0; --n)
                baby.PushScript(cCountScript);
        } else if (reaction.m_Script != -1) {
            baby.ResetStack(static_cast<ResetType>(0), 5);
            baby.PushScript(reaction.m_Script);
        }
    }
}

// The mode changes on each call. From the player it goes to either side of the book with even
// chances; from a side it goes to the player 1 time in 4, else to the other side. Entering sets
// mode 2 and asks for a look, so the first look goes to the book.
void BabyStatePictureBook::Look(BabySprite& baby)
{
    BabyFields fields(baby);
    int& mode = fields.m_stateValue1;
    if (mode == 2)
        mode = baby.percentChance(50) ? 0 : 1;
    else if (baby.percentChance(25))
        mode = 2;
    else
        mode = mode == 0 ? 1 : 0;
    if (mode == 2) {
        baby.LookAtUser();
        return;
    }
    // The marker beside the book; a sprite that is not a book still gives
    // its point, and with none the baby looks at the player.
    ZuraSprite* at = baby.m_targetSprite.Get();
    Sprite_Util* marker = baby.m_utilSprite3.Get();
    if (!IsBabyBehaviourSprite(at) || marker == nullptr) {
        baby.LookAtUser();
        return;
    }
    const XPoint point = at->GetDrawPoint();
    // For a book at x 400 the marker lands at 350 or 450, level with the book's point.
    marker->SetDrawPoint(XPoint(point.x + (mode == 0 ? -cLookAside : cLookAside), point.y));
    baby.LookAtSprite1(marker, true);
}

void BabyStatePictureBook::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    ZuraSprite* book = BookBeingRead(*baby, leaving);
    if (leaving)
        return;
    if (entering) {
        baby->PushScript(cReadScript);
        fields.m_stateFlag2 = false;
        fields.m_stateFlag3 = true;
        fields.m_stateValue1 = 2;
        // Noting the page now keeps the first call from taking it for a page turn.
        fields.m_stateValue2 = BookPageOf(book);
        fields.m_stateValue3 = 0;
        fields.m_stateValue4 = 0;
    }
    ++fields.m_stateValue3;
    ++fields.m_stateValue4;
    int seconds = 1000;
    if (VoicePhraseToken newest; baby->m_voicePhraseHistory.GetPhrase(0, newest))
        seconds = baby->GetSecondsSinceFrame(newest.m_Time);
    Talk(*baby, book, seconds);
    // A turn restarts the count for the page but not the count of quiet frames. The test of the
    // stack keeps quick turning from piling up scripts.
    if (const int page = BookPageOf(book); page != fields.m_stateValue2) {
        fields.m_stateValue2 = page;
        fields.m_stateValue3 = 0;
        if (baby->GetStackRemaining() < 10)
            baby->PushScript(PickFrom2(cLaughScript, cPointScript));
    }
    // Any heard concept ends the quiet, even one that is not on the page.
    if (!fields.m_stateFlag2 && baby->m_heardConcept != -1) {
        fields.m_stateValue4 = 0;
        if (book != nullptr)
            AnswerHeardWord(*baby, *book);
    }
    if (fields.m_stateFlag3) {
        fields.m_stateFlag3 = false;
        Look(*baby);
    }
    fields.m_stateFlag3 = baby->percentChance(1);
    int flags = 0;
    // What follows runs only when no script was popped and the last one has played out.
    if (baby->PopScript(&flags) || !BookScriptPlayedOut(flags))
        return;
    // Both counts must be passed, at least 211 frames on the page and 421 without a heard word,
    // and even then the baby stops only 1 time in 4 when a script ends.
    if (fields.m_stateValue3 > cPageFrames && fields.m_stateValue4 > cQuietFrames && baby->percentChance(25)) {
        if (GoalManager* goals = baby->GetGoalManager())
            goals->SetPlanStepStatus(ePlanStatus_StepSucceeded);
        return;
    }
    // After an answered word the chance to point is 55 in 100 (50, plus a tenth of the other 50),
    // otherwise 10.
    const bool point = (fields.m_stateFlag2 && baby->percentChance(50)) || baby->percentChance(10);
    baby->PushScript(point ? cPointScript : cReadScript);
    fields.m_stateFlag2 = false;
    // Popping here takes up the new script in the same call instead of waiting for the next.
    baby->PopScript(&flags);
}
