/*
 * Makes a toy act as a container with an opening. FixRects derives the opening from the basket's
 * draw rectangle, and that one rectangle then decides what may drop in, where contents sit, how
 * much of them can be grabbed and where the basket's own handle ends. Draw sandwiches the contents
 * between the basket's current frame and a matching front frame. The closet take-out sets a
 * lasting flag that RunUpdate uses to hold the standard frame groups off.
 */
#include "Items/Sprite_Bask.h"

#include "Foundation/XTRect.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Items/ItemHostHelpers.h"
#include "Objects/CursorSprite.h"
#include "Objects/ToyModuleEntries.h"
#include "World/Sprite_Case.h"

namespace {

constexpr const char* cBasketTakeOutGroup = "TakeOutA";
constexpr const char* cBasketGrabbedGroup = "GrabbedA";

// Right and bottom edges are excluded, so an opening of zero height holds no point at all.
bool OpeningHolds(const XRect& rect, const XPoint& point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

void PushBasketGroup(Filmstrip& strip, const char* group)
{
    if (strip.GetCommentIndex(group) >= 0)
        strip.PushGroup(group, false);
}

} // namespace

Sprite_Bask::Sprite_Bask()
{
    m_Caseable = true;
    m_Bumpable = false;
    m_Bumpuseable = true;
    m_Dodgeable = true;
}

Sprite_Bask::~Sprite_Bask() = default;

void Sprite_Bask::InitToyHostStuff()
{
    InitHost(eOpen_Full, false, 0);
}

EDrop Sprite_Bask::GetDropTest(const ZuraSprite& dropped) const
{
    // The point is tested against the opening as FixRects last left it.
    if (!OpeningHolds(m_InsideRect, dropped.GetDrawPoint()) || GetInHostArea() == nullptr)
        return 0;
    return dropped.GetBaskable() && GetMoreRoom() ? 2 : 1;
}

bool Sprite_Bask::MoveZuraInside(ZuraSprite& zura, ZuraSprite* from)
{
    // The toy is shifted into the opening before the host takes it over, so it enters with its
    // final rectangles.
    SetRects(zura, true);
    return Host::MoveZuraInside(zura, from);
}

void Sprite_Bask::SetRects(ZuraSprite& zura, bool clamp)
{
    XRect r = zura.GetDrawRect();
    if (clamp) {
        // Each step shifts by what is missing, keeping the size; for a toy
        // taller than the opening allows a later step undoes an earlier one.
        const auto shift = [&r](int dx, int dy) {
            r.left += dx;
            r.right += dx;
            r.top += dy;
            r.bottom += dy;
        };
        // With the opening's left edge at 100, a toy whose left is 90 moves right by 100 + 20 - 90
        // = 30. For a toy too wide for both margins the right-hand test runs last and wins.
        if (r.left < m_InsideRect.left + cSideMargin)
            shift(m_InsideRect.left + cSideMargin - r.left, 0);
        if (r.right > m_InsideRect.right - cSideMargin)
            shift(m_InsideRect.right - cSideMargin - r.right, 0);
        // Keeps at least 20 pixels between the toy's top and the opening's lower edge, so that
        // part of it stays within reach.
        if (r.top > m_InsideRect.bottom - cBottomMargin)
            shift(0, m_InsideRect.bottom - cBottomMargin - r.top);
        if (r.top < m_InsideRect.top)
            shift(0, m_InsideRect.top - r.top);
        // In a room the opening is 40 high, so a toy can reach 50 below its top. Anything taller
        // than 50 is lifted by this step until it sticks out above.
        if (r.bottom > m_InsideRect.bottom + cHangBelow)
            shift(0, m_InsideRect.bottom + cHangBelow - r.bottom);
        zura.SetDrawRect(r);
    }
    // Only what shows above the opening's lower edge can be grabbed.
    r.bottom = m_InsideRect.bottom;
    zura.SetGrabRect(r);
}

void Sprite_Bask::FixRects(bool force)
{
    const zqvector<ZuraSprite*>& inside = GetHostContents();
    if (GetDrawRectLog().GetSize() > 0)
        itemhost::CarryContents(*this, inside);
    // The opening is worked out again only after a move or on request. Raising `force` here makes
    // the loop below clamp the contents to the new opening; otherwise just their grab rectangles
    // are refreshed.
    if (GetMoved() || force) {
        force = true;
        SetMoved(false);
        m_InsideRect = GetDrawRect();
        const Host* host = GetInHost();
        if (host != nullptr && host->GetIsHostZuraSprite()) {
            // In a chest, on a shelf or in a closet nothing drops in.
            m_InsideRect.bottom = m_InsideRect.top;
        } else {
            // A basket with its top at 200 gets an opening from 255 to 295.
            m_InsideRect.top += cOpeningDrop;
            m_InsideRect.bottom = m_InsideRect.top + cOpeningHeight;
        }
    }
    for (int32_t i = 0; i < inside.GetSize(); ++i) {
        ZuraSprite* zura = inside[i];
        if (zura == nullptr)
            continue;
        if (zura->GetIsVoda())
            SetRects(*zura, force);
        // Both the present rectangle and the pending dirt are marked, so contents are redrawn
        // together with the basket.
        SetDirty(zura->GetDrawRect(), false);
        SetDirty(zura->GetDrawDirt(), false);
    }
    // In a room the basket is grabbed by the part above the opening, which leaves clicks lower
    // down to the contents. Elsewhere its grab rectangle is empty.
    if (GetInHostArea() != nullptr) {
        XRect handle = GetDrawRect();
        handle.bottom = m_InsideRect.top;
        SetGrabRect(handle);
    } else {
        SetGrabRect(XRect());
    }
}

int Sprite_Bask::FrontLayerFrame() const
{
    const Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || !strip->GetFilmstripLoaded())
        return -1;
    const int takeOut = strip->GetCommentIndex(cBasketTakeOutGroup);
    char name[256] = {};
    strip->GetCurrentGroup(name);
    const int first = name[0] != '\0' ? strip->GetCommentIndex(name) : -1;
    // Groups up to and including "TakeOutA" have no front layer, nor does a strip with no current
    // group, where `first` is -1.
    if (takeOut < 0 || first <= takeOut)
        return -1;
    // The front layer is the group right after the current one, of the same
    // length; art that breaks the rule gets no front layer rather than a
    // frame of another group or one past the strip's end.
    const int length = strip->GetCommentCount(first);
    // For a group that starts at 30 with 10 frames, current frame 34 gives front frame 44. A group
    // of exactly 10 frames must then start at 40, and 44 must lie inside the strip.
    const int current = strip->GetCurIndex();
    const int front = current + length;
    const int frontFirst = first + length;
    if (length <= 0 || current < first || current >= frontFirst || front >= strip->GetNumFrames())
        return -1;
    char frontName[256] = {};
    if (!strip->GetComment(frontFirst, frontName) || strip->GetCommentCount(frontFirst) != length)
        return -1;
    return front;
}

void Sprite_Bask::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    ZuraSprite::Draw(clip, spriteRect, port, pass);
    const zqvector<ZuraSprite*>& inside = GetHostContents();
    for (int32_t i = 0; i < inside.GetSize(); ++i)
        if (inside[i] != nullptr)
            inside[i]->DrawStacked(port, eStackDraw_Normal);
    const int front = FrontLayerFrame();
    // A front frame of 0 or more also proves the strip exists, which is why it is used below
    // without a null test.
    if (front < 0 || port == nullptr)
        return;
    Filmstrip* strip = GetFilmstrip();
    XRect at = GetDrawRect();
    // The rectangle belongs to the current frame, so it is adjusted for the front frame before
    // drawing.
    strip->MoveFrameRect(at, front, strip->GetCurIndex());
    strip->DrawFilmstripImage(front, port, &at, clip != nullptr ? clip : &at, cTransparentIndex, false);
}

void Sprite_Bask::RunUpdate()
{
    ZuraSprite::RunUpdate();
    Filmstrip* strip = GetFilmstrip();
    if (strip != nullptr && GetGrabbing() != nullptr && strip->GetDone())
        PushBasketGroup(*strip, cBasketGrabbedGroup);
    if (m_TakenOut)
        m_PlayFrameGroups = false;
    UpdateFilmstripAndRect();
}

void Sprite_Bask::AddZuraExtraCode(ZuraSprite& zura)
{
    // Must mirror the subtraction in RemZuraExtraCode, or the basket's fullness drifts as toys
    // come and go.
    SetDrawFull(GetDrawFull() + zura.GetDrawFull());
    ZuraSprite::AddZuraExtraCode(zura);
}

void Sprite_Bask::RemZuraExtraCode(ZuraSprite& zura)
{
    SetDrawFull(GetDrawFull() - zura.GetDrawFull());
    ZuraSprite::RemZuraExtraCode(zura);
}

void Sprite_Bask::RemInHostExtraCode(Host& host, const char* grabbed, const char* resting)
{
    const ZuraSprite* owner = host.GetIsHostZuraSprite() ? host.GetHostZura() : nullptr;
    // Applies only when the basket leaves a closet while held; leaving a room or a chest takes the
    // base path alone.
    if (GetGrabbing() != nullptr && owner != nullptr && owner->GetIsCloset() && GetFilmstrip() != nullptr) {
        Filmstrip* strip = GetFilmstrip();
        // The reset comes first so that old frames do not play ahead of "TakeOutA"; "GrabbedA" is
        // queued behind it.
        strip->Reset(false);
        PushBasketGroup(*strip, cBasketTakeOutGroup);
        PushBasketGroup(*strip, cBasketGrabbedGroup);
        // For good: the basket's own groups are never played over.
        m_PlayFrameGroups = false;
        m_TakenOut = true;
    }
    ToySprite::RemInHostExtraCode(host, grabbed, resting);
}

XPoint Sprite_Bask::GetInBasketPoint() const
{
    const XPoint p = GetDrawPoint();
    return XPoint(p.x, p.y + cInBasketDrop);
}

XPoint Sprite_Bask::GetCenterLipPoint() const
{
    const XPoint p = GetDrawPoint();
    return XPoint(p.x, p.y + cLipDrop);
}

void Sprite_Bask::PutStuffInShelf()
{
    Sprite_Case::ShelveContents(*this);
}

CUBBIT_ITEM_ENTRIES(Sprite_Bask)
