/*
 * Runs the heart from Start until its button fires. Start fills the three text fields and sets
 * m_Wait, which RunUpdate counts down; while it is not 0, RunClicks ignores the button and Draw
 * leaves it out. FixRects places the button's rectangle, which RunClicks tests against the mouse
 * and Draw paints at. A button's state and pressCount go together: the state decides what a
 * release does, the count which frame is shown.
 */
#include "World/Sprite_Hart.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XSystem.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "World/OnceOnlySprite.h"
#include "World/Oberon.h"

Sprite_Hart* g_Hart = nullptr;

namespace {

using xrect::Inside;

// Cuts the name to its first characters followed by "...".
void CutName(char* name)
{
    // The 4 bytes include the terminator, so the result is 15 characters long and fills bytes 0 to
    // 15.
    std::memcpy(name + Sprite_Hart::cKeepChars, "...", 4);
}

} // namespace

Sprite_Hart::Sprite_Hart()
{
    MakeUntouchable(*this);
}

Sprite_Hart::~Sprite_Hart()
{
    if (g_Hart == this)
        g_Hart = nullptr;
}

void Sprite_Hart::InitHart(int16_t sessionId)
{
    InitOnceOnlySprite(*this, sessionId, "Heart", cStripPath, cFlyGroup);
}

void Sprite_Hart::Start(const XTPoint<int>& point, const char* first, const char* second, const char* third)
{
    g_Oberon.MoveZuraToHere(*this, -1);
    PlayGroupOnce(*this, cFlyGroup);
    SetDrawPoint(point);
    SetZFixToDo(true);
    m_Wait = cWaitFrames;
    // Names of any length arrive: each is cut to its field first.
    SafeStringCopy(m_First, first != nullptr ? first : "", sizeof m_First);
    SafeStringCopy(m_Second, second != nullptr ? second : "", sizeof m_Second);
    SafeStringCopy(m_Third, third != nullptr ? third : "", sizeof m_Third);
    ShortenNames(m_First, m_Second);
}

void Sprite_Hart::ShortenNames(char* first, char* second)
{
    // Names of 20 and 5 characters add up to 25, over the limit of 24, so the long one becomes 15
    // and the short one stays. Two names of 15 are both cut. The longer of a pair over the limit
    // has at least 13 characters, so the first cut lands inside its text.
    const size_t a = std::strlen(first);
    const size_t b = std::strlen(second);
    if (a + b <= cPairLimit)
        return;
    // The longer is cut first; of two equally long names, the second.
    char* longer = b >= a ? second : first;
    char* other = longer == second ? first : second;
    CutName(longer);
    if (std::strlen(other) > cKeepChars)
        CutName(other);
}

int Sprite_Hart::GetButtIndex(int butt) const
{
    if (butt < 0 || butt >= cNumButts)
        return -1;
    const Filmstrip* strip = GetFilmstrip();
    const int frame = strip != nullptr ? strip->GetCommentIndex(cButtNames[butt]) : -1;
    return frame + m_Butts[butt].pressCount;
}

void Sprite_Hart::FixRects(bool all)
{
    if (!GetMoved() && !all)
        return;
    // The mark is cleared even when there is no strip to measure.
    SetMoved(false);
    const Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr)
        return;
    const XRect& drawn = GetDrawRect();
    const XRect frame = strip->GetBounds(static_cast<int>(strip->GetCurIndex()));
    // This shift takes strip coordinates to the place where the heart is drawn. If the frame
    // starts at 10 and is drawn at 110, the shift is 100, and a button at 30 in the strip lands at
    // 130.
    const XPoint offset(drawn.left - frame.left, drawn.top - frame.top);
    for (int i = 0; i < cNumButts; ++i) {
        XRect r = strip->GetBounds(cButtNames[i]);
        m_Butts[i].rect = r.Offset(offset);
    }
}

void Sprite_Hart::EndPress(Butt& butt, int32_t state)
{
    butt.state = state;
    // When the mouse is already out, its leaving has taken the count back, and a second decrement
    // would make it -1.
    if (butt.mouseOut)
        butt.mouseOut = false;
    else
        --butt.pressCount;
    DirtyButt(butt);
}

void Sprite_Hart::RunClicks()
{
    ZuraSprite::RunClicks();
    if (g_ShlGlobals == nullptr)
        return;
    const CShlGlobals& shl = *g_ShlGlobals;
    const XPoint p = shl.m_mouseHistory[0];

    // The player is busy with something else: a press under way is
    // cancelled.
    if (s_UserGrab != nullptr || (s_UserStop != nullptr && s_UserStop != this)) {
        for (Butt& butt : m_Butts) {
            if (butt.state == eButtPressed)
                EndPress(butt, eButtIdle);
        }
        return;
    }

    if (Inside(p, GetDrawRect()))
        SetUserStop(this);
    // Nothing counts, not even Enter, until the button shows.
    if (m_Wait != 0)
        return;

    // Entry 0 is the current frame and entry 1 the one before, so each flag is true only in the
    // frame where the button changes.
    const bool wentDown = shl.m_leftButtonHistory[0] && !shl.m_leftButtonHistory[1];
    const bool wentUp = !shl.m_leftButtonHistory[0] && shl.m_leftButtonHistory[1];
    for (Butt& butt : m_Butts) {
        const bool in = Inside(p, butt.rect);
        if (wentDown) {
            if (in && butt.state == eButtIdle) {
                butt.state = eButtPressed;
                ++butt.pressCount;
                DirtyButt(butt);
            } else if (!in && butt.state == eButtPressed) {
                EndPress(butt, eButtIdle);
            }
        }
        if (wentUp && butt.state == eButtPressed)
            EndPress(butt, in ? eButtFired : eButtIdle);
        // While the press lasts, the pressed look follows the mouse: leaving takes the count from
        // 1 to 0 and coming back restores it, so a release outside goes idle without firing.
        if (butt.state == eButtPressed) {
            if (in && butt.mouseOut) {
                butt.mouseOut = false;
                ++butt.pressCount;
                DirtyButt(butt);
            } else if (!in && !butt.mouseOut) {
                butt.mouseOut = true;
                --butt.pressCount;
                DirtyButt(butt);
            }
        }
    }
    if (XSystem::NonTestingKeyIsPressed(cEnterKey))
        m_Butts[0].state = eButtFired;
    for (int i = 0; i < cNumButts; ++i) {
        Butt& butt = m_Butts[i];
        if (butt.state != eButtFired)
            continue;
        // A fired button is idle again, its pressed look gone (Enter may
        // fire it while it is held down).
        butt.state = eButtIdle;
        butt.pressCount = 0;
        butt.mouseOut = false;
        if (i == 0)
            SendToLimbo(*this);
    }
}

void Sprite_Hart::RunUpdate()
{
    ZuraSprite::RunUpdate();
    if (m_Wait != 0) {
        // Counting from 70, the chime at 55 comes on update 15 and the button is ready on update
        // 70.
        m_Wait = std::max(m_Wait - 1, 0);
        // The chime is the heart's own foley kind. (Asked of the cursor
        // sprite, as a plain object, the kind would play nothing: the base
        // foley has no noise for it, so the heart plays it itself.)
        if (m_Wait == cChimeAt)
            PlayFoleySound(cChimeFoley, -1);
    }
    if (m_Wait == 0)
        DirtyButt(m_Butts[0]);
    UpdateFilmstripAndRect();
}

void Sprite_Hart::PlayFoleySound(EFoleySound kind, EFlavor flavor)
{
    if (kind == cChimeFoley)
        PlayGlobalFoleyEntry(cChimeEntry);
    else
        ZuraSprite::PlayFoleySound(kind, flavor);
}

void Sprite_Hart::DrawCaption(XDrawPort& port, char* text, size_t size, int raise)
{
    const XRect& heart = GetDrawRect();
    int sizeCode = cTextSizeLarge;
    XRect r = port.GetTextRect(text, cTextStyle, sizeCode);
    if (r.right - r.left > heart.right - heart.left) {
        sizeCode = cTextSizeSmall;
        r = port.GetTextRect(text, cTextStyle, sizeCode);
    }
    const XPoint centre((heart.left + heart.right) / 2, (heart.top + heart.bottom) / 2);
    // The shift brings the text's centre onto the heart's. For a heart from 100 to 300 and text
    // from 0 to 80, it is 200 - 40 = 160, giving 160 to 240. The right edge is then set to the
    // heart's own, 300 here.
    r.Offset(XPoint(centre.x - (r.left + r.right) / 2, centre.y - (r.top + r.bottom) / 2));
    r.right = heart.right;
    r.top -= raise;
    r.bottom -= raise;
    port.XDrawText(text, size, &r, cTextColor, -1, cTextStyle, sizeCode, 0);
}

void Sprite_Hart::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    ZuraSprite::Draw(clip, spriteRect, port, pass);
    Filmstrip* strip = GetFilmstrip();
    // The texts wait for the flight to finish, while the button waits for m_Wait as well.
    if (port == nullptr || strip == nullptr || !strip->GetDone())
        return;
    // Two full names of 255 characters, " and " and the terminator need 516 bytes; the buffer has
    // 520.
    char names[2 * cNameSize + 8];
    std::snprintf(names, sizeof names, "%s and %s", m_First, m_Second);
    DrawCaption(*port, names, sizeof names, cNamesRaise);
    char third[cNameSize];
    std::snprintf(third, sizeof third, "%s", m_Third);
    DrawCaption(*port, third, sizeof third, 0);

    if (m_Wait != 0)
        return;
    // Only a frame the strip has is drawn: no button without its picture.
    const int frame = GetButtIndex(0);
    // The name's index is tested by itself because GetButtIndex adds the press count: a missing
    // frame at -1 with a count of 1 would come out as frame 0 and pass the other tests.
    if (strip->GetCommentIndex(cButtNames[0]) < 0 || frame < 0 || frame >= strip->GetNumFrames())
        return;
    XRect at = m_Butts[0].rect;
    XRect clipped = at;
    if (clip != nullptr)
        clipped.Intersect(at, *clip);
    strip->DrawFilmstripImage(frame, port, &at, &clipped, cFilmstripTransparentIndex, false);
}
