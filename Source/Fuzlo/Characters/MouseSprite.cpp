// The mouse: construction, initialisation, its two state machines and the
// handler convention, the frame's update and clicks, and the small answers.
#include "Characters/MouseSprite.h"

#include <cstring>

#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/LoadInfo.h"
#include "Graphics/XCursor.h"
#include "Objects/SessionID.h"
#include "Objects/Sprite_Util.h"
#include "Script/ScriptNames.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"

namespace {

constexpr char cMouseFolder[] = "\\FzlFiles\\Mouse\\";
constexpr char cMouseScripts[] = "\\fzlfiles\\mouse\\mouse.scp";
constexpr const char* cMouseFigures[MouseSprite::cMouseSlots] = {
    "\\FzlFiles\\Mouse\\mouse1.lnz", "\\FzlFiles\\Mouse\\mouse2.lnz"};
constexpr char cCockroachFigure[] = "\\FzlFiles\\Mouse\\cockroach.lnz";
// The script sprite's size argument and the swing the mouse hangs by.
constexpr int32_t cMouseScriptClassSize = 18052;
constexpr int32_t cMouseSwingLength = 47;
// A cockroach outside the chest's rectangle sorts behind everything.
constexpr EAddY cCockroachAddY = -40000;

// The slot of g_MouseSprite that holds the mouse; -1 for none.
int MouseSlotOf(const MouseSprite* mouse)
{
    for (int32_t i = 0; i < g_MouseSprite.GetSize(); ++i)
        if (g_MouseSprite[i].Get() == mouse)
            return i;
    return -1;
}

// Left and top inclusive, right and bottom exclusive.
bool MousePointInRect(const XPoint& p, const XRect& r)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

// ---- the global machine ----

GlobalMouseStateMachine::GlobalMouseStateMachine(const GlobalMouseStateMachine& other) : StateMachine()
{
    // The base part is built empty instead of copied, so the copy does not hold the other's name
    // table even for a moment. CopyFrom then takes the fields one by one, so a field added to the
    // machine must be added there too.
    CopyFrom(other);
}

GlobalMouseStateMachine& GlobalMouseStateMachine::operator=(const GlobalMouseStateMachine& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void GlobalMouseStateMachine::CopyFrom(const GlobalMouseStateMachine& other)
{
    m_CurState = other.m_CurState;
    m_NextState = other.m_NextState;
    for (int i = 0; i < cHistorySize; ++i)
        m_History[i] = other.m_History[i];
    m_EntryTime = other.m_EntryTime;
    m_Entering = other.m_Entering;
    m_Leaving = other.m_Leaving;
    m_Mouse = other.m_Mouse;
    // The name table is owned: the copy reads its own.
    if (other.HasStateNames())
        LoadStateNames(MouseSprite::cGlobalStateNames, MouseSprite::cGlobalStateNameCount);
}

void GlobalMouseStateMachine::InitMouseGlobalState(MouseSprite* mouse)
{
    m_Mouse = mouse;
    LoadStateNames(MouseSprite::cGlobalStateNames, MouseSprite::cGlobalStateNameCount);
}

// Nothing runs until InitMouseGlobalState has bound a mouse. The flag handed on is this machine's
// own m_Entering, so RunHandler clears it here and not on the mouse, which is a state machine too.
void GlobalMouseStateMachine::Dispatch(bool entering, bool leaving)
{
    if (m_Mouse == nullptr)
        return;
    const MouseSprite::Handler handler = m_Mouse->GetGlobalHandler(GetCurState());
    if (handler == nullptr)
        return;
    // Exploring runs no frame steps on its entering call.
    m_Mouse->RunHandler(handler, *this, m_Entering, entering, leaving, GetCurState() != eMouseGS_explore);
}

// ---- construction ----

MouseSprite::MouseSprite()
{
    // Sized already here because GetBrain and PositiveTrait index the list without a check; the
    // working values come later, from InitBrain.
    m_biorhythms.SetSize(cNumBiorhythms);
    CloneBlock& block = GetCloneBlock();
    block.m_SwingLength = cMouseSwingLength;
    block.m_AutoSwingLength = true;
    m_CatchesLedges = false;
}

MouseSprite::~MouseSprite()
{
    // The figure is bound to the description: it goes first.
    m_Orbel = nullptr;
    delete m_linez;
    m_linez = nullptr;
    delete m_globalStateMachine;
    m_globalStateMachine = nullptr;
    delete m_holeMarker.Get();
}

// Reads m_isCockroach, so it must run after the slot has settled the kind: energy gets a centring
// rate of 2 for a cockroach and 8 for a mouse.
void MouseSprite::InitBrain()
{
    struct BrainSetup {
        int centre;
        int rate;
        int value;
    };
    const BrainSetup setup[cNumBiorhythms] = {
        {0, m_isCockroach ? 2 : 8, 100}, // energy
        {0, 10, 0},                      // fear, drawn below
        {0, 10, 0},                      // fullness
        {100, 10, 100},                  // curiosity
    };
    for (int i = 0; i < cNumBiorhythms; ++i) {
        XBrain& brain = m_biorhythms[i];
        brain.InitBrain(static_cast<BrainType>(2), i);
        brain.SetCenterVal(setup[i].centre);
        brain.SetCenteringRate(setup[i].rate);
        brain.SetVal(setup[i].value);
    }
    // Replaces the 0 from the table with 30 to 99. Fifty of these seventy values are 50 or more,
    // so a new creature is more often frightened than not in the sense of PositiveTrait.
    m_biorhythms[eMouseBiorhythm_Fear].SetVal(30 + RandomDraw() % 70);
}

// The order matters. The slot settles the kind, which the figure, the brains and the food boost
// depend on; the figure description must be loaded before the script sprite and the scales can use
// it; the world gets the mouse last, when its parts are in place.
void MouseSprite::InitMouseSprite(int16_t sessionId)
{
    // 1. The record and the host.
    InitZuraSprite(LoadInfo(sessionId, "Mouse"), 0);
    InitHost(eOpen_Full, true, 1);
    // 2. Adjectives.
    SetAdjValue(eAdjChrz, eChrz_Mouse);
    SetAdjValue(eAdjMouselike, 100);
    SetAdjValue(eAdjSize, 40 + RandomDraw() % 11);
    SetAdjValue(eAdjMass, 40 + RandomDraw() % 11);
    SetAdjValue(eAdjFriction, 45 + RandomDraw() % 11);
    // 3. The figure, by slot.
    delete m_linez;
    m_linez = new Linez(GetLibraryList());
    const int slot = MouseSlotOf(this);
    // Slots 0 and 1 make a mouse, 2 and above a cockroach. So does -1, the answer for a creature
    // not stored in g_MouseSprite, which is why storing must come first.
    m_isCockroach = !(slot >= 0 && slot < cMouseSlots);
    if (m_isCockroach)
        SetSName("Cockroach");
    m_holeIndex = 0;
    m_linez->LoadLinezFile(m_isCockroach ? cCockroachFigure : cMouseFigures[slot], nullptr, 0);
    // 4. The script sprite and its scripts.
    InitScriptSprite(cMouseFolder, *m_linez, "Mouse", cMouseScriptClassSize, eInitModeSmall);
    LoadScripts(cMouseScripts, nullptr, nullptr, 0);
    // 5. The global machine.
    delete m_globalStateMachine;
    m_globalStateMachine = new GlobalMouseStateMachine;
    m_globalStateMachine->InitMouseGlobalState(this);
    // 6. The hole marker.
    delete m_holeMarker.Get();
    auto* marker = new Sprite_Util;
    marker->InitUtil(GetNewSessionID(cMarkerIDs), nullptr);
    // The marker may stand just off the visible area.
    marker->SetClipable(false);
    m_holeMarker = marker;
    // 7. Heft and brains.
    SetHeft(3);
    InitBrain();
    // 8. The fudgers.
    Fudger& rollFudger = GetFudger(roll);
    Fudger& tiltFudger = GetFudger(tilt);
    rollFudger.SetDefaultAimRate(5000, 3, 90, 0);
    tiltFudger.SetDefaultAimRate(5000, 3, 90, 0);
    // Applied twice, before the scales are set and again after the state names are loaded. It also
    // lowers the roll's default rate from 5000 to 3000, while the tilt keeps 5000.
    const auto limits = [&] {
        rollFudger.SetLowerLim(-40);
        rollFudger.SetUpperLim(40);
        tiltFudger.SetLowerLim(-50);
        tiltFudger.SetUpperLim(50);
        rollFudger.SetDefaultAimRate(3000, 3, 90, 0);
    };
    limits();
    GetFudger(masterScale).SetFudgerNow(m_linez->m_DefaultScales[0]);
    GetFudger(ballScale).SetFudgerNow(m_linez->m_DefaultScales[1]);
    // The scales go into the fudgers, the next state and, by the copy below, the current state, so
    // that all of them agree from the start.
    BallState& next = GetNextBallState();
    next.m_Scale = m_linez->m_DefaultScales[0];
    next.m_BallScale = m_linez->m_DefaultScales[1];
    GetCurBallState() = next;
    LoadStateNames(cStateNames, cStateNameCount);
    limits();
    // The mouse turns by aiming its rotation (the script sprite leaves the
    // body turn to the scripts by default).
    GetFudger(rotation).SetDefaultAimRate(5000, -1, -1, -1);
    GetFudger(rotation).EnableAiming();
    // 9. The food boost.
    m_foodBoostUsed = percentChance(m_isCockroach ? 90 : 50);
    // 10. The sounds.
    const char* sounds = m_linez->GetSoundListFileName();
    if (sounds != nullptr && sounds[0] != '\0')
        XSoundInit(sounds);
    // 11. Into the world and the current room.
    g_Oberon.AddZura(*this);
    if (g_Oberon.HasHere())
        g_Oberon.MoveZuraToHere(*this, -1);
}

// ---- the machines ----

MouseSprite::Handler MouseSprite::GetGlobalHandler(int state) const
{
    switch (state) {
    case eMouseGS_inGrubJar:
        return &MouseSprite::DoGSInMouseHole;
    case eMouseGS_explore:
        return &MouseSprite::DoGSMouseExplore;
    case eMouseGS_flee:
        return &MouseSprite::DoGSMouseFlee;
    default:
        return nullptr;
    }
}

MouseSprite::Handler MouseSprite::GetOwnHandler(int state) const
{
    // The position in the table is the state number, so the entries must follow the order of
    // MouseState, and a new state needs its handler at the matching place. A number outside the
    // table gives null, which Dispatch takes as nothing to do.
    static constexpr Handler cHandlers[] = {
        nullptr,
        &MouseSprite::DoMouseWaitInHole,
        &MouseSprite::DoMouseMightComeOut,
        &MouseSprite::DoMouseLocomote,
        &MouseSprite::DoMouseSniffingInterest,
        &MouseSprite::DoMouseLookAround,
        &MouseSprite::DoMouseDangling,
        &MouseSprite::DoMousePostDangling,
        &MouseSprite::DoMousePlayDead,
    };
    return state >= 0 && state < static_cast<int>(std::size(cHandlers)) ? cHandlers[state] : nullptr;
}

// Runs the steps the flags name, then completes an entering call with one frame call. If the
// entering steps of state 3 switch to state 4, the current state no longer matches the one noted
// at the start, and the frame steps of 3 are left out because they would run in the wrong state.
void MouseSprite::RunHandler(Handler handler, const StateMachine& machine, bool& enteringFlag, bool entering,
    bool leaving, bool frameOnEntry)
{
    const int state = const_cast<StateMachine&>(machine).GetCurState();
    (this->*handler)(entering, leaving);
    if (!entering || leaving || !frameOnEntry)
        return;
    if (const_cast<StateMachine&>(machine).GetCurState() != state)
        return;
    // The frame steps of the entering call: a change of state from them is
    // an ordinary one.
    enteringFlag = false;
    (this->*handler)(false, false);
}

void MouseSprite::Dispatch(bool entering, bool leaving)
{
    const Handler handler = GetOwnHandler(GetCurState());
    if (handler != nullptr)
        RunHandler(handler, *this, m_Entering, entering, leaving, true);
}

MouseGlobalState MouseSprite::GetGlobalState() const
{
    return m_globalStateMachine != nullptr ? m_globalStateMachine->GetState() : eMouseGS_NOTASTATE;
}

void MouseSprite::NewState(MouseState state)
{
    BaseNewState(state);
    if (state == eMouseState_dangling || state == eMouseState_postDangling)
        return;
    LevelTiltedPose();
}

// ---- the frame ----

void MouseSprite::RunUpdate()
{
    // 1. The object's update.
    ZuraSprite::RunUpdate();
    // 2. Depth against the toy chest.
    const int state = GetCurState();
    Sprite_Case* chest = g_Case.Get();
    const bool inChestRect = chest != nullptr && MousePointInRect(GetDrawPoint(), chest->GetDrawRect());
    // The state was read before the machines run in step 4, so the depth follows the state the
    // mouse brought into this frame. A held or falling mouse, and one inside the chest's
    // rectangle, gets no depth set here.
    const bool outside = state != eMouseState_dangling && state != eMouseState_postDangling && !inChestRect;
    if (outside && !m_isCockroach && IsShelfHere0())
        SetZFix(chest, eZFix_Behind);
    if (outside && m_isCockroach)
        SetAddY(cCockroachAddY);
    // 3. The brains.
    for (int i = 0; i < m_biorhythms.GetSize(); ++i)
        m_biorhythms[i].Update();
    // 4. The global machine, then the own one.
    if (m_globalStateMachine != nullptr)
        m_globalStateMachine->UpdateState();
    // The global machine has already run, so a change it made to the mouse's own state takes
    // effect in this same frame. The brains come before both, so decisions use fresh values.
    UpdateState();
    // 5. What the mouse carries.
    UpdateShiftSprite();
}

// With the pointer over it, a mouse hosted by an area claims the user stop even without a press; a
// press then picks it up. If this mouse is already grabbed, or a sprite has already claimed the
// pointer, nothing happens.
void MouseSprite::RunClicks()
{
    Host::RunClicks();
    if (GetGrabbing() != nullptr || ZuraSprite::GetUserGrab() != nullptr || ZuraSprite::GetUserStop() != nullptr)
        return;
    if (g_ShlGlobals == nullptr)
        return;
    const CShlGlobals& shl = *g_ShlGlobals;
    if (!MousePointInRect(shl.m_mouseHistory[0], GetDrawRect()))
        return;
    if (dynamic_cast<Area*>(GetInHost()) != nullptr)
        ZuraSprite::SetUserStop(this);
    // Index 0 is the present sample and 1 the one before, so this holds just when a button goes
    // down. A button held for three frames reads down after up, then down after down twice, and so
    // grabs once.
    const bool pressed = (shl.m_leftButtonHistory[0] && !shl.m_leftButtonHistory[1]) ||
                         (shl.m_rightButtonHistory[0] && !shl.m_rightButtonHistory[1]);
    if (!pressed || GetCurState() == eMouseState_waitInHole || GetShifting() != nullptr || g_CursorSprite == nullptr)
        return;
    // The holder is recorded before the state changes, so the dangling state finds it when it
    // starts. The stack is reset before that too, so the reset cannot wipe out what the new state
    // begins.
    SetGrabbing(g_CursorSprite, nullptr);
    m_heldBy = g_CursorSprite;
    ResetStack(eResetInterruptNow, 5);
    NewState(eMouseState_dangling);
}

void MouseSprite::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    ScriptSprite::Draw(clip, spriteRect, port, pass);
}

void MouseSprite::DoPhysics()
{
    if (GetCurState() == eMouseState_postDangling && AmIAboveHorizon())
        ZuraSprite::DoPhysics();
}

bool MouseSprite::GetShouldIDoHorizon() const
{
    auto& self = const_cast<MouseSprite&>(*this);
    const int state = self.GetCurState();
    if (state == eMouseState_locomote && m_holeMarker.Get() != nullptr) {
        const XPoint me = GetDrawPoint();
        // The marker is read where the last GetMouseHole call left it; this const method does not
        // move it.
        const XPoint hole = m_holeMarker->GetDrawPoint();
        // With the hole at (200, 300) this covers x from 151 to 249 and y from 251 downward with
        // no lower end. There the horizon is off for a walking mouse.
        if (int64_t{me.x} > int64_t{hole.x} - 50 && int64_t{me.x} < int64_t{hole.x} + 50 &&
            int64_t{me.y} > int64_t{hole.y} - 50)
            return false;
    }
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver)
        return false;
    if (state == eMouseState_mightComeOut)
        return false;
    if (state == eMouseState_postDangling)
        return m_stateFlag;
    return true;
}

// The three roles are checked independently, since one sprite can fill several at once. A lost
// curiosity is replaced at once through GetNextCuriosity, whose answer can be null.
void MouseSprite::HandleSpriteDestroyed(ZuraSprite* sprite)
{
    if (sprite == nullptr)
        return;
    if (GetControlSprite() == sprite)
        DetachSprites(-1, cRandomAngle);
    if (m_curiosity.Get() == sprite)
        m_curiosity = GetNextCuriosity();
    if (GetTargetHeadSprite() == sprite)
        HeadFree();
}

// The clearing comes before GoGlobal, so what the hole state starts on entering is not wiped out
// again. The move also comes first, because the hole is looked up in the current room.
void MouseSprite::ResetCharacter()
{
    ResetStack(eResetInterruptNow, 5);
    SupressNextAutoTransition();
    ResetLayeredAction(0);
    HeadFree();
    for (FudgerType f : {headRotation, headTilt, headCock})
        GetFudger(f).SetAimTarget(0);
    if (g_Oberon.HasHere())
        g_Oberon.MoveZuraToHere(*this, -1);
    GoGlobal(eMouseGS_inGrubJar);
}

// ---- small answers ----

MouseSprite* MouseSprite::GetOther()
{
    if (g_MouseSprite.GetSize() < cMouseSlots)
        return nullptr;
    // Slot 0 gets slot 1, and slot 1 gets slot 0. A cockroach also gets slot 0. The answer is null
    // when the chosen slot is empty.
    return g_MouseSprite[0].Get() == this ? g_MouseSprite[1].Get() : g_MouseSprite[0].Get();
}

bool MouseSprite::IsMouseHoleCovered()
{
    return !m_isCockroach && g_ShlGlobals != nullptr && g_ShlGlobals->m_coverMouseHole;
}

bool MouseSprite::IsSpriteBeingHeldByCursor(ZuraSprite* sprite)
{
    if (sprite == nullptr || g_CursorSprite == nullptr)
        return false;
    return sprite == g_CursorSprite || sprite->GetGrabbing() == g_CursorSprite;
}

bool MouseSprite::PositiveTrait(MouseBiorhythm b)
{
    return m_biorhythms[b].GetVal() >= 50;
}

int MouseSprite::MapBiorhythmToRange(MouseBiorhythm b, int first, int second)
{
    // For a brain at 30, the rising range 100 to 150 gives 100 + 30 * 50 / 100 = 115; the falling
    // range 150 to 100 uses the share 70 and gives 135. Sorting the bounds first keeps hi - lo
    // from going negative.
    const int64_t v = m_biorhythms[b].GetVal();
    const int64_t lo = first < second ? first : second;
    const int64_t hi = first < second ? second : first;
    // f × (hi − lo) with f = v / 100, or 1 − v / 100 for a falling range;
    // the product is truncated toward zero, that is toward lo.
    const int64_t share = second > first ? v : 100 - v;
    return ClampToInt(lo + share * (hi - lo) / 100);
}

bool MouseSprite::AmIAboveHorizon()
{
    const XPoint p = GetDrawPoint();
    // y grows downward, so the point tested lies 100 below the draw point. Once that lower point
    // is no longer above the horizon, DoPhysics stops moving a dropped mouse.
    return IsPointAboveHorizon1(XPoint(p.x, ClampToInt(int64_t{p.y} + 100)));
}

// ---- what the states share ----

XPoint MouseSprite::BallPoint(int ball)
{
    // A ball the figure lacks comes out at the engine's neutral answer.
    XOrbel* figure = GetOrbel();
    if (figure == nullptr)
        return GetDrawPoint();
    XPoint p;
    figure->GetBallOffset(p, GetCurBallState(), GetDrawRect(), ball);
    return p;
}

bool MouseSprite::SomethingIsNear()
{
    // Null asks about the pets, so the cursor needs a call of its own. It is checked first because
    // a null cursor would just ask about the pets again.
    return IsSpriteTooCloseForComfort(nullptr) ||
           (g_CursorSprite != nullptr && IsSpriteTooCloseForComfort(g_CursorSprite));
}

bool MouseSprite::IsMarker(ZuraSprite* sprite) const
{
    // Before the marker exists both pointers can be null and so equal; the null check keeps that
    // from counting as the marker.
    return sprite != nullptr && sprite == m_holeMarker.Get();
}

XPoint MouseSprite::MarkerPoint()
{
    // Going through GetMouseHole has the marker placed anew. Without a marker the mouse's own
    // position is the answer, which puts the hole at no distance.
    ZuraSprite* marker = GetMouseHole();
    return marker != nullptr ? marker->GetDrawPoint() : GetDrawPoint();
}

bool MouseSprite::RoomAllowsMe()
{
    if (!g_Oberon.HasHere())
        return false;
    const Area& here = g_Oberon.GetHere();
    return m_isCockroach ? here.GetHasCockroaches() : here.GetHasMice();
}

void MouseSprite::HeadOn(ZuraSprite* sprite)
{
    if (sprite != nullptr)
        SetHeadTracking(true, sprite, static_cast<HeadTrackMode>(0), 2500, false);
}

void MouseSprite::HeadFree()
{
    SetHeadTracking(false, nullptr, static_cast<HeadTrackMode>(0), 2500, false);
}

void MouseSprite::SetRotationNow(int value)
{
    // The fudger and both ball states take the value together, so the new heading holds at once,
    // with no gradual turn and no old value left in one of them.
    GetFudger(rotation).SetFudgerNow(value);
    GetNextBallState().SetRotation(value);
    GetCurBallState().SetRotation(value);
}

void MouseSprite::GoGlobal(MouseGlobalState state)
{
    if (m_globalStateMachine != nullptr)
        m_globalStateMachine->NewState(state);
}
