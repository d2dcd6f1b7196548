// The instrument states: docking at a drum, playing (a drum, the piano, or
// along without an instrument; alone or in a jam) and the arrival after the
// player dropped the baby on an instrument.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/Music.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Items/Sprite_Drum.h"
#include "Items/Sprite_Piano.h"
#include "World/Oberon.h"
#include "World/Sprite_Hand.h"

namespace {

constexpr int cPlayMusicHeadTrack = 700;
constexpr int cPlayTurnAimRate = 400;
constexpr int cPlayEarlyEmotion = 4;

// Gives -1 for a sprite that fails the behaviour test, so callers can compare the result with
// cDrumKind without testing the pointer themselves. The test comes before the read of the
// adjective for the same reason.
int PlayKind(const ZuraSprite* sprite)
{
    return IsBabyBehaviourSprite(sprite) ? sprite->GetAdjValue(eAdjVoda) : -1;
}

int PlayMusicStage(BabySprite& baby)
{
    return baby.GetDevelopmentStageForSkill(eDevelopment_Music);
}

// The ball constants of the state classes are UBall numbers and have to pass through this mapping
// before GetBallPoint, AttachSprite or an alignment script can use them for this baby.
int PlayUBallOf(BabySprite& baby, int uBall)
{
    return baby.MapFromUBall(static_cast<UBall>(uBall));
}

void PlayAttachToLap(BabySprite& baby, ZuraSprite* drum, int uBall)
{
    baby.AttachSprite(drum, PlayUBallOf(baby, uBall), false, static_cast<E3DToyAttach>(0), -1, nullptr, false, EStackMode{});
}

// The angle from the drum to the baby, normalised.
int PlayAngleToDrum(BabySprite& baby, ZuraSprite* drum)
{
    return NormalizeAngleFunc(baby.GetAngleBetweenSprites2(drum, &baby));
}

// Where the baby docks at a drum: the drum's point, moved where the seated
// figure round the docking ball stays inside the room's view. A drum near a
// side or just above the banner strip (the small playroom's stands 100
// pixels from its left wall, and babies push it about) would otherwise have
// the baby play, for as long as it plays, with part of its figure out of
// the window or under the strip. Sideways the figure reaches no further from
// the ball seated than it does crawling, as it arrives; below the ball it
// reaches about a body height. The drum goes onto the baby's lap where the
// ball comes to rest, so baby and drum stay together.
XPoint DockPointInView(BabySprite& baby, XPoint at)
{
    // Worked sideways: with view.left 0, the ball at x 300 and the figure's left edge at 240, the
    // figure reaches 60 left of its ball, so a drum at x 30 gives a dock point at x 60. The sums
    // are done in 64 bits so that they can't overflow.
    const XRect view = BabySprite::GetRoomViewArea();
    const XPoint ball = baby.GetBallPoint(PlayUBallOf(baby, BabyStateDockToDrum::cDockUBall));
    const XRect me = baby.GetDrawRect();
    const int64_t left = int64_t{view.left} + std::max<int64_t>(0, int64_t{ball.x} - me.left);
    const int64_t right = int64_t{view.right} - std::max<int64_t>(0, int64_t{me.right} - ball.x);
    // In a view narrower than the figure the two limits cross. std::clamp must not be called with
    // its low bound above its high one, so x then stays as it was.
    if (left <= right)
        at.x = static_cast<int>(std::clamp<int64_t>(at.x, left, right));
    // Only the lower side is limited: with view.bottom 600 and a margin of 120, y 550 becomes 480
    // while y 200 stays. The max with view.top keeps a very large margin from pushing the limit
    // above the view.
    const int64_t bottom = int64_t{view.bottom} - BabyFields(baby).m_edgeMarginY;
    at.y = static_cast<int>(std::min<int64_t>(at.y, std::max<int64_t>(bottom, view.top)));
    return at;
}

} // namespace

// ---- docking at a drum ----

void BabyStateDockToDrum::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || leaving)
        return;
    ZuraSprite* drum = baby->m_targetSprite.Get();
    if (entering) {
        // With the drum gone the baby docks where it already is, at angle 0, so the script still
        // has a valid point and can run to its end.
        const XPoint at =
            IsBabyBehaviourSprite(drum) ? DockPointInView(*baby, drum->GetDrawPoint()) : baby->GetDrawPoint();
        const int angle = IsBabyBehaviourSprite(drum) ? PlayAngleToDrum(*baby, drum) : 0;
        // The turn towards the drum and the alignment of the docking ball go in as one block,
        // before the dock action itself. The drum isn't attached here; that happens on entry to
        // the play state.
        baby->PushScriptElements({VerbWord(ScriptVerb::setFudgerRate2), static_cast<int32_t>(rotation), cFudgerRate,
            VerbWord(ScriptVerb::setFudgerTarget2), static_cast<int32_t>(rotation), angle,
            VerbWord(ScriptVerb::alignBallToPtSetup3), PlayUBallOf(*baby, cDockUBall), at.x, at.y,
            VerbWord(ScriptVerb::endPos)});
        baby->PushScript(cDock);
    }
    int flags = 0;
    // Success is reported only in a frame where PopScript returns false and bit 0 of the flags is
    // set, the sign used throughout these states that the action has finished.
    if (!baby->PopScript(&flags) && (flags & 1) != 0)
        ReportBabyStateStep(*baby, ePlanStatus_StepSucceeded);
}

// ---- playing ----

int BabyStatePlayMusic::KeyForAction(int action)
{
    // The three named actions share out the seven keys without overlap: 518 takes the lowest two,
    // 505 the middle three, 517 the top two. Other actions may strike any key.
    switch (action) {
    case 518:
        return PickFrom2(1, 2);
    case 505:
        return PickFrom3(3, 4, 5);
    case 517:
        return PickFrom2(6, 7);
    default:
        return rand2(1, 7);
    }
}

// Besides choosing the action this starts the emotion countdown, at stage 0 and, when there is an
// instrument, at stage 1. It writes into m_musicPlay, so it must run after that has been reset. At
// stage 1 without an instrument it falls through to 549 and leaves the countdown alone.
int BabyStatePlayMusic::OpeningAction(BabySprite& baby, ZuraSprite* instrument, int stage)
{
    const bool none = !IsBabyBehaviourSprite(instrument);
    const bool drum = PlayKind(instrument) == cDrumKind;
    BabySprite::MusicPlay& play = baby.m_musicPlay;
    if (stage == 0) {
        play.m_emotionCountdown = rand2(1, 10);
        return drum || none ? 537 : 536;
    }
    if (stage == 1 && !none) {
        play.m_emotionCountdown = rand2(1, 10);
        return drum ? PickFrom2(528, 530) : 505;
    }
    if (none)
        return 549;
    return drum ? 544 : 545;
}

bool BabyStatePlayMusic::InstrumentMoved(BabySprite& baby, ZuraSprite& instrument)
{
    // A drum on the lap goes where the baby's ball takes it (the re-alignment
    // among them); taken from the lap it is no longer held, which the play
    // checks apart.
    if (PlayKind(&instrument) == cDrumKind && baby.GetWhatThisSpriteIsHolding1(&baby) == &instrument)
        return false;
    // The comparison is exact: a shift of a single pixel from the point stored on entry counts as
    // moved.
    const XPoint at = instrument.GetDrawPoint();
    return at.x != baby.m_musicPlay.m_instrumentPoint.x || at.y != baby.m_musicPlay.m_instrumentPoint.y;
}

void BabyStatePlayMusic::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    BabySprite::MusicPlay& play = baby->m_musicPlay;
    ZuraSprite* instrument = baby->m_targetSprite.Get();
    const bool none = !IsBabyBehaviourSprite(instrument);
    const bool drum = PlayKind(instrument) == cDrumKind;
    const bool piano = !none && !drum;
    if (leaving) {
        // Undoes what entry and play set up: talking is allowed again, the jam is forgotten, a
        // drum on the lap is let go and the state's own emotion is replaced by none. It comes
        // before the frame's other work, so nothing is struck or reported while leaving.
        baby->SetFreeToAutoTalk(true);
        baby->m_jamRole = 0;
        baby->m_jamPartners.clear();
        baby->DetachSprites(-1, 666);
        play.m_emotionId = ReplaceBabyStateEmotion(*baby, play.m_emotionId, -1, 0);
        return;
    }
    // 1. Only the upper half answers the pointer while the hands play.
    if (!none && fields.m_currentScript != 549 && fields.m_currentScript != 504) {
        baby->m_noTickleThisFrame = true;
        baby->CheckForScrubbingOrTickling(true);
    }
    if (entering) {
        baby->SetFreeToAutoTalk(false);
        baby->m_playerDrumBeats = 0;
        baby->m_jamRole = 0;
        baby->m_jamPartners.clear();
        fields.m_jamType = -1;
        if (drum)
            PlayAttachToLap(*baby, instrument, cHoldUBall);
        // The reset has to come before the instrument point, the babble choice and OpeningAction,
        // which all store into play; placed after them it would wipe their values.
        play = BabySprite::MusicPlay{};
        if (!none)
            play.m_instrumentPoint = XTPoint<int>(instrument->GetDrawPoint().x, instrument->GetDrawPoint().y);
        // The increment below runs in this same call, so the entry frame counts as 1 and the solo
        // limit of 420 is first exceeded in frame 421.
        baby->m_stateFrames = 0;
        play.m_babble = baby->percentChance(25);
        // The action is kept as well as pushed: the strike derives its piano key from it, and solo
        // play pushes it again.
        fields.m_currentScript = OpeningAction(*baby, instrument, PlayMusicStage(*baby));
        baby->PushScript(fields.m_currentScript);
    }
    // 4.1
    ++baby->m_stateFrames;
    ++play.m_framesSincePlayed;
    baby->HandleJamming();
    // 4.2 The instrument taken, held by another or moved.
    if (!none) {
        ZuraSprite* holder = baby->GetSpriteHoldingSprite1(instrument);
        // A drum must still be held by this baby, neither instrument may be held by anyone else,
        // and one not on the lap must stand where it stood on entry. Failing here ends the frame
        // before the strike, so a lost instrument isn't played.
        const bool lost = (drum && baby->GetWhatThisSpriteIsHolding1(baby) != instrument) ||
                          (holder != nullptr && holder != baby) || InstrumentMoved(*baby, *instrument);
        if (lost) {
            ReportBabyStateStep(*baby, ePlanStatus_StepFailed);
            return;
        }
    }
    // 4.3 The emotion's countdown.
    if (play.m_emotionCountdown >= 0) {
        // The old value is tested, so a countdown of 3 runs 3, 2, 1, 0 and fires in the fourth
        // frame, ending at -1. At stages 0 and 1 it is left there and fires once; at later stages
        // it is set again.
        const int was = play.m_emotionCountdown--;
        if (was == 0) {
            const int stage = PlayMusicStage(*baby);
            if (stage <= 1) {
                play.m_emotionId = ReplaceBabyStateEmotion(*baby, play.m_emotionId, -1, 0);
                if (EmotionManager* emotions = baby->GetEmotionManager())
                    play.m_emotionId = emotions->AddEmotion(
                        EmotionToken(cPlayEarlyEmotion, g_EmptySprite, g_EmptySprite, 75, 10, 1, 2, true));
            } else {
                play.m_emotionCountdown = rand2(20, 100);
                // Half the time the emotion is -1, none. Otherwise 0 is listed three times in
                // five, which weights the pick towards it over 5 and 8.
                const int emotion = baby->percentChance(50) ? PickFrom5(0, 0, 0, 5, 8) : -1;
                play.m_emotionId = ReplaceBabyStateEmotion(*baby, play.m_emotionId, emotion, rand2(1, 100));
            }
        }
    }
    // 4.4
    baby->HandleMusicalInstrumentTapped();
    // 4.5
    int flags = 0;
    // While PopScript returns true the frame ends here, so cues, jam decisions and the choice of
    // the next action wait for a frame in which it returns false.
    if (baby->PopScript(&flags))
        return;
    // 4.6 Now and then the hand is brought back to the instrument.
    const int position = baby->GetCurNeutralPos();
    if (!none && (position == cDrumPosition || position == cPianoPosition)) {
        const int handBall = PlayUBallOf(*baby, drum ? cDrumHandUBall : cPianoHandUBall);
        // The first frame in a playing position stores the hand's place and the rotation as the
        // reference. After that the count rises only when an action finishes; every fourth time
        // the hand glides back to the reference over 10 frames and the rotation is restored, so
        // that small shifts don't add up.
        if (!play.m_alignArmed) {
            play.m_alignArmed = true;
            const XPoint hand = baby->GetBallPoint(handBall);
            play.m_handTarget = XTPoint<int>(hand.x, hand.y);
            play.m_rotation = baby->GetSpriteRotation1(baby);
        } else if ((flags & 1) != 0 && ++play.m_alignCount == cAlignEvery) {
            const XPoint hand = baby->GetBallPoint(handBall);
            baby->m_glideTarget = play.m_handTarget;
            baby->m_glideBall = handBall;
            baby->m_glideStart = XTPoint<int>(hand.x, hand.y);
            baby->m_glideFrames = cAlignFrames;
            baby->m_glideFrame = 0;
            baby->m_glideProgress = 0.0;
            baby->GetFudger(rotation).SetFudgerNow(play.m_rotation);
            play.m_alignCount = 0;
        }
    }
    // 4.7 The jam.
    if (baby->m_jamRole > 0) {
        for (const XTSmartPtr<ZuraSprite*>& partner : baby->m_jamPartners) {
            ZuraSprite* other = partner.Get();
            auto* otherBaby = other != nullptr && other->GetIsBaby() ? dynamic_cast<BabySprite*>(other) : nullptr;
            // A partner that has vanished, or a baby that has left the play state, ends the jam
            // for this baby too. A partner that isn't a baby only has to exist.
            if (other == nullptr || (otherBaby != nullptr && otherBaby->GetCurState() != eBabyState_PlayMusic)) {
                ReportBabyStateStep(*baby, ePlanStatus_StepSucceeded);
                return;
            }
        }
        if (!baby->PickNextJamMusicalScript(flags)) {
            // With nothing left to pick, role 1 decides for the jam: a one in four chance to stop,
            // otherwise a new jam of the same type. The other roles fill the gap with a core pose
            // action once their own has finished.
            if (baby->m_jamRole == 1) {
                if (baby->percentChance(cJamEndChance)) {
                    ReportBabyStateStep(*baby, ePlanStatus_StepSucceeded);
                    return;
                }
                baby->ComposeAndStartANewJam(fields.m_jamType);
            } else if ((flags & 1) != 0) {
                baby->PushScript(baby->GetNearestActionForCorePose(0));
            }
        }
    }
    // 4.8
    if (baby->IsCued(lookAtInterest)) {
        // The target can be the cursor itself, in which case the baby looks at the user. Without
        // any instrument the head is left as it is.
        if (instrument == g_CursorSprite)
            baby->LookAtUser();
        else if (!none)
            baby->SetHeadTracking(true, instrument, static_cast<HeadTrackMode>(0), cPlayMusicHeadTrack, false);
    }
    // 4.9 The strike.
    if (baby->IsCued(useObject)) {
        // Class and kind must both agree before a strike. For the piano the key follows the
        // current action: 505, for instance, gives key 3, 4 or 5.
        if (auto* drumItem = dynamic_cast<Sprite_Drum*>(instrument); drumItem != nullptr && drum)
            drumItem->BeatDrum(baby);
        else if (auto* pianoItem = dynamic_cast<Sprite_Piano*>(instrument); pianoItem != nullptr && piano)
            pianoItem->HitPiano(KeyForAction(fields.m_currentScript), baby);
    }
    // 4.10 Alone.
    if (baby->m_jamRole <= 0 && (flags & 1) != 0) {
        // Tested only when an action finishes, not every frame: past the limit each finished
        // action has a 3 percent chance of ending the play, about 33 more actions on average.
        if (baby->m_stateFrames > cSoloFrames && baby->percentChance(cSoloEndChance)) {
            ReportBabyStateStep(*baby, ePlanStatus_StepSucceeded);
            return;
        }
        if (baby->m_jamRole == 0) {
            baby->PickNextSoloMusicalScript();
            // The pick may have moved the baby to another state, and a playing action pushed now
            // would land in that one. A negative jam role skips the pick and repeats the current
            // action.
            if (baby->GetCurState() != eBabyState_PlayMusic)
                return;
        }
        baby->PushScript(fields.m_currentScript);
        // Popped at once, so the new action doesn't wait for the next call of this state.
        baby->PopScript();
    }
}

// ---- dropped at an instrument ----

void BabyStateDroppedAtMusicalInstrument::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    ZuraSprite* instrument = baby->m_dropTarget.Get();
    if (leaving) {
        // Lets go of a drum taken onto the lap during the landing; the play state attaches it
        // again on its own entry.
        baby->m_heldSleepLevel = 0;
        baby->m_justDropped = false;
        baby->m_dropTarget = nullptr;
        baby->DetachSprites(-1, 666);
        return;
    }
    const bool drum = PlayKind(instrument) == BabyStatePlayMusic::cDrumKind;
    fields.m_floorHandling = false;
    Fudger& turn = baby->GetFudger(rotation);
    if (entering) {
        BeginBabyLanding(*baby, cSettle);
        // The turn is worked out once, on entry, and aimed at in each later frame, so it doesn't
        // change as drum and baby move together.
        fields.m_stateValue1 = drum ? PlayAngleToDrum(*baby, instrument) : cPianoTurn;
    }
    // The flag stays set through the entry frame and is cleared from the second frame on.
    if (!entering)
        baby->m_justDropped = false;
    if (baby->IsCued(introDone) && IsBabyBehaviourSprite(instrument)) {
        const XPoint at = instrument->GetDrawPoint();
        // The glide waits for the introDone cue. For a drum the ball goes to the drum's own point;
        // for the piano it stops 50 pixels higher, so a piano at y 400 gives 350.
        StartBabyLandingGlide(*baby, XPoint(at.x, drum ? at.y : at.y - cPianoAbove), cGlideUBall, cGlideFrames);
        if (drum)
            PlayAttachToLap(*baby, instrument, cGlideUBall);
    }
    // Turned gradually.
    turn.EnableAiming();
    turn.SetAimTarget(fields.m_stateValue1);
    turn.SetAimRate(cPlayTurnAimRate);
    baby->LookAtUser();
    int flags = 0;
    if (baby->PopScript(&flags))
        return;
    if ((flags & 1) != 0) {
        if (GoalManager* goals = baby->GetGoalManager()) {
            // The old goals go first, since clearing them afterwards would take the new play goal
            // with them. Without a usable instrument the baby is left with no goal from here.
            goals->DeleteAllGoalsBeyondIndex(-1, false);
            if (IsBabyBehaviourSprite(instrument))
                goals->AddGoal(GoalToken(eBabyGoal_PlayMusic, cGoalPriority, instrument, g_EmptySprite, -1, -1, -1));
        }
        baby->ResumeAfterHeld(true);
        // ResumeAfterHeld may already have chosen another state, which must be kept; only a baby
        // still in this one is sent to none.
        if (baby->GetCurState() == eBabyState_DroppedAtMusicalInstrument)
            baby->NewState(eBabyState_None);
        return;
    }
    if (entering)
        FollowBabyLastMouseStep(*baby);
    baby->DoHandCursorsHoldingBaby(true, true);
}
