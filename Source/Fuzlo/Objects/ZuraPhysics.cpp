// Object physics: the velocity kept in polar form, and room physics, a
// two-and-a-half-dimensional room seen from the front. An object falls in
// front of the back wall, bounces on the floor and off the sides, lands on
// ledges, settles over objects in front of it, rolls with friction while
// curving toward the back, and is brought back when it rests off the screen.
//
// Positions are integers; speed, angle, remainders and depth are doubles.
// Every double that becomes a pixel count goes through ToPixels, and every
// rectangle move saturates, so values read from add-on data or saved
// records cannot overflow or turn non-finite.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Objects/BannerSprite.h"
#include "World/Sprite_Case.h"
#include "Objects/HostXIndex.h"
#include "Objects/Match.h"
#include "Objects/PhysicsMath.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Settings/SettingsStore.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Ledge.h"
#include "World/Oberon.h"

namespace {

constexpr double cPi = std::numbers::pi;
// Pixels of screen height per unit of depth, and the divisor of the
// sideways spread of depth about the window's centre line.
constexpr double cDepthPixels = 2.7;
constexpr double cDepthSpread = 450.0;
// A pass that restarts more often than this carries on without restarting:
// no call can loop.
constexpr int cMaxRestarts = 8;
// The gravity setting outside this range counts as absent.
constexpr int32_t cMaxGravity = 10000;
// Density beyond this is treated as this; below 0 as 0.
constexpr int32_t cMaxDensity = 10000;


using xrect::AllZero;

int64_t CentreX(const XRect& r)
{
    return (static_cast<int64_t>(r.left) + r.right) / 2;
}

int64_t CentreY(const XRect& r)
{
    return (static_cast<int64_t>(r.top) + r.bottom) / 2;
}

int64_t Width(const XRect& r)
{
    return static_cast<int64_t>(r.right) - r.left;
}

// Strict overlap: rectangles that only touch do not overlap.
bool Overlaps(const XRect& a, const XRect& b)
{
    return a.left < b.right && a.top < b.bottom && a.right > b.left && a.bottom > b.top;
}

// A finite double within the float range, so that rounding to single
// precision stays finite.
double FloatRange(double v)
{
    if (std::isnan(v))
        return 0.0;
    return std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
}

// The floor mode's turns of the angle (already normalised) of an object
// with rectangle `r` inside the walls `W` over the floor line `H`: the
// walls, each tested with the angle the one before left, the back edge, and
// the floor's curve for an object rolling up it.
double FloorModeAngle(double angle, double speed, const XRect& r, const XRect& W, int64_t H)
{
    if (r.bottom > W.bottom && angle >= 0.0 && angle <= cPi)
        angle = -angle;
    if (r.right > W.right && angle >= -cPi / 2 && angle < cPi / 2)
        angle = -angle - cPi;
    if (r.top < W.top && angle >= -cPi && angle <= 0.0)
        angle = -angle;
    if (r.left < W.left && (angle <= -cPi / 2 || angle >= cPi / 2))
        angle = -angle - cPi;
    angle = NormalisedRadians(angle);
    // The back edge.
    if (r.top < H && angle >= -cPi && angle <= 0.0)
        angle = -angle;
    // Rolling up the floor curves toward the nearer side; straight up
    // curves right.
    if (r.top > H && angle > -cPi + 0.15 && angle < -0.15) {
        const double t = std::fabs(std::sin(angle) * speed) / 700.0 +
                         13.0 / (static_cast<double>(r.top - H) + 10.0);
        if (angle >= -cPi / 2)
            angle = angle + t * std::sin(-angle);
        else
            angle = angle - t * std::sin(-angle);
        angle = NormalisedRadians(angle);
    }
    return angle;
}

Area* CurrentArea()
{
    return g_Oberon.HasHere() ? &g_Oberon.GetHere() : nullptr;
}

XRect ShellRect()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect();
}

// The lowest row of the window the room shows: the top of the room's banner
// strip where it covers the window's bottom, else the window's bottom.
int64_t RoomViewBottom(const XRect& shell)
{
    const BannerSprite* banner = g_BannerSprite;
    if (banner != nullptr && g_Oberon.HasHere() && banner->GetInHostArea() == &g_Oberon.GetHere()) {
        const int top = banner->GetDrawRect().top;
        if (top > shell.top && top < shell.bottom)
            return top;
    }
    return shell.bottom;
}

// The gravity setting, read at most once a frame: the settings store is not
// asked for every object. A change to the store (the value written, or
// another store taken up by a new world) is read at once; the value is read
// again every 30 frames besides, so that an edit of the stored file by
// another program is taken up within a second (reading looks at the file on
// disk, which an idle room need not do 33 times a second).
int32_t FrameGravity()
{
    constexpr int32_t cRereadFrames = 30;
    static int32_t readTick = 0;
    static uint64_t cachedChanges = 0;
    static bool cached = false;
    static int32_t gravity = cDefaultGravity;
    const int32_t tick = g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
    const uint64_t changes = plat::SettingsChangeCount();
    const int64_t since = int64_t(tick) - readTick;
    if (!cached || changes != cachedChanges || since < 0 || since >= cRereadFrames) {
        gravity = ReadGravitySetting();
        readTick = tick;
        // Reading may itself take up a store changed on disk: the count
        // after the read goes with the value.
        cachedChanges = plat::SettingsChangeCount();
        cached = true;
    }
    return gravity;
}

// Cuts the horizontal part of the velocity to 40 %.
void CutHorizontal(double& speed, double& angle)
{
    const double vx = 0.4 * std::cos(angle) * speed;
    const double vy = std::sin(angle) * speed;
    speed = std::hypot(vx, vy);
    angle = std::atan2(vy, vx);
}

// Moves `twoD` so that its centre lies where an object at that depth drawn at
// `r` projects onto the back plane.
void ProjectBack(XRect& twoD, const XRect& r, const XRect& shell, double depth)
{
    const double k = depth * cDepthPixels / cDepthSpread;
    const double c = static_cast<double>(CentreX(r));
    const double s = static_cast<double>(CentreX(shell));
    const int64_t x = 1.0 + k > 0.0 ? ToPixels((c + s * k) / (1.0 + k)) : CentreX(r);
    const int64_t now = twoD.left + Width(twoD) / 2;
    MoveRect(twoD, x - now, ToPixels(-depth * cDepthPixels));
}

// r moved so that its centre x and bottom match the 2-D rect's.
void OntoTwoD(XRect& r, const XRect& twoD)
{
    MoveRect(r, CentreX(twoD) - CentreX(r), static_cast<int64_t>(twoD.bottom) - r.bottom);
}

} // namespace

int32_t ReadGravitySetting()
{
    // Exactly 4 bytes: a value that fits 3 bytes is too short, one that does
    // not fit 4 is too long.
    unsigned char probe[3];
    unsigned char bytes[4];
    if (g_DataFile.GetInstData("gravity", probe, sizeof probe, cRegBinary, true))
        return cDefaultGravity;
    if (!g_DataFile.GetInstData("gravity", bytes, sizeof bytes, cRegBinary, true))
        return cDefaultGravity;
    const int32_t value = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                               static_cast<uint32_t>(bytes[2]) << 16 |
                                               static_cast<uint32_t>(bytes[3]) << 24);
    if (value < 0 || value > cMaxGravity) {
        CDxSound::dsprintf("gravity %d is outside 0..%d: the default %d is used", value, cMaxGravity, cDefaultGravity);
        return cDefaultGravity;
    }
    return value;
}

// ---- velocity ----

XTPoint<double> ZuraSprite::GetVelocity() const
{
    return XTPoint<double>(std::cos(m_Angle) * m_Speed, std::sin(m_Angle) * m_Speed);
}

XTPoint<double> ZuraSprite::SetVelocity(double speed, double angle)
{
    m_Speed = speed;
    m_Angle = angle;
    m_Fraction[0] = m_Fraction[1] = 0.0;
    return GetVelocity();
}

XTPoint<double> ZuraSprite::SetVelocity(XTPoint<double> v)
{
    const float x = static_cast<float>(FloatRange(v.x));
    const float y = static_cast<float>(FloatRange(v.y));
    m_Speed = static_cast<float>(FloatRange(std::hypot(static_cast<double>(x), static_cast<double>(y))));
    m_Angle = x == 0.0f && y == 0.0f ? 0.0 : static_cast<float>(std::atan2(y, x));
    m_Fraction[0] = m_Fraction[1] = 0.0;
    return v;
}

XTPoint<double> ZuraSprite::SetVelocity(XTPoint<int> v)
{
    const XTPoint<double> d(v.x, v.y);
    ZuraSprite::SetVelocity(d);
    return d;
}

XTPoint<double> ZuraSprite::AddVelocity(double speed, double angle)
{
    const XTPoint<double> now = GetVelocity();
    return SetVelocity(XTPoint<double>(now.x + std::cos(angle) * speed, now.y + std::sin(angle) * speed));
}

XTPoint<double> ZuraSprite::AddVelocity(XTPoint<double> d)
{
    const XTPoint<double> now = GetVelocity();
    return SetVelocity(XTPoint<double>(now.x + d.x, now.y + d.y));
}

void ZuraSprite::SpurtFromShelf(int speed, int angle)
{
    m_Speed = speed;
    m_Angle = ToRadians(TurnAngle256{angle}).value;
    DoDefaultPhysics(true);
}

// ---- room queries ----

bool ZuraSprite::IsLevitatingOverCase(XRect& stack)
{
    m_LevitatingProbe = true;
    if (this == g_Case.Get())
        return false;
    const XRect& d = GetDrawRect();
    if (!Overlaps(stack, d))
        return false;
    if (static_cast<int64_t>(stack.bottom) < static_cast<int64_t>(d.bottom) + 10)
        return false;
    const int64_t reach = static_cast<int64_t>(d.bottom) + (static_cast<int64_t>(d.bottom) - d.top);
    return reach <= ShellRect().bottom;
}

int ZuraSprite::GetLowestHorizonAt(int left, int right)
{
    Area* area = CurrentArea();
    return area != nullptr ? area->GetLowestHorizonAt(left, right) : 0;
}

int32_t ZuraSprite::GetAddH() const
{
    if (m_PhysicsMode != ePhysicsMode_Airborne && m_PhysicsMode != ePhysicsMode_Levitate)
        return 0;
    const XRect& d = GetDrawRect();
    const int64_t h = static_cast<int64_t>(const_cast<ZuraSprite*>(this)->GetLowestHorizonAt(d.left, d.right)) -
                      m_2DRect.bottom;
    return static_cast<int32_t>(std::clamp<int64_t>(h, 0, int64_t{cCoordLimit}));
}

void ZuraSprite::DoPhysics()
{
    if (Area* area = CurrentArea())
        area->DoPhysics(this);
}

// ---- room physics ----

bool ZuraSprite::CountsTowardStack(ZuraSprite* o, const XRect& stackFor, XRect& lev)
{
    // The tests are questions without side effects, so their order does not
    // change the answer: the depth order, which turns away about half of a
    // crowded room, comes first, the rectangle after.
    if (o == this || o == g_CursorSprite || !GetIsBefore(*o) || o->GetShouldIBeDeleted() || o->GetSpeed() >= 1.0)
        return false;
    lev = o->GetLevitateRect();
    if (!Overlaps(lev, stackFor) || AllZero(lev))
        return false;
    const int type = o->GetAdjValue(eAdjType);
    if ((type == 4 || type == 5) && o != g_Case.Get())
        return false;
    return !(o->GetRooted() || o->GetAdjValue(eAdjVoda) == 40 || o == s_UserGrab.Get());
}

int64_t ZuraSprite::SettleOrdinalLimit()
{
    // When the depth order is the plain comparison of z ordinals
    // (GetIsBefore not overridden: the base notes that it ran, and no object
    // is before itself), the index leaves out the objects that are not
    // behind this one without reading them.
    m_IsBeforeProbe = false;
    const bool plainOrder = !GetIsBefore(*this) && m_IsBeforeProbe;
    return plainOrder ? int64_t{m_ZOrdinal} : HostXIndex::cAnyOrdinal;
}

// Most objects of a room lie still most of the time, and their pass only
// confirms that: it moves nothing and changes no mode unless the floor line
// drops below the object, something behind it reaches far enough below it
// to settle over, or it lies outside the window. Those tests are made here
// in the pass's own terms (the settle search keeps its memo), and the
// angle is turned as the walls, the back edge and the floor's curve turn
// it (at speed 0 it moves nothing); friction, density, the surface's
// bounce and the ledge list, which such an object does not read, are not
// looked up. Any other state (moving, just dropped, a fresh start, a bounce
// noise due, a remainder, an own levitating test) takes the whole pass.
bool ZuraSprite::RestsUntouched(Area* area, std::optional<SettleFound>& found)
{
    const bool floor = m_PhysicsMode == ePhysicsMode_Floor;
    if (!floor && m_PhysicsMode != ePhysicsMode_Ledge)
        return false;
    if (m_Speed != 0.0 || m_Fraction[0] != 0.0 || m_Fraction[1] != 0.0 || m_Reset2DRect || m_BounceSoundDue ||
        (floor && !GetBounceable()) || GetDropped())
        return false;
    // The pass normalises the angle; in floor mode the walls, the back edge
    // and the floor's curve may turn it (an object at rest with its top
    // above the floor line turns a zero angle's sign every pass). It is
    // turned here the same way: at speed 0 the angle moves nothing.
    double angle = NormalisedRadians(m_Angle);

    const XRect r = GetDrawRect();
    XRect S = ShellRect();
    const int64_t horizon = static_cast<int64_t>(GetLowestHorizonAt(r.left, r.right)) + GetAdjValue(eAdjThickness);
    const int64_t H = std::clamp<int64_t>(horizon, -int64_t{cCoordLimit}, static_cast<int64_t>(S.bottom) - 4);
    // The settle test's last condition is the object's own: settling would
    // draw it out below by its height, and nothing settles whose bottom so
    // moved lies below the window. It does not depend on what lies behind.
    const bool mayReachDown = int64_t{r.bottom} + (int64_t{r.bottom} - r.top) <= int64_t{S.bottom};
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_wantBannerHelp)
        S.bottom -= 35;

    if (floor) {
        const XRect W(S.left - 100, S.top - 100, S.right + 100, S.bottom + 100);
        angle = FloorModeAngle(angle, m_Speed, r, W, H);
        // The 2-D rectangle is already the draw rectangle; the object does
        // not lie above the floor line off a ledge.
        if (!(m_2DRect == r) || (AllZero(m_LedgeRect) && r.bottom < H))
            return false;
        // Nothing behind it to settle over.
        if (this != g_Case.Get() && r.bottom > H) {
            m_LevitatingProbe = false;
            XRect none;
            if (IsLevitatingOverCase(none) || !m_LevitatingProbe)
                return false;
            // An object too low to settle over anything answers no to every
            // part the search could find: the whole pass would end as this
            // one does, so the search is not made.
            if (m_NoLevitateFrames <= 0 && area != nullptr && mayReachDown) {
                const int64_t reach = int64_t{r.bottom} + 10;
                XRect part;
                if (area->GetHostXIndex().FindNear(
                        r, SettleOrdinalLimit(), reach,
                        [&](ZuraSprite* o) { return CountsTowardStack(o, r, part) && int64_t{part.bottom} >= reach; },
                        g_KeepSettleSearches ? &m_SettleMemo : nullptr)) {
                    found = SettleFound{r, part};
                    return false;
                }
            }
        }
    } else if (r.bottom != m_LedgeRect.bottom) {
        return false;
    }
    // Inside the window: no rescue.
    if (!m_NoOffscreenRescue) {
        const XRect grab = GetGrabRect();
        if (grab.right <= S.left || grab.left >= S.right || grab.top >= S.bottom)
            return false;
    }
    // The gravity setting is looked at as the whole pass looks at it, so that
    // a change of the stored value is taken up on the same frame.
    FrameGravity();
    m_Falling = false;
    m_Angle = angle;
    m_Speed = 0.0;
    m_Fraction[0] = m_Fraction[1] = 0.0;
    return true;
}

void ZuraSprite::DoDefaultPhysics(bool reset)
{
    m_PhysicsRestarts = 0;
    Area* area = CurrentArea();
    // What the short pass's settle search found, for the same question in
    // the whole pass.
    std::optional<SettleFound> settleFound;
    if (!reset && g_SkipRestingPhysics && RestsUntouched(area, settleFound))
        return;
    if (!GetBounceable() && m_PhysicsMode == ePhysicsMode_Floor)
        m_PhysicsMode = ePhysicsMode_Airborne;

    const bool isChest = this == g_Case.Get();
    // The first ledge in the area's order whose bounds pass the test, read
    // from the area's own list: nothing in the pass adds or removes a ledge,
    // so no copy of the list is made.
    auto findLedge = [&](auto&& test) -> Ledge* {
        if (area == nullptr)
            return nullptr;
        const zqvector<Ledge*>& ledges = area->GetLedges();
        for (int32_t i = 0; i < ledges.GetSize(); ++i) {
            Ledge* ledge = ledges[i];
            if (ledge != nullptr && test(ledge->GetBounds()))
                return ledge;
        }
        return nullptr;
    };
    // A release starts one motion per call; a restart carries only `reset`.
    bool dropStart = GetDropped();
    // Whether the object moves as the call begins, so that it can come to rest.
    const bool moving = m_Speed != 0.0;

    for (;;) {
        // 1. The working rectangle and its copy, and the shell rectangle.
        XRect r = GetDrawRect();
        const XRect r0 = r;
        XRect S = ShellRect();

        // 2. The floor line, a little above the window's bottom.
        const int64_t horizon = static_cast<int64_t>(GetLowestHorizonAt(r.left, r.right)) + GetAdjValue(eAdjThickness);
        const int64_t H = std::clamp<int64_t>(horizon, -int64_t{cCoordLimit}, static_cast<int64_t>(S.bottom) - 4);

        // 3. Friction and gravity.
        const double f = FrictionFactor(GetAdjValue(eAdjFriction));
        const double w = std::clamp(GetAdjValue(eAdjDensity), 0, cMaxDensity);
        const double g = FrameGravity() * 6.5 / 100.0 * w / 50.0;

        // 4. The stack rectangle: what the object can settle over, the union
        //    of the levitate rectangles of the room's objects that pass the
        //    tests, for the working rectangle as it is here. It is worked
        //    out when the pass first needs it (many passes never do);
        //    nothing the pass does before that changes another object. The room's index by place offers only
        //    the objects that may overlap (a union does not depend on the
        //    order of its parts); no list is made.
        XRect U;
        bool stackDone = false;
        const XRect stackFor = r;
        // The object's levitate rectangle when it counts toward the stack.
        auto stackPart = [&](ZuraSprite* o, XRect& lev) { return CountsTowardStack(o, stackFor, lev); };
        auto behindLimit = [&]() { return SettleOrdinalLimit(); };
        auto stack = [&]() -> XRect& {
            if (stackDone)
                return U;
            stackDone = true;
            if (m_NoLevitateFrames > 0 || area == nullptr)
                return U;
            area->GetHostXIndex().ForEachNear(stackFor, behindLimit(), [&](ZuraSprite* o) {
                XRect lev;
                if (!stackPart(o, lev))
                    return;
                if (AllZero(U))
                    U = lev;
                else
                    U.Union(lev);
            });
            return U;
        };
        // IsLevitatingOverCase(stack()), answered without the union where it
        // can be: while the object's rectangle is still the one the stack is
        // for, every part overlaps it, so the base test passes only if some
        // part reaches 10 pixels below the object's bottom, and then it
        // answers for that part as it would for the union. Most objects at
        // rest have no such part (those behind them lie higher), and the
        // index turns those away by their rectangles alone. The union is
        // worked out only for the callers that read it (`readsUnion`).
        auto levitating = [&](bool readsUnion = false) -> bool {
            if (!stackDone && this != g_Case.Get() && GetDrawRect() == stackFor) {
                m_LevitatingProbe = false;
                XRect none;
                const bool baseTest = !IsLevitatingOverCase(none) && m_LevitatingProbe;
                if (baseTest) {
                    if (m_NoLevitateFrames > 0 || area == nullptr)
                        return false;
                    const int64_t reach = int64_t{stackFor.bottom} + 10;
                    XRect part;
                    // Asked already this call for this rectangle: the same
                    // walk would find the same part first.
                    const bool any =
                        settleFound && settleFound->r == stackFor
                            ? (part = settleFound->part, true)
                            : area->GetHostXIndex().FindNear(
                                  stackFor, behindLimit(), reach,
                                  [&](ZuraSprite* o) { return stackPart(o, part) && int64_t{part.bottom} >= reach; },
                                  g_KeepSettleSearches ? &m_SettleMemo : nullptr);
                    if (!any)
                        return false;
                    if (!readsUnion)
                        return IsLevitatingOverCase(part);
                }
            }
            return IsLevitatingOverCase(stack());
        };

        // 5. Bounciness (at most 1: no bounce gains speed) and the surface.
        const double b = std::clamp(GetAdjValue(eAdjBounce), 0, 100) / 100.0;
        double s = area != nullptr ? area->GetBounceyAt(XPoint(ClampCoord(CentreX(r)), ClampCoord(CentreY(r))), 100.0)
                                   : 0.0;
        if (s == 0.0 || !std::isfinite(s))
            s = 1.0;

        // 6. On-screen tips cover the window's lowest strip.
        if (g_ShlGlobals != nullptr && g_ShlGlobals->m_wantBannerHelp)
            S.bottom -= 35;

        // 7 - 9.
        m_Falling = m_PhysicsMode == ePhysicsMode_Airborne || m_PhysicsMode == ePhysicsMode_Levitate;
        if (m_Reset2DRect) {
            m_Reset2DRect = false;
            m_2DRect = GetDrawRect();
        }
        m_Angle = NormalisedRadians(m_Angle);
        if (m_BounceSoundDue) {
            m_BounceSoundDue = false;
            PlayFoleySound(cFoleyBounce, -1);
        }

        bool restart = false;

        // 10. The start of a motion.
        if (dropStart || reset) {
            dropStart = false;
            reset = false;
            m_BounceSoundDue = false;
            m_Fraction[0] = m_Fraction[1] = 0.0;
            m_LedgeRect = XRect();
            m_LedgeImOn = nullptr;
            m_Depth = 0.0;
            m_DepthStep = 1.0;
            m_2DRect = GetDrawRect();
            m_RectHistory.SetSize(cRectHistorySize);
            for (int32_t i = 0; i < m_RectHistory.GetSize(); ++i)
                m_RectHistory[i] = GetDrawRect();
            if (!std::isfinite(m_Speed))
                m_Speed = 0.0;
            if (isChest && m_Speed > 15.0)
                m_Speed = 15.0;
            if (w < 50.0)
                m_Speed = m_Speed * w / 50.0;
            const XRect& d = GetDrawRect();
            if (d.bottom < H || !GetBounceable()) {
                if (m_Speed < 15.0 && (levitating() || !GetBounceable())) {
                    m_PhysicsMode = ePhysicsMode_Levitate;
                } else {
                    m_PhysicsMode = ePhysicsMode_Airborne;
                    if (m_CatchesLedges && m_Speed < 100.0) {
                        const int64_t m = Width(r) / 4;
                        if (Ledge* ledge = findLedge([&](const XRect& B) {
                                return r.left > B.left - m && r.right < B.right + m && int64_t{B.top} - 27 < r.bottom &&
                                       int64_t{r.bottom} < int64_t{B.bottom} + 15;
                            })) {
                            m_LedgeImOn = ledge;
                            m_LedgeRect = ledge->GetBounds();
                            m_PhysicsMode = ePhysicsMode_Ledge;
                        }
                    }
                }
            } else if (levitating(true)) {
                m_PhysicsMode = ePhysicsMode_Levitate;
                m_DepthStep = 1.0;
                m_Depth = static_cast<double>(ToPixels((static_cast<double>(m_2DRect.bottom) - H) / cDepthPixels)) +
                          ToPixels((static_cast<double>(U.bottom) - d.bottom) / 3.0);
                ProjectBack(m_2DRect, r, S, m_Depth);
                CutHorizontal(m_Speed, m_Angle);
            } else if (m_Angle >= 0.0 && m_Angle <= cPi) {
                m_PhysicsMode = ePhysicsMode_Floor;
            } else {
                m_PhysicsMode = ePhysicsMode_Airborne;
                m_DepthStep = -1.0;
                m_Depth = ToPixels((static_cast<double>(m_2DRect.bottom) - H) / cDepthPixels);
                ProjectBack(m_2DRect, r, S, m_Depth);
                CutHorizontal(m_Speed, m_Angle);
                if (m_Speed < 2.0) {
                    m_PhysicsMode = ePhysicsMode_Floor;
                    m_2DRect = GetDrawRect();
                }
            }
        }

        // 11. The walls, a margin outside the window.
        const XRect W(S.left - 100, S.top - 100, S.right + 100, S.bottom + 100);

        if (m_PhysicsMode == ePhysicsMode_Ledge) {
            // 12. Slide along the ledge; nothing holds the object at its ends.
            MoveRect(r, ToPixels(std::cos(m_Angle) * m_Speed), static_cast<int64_t>(m_LedgeRect.bottom) - r.bottom);
            m_Speed = f * 0.5 * m_Speed;
            if (m_Speed < 1.0) {
                m_Speed = 0.0;
                m_Fraction[0] = m_Fraction[1] = 0.0;
            }
        } else if (m_PhysicsMode == ePhysicsMode_Airborne || m_PhysicsMode == ePhysicsMode_Levitate) {
            // 13.1 The depth step; the back plane turns the object.
            m_Depth += m_DepthStep;
            if (m_Depth < 0.0) {
                m_DepthStep = -m_DepthStep;
                m_Depth = 0.0;
            }
            m_Depth = std::min(m_Depth, static_cast<double>(cCoordLimit));
            // 13.2
            OntoTwoD(r, m_2DRect);
            // 13.3 The ledge candidate.
            Ledge* candidate = nullptr;
            XRect C;
            bool below = false;
            if (m_CatchesLedges) {
                const int64_t m = Width(r) / 3;
                candidate = findLedge([&](const XRect& B) {
                    return r.left > B.left - m && r.right < B.right + m && r.bottom <= B.top;
                });
                if (candidate != nullptr) {
                    C = candidate->GetBounds();
                    below = GetDrawRect().bottom <= C.top;
                }
            }
            // 13.4 - 13.5 Floor contact.
            m_Angle = NormalisedRadians(m_Angle);
            bool bounced = false;
            if (m_Angle >= 0.0 && m_Angle <= cPi && r.bottom >= H && GetBounceable()) {
                m_BounceSoundDue = true;
                const double vy = std::sin(m_Angle) * m_Speed;
                if (vy > -15.0 && vy < 15.0) {
                    const XRect d = GetDrawRect();
                    if (levitating(true) && m_PhysicsMode == ePhysicsMode_Airborne) {
                        m_PhysicsMode = ePhysicsMode_Levitate;
                        m_2DRect = d;
                        r = m_2DRect;
                        m_Depth = static_cast<double>(ToPixels((static_cast<double>(m_2DRect.bottom) - H) / cDepthPixels)) +
                                  ToPixels((static_cast<double>(U.bottom) - d.top) / 4.0);
                        ProjectBack(m_2DRect, r, S, m_Depth);
                    } else {
                        m_PhysicsMode = ePhysicsMode_Floor;
                        m_2DRect = d;
                        // Roll on from the last bounce point far enough away.
                        const XRect* from = nullptr;
                        for (int32_t i = 0; i < m_RectHistory.GetSize() && from == nullptr; ++i) {
                            const double dx = static_cast<double>(CentreX(m_2DRect) - CentreX(m_RectHistory[i]));
                            const double dy = static_cast<double>(CentreY(m_2DRect) - CentreY(m_RectHistory[i]));
                            if (RoundToInt(std::hypot(dx, dy)) > 25)
                                from = &m_RectHistory[i];
                        }
                        if (from == nullptr && m_RectHistory.GetSize() > 0)
                            from = &m_RectHistory[m_RectHistory.GetSize() - 1];
                        if (from != nullptr) {
                            m_Angle = std::atan2(static_cast<double>(CentreY(m_2DRect) - CentreY(*from)),
                                                 static_cast<double>(CentreX(m_2DRect) - CentreX(*from)));
                        }
                        m_Speed = std::max(2.0, (std::fabs(0.7 * std::cos(m_Angle)) + 0.05) * m_Speed);
                    }
                    restart = true;
                } else if (!levitating()) {
                    FixBounce();
                    m_Angle = -m_Angle;
                    bounced = true;
                    SetBounced(true);
                }
            }
            if (!restart) {
                // 13.6 The side walls.
                m_Angle = NormalisedRadians(m_Angle);
                if (r.right > W.right && m_Angle >= -cPi / 2 && m_Angle < cPi / 2)
                    m_Angle = -m_Angle - cPi;
                if (r.left < W.left && (m_Angle <= -cPi / 2 || m_Angle >= cPi / 2))
                    m_Angle = -m_Angle - cPi;
                // 13.7 Gravity and vertical drag; a bounce loses speed.
                const double vx = std::cos(m_Angle) * m_Speed;
                double vy = std::sin(m_Angle) * m_Speed * 0.97 + g;
                if (bounced)
                    vy = b * s * vy;
                m_Speed = std::hypot(vx, vy);
                m_Angle = NormalisedRadians(std::atan2(vy, vx));
                // 13.8 The 2-D move; the airborne object stops just below the
                //      floor line.
                MoveRect(m_2DRect, ToPixels(std::cos(m_Angle) * m_Speed), ToPixels(std::sin(m_Angle) * m_Speed));
                if (m_PhysicsMode == ePhysicsMode_Airborne && GetBounceable() && m_2DRect.bottom >= H)
                    MoveRect(m_2DRect, 0, H + 1 - m_2DRect.bottom);
                // 13.9 Drawn out by depth, away from the window's centre line.
                OntoTwoD(r, m_2DRect);
                const double p =
                    ToPixels(ToPixels(m_Depth) * static_cast<double>(CentreX(m_2DRect) - CentreX(S)) / cDepthSpread);
                MoveRect(r, ToPixels(p * cDepthPixels), ToPixels(m_Depth * cDepthPixels));
                // 13.10 The history of bounce points.
                if (bounced) {
                    if (m_RectHistory.GetSize() >= cRectHistorySize)
                        m_RectHistory.RemoveLast();
                    m_RectHistory.InsertAt(0, r);
                }
                // 13.11 Landing on the candidate ledge.
                if (candidate != nullptr && !levitating() && GetBounceable() && below && r.bottom >= C.top &&
                    C.left < CentreX(r) && CentreX(r) < C.right) {
                    m_Angle = -m_Angle;
                    m_Speed = 0.7 * m_Speed;
                    if (static_cast<int64_t>(C.bottom) - C.top < 4)
                        C.bottom = ClampCoord(static_cast<int64_t>(C.top) + 4);
                    const int64_t span = std::max<int64_t>(1, (static_cast<int64_t>(C.bottom) - C.top) / 4);
                    const int q = rand2(0, static_cast<int>(std::min<int64_t>(span, INT32_MAX)) - 1);
                    MoveRect(r, 0, static_cast<int64_t>(C.bottom) - r.bottom - q);
                    SetBounced(true);
                    m_BounceSoundDue = true;
                    if (m_Speed < 12.0) {
                        m_PhysicsMode = ePhysicsMode_Ledge;
                        m_2DRect = r;
                        m_Depth = 0.0;
                        m_DepthStep = 0.0;
                        m_LedgeRect = C;
                        m_LedgeImOn = candidate;
                    }
                }
            }
        } else {
            // 14. Floor mode.
            r = GetDrawRect();
            // 14.2 - 14.4 The walls, the back edge, the floor's curve.
            m_Angle = FloorModeAngle(m_Angle, m_Speed, r, W, H);
            // 14.5 Remainders: a whole one changes the component itself,
            //      before truncation. An object at rest needs no sine: the
            //      angle is finite here, so its components are zeros, and
            //      a zero's sign changes neither a remainder (x - trunc(x)
            //      is +0 for either zero) nor the pixels moved.
            double v[2] = {0.0, 0.0};
            if (m_Speed != 0.0) {
                v[0] = std::cos(m_Angle) * m_Speed;
                v[1] = std::sin(m_Angle) * m_Speed;
            }
            for (int k = 0; k < 2; ++k) {
                m_Fraction[k] += v[k] - std::trunc(v[k]);
                if (!std::isfinite(m_Fraction[k]))
                    m_Fraction[k] = 0.0;
                if (m_Fraction[k] >= 1.0) {
                    m_Fraction[k] -= 1.0;
                    v[k] += 1.0;
                } else if (m_Fraction[k] <= -1.0) {
                    m_Fraction[k] += 1.0;
                    v[k] -= 1.0;
                }
            }
            // 14.6
            MoveRect(r, ToPixels(v[0]), ToPixels(v[1]));
            m_2DRect = r;
            // 14.7 Friction.
            if (m_Speed < 1.0) {
                m_Speed = 0.0;
                m_Fraction[0] = m_Fraction[1] = 0.0;
            }
            m_Speed = f * m_Speed;
            // 14.8 At rest above the floor line: on a ledge whose bottom
            //      matches, else falling (the toy chest always falls).
            const XRect& d = GetDrawRect();
            if (AllZero(m_LedgeRect) && m_Speed == 0.0 && r == r0 && d.bottom < H) {
                m_PhysicsMode = ePhysicsMode_Airborne;
                Ledge* ledge = isChest ? nullptr : findLedge([&](const XRect& B) { return B.bottom == r.bottom; });
                if (ledge != nullptr) {
                    m_PhysicsMode = ePhysicsMode_Ledge;
                    m_LedgeImOn = ledge;
                    m_LedgeRect = ledge->GetBounds();
                }
            }
            // 14.9 At rest under something it can settle on: start again.
            if (!isChest && m_Speed == 0.0 && r == r0 && d.bottom > H && levitating()) {
                reset = true;
                restart = true;
            }
        }

        if (restart && m_PhysicsRestarts < cMaxRestarts) {
            ++m_PhysicsRestarts;
            continue;
        }
        reset = false;

        // 15. Back on screen after coming to rest off it, or after rolling to
        //     rest partly under the room's banner strip, where no one could
        //     see or reach it.
        const XRect grab = GetGrabRect();
        const int64_t viewBottom = RoomViewBottom(S);
        const bool underBanner =
            moving && this != g_BannerSprite && viewBottom < S.bottom && viewBottom > H && grab.bottom > viewBottom;
        if (!m_NoOffscreenRescue && m_Speed == 0.0 &&
            (grab.right <= S.left || grab.left >= S.right || grab.top >= S.bottom || underBanner)) {
            m_LedgeImOn = nullptr;
            m_LedgeRect = XRect();
            int64_t tl = int64_t{S.left} + 150;
            int64_t tt = H + 150;
            int64_t tr = int64_t{S.right} - 150;
            int64_t tb = int64_t{S.bottom} - 150;
            if (tr <= tl) {
                const int64_t d = (tl - tr + 2) / 2;
                tl -= d;
                tr += d;
            }
            if (tb <= tt) {
                const int64_t d = (tt - tb + 2) / 2;
                tt -= d;
                tb += d;
            }
            const int64_t tx = tl + rand2(0, static_cast<int>(std::min<int64_t>(tr - tl, INT32_MAX)) - 1);
            const int64_t ty = tt + rand2(0, static_cast<int>(std::min<int64_t>(tb - tt, INT32_MAX)) - 1);
            const XPoint from = GetDrawPoint();
            m_Angle = -std::atan2(static_cast<double>(from.y - ty), static_cast<double>(tx - from.x));
            m_Speed = std::max(0.0, (1.0 - f) * 70.0 + 2.0);
            if (r.right < S.left)
                MoveRect(r, int64_t{S.left} - r.right, 0);
            if (r.left > S.right)
                MoveRect(r, int64_t{S.right} - r.left, 0);
            if (r.top > S.bottom) {
                m_Speed *= 2.0;
                MoveRect(r, 0, int64_t{S.bottom} - r.top);
            }
            m_PhysicsMode = ePhysicsMode_Floor;
        }

        // 16.
        if (!(r == r0))
            SetDrawRect(r);
        return;
    }
}
