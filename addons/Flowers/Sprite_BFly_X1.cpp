// The Flowers butterfly (FlowersItems.h). Its flight is the sum of a jitter
// of its own, a jitter all butterflies share and, while it heads somewhere,
// a straight move whose speed builds up.

#include <algorithm>
#include <cmath>

#include "Characters/BehaviorTokens.h"
#include "Characters/CharacterSprite.h"
#include "Characters/Personality.h"
#include "FlowersItems.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/Filmstrip.h"
#include "Items/ItemHostHelpers.h"
#include "Objects/Match.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"

// Flies one butterfly by small polar steps that RunUpdate sets going on each call. A leaving
// butterfly only flutters until it is out of sight or out of its window; otherwise HeadForGoal
// takes it to a window point or to the sprite in m_Target, and Wander flutters and then picks such
// a sprite. m_HoverTimer limits each leg and each rest, while m_StayTimer decides when the
// butterfly looks for a way out. The static jitter belongs to all butterflies together: the first
// one updated in a frame changes it, and each adds it to its own movement.
double Sprite_BFly_X1::s_SharedRadius = 0;
double Sprite_BFly_X1::s_SharedAngle = 0;
// At -1 the stamp differs from frame 0, so a first update at frame 0 still changes the shared
// jitter.
int32_t Sprite_BFly_X1::s_SharedFrame = -1;
int32_t Sprite_BFly_X1::s_SharedChanges = 0;
int32_t Sprite_BFly_X1::s_Count = 0;

namespace {

constexpr double cButterflyPi = 3.14159265358979323846;
constexpr double cMinRadius = 0.5;
constexpr double cMaxRadius = 3.0;
constexpr double cOwnStep = 0.2;
constexpr double cSharedStep = 0.1;

// The radius kept within 0.5 to 3 (first at most 3) and the angle brought
// into -pi..pi by whole turns.
void KeepJitter(double& radius, double& angle)
{
    // A radius starting at 0 is lifted to 0.5 on its first change, so the jitter never stands
    // still after that.
    radius = std::max(std::min(radius, cMaxRadius), cMinRadius);
    // An angle of 3.2 becomes about -3.08, the same direction one turn lower.
    while (angle > cButterflyPi)
        angle -= 2 * cButterflyPi;
    while (angle < -cButterflyPi)
        angle += 2 * cButterflyPi;
}

// An even draw gives the step and an odd one its negative, so repeated calls make a random walk.
double Coin(double step)
{
    return RandomDraw() % 2 == 0 ? step : -step;
}

XRect VisibleArea()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect();
}

bool Meets(const XRect& a, const XRect& b)
{
    XRect common;
    common.Intersect(a, b);
    return !xrect::AllZero(common);
}

int32_t FrameNumber()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
}

} // namespace

Sprite_BFly_X1::Sprite_BFly_X1()
{
    m_Colour = RandomDraw() % 2;
    // The stay lasts 1680 to 2519 updates, as RunUpdate takes off one per call until the butterfly
    // is leaving.
    m_StayTimer = 1680 + RandomDraw() % 840;
    m_HoverTimer = 210 + RandomDraw() % 210;
    SetClipable(false);
    SetGrabable(false);
    SetPhysical(false);
    SetSaveable(false);
    SetWordConceptIndex(static_cast<WordConceptIndex>(cButterflyConcept));
    ++s_Count;
}

// The last butterfly to go resets the shared jitter, so the next one starts from zero and not from
// an old drift.
Sprite_BFly_X1::~Sprite_BFly_X1()
{
    if (--s_Count > 0)
        return;
    s_SharedRadius = 0;
    s_SharedAngle = 0;
    s_SharedFrame = -1;
}

void Sprite_BFly_X1::PushFlyGroup()
{
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr)
        return;
    // Entries 2 and 3 are the flying groups, drawn with even odds. A negative index means the
    // strip has no such group, and nothing is pushed.
    const short fly = strip->GetCommentIndex(flowers::c_Groups[2 + RandomDraw() % 2]);
    if (fly >= 0)
        strip->PushGroup(fly, false);
}

void Sprite_BFly_X1::InitToyResources()
{
    // The old strip is deleted only once the new one has loaded, so a failed load leaves the
    // butterfly with the strip it had.
    if (Filmstrip* strip = roomart::LoadStrip(GetLibraryList(), m_Colour == 0 ? cOrangeStrip : cYellowStrip)) {
        strip->SetCurIndex(0);
        delete GetFilmstrip();
        SetFilmstrip(strip);
    }
    PushFlyGroup();
}

void Sprite_BFly_X1::InitToyExtraCode(bool fresh, Host*)
{
    SetAddY(cFrontAddY);
    SetZNow(true);
    if (fresh) {
        // One draw serves both size and mass, so the two are equal, from 10 to 20.
        const int r = RandomDraw() % 11;
        SetAdjValue(eAdjVoda, flowers::cButterflyKind);
        SetAdjValue(eAdjColor, m_Colour == 0 ? 8 : 4);
        SetAdjValue(eAdjFlavor, 10);
        SetAdjValue(eAdjSize, 10 + r);
        SetAdjValue(eAdjMass, 10 + r);
        SetAdjValue(eAdjFriction, 0);
        SetAdjValue(eAdjPretty, 100);
        SetAdjValue(eAdjFlies, 10);
        SetAdjValue(eAdjComforting, 100);
    }
    // Without a room there is neither a window nor a start point to choose, so the draw point
    // stays as it was.
    if (!g_Oberon.HasHere()) {
        m_Window = -1;
        return;
    }
    Area& room = g_Oberon.GetHere();
    // Every character of the room learns about it.
    zqvector<ZuraSprite*> characters;
    room.GetHostList(characters, ChrzMatch(), 0);
    for (int32_t i = 0; i < characters.GetSize(); ++i) {
        auto* character = dynamic_cast<CharacterSprite*>(characters[i]);
        Personality* personality = character != nullptr ? character->GetPersonality() : nullptr;
        if (personality == nullptr)
            continue;
        const GoalToken token(-1, 0, character, nullptr, 0, 0, 0);
        personality->LearnAboutSprite(token.m_Subject);
        personality->ReinforceAssociation(token, true, false);
    }
    if (room.GetIsIndoor())
        PickAWindowSill();
    else
        m_Window = -1;

    XPoint start;
    // With a window the butterfly starts on the frame's left or right edge at a random height.
    // Without one it starts 10 beyond a side of the visible area: for a width of 640, x is -10 or
    // 650 in the sideways case.
    if (const WindowFrameAndSill* window = CurrentWindow()) {
        const XRect& frame = window->m_Frame;
        start = XPoint(PickFrom2(frame.left, frame.right), rand2(frame.top, frame.bottom));
        SetAddY(cOutsideAddY);
    } else {
        const XRect visible = VisibleArea();
        const int right = std::max(1, visible.right);
        const int bottom = std::max(1, visible.bottom);
        if (RandomDraw() % 100 < 50)
            start = XPoint(PickFrom2(-10, right + 10), RandomDraw() % bottom);
        else
            start = XPoint(RandomDraw() % right, PickFrom2(-10, bottom + 10));
    }
    SetDrawPointUnclipped(start);
}

const WindowFrameAndSill* Sprite_BFly_X1::CurrentWindow() const
{
    // The index is checked against the current room's list on each call, so -1 or an index past
    // the end gives null. The pointer leads into the room's own list and should not be kept
    // between updates.
    if (m_Window < 0 || !g_Oberon.HasHere())
        return nullptr;
    const zqvector<WindowFrameAndSill>& windows = g_Oberon.GetHere().GetWindowFrames();
    return m_Window < windows.GetSize() ? &windows[m_Window] : nullptr;
}

// A window takes precedence over this target in HeadForGoal, so the sprite is flown to only while
// no window is chosen.
void Sprite_BFly_X1::SetFind(ZuraSprite* sprite)
{
    if (m_Target.Get() != sprite)
        m_Target = sprite;
}

// Makes a single draw: if the window drawn has no points, m_Window becomes -1 and no other window
// is tried.
void Sprite_BFly_X1::PickAWindowSill()
{
    const int n = g_Oberon.HasHere() ? g_Oberon.GetHere().GetWindowFrames().GetSize() : 0;
    if (n > 0) {
        m_Window = RandomDraw() % n;
        const int c = g_Oberon.GetHere().GetWindowFrames()[m_Window].m_Points.GetSize();
        if (c > 0) {
            m_Spot = RandomDraw() % c;
            return;
        }
    }
    m_Window = -1;
}

void Sprite_BFly_X1::LiftOff()
{
    SetAddY(cFrontAddY);
    m_FlightSpeed = 0;
    m_Perched = false;
    m_HoverTimer = 70 + RandomDraw() % 70;
    if (Filmstrip* strip = GetFilmstrip())
        strip->Reset(false);
    PushFlyGroup();
    // A new spot is drawn while the window is kept, so the butterfly may settle elsewhere on the
    // same sill.
    if (const WindowFrameAndSill* window = CurrentWindow()) {
        const int c = window->m_Points.GetSize();
        if (c > 0)
            m_Spot = RandomDraw() % c;
    }
}

void Sprite_BFly_X1::Flutter()
{
    // Only the butterfly's own jitter changes here. The shared one is just applied, since
    // ChangeSharedJitter has already moved it for this frame.
    m_FlutterRadius += Coin(cOwnStep);
    m_FlutterAngle += Coin(cOwnStep);
    KeepJitter(m_FlutterRadius, m_FlutterAngle);
    SmoothPolarOffset(m_FlutterRadius, m_FlutterAngle);
    SmoothPolarOffset(s_SharedRadius, s_SharedAngle);
}

ZuraSprite* Sprite_BFly_X1::GetChrzNearby()
{
    if (!g_Oberon.HasHere())
        return nullptr;
    zqvector<ZuraSprite*> near;
    g_Oberon.GetHere().GetHostList(near, ChrzMatch(), 0);
    const XPoint here = GetDrawPoint();
    ZuraSprite* nearest = nullptr;
    int best = 0;
    const auto consider = [&](ZuraSprite* sprite, int reach) {
        if (sprite == nullptr || sprite == this)
            return;
        const int d = itemhost::RoundedDistance(here, sprite->GetDrawPoint());
        // The strict comparison keeps the first of two equally near sprites. best is read only
        // once nearest is set, and the cursor is judged by its own reach.
        if (d < reach && (nearest == nullptr || d < best)) {
            nearest = sprite;
            best = d;
        }
    };
    for (int32_t i = 0; i < near.GetSize(); ++i)
        consider(near[i], cChrzReach);
    consider(g_CursorSprite, cCursorReach);
    return nearest;
}

void Sprite_BFly_X1::PlayFoleySound(EFoleySound kind, EFlavor flavor)
{
    if (kind == 0 || kind == cFoleyDrop || kind == cFoleyBounce)
        return;
    ZuraSprite::PlayFoleySound(kind, flavor);
}

void Sprite_BFly_X1::ChangeSharedJitter()
{
    const int32_t frame = FrameNumber();
    // With three butterflies in one frame, only the first to update gets past this test; without
    // it the shared jitter would change three times as fast.
    if (frame == s_SharedFrame)
        return;
    s_SharedFrame = frame;
    ++s_SharedChanges;
    s_SharedRadius += Coin(cSharedStep);
    s_SharedAngle += Coin(cSharedStep);
    KeepJitter(s_SharedRadius, s_SharedAngle);
}

void Sprite_BFly_X1::StartLeaving()
{
    // Clearing m_LeftWindow puts the frame limit in RunUpdate back in force if a window is still
    // chosen.
    m_LeftWindow = false;
    m_Leaving = true;
    if (m_Perched)
        LiftOff();
}

void Sprite_BFly_X1::RunUpdate()
{
    ZuraSprite::RunUpdate();

    // 2. Kept inside its window's frame until it gives the window up.
    const WindowFrameAndSill* window = CurrentWindow();
    if (window != nullptr && !m_LeftWindow) {
        const XRect& frame = window->m_Frame;
        const XRect& r = GetDrawRect();
        int dx = r.left < frame.left ? frame.left - r.left : 0;
        int dy = r.top < frame.top ? frame.top - r.top : 0;
        // The right and bottom sides are tested after the left and top shifts and win over them.
        // In a frame from 100 to 200, a rectangle from 90 to 120 moves by 10, but one from 90 to
        // 210 moves by -10 and ends at 200.
        if (r.right + dx > frame.right)
            dx = frame.right - r.right;
        if (r.bottom + dy > frame.bottom)
            dy = frame.bottom - r.bottom;
        if (dx != 0 || dy != 0) {
            const XPoint p = GetDrawPoint();
            SetDrawPointUnclipped(XPoint(p.x + dx, p.y + dy));
        }
    }

    // 3. Nobody holds a butterfly.
    if (auto* holder = dynamic_cast<CharacterSprite*>(GetShifting()))
        holder->DetachSprites(-1, 666);

    // 4.
    ChangeSharedJitter();

    if (m_Leaving) {
        // 5. Out of sight, or out of its window's sides, it is gone.
        if (m_Target.Get() != nullptr) {
            m_Target = nullptr;
            if (m_Perched)
                LiftOff();
        }
        const XRect& r = GetDrawRect();
        // The comparisons are strict, so a rectangle that just touches a side of the frame already
        // counts as out.
        const bool outOfWindow = window != nullptr && !(r.left > window->m_Frame.left && r.right < window->m_Frame.right);
        if (!Meets(r, VisibleArea()) || outOfWindow)
            SetShouldIBeDeleted(true);
        else
            Flutter();
    } else {
        // 6.1 The stay.
        if (m_StayTimer > 0)
            --m_StayTimer;
        // The timer rests at 0, so a butterfly given a window here leaves once it has perched. One
        // still flying to its window is left to arrive first.
        if (m_StayTimer == 0) {
            if (window == nullptr) {
                if (g_Oberon.HasHere() && g_Oberon.GetHere().GetWindowFrames().GetSize() > 0)
                    PickAWindowSill();
                // The window is looked up again because PickAWindowSill may just have changed
                // m_Window.
                if (CurrentWindow() == nullptr)
                    StartLeaving();
            } else if (m_Perched) {
                StartLeaving();
            }
        }
        // 6.2 Seen by the characters.
        if (FrameNumber() % cEventPeriod == 0 && Meets(GetDrawRect(), VisibleArea()))
            PushEventToAllChrz(static_cast<EventName>(19), this, g_EmptySprite, nullptr);
        // This test ensures that HeadForGoal has a target to read whenever there is no window.
        if (m_Target.Get() != nullptr || CurrentWindow() != nullptr)
            HeadForGoal();
        else
            Wander();
    }

    // 7. The animation.
    if (Filmstrip* strip = GetFilmstrip(); strip != nullptr && strip->GetDone()) {
        if (m_Perched) {
            const short rest = strip->GetCommentIndex(flowers::c_Groups[m_RestingGroup != 0 ? 1 : 0]);
            if (rest >= 0)
                strip->PushGroup(rest, false);
        } else {
            PushFlyGroup();
        }
    }
    UpdateFilmstripAndRect();
}

void Sprite_BFly_X1::HeadForGoal()
{
    const WindowFrameAndSill* window = CurrentWindow();
    // 6.3 The goal point, and the position compared from frame to frame.
    XPoint goal;
    XPoint compared;
    if (window != nullptr) {
        // m_Spot is clamped in case the list has fewer points than when the spot was drawn; a
        // window without points is aimed at its centre.
        goal = window->m_Points.GetSize() > 0
                   ? window->m_Points[std::clamp(static_cast<int>(m_Spot), 0, window->m_Points.GetSize() - 1)]
                   : xrect::Centre(window->m_Frame);
        compared = goal;
    } else {
        const XRect& r = m_Target.Get()->GetDrawRect();
        // The goal is the middle of the sprite's width, a quarter of the way down: a rectangle
        // from 100,200 to 140,280 gives 120,220.
        goal = XPoint(r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 4);
        compared = m_Target.Get()->GetHoldPoint();
    }
    // Any movement of the compared point since the last update makes this false, which prevents
    // landing and ends a rest.
    const bool stillGoal = compared.x == m_LastTargetX && compared.y == m_LastTargetY;
    const bool flagOff = window != nullptr && window->m_Flag == 0;

    if (m_Perched) {
        // 6.4
        ZuraSprite* near = FrameNumber() % cNearbyPeriod == 0 ? GetChrzNearby() : nullptr;
        if (m_HoverTimer < 1 || near != nullptr || flagOff) {
            m_Target = nullptr;
            LiftOff();
        } else {
            --m_HoverTimer;
            if (!stillGoal)
                LiftOff();
            if (window != nullptr && percentChance(4)) {
                // The window is dropped before LiftOff, which would otherwise draw a new spot on
                // it. m_LeftWindow then keeps the frame limit off until StartLeaving.
                m_Window = -1;
                m_LeftWindow = true;
                m_StayTimer = 1680 + RandomDraw() % 840;
                LiftOff();
            }
        }
    } else if (m_HoverTimer < 1) {
        // 6.5, its time for this leg spent.
        m_HoverTimer = 70 + RandomDraw() % 70;
        // With no target left, a butterfly without a window goes on to Wander at its next update;
        // one with a window keeps that goal and builds up speed afresh.
        m_Target = nullptr;
        m_FlightSpeed = 0;
    } else {
        --m_HoverTimer;
        const XPoint here = GetDrawPoint();
        const double gx = double(goal.x) - here.x;
        const double gy = double(goal.y) - here.y;
        const bool arrived = stillGoal && std::sqrt(gx * gx + gy * gy) <= cArrivalDistance;
        if (!arrived || flagOff) {
            Flutter();
            if (m_FlightSpeed < cMaxSpeed)
                m_FlightSpeed += cSpeedStep;
            SmoothPolarOffset(m_FlightSpeed, gx == 0 && gy == 0 ? 0.0 : std::atan2(gy, gx));
            if (arrived && flagOff && percentChance(10))
                m_StayTimer = 0;
        } else {
            SetAddY(0);
            m_HoverTimer = 140 + RandomDraw() % 140;
            m_Perched = true;
            m_RestingGroup = RandomDraw() % 2;
            if (window != nullptr) {
                const XRect& r = GetDrawRect();
                // The draw point is set half the height above the spot: a spot at y 200 and a
                // height of 30 give 185.
                SetDrawPointUnclipped(XPoint(goal.x, goal.y - (r.bottom - r.top) / 2));
            }
        }
    }
    // 6.6
    m_LastTargetX = compared.x;
    m_LastTargetY = compared.y;
}

void Sprite_BFly_X1::Wander()
{
    if (m_HoverTimer > 0) {
        --m_HoverTimer;
        Flutter();
        return;
    }
    zqvector<ZuraSprite*> sprites;
    if (g_Oberon.HasHere())
        g_Oberon.GetHere().GetHostList(sprites, Match(), 0);
    zqvector<ZuraSprite*> candidates;
    for (int32_t i = 0; i < sprites.GetSize(); ++i) {
        ZuraSprite* s = sprites[i];
        // Only sprites at rest are candidates, since a butterfly can land only on a goal that
        // stays still.
        if (s == nullptr || s == this || s->GetSpeed() != 0)
            continue;
        if (s != g_CursorSprite && !s->GetIsFuzlo() && !s->GetIsVoda())
            continue;
        candidates.Append(s);
        // Flowers and seeds count three times.
        const int kind = s->GetAdjValue(eAdjVoda);
        // Beside one other candidate, a flower is drawn three times out of four.
        if ((kind == 8 || kind == 52) && s->GetAdjValue(eAdjFlavor) == 12) {
            candidates.Append(s);
            candidates.Append(s);
        }
    }
    if (candidates.GetSize() > 0) {
        // The timer now limits the flight to the target, 350 to 699 updates, before HeadForGoal
        // gives it up.
        m_HoverTimer = 350 + RandomDraw() % 350;
        m_Target = candidates[RandomDraw() % candidates.GetSize()];
    } else {
        m_HoverTimer = 70 + RandomDraw() % 70;
    }
}
