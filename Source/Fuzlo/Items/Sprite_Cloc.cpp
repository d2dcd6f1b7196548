/*
 * Turns the local time into two lines drawn over a film-strip frame. FixRects takes the face's
 * rectangle from a marker frame and keeps it in m_FaceRect; RunUpdate marks that rectangle for
 * redrawing, and Draw passes it on through DrawFace and HandsAt to find the ends of the lines.
 * Whether the toy hangs or stands is left to the hanging helpers, called on set-up, on a drop, on
 * leaving a host and on destruction.
 */
#include "Items/Sprite_Cloc.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <numbers>

#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Items/Hanging.h"
#include "Platform/System/Clock.h"
#include "World/Area.h"

namespace {
constexpr CursorType cClockGrabCursor = 5;
} // namespace

Sprite_Cloc::Sprite_Cloc()
{
    m_Baskable = true;
    SetCaseable(true);
    m_Holeable = true;
    m_Presable = true;
    SetGrabCurs(cClockGrabCursor);
    SetPhysical(false);
}

Sprite_Cloc::~Sprite_Cloc()
{
    // The base destructors have not run yet, so the helper can still read the toy's state.
    hanging::SavePhysical(*this);
}

void Sprite_Cloc::InitToyExtraCode(bool, Host*)
{
    SetPhysical(hanging::RestoredPhysical(*this));
    if (!GetPhysical())
        hanging::Hang(*this, true);
}

int Sprite_Cloc::RoundHalfAway(double value)
{
    const double whole = std::trunc(value);
    const double rest = value - whole;
    // The rest keeps the sign of the value: 2.5 splits into 2 and 0.5 and gives 3, -2.5 into -2
    // and -0.5 and gives -3.
    int out = static_cast<int>(whole);
    if (rest >= 0.5)
        ++out;
    else if (rest <= -0.5)
        --out;
    return out;
}

Sprite_Cloc::Hands Sprite_Cloc::HandsAt(const XRect& face, int hour, int minute)
{
    // A face 80 wide gives 80 / 8 + 1 = 11, so hands of 33 and 22. The added 1 keeps the length
    // above zero on a face narrower than 8.
    const int length = (face.right - face.left) / 8 + 1;
    Hands hands;
    hands.centre = XPoint((face.left + face.right) / 2, (face.top + face.bottom) / 2);
    const auto end = [&](double angle, int reach) {
        return XPoint(hands.centre.x + RoundHalfAway(reach * std::cos(angle)),
                      hands.centre.y - RoundHalfAway(reach * std::sin(angle)));
    };
    constexpr double pi = std::numbers::pi;
    hands.minute = end(pi / 2 - 2 * pi * minute / 60.0, 3 * length);
    // The minutes move the hour hand on between the hours: 3:30 is 3.5 hours, 105 degrees
    // clockwise from the top. An hour of 15 adds a full turn to 3 and points the same way.
    hands.hour = end(pi / 2 - 2 * pi * (hour + minute / 60.0) / 12.0, 2 * length);
    return hands;
}

void Sprite_Cloc::DrawFace(XDrawPort& port)
{
    const std::time_t now = static_cast<std::time_t>(plat::WallClockSeconds());
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        return;
    const Hands hands = HandsAt(m_FaceRect, local.tm_hour, local.tm_min);
    port.XDrawLine(hands.centre, hands.minute, cHandColor);
    port.XDrawLine(hands.centre, hands.hour, cHandColor);
}

void Sprite_Cloc::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    ZuraSprite::Draw(clip, spriteRect, port, pass);
    // A strip without the face's marker frame shows no hands.
    if (port != nullptr && m_FaceRect.right > m_FaceRect.left && m_FaceRect.bottom > m_FaceRect.top)
        DrawFace(*port);
}

void Sprite_Cloc::RunUpdate()
{
    ZuraSprite::RunUpdate();
    SetDirty(m_FaceRect, true);
    UpdateFilmstripAndRect();
}

void Sprite_Cloc::RunClicksDropped(const char* dropped, const char* resting)
{
    const bool inArea = dynamic_cast<const Area*>(GetInHost()) != nullptr;
    hanging::Dropped(*this, hanging::HangsAfterDrop(*this, GetDrawRect(), !inArea), dropped, resting);
}

void Sprite_Cloc::RemInHostExtraCode(Host& host, const char*, const char*)
{
    hanging::LeaveHost(*this, host);
}

void Sprite_Cloc::FixRects(bool force)
{
    if (!GetMoved() && !force)
        return;
    SetMoved(false);
    const Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || !strip->GetFilmstripLoaded()) {
        // Draw takes an empty rectangle as the sign to leave the hands out.
        m_FaceRect = XRect();
        return;
    }
    int frame = strip->GetCurIndex();
    const int hanging = strip->GetCommentIndex("HangingA");
    if (hanging >= 0)
        frame = std::min(frame, hanging);
    m_FaceRect = hanging::MarkerRect(*this, frame, cFaceFrameOffset);
}
