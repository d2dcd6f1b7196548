// The mouse's states of being held: state 6 (dangling from the cursor, or
// from a pet), state 7 (let go: falling and landing) and state 8 (playing
// dead while a pet holds it).
#include "Characters/MouseSprite.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/XCursor.h"
#include "Script/ScriptNames.h"

// Leaving gives up the grab and the swing. Entering sets the swing, the fear and the turning. On
// the calls between, the release test comes first, so a mouse that was let go neither wriggles nor
// follows the pointer again.
void MouseSprite::DoMouseDangling(bool entering, bool leaving)
{
    // Read before SetGrabbing runs, so the cursor test on leaving uses the holder as it was when
    // this call began.
    ZuraSprite* holder = m_heldBy.Get();
    if (leaving) {
        SetGrabbing(nullptr, nullptr);
        SetSwingSprite(nullptr);
        if (holder != nullptr && holder == g_CursorSprite && XCursor::theirCursor != nullptr)
            XCursor::theirCursor->PushTransitionToNeutral(0);
        return;
    }
    // A missing holder counts as not held by a pet and takes the cursor's side of the choices
    // below.
    const bool byPet = holder != nullptr && holder->GetIsFuzlo();
    if (entering) {
        // 1. The figure swings from its holder.
        PushScriptElements({VerbWord(ScriptVerb::enableSwing1), holder != nullptr ? holder->GetSessionID() : 0,
            VerbWord(ScriptVerb::endPos)});
        // 2.
        if (!byPet) {
            m_biorhythms[eMouseBiorhythm_Fear].Increment(m_isCockroach ? 100 : 45);
            if (XCursor::theirCursor != nullptr) {
                XCursor::theirCursor->JumpCutToCursor(0, false);
                XCursor::theirCursor->PushTransitionToNeutral(1);
            }
        } else {
            // Counts the finished wriggles while a pet holds the mouse; the cursor side does not
            // use it.
            m_stateCounter = 0;
        }
        // 3.
        Fudger& turn = GetFudger(rotation);
        turn.EnableAiming();
        // With a non-negative draw the drift target lies between -4 and -2.
        turn.SetDriftTarget(-4 + RandomDraw() % 3);
        return;
    }
    // 1. Let go.
    const CShlGlobals* shl = g_ShlGlobals;
    // Without the shell globals the buttons count as up, so a mouse held by the cursor is let go.
    const bool buttons = shl != nullptr && (shl->m_leftButtonHistory[0] || shl->m_rightButtonHistory[0]);
    // The buttons matter only to the cursor's hold; a pet keeps the mouse whatever the player
    // presses.
    if (holder == nullptr || (holder == g_CursorSprite && !buttons)) {
        ResetStack(eResetInterruptNow, 5);
        NewState(eMouseState_postDangling);
        return;
    }
    // 2. Wriggling.
    if (PopScriptDone()) {
        if (!byPet) {
            m_biorhythms[eMouseBiorhythm_Fear].Increment(5);
        } else {
            // The limit, 2 to 4, is drawn again after every finished action. The count is 1 after
            // the first finish, which is never enough, and the fourth finish satisfies even a
            // limit of 4, so the mouse plays dead from the second finish at the earliest. A
            // cockroach goes on wriggling.
            const int wriggles = 2 + RandomDraw() % 3;
            if (m_stateCounter < wriggles)
                ++m_stateCounter;
            if (m_stateCounter >= wriggles && !m_isCockroach) {
                NewState(eMouseState_suckedIntoFunnel);
                return;
            }
        }
        PlayAction(m_isCockroach ? 40 : 4);
        if (percentChance(50))
            LayerAction(21);
        PopScript();
    }
    // 3. Hanging by the tail's end under the pointer.
    if (shl == nullptr)
        return;
    const XRect r = GetDrawRect();
    const XPoint tail = BallPoint(cTailBall);
    const XPoint m = shl->m_mouseHistory[0];
    // The rectangle moves by the distance from the tail ball to the pointer: tail (110, 80) and
    // pointer (150, 60) shift it by (40, -20). The sums are made in 64 bits and clamped, so
    // extreme coordinates cannot overflow.
    const int64_t dx = int64_t{m.x} - tail.x;
    const int64_t dy = int64_t{m.y} - tail.y;
    SetDrawRect(XRect(ClampToInt(r.left + dx), ClampToInt(r.top + dy), ClampToInt(r.right + dx),
        ClampToInt(r.bottom + dy)));
}

// m_stateFlag means landed. In the air the wriggle repeats; once the flag is set, the end of the
// running script sends the mouse exploring.
void MouseSprite::DoMousePostDangling(bool entering, bool leaving)
{
    if (leaving)
        return;
    const int wriggle = m_isCockroach ? 40 : 4;
    if (entering) {
        m_heldBy = nullptr;
        PushScriptElements({VerbWord(ScriptVerb::throwMe0), VerbWord(ScriptVerb::endPos)});
        Fudger& turn = GetFudger(rotation);
        turn.SetDriftTarget(0);
        // Aiming stays off from here until DoMouseLocomote enables it again.
        turn.DisableAiming();
        if (!AmIAboveHorizon()) {
            // Let go low enough: it lands at once.
            m_stateFlag = true;
            PushTransitionToNeutralPos(9);
        } else {
            m_stateFlag = false;
            PlayAction(wriggle);
        }
        return;
    }
    // Taken before the landing test, so it describes the script as it stood before a landing
    // resets the stack.
    const bool done = PopScriptDone();
    if (!m_stateFlag && !AmIAboveHorizon()) {
        // Landed: a dash.
        m_stateFlag = true;
        ResetStack(eResetInterruptNow, 5);
        PlayAction(41);
    }
    if (!done)
        return;
    if (!m_stateFlag) {
        PlayAction(wriggle);
        PopScript();
    } else {
        GoGlobal(eMouseGS_explore);
    }
}

// Repeats action 33 for as long as something holds the mouse. Once the holder is gone,
// DoMousePostDangling takes over and decides between falling and landing at once.
void MouseSprite::DoMousePlayDead(bool entering, bool leaving)
{
    if (entering || leaving)
        return;
    const bool done = PopScriptDone();
    if (m_heldBy.Get() == nullptr) {
        NewState(eMouseState_postDangling);
        return;
    }
    if (done) {
        PlayAction(33);
        PopScript();
    }
}
