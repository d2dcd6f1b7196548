// The pet's states, clicks and drawing: its own state machine, the mouse,
// Draw and PopScript, the horizon and footprint switches, the grab odds,
// the fail-safe, the sleep and goal queries, callbacks and events.

#include "Characters/BehaviorPrototypes.h"
#include "Characters/BehaviorTokens.h"
#include "Characters/GoalManager.h"
#include "Characters/PetSprite.h"
#include "Characters/SBehaviorRegistry.h"
#include "Figure/Clothing.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XDownload.h"
#include "Objects/ToySprite.h"
#include "Records/FuzloInfo.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"

namespace {

// The states in which NewState keeps the figure's tilt and roll.
bool PetStateKeepsTilt(PetState state)
{
    return state == 9 || state == 10 || state == 17 || state == 34;
}

// Before the shell globals exist the answer is false, so the horizon and footprint switches go on
// to their other tests instead of failing.
bool PetInScreenSaver()
{
    return g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver;
}

// A press: down in this frame, up in the one before.
bool PetPressed(const bool* history)
{
    // Entry 0 of a history is the current frame, entry 1 the one before. A button held down gives
    // true and true, which is no press, so an action tied to a press runs once however long the
    // button stays down.
    return history[0] && !history[1];
}

constexpr int cPetStateHeld = 9;
constexpr int cPetStateFallBack = 85;
constexpr int cPetPickUpSide = 150;
constexpr int cPetClothesTolerance = 10;
constexpr int cPetShelfAddY = -30000;

} // namespace

void PetSprite::NewState(PetState state)
{
    // The state changes before the tilt test, so states 9, 10, 17 and 34 still become current;
    // they only skip the levelling.
    BaseNewState(state);
    if (PetStateKeepsTilt(state))
        return;
    LevelTiltedPose();
}

void PetSprite::Dispatch(bool entering, bool leaving)
{
    // The state number passes through MapState on its way to the registry, so a derived pet can
    // run another state's behaviour while GetCurState keeps answering the unmapped number. Here
    // MapState returns its argument.
    SBehaviorRegistry::DispatchState(*this, entering, leaving, MapState(GetCurState()));
}

void PetSprite::RunClicks()
{
    // 1. The hosted sprites first.
    Host::RunClicks();
    CShlGlobals* shl = g_ShlGlobals;
    // Read after the hosted sprites have run, so a grab or a user stop made by one of them in this
    // frame already keeps the pet from using the same click. Only the mouse part is skipped when
    // busy; the held-state check at the end runs either way.
    const bool busy = GetGrabbing() != nullptr || s_UserGrab.Get() != nullptr || s_UserStop.Get() != nullptr;
    if (!busy && shl != nullptr) {
        const XPoint m = shl->m_mouseHistory[0];
        const XRect r = GetDrawRect();
        // 3. Both buttons in one frame count as a right press only.
        const bool right = PetPressed(shl->m_rightButtonHistory);
        const bool left = PetPressed(shl->m_leftButtonHistory) && !right;
        // 4. Clothes mode.
        const bool clothes = left && g_Oberon.HasHere() && g_Oberon.GetHere("Garbstow") && !GetIsBehindPetDoor();
        XOrbel* figure = GetOrbel();
        int ball = -1;
        // The rectangle is tested before the figure is searched. Without a figure, or with the
        // mouse outside, ball stays -1 and the steps below are passed over.
        if (figure != nullptr && xrect::Inside(m, r)) {
            ball = clothes ? figure->HitTestForClothes(r, GetCurBallState(), m, cPetClothesTolerance)
                           : figure->HitTest(r, GetCurBallState(), m);
        }
        // No button is needed to get here: the mouse resting on a ball is enough for the claim in
        // step 6. The press flags count only for the garment and the pick-up.
        if (ball >= 0) {
            // 6. The pet claims the mouse when it stands in an area.
            if (dynamic_cast<Area*>(GetInHost()) != nullptr)
                SetUserStop(this);
            // 7. A garment comes off into the player's hand.
            if (clothes && GetFuzloInfo() != nullptr)
                HandGarmentToPlayer(ball);
            // 8. The pick-up.
            if (right && !GetIsBehindPetDoor() && m_Internals.m_HoldingPet.Get() == nullptr)
                TryPickUp(m);
        }
    }
    // 9. Held by another pet: stay in the held state.
    if (m_Internals.m_HoldingPet.Get() != nullptr && GetCurState() != cPetStateHeld)
        NewState(cPetStateHeld);
}

// Removing the garment fills the spec, and the spec names the module that makes the toy, so the
// removal has to come first. The head shot is made again after it, so that it is taken without the
// garment. When nothing comes off the ball, neither picture nor toy is made.
void PetSprite::HandGarmentToPlayer(int ball)
{
    ClothingSpec spec;
    if (!GetFuzloInfo()->GetClothing().RemoveItemFromChrz(*this, ball, spec, 0, 0))
        return;
    CreateHeadShot(eColorType_Highlight);
    const std::string module = spec.GetDLLFileName();
    XDownload* made = XDownload::DLLNew(eLoadType_Voda, module.c_str(), 0);
    auto* toy = dynamic_cast<ToySprite*>(made);
    // Reached when the module made nothing and also when it made something that is no toy.
    // Deleting a null pointer does nothing, so one branch serves both.
    if (toy == nullptr) {
        delete made;
        return;
    }
    PushEvent(EventName(16), toy, g_CursorSprite);
    toy->InitToy(true, nullptr);
    toy->SetGrabbing(g_CursorSprite, nullptr);
    toy->PlayFoleySound(0, EFlavor(-1));
    if (g_Oberon.HasHere())
        g_Oberon.MoveZuraToHere(*toy, -1);
}

void PetSprite::TryPickUp(const XPoint& m)
{
    // All four conditions must hold for the pet to count as standing on the chest's shelf, where a
    // right press leaves it. The null test of g_Case has to stay ahead of its two uses.
    const bool onShelf = GetAddY() == cPetShelfAddY && IsShelfHere0() && g_Case.Get() != nullptr &&
                         g_Case->GetIsInHere() && xrect::Inside(GetDrawPoint(), g_Case->GetDrawRect());
    if (onShelf)
        return;
    // A record's scale of 0 or less (a damaged save) keeps the plain side.
    const int recordScale = GetFuzloInfo() != nullptr ? GetFuzloInfo()->m_Scale : 0;
    int side = cPetPickUpSide;
    // The box grows and shrinks with the pet: a current scale of 80 against a recorded 100 gives
    // 150 * 80 / 100 = 120 pixels. The product is taken in 64 bits so that a large scale can't
    // overflow before the division.
    if (recordScale > 0)
        side = static_cast<int>(static_cast<int64_t>(cPetPickUpSide) * GetCurBallState().m_Scale / recordScale);
    const XPoint centre = GetBallPoint(MapFromUBall(2));
    // The far edges are the near edges plus side, not centre plus half, so an odd side keeps its
    // full length: side 75 around x 100 runs from 63 to 138.
    const XRect box(centre.x - side / 2, centre.y - side / 2, centre.x - side / 2 + side, centre.y - side / 2 + side);
    // The box is tested first, so the odds in GetOkToBeGrabbed are drawn only for a press that
    // could pick the pet up.
    if (!xrect::Inside(m, box) || !GetOkToBeGrabbed())
        return;
    SetGrabbing(g_CursorSprite, nullptr);
    NewState(cPetStateHeld);
}

void PetSprite::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    const int state = GetCurState();
    // The flag starts out true, so these two states hide the pet only after SetAlwaysDraw(false).
    if (!m_AlwaysDraw && (state == 14 || state == 72)) {
        ForgetDrawnFigure();
        return;
    }
    ScriptSprite::Draw(clip, spriteRect, port, pass);
}

bool PetSprite::PopScript(int* word)
{
    const int32_t tick = g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
    // This early answer leaves *word untouched, so a caller may read the word only when the result
    // is false.
    if (m_Internals.m_LastScriptFrame == tick)
        return true;
    const int result = ScriptSprite::PopScript();
    if (word != nullptr)
        *word = result;
    // A word of 4 has bit 0 clear and closes the frame; a word of 5 leaves it open, and the next
    // call in the same frame steps again.
    if ((result & 1) == 0)
        m_Internals.m_LastScriptFrame = tick;
    return false;
}

bool PetSprite::GetShouldIDoHorizon() const
{
    if (PetInScreenSaver() || GetIsBehindPetDoor())
        return false;
    const int state = const_cast<PetSprite*>(this)->GetCurState();
    if (state == 10 || state == 13 || state == 16 || state == 17 || state == 65)
        return false;
    // Both ends belong to the refused range: states 42 and 51 pass, 43 and 50 do not.
    return !(state >= 43 && state <= 50);
}

bool PetSprite::GetMustIDoHorizon() const
{
    auto* self = const_cast<PetSprite*>(this);
    if (self->GetCurState() != 4)
        return false;
    const int rotation = self->GetSpriteRotation1(self);
    // The limits themselves are refused: a rotation of 80 answers false, 81 or -81 goes on to the
    // action test.
    if (rotation <= 80 && rotation >= -80)
        return false;
    const int action = GetCurAction();
    return !(GetAdjValue(eAdjChrz) == 1 && (action == 111 || action == 190));
}

bool PetSprite::GetShouldIDoFootprints() const
{
    if (PetInScreenSaver() || GetIsBehindPetDoor())
        return false;
    const int state = const_cast<PetSprite*>(this)->GetCurState();
    return !(state == 13 || state == 16 || state == 40 || state == 41);
}

bool PetSprite::GetOkToBeGrabbed()
{
    // The odds are drawn anew on each call, so asking twice in state 12 or 65 can give two
    // different answers. Ask once and keep the result.
    switch (GetCurState()) {
    case 12:
        return percentChance(10);
    case 65:
        return percentChance(20);
    default:
        return true;
    }
}

void PetSprite::FailSafe()
{
    ResetCharacter();
    // Without a goal manager there are no goals to stop.
    if (m_GoalManager != nullptr)
        m_GoalManager->SetGoalProcessing(false);
    const int state = GetCurState();
    if (state == 14 || state == 15) {
        // No longer hanging from whatever carried it, nor at its ball.
        SetShifting(nullptr);
        SetShiftBall(-1);
        EnterBackyard();
        return;
    }
    // The pose being moved to becomes the current one before the transition flags are cleared, so
    // the fall-back state doesn't begin in the middle of a blend.
    GetCurBallState() = GetNextBallState();
    DetachSprites(-1, cRandomAngle);
    ClearTransitioningFlags();
    NewState(cPetStateFallBack);
}

bool PetSprite::AreWeAsleep()
{
    if (m_GoalManager == nullptr)
        return false;
    const GoalToken* token = m_GoalManager->GetActiveGoalToken();
    if (token == nullptr)
        return false;
    const int goal = token->m_Index;
    // Goals 83 and 84 with any other first value count as awake; for 85 the value doesn't matter.
    return ((goal == 83 || goal == 84) && token->m_Param1 == 1) || goal == 85;
}

Goal* PetSprite::GetActiveGoal()
{
    if (m_GoalManager == nullptr)
        return nullptr;
    const GoalToken* token = m_GoalManager->GetActiveGoalToken();
    // The index is checked against the registry before the lookup: with 90 goals, 89 is the last
    // one accepted and 90 gives null.
    if (token == nullptr || token->m_Index < 0 || token->m_Index >= SBehaviorRegistry::GetGoalCount())
        return nullptr;
    return SBehaviorRegistry::GetGoal(token->m_Index);
}

int32_t PetSprite::HandleCallbacks(CallbackType type, int32_t value)
{
    // The truth values are returned as 1 or 0, so type 2 and an unknown type give the caller the
    // same 0.
    switch (static_cast<int32_t>(type)) {
    case 0:
        return percentChance(value);
    case 1:
        return CanISoundAdult();
    case 2:
        return false;
    default:
        return 0;
    }
}

void PetSprite::PushEvent(EventName event, ZuraSprite* first, ZuraSprite* second)
{
    // Both replacements come before the token is built, so whoever reads the event finds
    // g_EmptySprite where the caller passed null.
    if (first == nullptr)
        first = g_EmptySprite;
    if (second == nullptr)
        second = g_EmptySprite;
    m_EventList.PushEvent(*this, EventToken(event, first, second));
}

bool PetSprite::IsThisATrainableTreat(ZuraSprite* sprite)
{
    if (sprite == nullptr)
        return false;
    // Tasty is a lower limit, edible an exact value: a sprite with tasty 95 and edible 99 is
    // refused, and so is anything of kind 8, however tasty.
    return sprite->GetAdjValue(eAdjTasty) >= 90 && sprite->GetAdjValue(eAdjVoda) != 8 &&
           sprite->GetAdjValue(eAdjEdible) == 100;
}
