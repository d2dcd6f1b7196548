// The mouse's states of the hole: global state 1 (in the hole), state 1
// (waiting in the hole, deciding every 102 calls whether to come out) and
// state 2 (peeking out).
#include "Characters/MouseSprite.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Objects/Match.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"
#include "World/Sprite_Lair.h"

void MouseSprite::DoGSInMouseHole(bool entering, bool)
{
    if (!entering)
        return;
    // Food carried home is eaten.
    if (auto* carried = dynamic_cast<ZuraSprite*>(GetControlSprite())) {
        // The food is detached before it is marked, so it no longer hangs on the mouse when it is
        // deleted. The cast gives null when nothing, or something other than a sprite, is in
        // control, and then nothing is eaten.
        DetachSprites(-1, cRandomAngle);
        carried->SetShouldIBeDeleted(true);
    }
    NewState(eMouseState_waitInHole);
}

void MouseSprite::DoMouseWaitInHole(bool entering, bool leaving)
{
    // Nothing at all in a room that does not allow this creature.
    if (leaving || !RoomAllowsMe())
        return;
    if (entering) {
        SetRotationNow(0);
        // Here the flag means that the move into the lair has been tried.
        m_stateFlag = false;
        m_stateCounter = 0;
        m_curiosity = nullptr;
        HeadFree();
        PlayAction(28);
        return;
    }
    // 1. The counter: the decision runs once in 102 calls.
    if (m_stateCounter < 0)
        m_stateCounter = 0;
    // With a cycle of 102 calls, 101 of them raise the counter from 0 to 101 and the next one
    // resets it and decides. A negative count is lifted to 0 first, as it would stretch the wait.
    if (m_stateCounter <= cDecisionCalls - 2) {
        ++m_stateCounter;
    } else {
        m_stateCounter = 0;
        // True means that the state has already changed, so the rest of this state's work must not
        // run.
        if (DecideInHole())
            return;
    }
    // 2. Into the lair once the going-in action is done.
    if (!PopScriptDone()) {
        // The mouse is held at the marker until the script has ended.
        SetDrawPoint(MarkerPoint());
    } else if (!m_stateFlag) {
        m_stateFlag = true;
        const zqvector<Sprite_Lair*>& lairs = g_Oberon.GetHere().GetLairList();
        // An index without a lair leaves the mouse where it is. The flag is already set, so the
        // move is not tried again until the state is entered anew.
        if (m_holeIndex >= 0 && lairs.GetSize() > m_holeIndex && lairs[m_holeIndex] != nullptr)
            lairs[m_holeIndex]->MoveZuraInside(*this, nullptr);
    }
}

// Adjusts the drives by what can be smelled, picks a curiosity, then rolls for coming out. The
// drive changes remain when the answer is false, so repeated smells build up over the decisions.
bool MouseSprite::DecideInHole()
{
    XBrain& energy = m_biorhythms[eMouseBiorhythm_Energy];
    XBrain& fear = m_biorhythms[eMouseBiorhythm_Fear];
    XBrain& fullness = m_biorhythms[eMouseBiorhythm_Fullness];
    // 1.
    SetDrawPoint(MarkerPoint());
    energy.Increment(5);
    // 2. Smells: the jars (flavour 0) and the food.
    zqvector<ZuraSprite*> jars;
    g_Oberon.GetHere().GetHostList(jars, AdjMatch(eAdjFlavor, eTest_Equal, 0), 0);
    // A mouse considers only food of size 20 or less; a cockroach takes any size.
    ZuraSprite* food = m_isCockroach ? MyGet1ZuraByAdj(false, nullptr, eAdjEdible, eTest_AtLeast, 2, -1)
                                     : MyGet1ZuraByAdj(false, nullptr, eAdjEdible, eTest_AtLeast, 2, eAdjSize,
                                           eTest_AtMost, 20, -1);
    if (food != nullptr && IsSpriteAboveHorizon1(food))
        food = nullptr;
    // 3. The target.
    ZuraSprite* target = nullptr;
    // Loose food counts only when the room has no jars. With jars present it is never the target,
    // though a cockroach still needs it in order to come out.
    if (jars.GetSize() == 0 && food != nullptr) {
        target = food;
        energy.Increment(20);
        fear.Decrement(20);
        fullness.Decrement(20);
    } else if (jars.GetSize() > 0) {
        for (int32_t i = 0; i < jars.GetSize(); ++i) {
            ZuraSprite* jar = jars[i];
            // Only jars on the ground and closer than 100 count. Three of them ask for 30 more
            // energy, 30 less fear and 15 less fullness.
            if (IsSpriteAboveHorizon1(jar) || GetRoundedDistance(GetSpriteLocation1(jar), GetDrawPoint()) >= 100)
                continue;
            energy.Increment(10);
            fear.Decrement(10);
            fullness.Decrement(5);
        }
        // The draw is over all the jars, not just the near ones, and a jar above the horizon
        // leaves no target at all.
        ZuraSprite* jar = jars[RandomDraw() % jars.GetSize()];
        target = IsSpriteAboveHorizon1(jar) ? nullptr : jar;
    }
    // 4. The food boost, once in a life.
    if (target != nullptr && !m_foodBoostUsed && percentChance(90)) {
        energy.SetVal(100);
        fear.SetVal(10);
        fullness.SetVal(10);
    }
    // 5., 6. What to go to.
    if (m_isCockroach)
        m_curiosity = GetNextCuriosity();
    // The range runs backwards, so an emptier stomach makes the food target more likely. If
    // neither roll succeeds the curiosity is null, which keeps the creature in the hole this time.
    if (target != nullptr && percentChance(MapBiorhythmToRange(eMouseBiorhythm_Fullness, 100, 0)))
        m_curiosity = target;
    else if (percentChance(MapBiorhythmToRange(eMouseBiorhythm_Curiosity, 0, 100)))
        m_curiosity = GetNextCuriosity();
    else
        m_curiosity = nullptr;
    // 7. Wanting out.
    const bool saver = g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver;
    // The chance of wanting out falls as fear rises, towards 0 normally but only towards 70 in the
    // screen saver.
    const bool wantsOut = !PositiveTrait(eMouseBiorhythm_Fear) &&
                          percentChance(MapBiorhythmToRange(eMouseBiorhythm_Fear, 100, saver ? 70 : 0));
    // 8. Coming out.
    MouseSprite* other = GetOther();
    // All the conditions must hold at the same moment. The last one keeps the two creatures from
    // being in the coming-out state together.
    const bool out = percentChance(energy.GetVal()) && TechnicalConstraintsOkay() && m_curiosity.Get() != nullptr &&
                     wantsOut && !IsMouseInDanger() && !SomethingIsNear() && (!m_isCockroach || food != nullptr) &&
                     (other == nullptr || other->GetCurState() != eMouseState_mightComeOut);
    if (!out)
        return false;
    // One time in four the cockroach backs down. With energy at 0 it must regain the will to come
    // out, by 5 at each decision plus what the smells add.
    if (m_isCockroach && percentChance(25)) {
        fear.SetVal(100);
        energy.SetVal(0);
        return false;
    }
    // DoMouseWaitInHole uses this index later to find the lair to move into.
    m_holeIndex = GetNewMouseholeIndex();
    ResetStack(eResetInterruptNow, 5);
    SetRotationNow(0);
    NewState(eMouseState_mightComeOut);
    return true;
}

// The mouse peeks until a check at the end of a counted wait lets it explore or sends it back. The
// counter paces those checks, and m_stateFlag records that at least one peek has finished.
void MouseSprite::DoMouseMightComeOut(bool entering, bool leaving)
{
    // Done on every call, the leaving one included.
    SetDrawPoint(MarkerPoint());
    if (leaving)
        return;
    if (entering) {
        m_stateCounter = 0;
        m_stateLimit = 20;
        m_stateFlag = false;
        m_foodBoostUsed = true;
        g_Oberon.MoveZuraToHere(*this, -1);
        if (!m_isCockroach && IsShelfHere0()) {
            SetZFix(g_Case.Get(), eZFix_Behind);
            SetZNow(true);
        }
        m_heldBy = nullptr;
        HeadOn(m_curiosity.Get());
        const bool peek = !m_isCockroach && g_ShlGlobals != nullptr && g_ShlGlobals->m_locateShelvedAtChest != 0 &&
                          !g_ShlGlobals->m_inScreenSaver;
        if (peek)
            PlayAction(22); // the dispatch goes on with the frame steps
        else
            GoGlobal(eMouseGS_explore);
        return;
    }
    const bool done = PopScriptDone();
    if (!TechnicalConstraintsOkay()) {
        ResetStack(eResetInterruptNow, 5);
        NewState(eMouseState_waitInHole);
        return;
    }
    // Tested before the counter moves on, so a wait with a limit below 10 ends without bumping
    // toys.
    if (m_stateCounter == 10)
        BumpAnyToys();
    // With the first limit of 20, twenty calls count and the next one makes the checks.
    if (m_stateCounter < m_stateLimit) {
        ++m_stateCounter;
    } else {
        if (IsMouseInDanger() || SomethingIsNear()) {
            ResetStack(eResetInterruptible, 5);
            NewState(eMouseState_waitInHole);
            return;
        }
        // Without a finished peek the mouse never leaves this way, whatever the roll.
        if (percentChance(80) && m_stateFlag) {
            ResetStack(eResetInterruptible, 5);
            GoGlobal(eMouseGS_explore);
            return;
        }
        m_stateCounter = 0;
        // Fear lengthens the waits: at 40 the new limit is 0 to 49. The added 10 keeps the divisor
        // above zero when fear is 0.
        m_stateLimit = RandomDraw() % (GetBrain(eMouseBiorhythm_Fear) + 10);
        if (percentChance(GetBrain(eMouseBiorhythm_Curiosity)) && LayerIsFree())
            LayerAction(21);
    }
    if (done) {
        m_stateFlag = true;
        PlayAction(22);
        PopScript();
    }
}
