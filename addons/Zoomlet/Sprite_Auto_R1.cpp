/*
 * Runs a toy car that drives itself, or follows the arrow keys, through a queue of goals. Each
 * update ramps the speed toward the goal's target while the film plays, finishes the goal once the
 * film is done, takes the next from the queue, and then moves the car along one of four diagonal
 * headings. Bumps, world edges, grabbing and dropping all steer it the same way: they rewrite the
 * queue, zero the speed and set m_NeedGoal so that the next goal is taken afresh. The physics of
 * the base class run only while the car falls.
 */
#include "Sprite_Auto_R1.h"

#include <cmath>
#include <numbers>

#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XSystem.h"
#include "Graphics/Filmstrip.h"
#include "Items/ToyValues.h"
#include "Objects/Match.h"
#include "Platform/System/Random.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"

namespace {

// The order runs clockwise on the screen, so heading + 1 is a right turn and heading - 1 a left
// one. The step signs, the angles and the turning table all rest on this order and must change
// with it.
constexpr const char* cHeadingNames[Sprite_Auto_R1::cHeadings] = {"SE", "SW", "NW", "NE"};
// Per heading, the sign of the step along x and y.
constexpr int cStepX[Sprite_Auto_R1::cHeadings] = {1, -1, -1, 1};
constexpr int cStepY[Sprite_Auto_R1::cHeadings] = {1, 1, -1, -1};
// Angles in radians with y growing downward, so SE is a positive quarter of pi; they match the
// step signs above.
constexpr double cHeadingAngles[Sprite_Auto_R1::cHeadings] = {std::numbers::pi / 4, 3 * std::numbers::pi / 4,
                                                              -3 * std::numbers::pi / 4, -std::numbers::pi / 4};

// Draws 0 to n - 1, and n must be above zero; 35 + CarDraw(11) thus gives 35 to 45.
int CarDraw(int n)
{
    return static_cast<int>((plat::NextRandom() >> 2) % static_cast<unsigned>(n));
}

bool ScreenSaverIsHere()
{
    return g_Oberon.HasHere() && g_Oberon.GetHere().GetShlMode() == eShlModeScreenSaver;
}

} // namespace

// The horn is drawn for each car made; InitToyExtraCode replaces it when the car is not fresh and
// a valid stored horn is found.
Sprite_Auto_R1::Sprite_Auto_R1() : m_Horn(CarDraw(cHorns))
{
    m_Baskable = true;
    m_Caseable = true;
    m_Holeable = true;
    m_Presable = true;
    m_CatchesLedges = false;
    m_WordConceptIndex = eWordConceptIndex_toycar;
}

Sprite_Auto_R1::~Sprite_Auto_R1()
{
    // Saves under the same key that InitToyExtraCode reads, so the two must go on sharing HornKey.
    toyvalues::SaveByRule(*this, HornKey(), &m_Horn, sizeof m_Horn);
}

std::string Sprite_Auto_R1::HornKey() const
{
    return toyvalues::Key(*this, "Beep");
}

std::string Sprite_Auto_R1::HeadingGroup(const char* state, int heading)
{
    // The double remainder wraps headings outside the range, negative ones too: -1 becomes 3,
    // which is "NE".
    return std::string(state) + cHeadingNames[(heading % cHeadings + cHeadings) % cHeadings];
}

// Knows the eight quarter turns only. The same or the opposite heading gives an empty name, which
// PushGroupNamed ignores.
const char* Sprite_Auto_R1::TurningGroup(int from, int to)
{
    struct Turn {
        int from, to;
        const char* group;
    };
    static constexpr Turn cTurns[] = {{0, 1, "TurningSESW"}, {0, 3, "TurningSENE"}, {1, 2, "TurningSWNW"},
        {1, 0, "TurningSWSE"}, {2, 3, "TurningNWNE"}, {2, 1, "TurningNWSW"}, {3, 0, "TurningNESE"},
        {3, 2, "TurningNENW"}};
    for (const Turn& t : cTurns)
        if (t.from == from && t.to == to)
            return t.group;
    return "";
}

// Moves the speed by at most 0.5 a call and shortens the last step to land exactly on the target:
// 9.8 toward 10 adds 0.2. FinishGoal needs this, since it compares the speed with 0 and 10 for
// equality. From rest to 10 takes 20 calls.
double Sprite_Auto_R1::Ramp(double speed, double target)
{
    if (speed < target)
        return speed + std::min(0.5, target - speed);
    if (speed > target)
        return speed - std::min(0.5, speed - target);
    return speed;
}

double Sprite_Auto_R1::TargetSpeed(int goal)
{
    // Indexed by goal number, so the order must follow the goal enumeration; a negative target
    // drives the car backward.
    static constexpr double cTargets[] = {0, 10, -10, 20, 10, 0};
    return goal >= 0 && goal <= eAutoGoal_Brake ? cTargets[goal] : 0;
}

void Sprite_Auto_R1::InitToyExtraCode(bool fresh, Host*)
{
    if (fresh) {
        SetAdjValue(eAdjVoda, 1);
        SetAdjValue(eAdjColor, 2);
        SetAdjValue(eAdjFlavor, 8);
        SetAdjValue(eAdjSize, 35 + CarDraw(11));
        SetAdjValue(eAdjMass, 35 + CarDraw(11));
        SetAdjValue(eAdjFriction, 30 + CarDraw(5));
        SetAdjValue(eAdjBounce, 25 + CarDraw(11));
        SetAdjValue(eAdjBadNoisy, 75 + CarDraw(11));
        SetAdjValue(eAdjRound, 60);
        SetAdjValue(eAdjRideable, 100);
        SetAdjValue(eAdjMouselike, 60);
    } else {
        // A stored horn outside the twelve is damaged: the drawn one stays.
        int32_t horn = -1;
        if (toyvalues::Read(HornKey(), &horn, sizeof horn) && horn >= 0 && horn < cHorns)
            m_Horn = horn;
    }
    const Filmstrip* strip = GetFilmstrip();
    for (int h = 0; h < cHeadings; ++h) {
        // The horn is to sound on the frame after the one the group's name marks; -1 stands for a
        // heading without a beeping group, and CheckHornFrame skips it.
        const int first = strip != nullptr ? strip->GetCommentIndex(HeadingGroup("Beeping", h).c_str()) : -1;
        m_HornFrames[h] = static_cast<int16_t>(first >= 0 ? first + 1 : -1);
    }
}

bool Sprite_Auto_R1::UserGoal()
{
    for (int key : {cKeyUp, cKeyDown, cKeyLeft, cKeyRight})
        if (XSystem::NonTestingKeyIsPressed(key))
            return true;
    return false;
}

// Fills the queue from the keys held down, in the order up, down, left, right. With no key down
// and nothing queued, each call spends one of the keyboard rests, so the car waits a while after
// the last key before it picks goals of its own.
void Sprite_Auto_R1::SetNewGoalList()
{
    if (XSystem::NonTestingKeyIsPressed(cKeyUp)) {
        m_KeyboardCount = cKeyboardRests;
        m_GoalQueue.Append(eAutoGoal_Forward);
    }
    if (XSystem::NonTestingKeyIsPressed(cKeyDown)) {
        m_KeyboardCount = cKeyboardRests;
        m_GoalQueue.Append(eAutoGoal_Reverse);
    }
    if (XSystem::NonTestingKeyIsPressed(cKeyLeft)) {
        m_KeyboardCount = cKeyboardRests;
        m_TurnLeft = true;
        m_GoalQueue.Append(eAutoGoal_Turn);
    }
    if (XSystem::NonTestingKeyIsPressed(cKeyRight)) {
        m_KeyboardCount = cKeyboardRests;
        // With left and right both held, two turns are queued and this later value decides both,
        // so both go right.
        m_TurnLeft = false;
        m_GoalQueue.Append(eAutoGoal_Turn);
    }
    if (m_GoalQueue.GetSize() > 0)
        return;
    if (m_KeyboardCount > 0) {
        --m_KeyboardCount;
        m_GoalQueue.Append(eAutoGoal_Rest);
        return;
    }
    const auto append = [this](std::initializer_list<int32_t> goals) {
        for (int32_t g : goals)
            m_GoalQueue.Append(g);
    };
    switch (CarDraw(5)) {
    case 0: append({1, 4, 1, 4, 1, 4}); break;
    case 1: append({2, 4, 2, 4, 2, 4}); break;
    case 2: append({1, 1, 4}); break;
    case 3: append({3, 3, 4}); break;
    default:
        for (int i = 0; i < 5; ++i) {
            const int g = CarDraw(6);
            // A turn is not doubled, so the five draws queue between five and ten goals.
            const bool twice = CarDraw(2) == 1 && g != eAutoGoal_Turn;
            m_GoalQueue.Append(g);
            if (twice)
                m_GoalQueue.Append(g);
        }
        break;
    }
}

// Resets the strip once after a finished turn, before the next film is pushed. The flag is cleared
// here, so further calls do nothing until another turn sets it.
void Sprite_Auto_R1::FixAlignment()
{
    if (!m_Realign)
        return;
    m_Realign = false;
    if (Filmstrip* strip = GetFilmstrip())
        strip->Reset(false);
}

XPoint Sprite_Auto_R1::GetHoldPoint()
{
    ZuraSprite* holder = GetGrabbing();
    // For such a holder the point is the middle of the car's width, 30 below its top: a rectangle
    // from 100 to 180 with top 50 gives (140, 80).
    if (holder != nullptr && holder->GetIsFuzlo() && holder->MapFromUBall(3) >= 0) {
        const XRect& r = GetDrawRect();
        return XPoint(r.left + (r.right - r.left) / 2, r.top + 30);
    }
    return ZuraSprite::GetHoldPoint();
}

// A missing strip, an empty name or a group the art lacks pushes nothing, so callers need not
// check first.
void Sprite_Auto_R1::PushGroupNamed(const char* group)
{
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || group == nullptr || group[0] == '\0')
        return;
    const int first = strip->GetCommentIndex(group);
    if (first >= 0)
        strip->PushGroup(first, false);
}

void Sprite_Auto_R1::PushHeadingGroup(const char* state, int times)
{
    const std::string group = HeadingGroup(state, m_Heading);
    for (int i = 0; i < times; ++i)
        PushGroupNamed(group.c_str());
}

int Sprite_Auto_R1::Repeats()
{
    // Under the keyboard one round is enough, so that the film ends soon and the next key is
    // looked at; otherwise one to five rounds.
    return m_KeyboardCount > 0 ? 1 : 1 + CarDraw(5);
}

// Stops the car and queues a brake, a drive the other way and a turn. The brake, begun at speed 0,
// ends in beeping at its first finish.
void Sprite_Auto_R1::BumpAnswer(bool sound)
{
    if (Filmstrip* strip = GetFilmstrip())
        strip->Reset(false);
    m_GoalQueue.RemoveAll();
    m_GoalQueue.Append(eAutoGoal_Brake);
    // Must read the speed before it is zeroed below, as its sign tells which way the car was
    // going.
    m_GoalQueue.Append(m_CarSpeed > 0 ? eAutoGoal_Reverse : eAutoGoal_Forward);
    m_GoalQueue.Append(eAutoGoal_Turn);
    m_Goal = eAutoGoal_None;
    m_CarSpeed = 0;
    m_NeedGoal = true;
    m_SoundPause = 0;
    // Forgetting the running engine skips the stop sound and makes the next movement begin with a
    // start sound.
    m_EngineRunning = false;
    if (sound)
        PlaySoundIndex(cSoundBump + CarDraw(3), false, 100, 0, 0);
}

// Looks for the first sprite, other than the car itself, that the car runs into. After an answered
// bump it skips the search for cBumpPause calls, which gives the car time to get away from what it
// hit.
void Sprite_Auto_R1::BumpLove()
{
    if (m_BumpPause > 0) {
        --m_BumpPause;
        return;
    }
    if (!g_Oberon.HasHere())
        return;
    zqvector<XTSmartPtr<ZuraSprite*>> sprites;
    g_Oberon.GetHere().GetHostList(sprites, Match(), 8);
    if (Sprite_Case* chest = g_Case.Get())
        sprites.Append(XTSmartPtr<ZuraSprite*>(chest));
    const XRect& d = GetDrawRect();
    // The rectangle is smaller than the drawn car, so pictures that overlap only at their margins
    // do not count as a bump.
    const XRect bump(d.left + 20, d.top + 40, d.right - 20, d.bottom - 20);
    ZuraSprite* hit = nullptr;
    for (int32_t i = 0; i < sprites.GetSize() && hit == nullptr; ++i) {
        ZuraSprite* s = sprites[i].Get();
        if (s == nullptr || s == this)
            continue;
        const XRect& r = s->GetDrawRect();
        if (bump.left < r.right && bump.top < r.bottom && bump.right > r.left && bump.bottom > r.top)
            hit = s;
    }
    if (hit == nullptr)
        return;
    XTSmartPtr<ZuraSprite*> keep(hit);
    // Only a toy smaller than size 100 that nobody holds is pushed. It gets twice the car's speed,
    // within about half a radian of the heading; the sign is kept, so a car reversing at -10
    // passes -20. A rooted toy is not moved but is still marked as used.
    if (hit->GetIsVoda() && hit->GetAdjValue(eAdjSize) < 100 && GetSpriteHoldingThis(hit) == nullptr) {
        const double angle = cHeadingAngles[m_Heading] + rand2(-50, 50) * 0.01;
        if (!hit->GetRooted())
            hit->AddVelocity(2 * m_CarSpeed, angle);
        hit->SetUsed(this);
    }
    if (m_KeyboardCount == 0) {
        // No sound is asked for here because the one below plays for keyboard driving as well.
        BumpAnswer(false);
        m_BumpPause = cBumpPause;
    }
    PlaySoundIndex(cSoundBump + CarDraw(3), false, 100, 0, 0);
}

// Runs when the film is done and the goal still open. It either pushes another film and leaves the
// goal open, or sets m_NeedGoal so that TakeNextGoal may follow.
void Sprite_Auto_R1::FinishGoal()
{
    switch (m_Goal) {
    case eAutoGoal_Rest:
    case eAutoGoal_Brake:
        FixAlignment();
        // A rest or brake cannot close while the car rolls: each pass slows it a little and shows
        // one more round of driving.
        if (m_CarSpeed != 0) {
            m_CarSpeed = Ramp(m_CarSpeed, 0);
            PushHeadingGroup("Driving");
        } else {
            if (m_Goal == eAutoGoal_Rest)
                PushHeadingGroup("Resting", Repeats());
            else
                PushHeadingGroup("Beeping", 1 + CarDraw(3));
            m_NeedGoal = true;
        }
        break;
    case eAutoGoal_Forward:
    case eAutoGoal_Reverse:
    case eAutoGoal_Fast:
        m_NeedGoal = true;
        break;
    case eAutoGoal_Turn:
        FixAlignment();
        // A turn begins only at exactly 10, so a resting, fast or reversing car first ramps there
        // over further driving films.
        if (m_CarSpeed != 10) {
            m_CarSpeed = Ramp(m_CarSpeed, 10);
            PushHeadingGroup("Driving");
        } else {
            PushGroupNamed(TurningGroup(m_Heading, m_NewHeading));
            // The heading changes as soon as the turning film is pushed; Drive holds the car in
            // place until that film has played.
            if (m_NewHeading >= 0 && m_NewHeading < cHeadings)
                m_Heading = m_NewHeading;
            m_NeedGoal = true;
            m_Realign = true;
        }
        break;
    default:
        break;
    }
}

void Sprite_Auto_R1::TakeNextGoal()
{
    m_NeedGoal = false;
    // Keys held now throw away what was queued, including the answer to a bump, so the player's
    // wish comes first.
    if (UserGoal())
        m_GoalQueue.RemoveAll();
    if (m_GoalQueue.GetSize() == 0)
        SetNewGoalList();
    if (m_GoalQueue.GetSize() == 0)
        return;
    m_Goal = m_GoalQueue[0];
    m_GoalQueue.RemoveAt(0);
    switch (m_Goal) {
    case eAutoGoal_Forward:
    case eAutoGoal_Reverse:
    case eAutoGoal_Fast:
        FixAlignment();
        PushHeadingGroup("Driving", Repeats());
        break;
    case eAutoGoal_Turn: {
        int step;
        if (m_KeyboardCount > 0)
            step = m_TurnLeft ? -1 : 1;
        else
            step = CarDraw(2) == 1 ? 1 : -1;
        // Adding cHeadings keeps the sum from going negative: a left turn from SE is 0 - 1 + 4 =
        // 3, NE.
        m_NewHeading = (m_Heading + step + cHeadings) % cHeadings;
        PushEventToAllChrz(cTurnEvent, this, g_EmptySprite, nullptr);
        break;
    }
    // Rest and brake push no film here; FinishGoal pushes theirs on a later update, once the speed
    // is 0.
    default:
        break;
    }
}

// Ties the horn to the picture: it sounds when the strip shows a horn frame, whichever heading
// that frame belongs to. The loud horn sends its own event, except in screen saver mode, where it
// counts as an ordinary one.
void Sprite_Auto_R1::CheckHornFrame()
{
    const Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr)
        return;
    const int current = strip->GetCurIndex();
    for (int16_t frame : m_HornFrames) {
        if (frame < 0 || frame != current)
            continue;
        PlaySoundIndex(cSoundHorn + m_Horn, false, 100, 0, 0);
        const bool loud = m_Horn == cLoudHorn && !ScreenSaverIsHere();
        PushEventToAllChrz(loud ? cLoudHornEvent : cTurnEvent, this, g_EmptySprite, nullptr);
        return;
    }
}

// Plays start, run and stop sounds by comparing the speed with m_EngineRunning. The pause spaces
// them out: after a start sound 16 calls only count down, and the next one plays a run sound if
// the car still moves.
void Sprite_Auto_R1::PlayEngineSounds()
{
    if (m_SoundPause > 0) {
        --m_SoundPause;
        return;
    }
    if (m_CarSpeed == 0) {
        if (m_EngineRunning) {
            PlaySoundIndex(cSoundStop + CarDraw(2), false, 100, 0, 0);
            m_EngineRunning = false;
            m_SoundPause = 16;
        }
    } else if (m_EngineRunning) {
        PlaySoundIndex(cSoundRun + CarDraw(2), false, 100, 0, 0);
        m_SoundPause = 18;
    } else {
        PlaySoundIndex(cSoundStart + CarDraw(2), false, 100, 0, 0);
        m_EngineRunning = true;
        m_SoundPause = 16;
    }
}

void Sprite_Auto_R1::Drive()
{
    // A turn with m_NeedGoal set is one whose film is playing, and the car must not slide
    // meanwhile.
    if (m_CarSpeed == 0 || (m_Goal == eAutoGoal_Turn && m_NeedGoal))
        return;
    // The fraction is cut toward zero, so at 0.5 the car does not move yet; at 7.5 heading SE it
    // moves 7 right and 7 down.
    const int s = static_cast<int>(m_CarSpeed);
    const XPoint p = GetDrawPoint();
    // Unclipped: the edge test below keeps the car inside the world.
    SetDrawPointUnclipped(XPoint(p.x + cStepX[m_Heading] * s, p.y + cStepY[m_Heading] * s));
    SetDirty(true);
    KeepInsideWorld();
}

void Sprite_Auto_R1::KeepInsideWorld()
{
    if (!g_Oberon.HasHere())
        return;
    const Area& area = g_Oberon.GetHere();
    XRect b;
    area.GetWorldBoundary(b);
    XRect r = GetDrawRect();
    // On the ground the car's middle may reach the horizon but not pass it: with the horizon at
    // 200 and a height of 80, the top stops at 160. A falling car is held only by the world's own
    // top.
    const int top = GetFalling() ? b.top : area.GetHorizonAt(GetDrawPoint()) - (r.bottom - r.top) / 2;
    bool moved = false;
    const auto shift = [&](int dx, int dy) {
        r.Offset(XPoint(dx, dy));
        moved = true;
    };
    if (r.right > b.right)
        shift(b.right - r.right, 0);
    if (r.bottom > b.bottom)
        shift(0, b.bottom - r.bottom);
    // Tested after the right and bottom edges, so the left and top win when the car does not fit
    // between both.
    if (r.left < b.left)
        shift(b.left - r.left, 0);
    if (r.top < top)
        shift(0, top - r.top);
    if (!moved)
        return;
    SetDrawRect(r);
    // A car the keyboard drives stays pressed against the edge.
    if (m_KeyboardCount == 0)
        BumpAnswer(true);
}

void Sprite_Auto_R1::RunUpdate()
{
    ZuraSprite::RunUpdate();
    // A car that is held or inside a host takes no goals, but its horn, engine sounds and film
    // still run below.
    const bool still = GetGrabbing() != nullptr || GetInHostZura() != nullptr;
    if (!still) {
        // The first key press cuts short a goal the car chose itself: FinishGoal is skipped and
        // the keys are read when the current film ends. Once the keyboard count is running, goals
        // finish in the usual way.
        if (UserGoal() && m_KeyboardCount == 0 && !m_NeedGoal)
            m_NeedGoal = true;
        const Filmstrip* strip = GetFilmstrip();
        const bool done = strip == nullptr || strip->GetDone();
        if (!done) {
            if (m_Goal >= eAutoGoal_Forward && m_Goal <= eAutoGoal_Fast)
                BumpLove();
            if (m_Goal >= eAutoGoal_Rest && m_Goal <= eAutoGoal_Brake)
                m_CarSpeed = Ramp(m_CarSpeed, TargetSpeed(m_Goal));
        }
        // Asked again before each step, because a bump may have reset the strip and FinishGoal may
        // have pushed a film that must play before the next goal is taken.
        strip = GetFilmstrip();
        if ((strip == nullptr || strip->GetDone()) && !m_NeedGoal)
            FinishGoal();
        strip = GetFilmstrip();
        if ((strip == nullptr || strip->GetDone()) && m_NeedGoal)
            TakeNextGoal();
    }
    CheckHornFrame();
    PlayEngineSounds();
    Drive();
    UpdateFilmstripAndRect();
}

void Sprite_Auto_R1::RunClicksGrabbed(const char*)
{
    // The caller's group name is ignored, since the art has a grabbed picture for each heading.
    ToySprite::RunClicksGrabbed(HeadingGroup("Grabbed", m_Heading).c_str());
    m_GoalQueue.RemoveAll();
    m_CarSpeed = 0;
    m_Goal = eAutoGoal_None;
    m_NeedGoal = true;
}

void Sprite_Auto_R1::RunClicksDropped(const char*, const char*)
{
    ToySprite::RunClicksDropped(HeadingGroup("Dropped", m_Heading).c_str(), HeadingGroup("Resting", m_Heading).c_str());
    m_GoalQueue.RemoveAll();
    // Set down, the car starts with a brake; at speed 0 that makes it beep before it drives off,
    // unless a key clears the queue first.
    m_GoalQueue.Append(eAutoGoal_Brake);
    m_CarSpeed = 0;
    m_Goal = eAutoGoal_None;
    m_NeedGoal = true;
    m_SoundPause = 0;
    m_EngineRunning = false;
}

void Sprite_Auto_R1::RemInHostExtraCode(Host& host, const char*, const char*)
{
    const std::string grabbed = HeadingGroup("Grabbed", m_Heading);
    ToySprite::RemInHostExtraCode(host, grabbed.c_str(), grabbed.c_str());
}

void Sprite_Auto_R1::PlayFoleySound(EFoleySound kind, EFlavor flavor)
{
    switch (kind) {
    case 0: PlaySoundIndex(CarDraw(5), false, 100, 0, 0); break;
    case 1:
        PlaySurfaceContactSound();
        PlaySoundIndex(5 + CarDraw(5), false, 100, 0, 0);
        break;
    case 4: PlaySoundIndex(cSoundBump + CarDraw(3), false, 100, 0, 0); break;
    default: ZuraSprite::PlayFoleySound(kind, flavor); break;
    }
}

// Runs the base physics only while the car falls, so they do not interfere with the driving. A
// drop starts a fall when the point lies outside the screen rectangle or above the horizon, or
// when the car was let go with some speed: with the horizon at 200, a still car dropped at y 150
// falls, and one dropped at 300 inside the rectangle stays put.
void Sprite_Auto_R1::DoPhysics()
{
    if (g_ShlGlobals == nullptr || !g_Oberon.HasHere())
        return;
    const XRect& s = g_ShlGlobals->GetShlRect();
    const XPoint p = GetDrawPoint();
    const int h = g_Oberon.GetHere().GetSmoothHorizonAt(p);
    const double physicsSpeed = ZuraSprite::GetSpeed();
    if (GetDropped())
        m_CarFalling = p.x < s.left || p.x >= s.right || p.y < h || p.y >= s.bottom || physicsSpeed > 0;
    // The fall ends only when the car has stopped and its lower edge is below the horizon, so a
    // moment without speed in the air does not end it.
    if (m_CarFalling && physicsSpeed == 0 && GetDrawRect().bottom > h)
        m_CarFalling = false;
    if (m_CarFalling)
        ZuraSprite::DoPhysics();
}
