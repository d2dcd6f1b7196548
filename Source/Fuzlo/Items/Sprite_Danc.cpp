/*
 * Swings a second sprite on a cord from a toy: each update moves it by its speed, limits the
 * stretch and pulls it towards a swaying rest point. The position lives in m_PPomX and m_PPomY as
 * doubles and is copied to the sprite; while the pom-pom is held, it is read back from the sprite
 * instead. InitToyHostStuff makes the pom-pom, and the methods test for there being none. Grabs,
 * drops and moves into or out of the toy chest send events for the pom-pom too, and Draw ties the
 * cord to the simulated position.
 */
#include "Items/Sprite_Danc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Characters/CharacterSprite.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/XDrawPort.h"
#include "Objects/Match.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"

namespace {

// The direction of (x, y) in radians; 0 for the zero vector.
double PPomDirection(double x, double y)
{
    return x == 0.0 && y == 0.0 ? 0.0 : std::atan2(y, x);
}

bool IsToyChestHost(const Host& host)
{
    // Identity decides, not type: only the chest in g_Case counts, and with none the answer is
    // false.
    const Sprite_Case* chest = g_Case.Get();
    return chest != nullptr && &host == static_cast<const Host*>(chest);
}

} // namespace

Sprite_Danc::Sprite_Danc()
    : m_PPomDirection(-std::numbers::pi / 2), m_SwayPhase(static_cast<double>(RandomDraw() % 20))
{
    m_Baskable = true;
    m_Caseable = true;
    m_Holeable = true;
    m_Presable = true;
    m_GrabCurs = 5;
}

// ---- set-up ----

void Sprite_Danc::InitToyExtraCode(bool, Host*)
{
    // The cord lies outside the toy's strip: the whole rectangle is redrawn.
    SetDrawFull(1);
}

void Sprite_Danc::InitToyHostStuff()
{
    // The toy has to be set up as a host before the pom-pom can be moved inside it.
    InitHost(eOpen_Full, false, 0);
    ToySprite* pom = NewPPom();
    m_PPom = pom;
    if (pom == nullptr)
        return;
    pom->InitToy(true, nullptr);
    MoveZuraInside(*pom, nullptr);
}

bool Sprite_Danc::SetShouldIBeDeleted(bool shouldI)
{
    // Passed on for both values, so calling off the toy's deletion calls off the pom-pom's too.
    if (ZuraSprite* pom = m_PPom.Get())
        pom->SetShouldIBeDeleted(shouldI);
    return ZuraSprite::SetShouldIBeDeleted(shouldI);
}

// ---- the second round of events ----

void Sprite_Danc::RunClicksGrabbed(const char* group)
{
    ToySprite::RunClicksGrabbed(group);
    if (ZuraSprite* pom = m_PPom.Get())
        PushEventToAllChrz(eEvent_PickedUp, pom, GetGrabbing(), nullptr);
}

void Sprite_Danc::RunClicksDropped(const char* dropped, const char* resting)
{
    ToySprite::RunClicksDropped(dropped, resting);
    // The toy's speed decides here, not the pom-pom's; exactly cThrowSpeed already counts as
    // thrown.
    if (ZuraSprite* pom = m_PPom.Get())
        PushEventToAllChrz(GetSpeed() >= cThrowSpeed ? eEvent_Thrown : eEvent_PutDown, pom, m_PrevGrabbing.Get(),
            nullptr);
}

void Sprite_Danc::AddInHostExtraCode(Host& host)
{
    ToySprite::AddInHostExtraCode(host);
    if (ZuraSprite* pom = m_PPom.Get(); pom != nullptr && m_PrevGrabbing != nullptr && IsToyChestHost(host))
        PushEventToAllChrz(eEvent_IntoCase, pom, m_PrevGrabbing.Get(), nullptr);
    // The pom-pom sleeps inside a container that is not fully open.
    if (GetHostInit())
        SetHostOpen(host.GetHostOpen() == eOpen_Full ? eOpen_Full : eOpen_Closed);
}

void Sprite_Danc::RemInHostExtraCode(Host& host, const char* grabbed, const char* resting)
{
    ToySprite::RemInHostExtraCode(host, grabbed, resting);
    ZuraSprite* pom = m_PPom.Get();
    if (host.GetIsHostZuraSprite()) {
        if (pom != nullptr && GetGrabbing() != nullptr && IsToyChestHost(host))
            PushEventToAllChrz(eEvent_OutOfCase, pom, GetGrabbing(), nullptr);
        if (host.GetHostOpen() != eOpen_Full && pom != nullptr) {
            // The simulated position and the sprite are set together. Were only the sprite moved,
            // the next update of a free pom-pom would carry on from the old m_PPomX and m_PPomY.
            const XTPoint<double> hang = GetHangingPoint();
            m_PPomX = hang.x;
            m_PPomY = hang.y;
            pom->SetDrawPoint(XPoint(static_cast<int>(hang.x), static_cast<int>(hang.y)));
        }
    }
    if (GetHostInit())
        SetHostOpen(eOpen_Full);
}

// ---- the simulation ----

XTPoint<double> Sprite_Danc::GetHangingPoint() const
{
    const XPoint at = GetDrawPoint();
    // DragToyAlong adds the same height back when it turns this point into the toy's position, so
    // the two must agree.
    return XTPoint<double>(at.x, static_cast<double>(at.y) - cHangHeight);
}

void Sprite_Danc::DragToyAlong(XTPoint<double>& hang, float angle, double excess)
{
    AddVelocity(excess, angle);
    // hang is the caller's variable: RunUpdate goes on to place the pom-pom from the moved point.
    hang.x += std::cos(angle) * excess;
    hang.y += std::sin(angle) * excess;
    SetDrawPoint(XPoint(static_cast<int>(hang.x), static_cast<int>(hang.y) + cHangHeight));
    // Whoever holds the toy in a script lets go of it.
    ScriptSprite* controller = GetShifting();
    if (controller == nullptr && g_Oberon.HasHere()) {
        zqvector<ZuraSprite*> chrz;
        g_Oberon.GetHere().GetHostList(chrz, ChrzMatch(), 0);
        for (int32_t i = 0; i < chrz.GetSize() && controller == nullptr; ++i)
            if (chrz[i] != nullptr && chrz[i]->GetControlSprite() == this)
                controller = chrz[i];
    }
    if (controller == nullptr)
        return;
    // A controller that calls itself a character but fails the cast still gets EndControlSprite
    // below.
    if (controller->GetIsChrz()) {
        if (auto* chrz = dynamic_cast<CharacterSprite*>(controller)) {
            chrz->DetachSprites(-1, 666);
            return;
        }
    }
    controller->EndControlSprite();
}

void Sprite_Danc::RunUpdate()
{
    // 1. The pom-pom's own update comes first, from the toy's host.
    ZuraSprite::RunUpdate();
    ZuraSprite* pom = m_PPom.Get();
    if (pom != nullptr) {
        const bool held = pom->GetGrabbing() != nullptr;
        // 3. The sway advances only while the pom-pom is held.
        if (held) {
            m_SwayPhase += cSwayStep;
            // The phase can start as high as 19, so one subtraction may not be enough: 19 goes to
            // 12.72, 6.43 and then 0.15.
            while (m_SwayPhase > std::numbers::pi)
                m_SwayPhase -= 2 * std::numbers::pi;
        }
        // 4., 5.
        XTPoint<double> hang = GetHangingPoint();
        // The rest point runs round an ellipse about the hanging point; at phase 0 it lies
        // cSwayHalfWidth to the right. With the phase standing still it just follows the toy.
        m_RestX = hang.x + cSwayHalfWidth * std::cos(m_SwayPhase);
        m_RestY = hang.y + cSwayHalfHeight * std::sin(m_SwayPhase);
        // 6., 7.
        if (held) {
            const XPoint at = pom->GetDrawPoint();
            m_PPomX = at.x;
            m_PPomY = at.y;
            // With no speed, step 8 leaves the pom-pom where the holder has it. The spring gives
            // it speed again further down, which the next held frame clears.
            m_PPomSpeed = 0;
            m_PPomDirection = 0;
        }
        // Comes after the held case so that the speed and angle of the release replace the zeros.
        if (pom->GetDropped()) {
            m_PPomSpeed = pom->GetSpeed();
            m_PPomDirection = pom->GetAngle();
        }
        // 8.
        m_PPomX += std::cos(m_PPomDirection) * m_PPomSpeed;
        m_PPomY += std::sin(m_PPomDirection) * m_PPomSpeed;
        // 9. The stretch limit, in single precision.
        const float dx = static_cast<float>(m_PPomX - hang.x);
        const float dy = static_cast<float>(m_PPomY - hang.y);
        const float a = dx == 0.0f && dy == 0.0f ? 0.0f : std::atan2(dy, dx);
        // The limit depends on the direction: cStretchHalfWidth straight to the side,
        // cStretchHalfHeight straight up or down, and a value between them elsewhere.
        const float limitX = cStretchHalfWidth * std::cos(a);
        const float limitY = cStretchHalfHeight * std::sin(a);
        const float limit = std::sqrt(limitX * limitX + limitY * limitY);
        const float distance = std::sqrt(dx * dx + dy * dy);
        // 10.
        if (distance > limit) {
            // Only a held pom-pom drags the toy; a free one is just brought back to the limit.
            if (held)
                DragToyAlong(hang, a, static_cast<double>(distance) - limit);
            m_PPomSpeed *= cStretchKeep;
            // After a drag, hang has already moved by the excess, so the pom-pom stays with its
            // holder: at distance 40 with limit 30 the toy moves 10, and 10 + 30 is 40 again.
            m_PPomX = hang.x + std::cos(a) * limit;
            m_PPomY = hang.y + std::sin(a) * limit;
        }
        // 11. The spring: a third of the way to the rest point, a tenth of
        // the speed lost.
        double vx = std::cos(m_PPomDirection) * m_PPomSpeed;
        double vy = std::sin(m_PPomDirection) * m_PPomSpeed;
        const double ex = m_RestX - m_PPomX;
        const double ey = m_RestY - m_PPomY;
        const double b = PPomDirection(ex, ey);
        // A pom-pom at rest 30 to the left of its rest point gains 30 / 3 = 10 to the right,
        // before damping. The new speed moves it only in step 8 of the next update.
        const double pull = std::hypot(ex, ey) / 3;
        vx += std::cos(b) * pull;
        vy += std::sin(b) * pull;
        m_PPomSpeed = std::hypot(vx, vy) * m_Damping;
        m_PPomDirection = PPomDirection(vx, vy);
        // 12.
        if (m_PPomSpeed < cShowSpeed) {
            m_PPomSpeed = 0;
        } else {
            pom->SetDrawPoint(XPoint(static_cast<int>(m_PPomX), static_cast<int>(m_PPomY)));
            pom->SetUsed(nullptr);
            SetDirty(true);
        }
        // 13.
        const XRect& t = GetDrawRect();
        // Read after the pom-pom has been placed, so the joint rectangle spans the gap to its new
        // position, which the cord crosses.
        const XRect& p = pom->GetDrawRect();
        SetDirty(XRect(std::min(t.left, p.left), std::min(t.top, p.top), std::max(t.right, p.right),
                     std::max(t.bottom, p.bottom)),
            false);
    }
    // 14.
    UpdateFilmstripAndRect();
}

// ---- drawing ----

void Sprite_Danc::GetCordEnds(const XRect& drawRect, XPoint& lower, XPoint& upper) const
{
    XPoint tie((drawRect.left + drawRect.right) / 2 + m_CordOffsetX, (drawRect.top + drawRect.bottom) / 2 + m_CordOffsetY);
    const XPoint end(static_cast<int>(m_PPomX), static_cast<int>(m_PPomY));
    // Equal heights are parted by one so that the ends have a clear order: with both at y 50, tie
    // becomes 51 and is the lower end, since y grows downwards.
    if (tie.y == end.y)
        tie.y += 1;
    // The curve always starts at the lower end.
    lower = tie.y >= end.y ? tie : end;
    upper = tie.y >= end.y ? end : tie;
}

void Sprite_Danc::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    ZuraSprite::Draw(clip, spriteRect, port, pass);
    ZuraSprite* pom = m_PPom.Get();
    if (pom == nullptr || port == nullptr)
        return;
    XPoint lower;
    XPoint upper;
    GetCordEnds(spriteRect != nullptr ? *spriteRect : GetDrawRect(), lower, upper);
    // The cord goes between the two drawings: over the toy, and under the pom-pom, which covers
    // its end.
    port->XDrawCurveHack(lower, upper, cCordColor);
    pom->DrawStacked(port, eStackDraw_Normal);
}
