/*
 * Turns presses on a lying book into page turns and keeps the strip in step with the page number.
 * FixRects lays out the handle and hot spots, RunClicks tests a fresh press against them, and
 * TurnPage pushes the groups, then sounds the turn and tells the characters. Once the strip shows
 * a resting group, Draw adds the page's two pictures. m_CurrentPage ties these together: it
 * selects the resting group and the pictures, and it is what the saved record keeps.
 */
#include "Items/Sprite_Picture_Book_Base.h"

#include <cstdio>

#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Objects/ToyModuleEntries.h"
#include "Objects/ZuraInfo.h"
#include "Platform/System/Random.h"
#include "World/Oberon.h"

namespace {

// The resting group of pages 1 to 5.
constexpr char cRestingGroups[Sprite_Picture_Book_Base::cLastPage][15] = {
    "FrontRest", "MiddleRest", "MiddleRest", "MiddleRest", "BackRest"};

bool Inside(const XPoint& p, const XRect& r)
{
    // Right and bottom edges lie outside, so a point on the line between two adjoining rectangles
    // belongs to one of them only, and an empty rectangle holds no point.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Pushes the group forward when the strip has it.
void PushIfPresent(Filmstrip& strip, const char* group)
{
    if (strip.GetCommentIndex(group) >= 0)
        strip.PushGroup(group, false);
}

} // namespace

Sprite_Picture_Book_Base::Sprite_Picture_Book_Base()
{
    m_Baskable = false;
    m_Caseable = true;
    m_Holeable = true;
    m_Presable = true;
    m_Bumpable = false;
    m_Bumpuseable = true;
    m_Dodgeable = true;
    m_DodgeZFixable = false;
    m_WordConceptIndex = eWordConceptIndex_book;
}

Sprite_Picture_Book_Base::~Sprite_Picture_Book_Base() = default;

void Sprite_Picture_Book_Base::InitToyExtraCode(bool fresh, Host*)
{
    if (!fresh)
        return;
    // Reached for fresh books only, so a restored book does not have its values rolled again. r(n)
    // gives 0 to n - 1: mass comes out at 60 to 70, friction at 60 to 64.
    const auto r = [](int n) { return (plat::NextRandom() >> 2) % n; };
    SetAdjValue(eAdjVoda, cItemKind);
    SetAdjValue(eAdjColor, 0);
    SetAdjValue(eAdjFlavor, 8);
    SetAdjValue(eAdjSize, 100);
    SetAdjValue(eAdjMass, 60 + r(11));
    SetAdjValue(eAdjFriction, 60 + r(5));
    SetAdjValue(eAdjChew, 50 + r(11));
    SetAdjValue(eAdjSoft, 15 + r(11));
    SetAdjValue(eAdjFuzzy, 20 + r(11));
    SetAdjValue(eAdjBounce, 50 + r(11));
}

const char* Sprite_Picture_Book_Base::RestingGroupOf(int page)
{
    return page >= cFirstPage && page <= cLastPage ? cRestingGroups[page - cFirstPage] : cRestingGroups[0];
}

void Sprite_Picture_Book_Base::SetCurrentPageNumber(int page)
{
    // The number is kept even when the strip is not loaded or lacks the group; only the jump and
    // the repaint depend on the strip.
    m_CurrentPage = page;
    Filmstrip* strip = GetFilmstrip();
    if (strip != nullptr && strip->GetFilmstripLoaded() && strip->GetCommentIndex(RestingGroupOf(page)) >= 0) {
        strip->JumpCut(RestingGroupOf(page));
        SetDirty(true);
    }
}

void Sprite_Picture_Book_Base::FixRects(bool force)
{
    if (GetMoved() || force)
        SetMoved(false);
    // With empty hot spots no press can turn a page while the book is anywhere but directly in a
    // room.
    if (GetInHostArea() == nullptr) {
        SetGrabRect(XRect());
        m_BackHotSpot = XRect();
        m_ForwardHotSpot = XRect();
        return;
    }
    const XRect& r = GetDrawRect();
    // The middle takes what the division leaves over: a book from 0 to 100 has a third of 33, so
    // back is 0 to 33, the handle 33 to 67 and forward 67 to 100.
    const int third = (r.right - r.left) / 3;
    SetGrabRect(XRect(r.left + third, r.top, r.right - third, r.bottom));
    m_BackHotSpot = XRect(r.left, r.top, r.left + third, r.bottom);
    m_ForwardHotSpot = XRect(r.right - third, r.top, r.right, r.bottom);
}

void Sprite_Picture_Book_Base::RunClicks()
{
    const Filmstrip* strip = GetFilmstrip();
    // A press counts only while nobody holds or stops the book and its strip reports done, so a
    // press during a running turn is not taken as another turn.
    if (g_ShlGlobals != nullptr && GetGrabbing() == nullptr && GetUserGrab() == nullptr &&
        GetUserStop() == nullptr && GetInHostArea() != nullptr && strip != nullptr && strip->GetDone()) {
        const CShlGlobals& shl = *g_ShlGlobals;
        const XPoint mouse = shl.m_mouseHistory[0];
        // Down in this frame and up in the one before: holding the button turns a single page.
        if (shl.m_leftButtonHistory[0] && !shl.m_leftButtonHistory[1]) {
            if (Inside(mouse, m_BackHotSpot))
                on_back_click();
            else if (Inside(mouse, m_ForwardHotSpot))
                on_forward_click();
        }
    }
    // Runs whether or not a page was turned, so a press on the handle still gets its ordinary
    // treatment.
    ZuraSprite::RunClicks();
}

void Sprite_Picture_Book_Base::on_back_click()
{
    if (m_CurrentPage > cFirstPage)
        TurnPage("BackPage", -1);
}

void Sprite_Picture_Book_Base::on_forward_click()
{
    // The limit is m_PageCount, not cLastPage, though it starts out equal to it.
    if (m_CurrentPage < m_PageCount)
        TurnPage("ForePage", 1);
}

void Sprite_Picture_Book_Base::TurnPage(const char* turnGroup, int step)
{
    Filmstrip* strip = GetFilmstrip();
    // The order matters: the turn group goes first, then the page steps, so that the resting group
    // is that of the new page. Forward from page 1 pushes "ForePage" and then "MiddleRest". The
    // callers have already checked the ends of the book; no check is made here.
    if (strip != nullptr)
        PushIfPresent(*strip, turnGroup);
    m_CurrentPage += step;
    if (strip != nullptr)
        PushIfPresent(*strip, RestingGroupOf(m_CurrentPage));
    // The base's own sound is empty, so a turn is heard only in a book that overrides
    // PlayFoleySound. Sound and event follow even when there is no strip to animate.
    PlayFoleySound(cFoleyTurn, -1);
    PushEventToAllChrz(cPageTurnedEvent, this, g_EmptySprite, nullptr);
    SetDirty(true);
}

void Sprite_Picture_Book_Base::RunClicksGrabbed(const char* group)
{
    ToySprite::RunClicksGrabbed(group);
    if (DefaultGroupsApply()) {
        Filmstrip* strip = GetFilmstrip();
        strip->Reset(true);
        PushIfPresent(*strip, group != nullptr ? group : "PreGrabbed");
        PushIfPresent(*strip, group != nullptr ? group : "GrabbedA");
        UpdateFilmstripAndRect();
    }
}

void Sprite_Picture_Book_Base::RunClicksDropped(const char* dropped, const char* resting)
{
    ToySprite::RunClicksDropped(dropped, resting);
    // The group comes from the open page, not from the `resting` argument, which is only handed on
    // to the base. A dropped book therefore lies open where it was.
    if (Filmstrip* strip = GetFilmstrip())
        PushIfPresent(*strip, RestingGroupOf(m_CurrentPage));
    PushEventToAllChrz(cDroppedEvent, this, g_EmptySprite, nullptr);
}

void Sprite_Picture_Book_Base::RunUpdate()
{
    ToySprite::RunUpdate();
    UpdateFilmstripAndRect();
}

bool Sprite_Picture_Book_Base::ShowsRestingGroup() const
{
    const Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || !strip->GetFilmstripLoaded())
        return false;
    const int current = strip->GetCurIndex();
    // A group covers its first frame and the count after it: first 20 with count 3 means frames 20
    // to 22. Any of the three groups will do, not just the open page's own.
    for (const char* group : {"FrontRest", "MiddleRest", "BackRest"}) {
        const int first = strip->GetCommentIndex(group);
        if (first >= 0 && current >= first && current < first + strip->GetCommentCount(first))
            return true;
    }
    return false;
}

void Sprite_Picture_Book_Base::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    ZuraSprite::Draw(clip, spriteRect, port, pass);
    // Turning and grabbed frames get no page pictures, since these are placed for the book lying
    // open.
    if (port != nullptr && ShowsRestingGroup())
        draw_current_page_images(spriteRect != nullptr ? *spriteRect : GetDrawRect(), clip, port);
}

void Sprite_Picture_Book_Base::draw_current_page_images(const XRect& at, const XRect*, XDrawPort* port)
{
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || m_CurrentPage < cFirstPage || m_CurrentPage > cLastPage)
        return;
    struct Picture {
        char side;
        int dx, dy;
    };
    for (const Picture& p : {Picture{'l', cLeftPictureX, cLeftPictureY}, Picture{'r', cRightPictureX, cRightPictureY}}) {
        char name[16];
        // Page 3 looks up "p3l" and "p3r". A picture missing from the art is skipped by itself,
        // and the other is still drawn.
        std::snprintf(name, sizeof name, "p%d%c", static_cast<int>(m_CurrentPage), p.side);
        const int frame = strip->GetCommentIndex(name);
        if (frame < 0 || frame >= strip->GetNumFrames())
            continue;
        XRect r = at;
        // The whole rectangle is shifted, not resized: with the book at 200, 100 the left
        // picture's rectangle starts at 212, 130 and the right one's at 325, 117.
        r.Offset(XPoint(p.dx, p.dy));
        strip->DrawFilmstripImage(frame, port, &r, &r, cFilmstripTransparentIndex, false);
    }
}

void Sprite_Picture_Book_Base::draw_static_background_book_image(const XRect& at, XDrawPort* port)
{
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || port == nullptr)
        return;
    // Draws the group's first frame by its index, so the strip does not have to be showing it.
    const int frame = strip->GetCommentIndex(RestingGroupOf(m_CurrentPage));
    if (frame >= 0)
        strip->DrawFilmstripImage(frame, port, &at, &at, cFilmstripTransparentIndex, false);
}

void Sprite_Picture_Book_Base::save_registry_information(ZuraInfo& info)
{
    // receive_registry_information reads the page back from this same word, so the two must change
    // together.
    info.m_Extra[0] = m_CurrentPage;
}

void Sprite_Picture_Book_Base::receive_registry_information(ZuraInfo* info)
{
    // Without a record the page stays as it was.
    if (info == nullptr)
        return;
    const int32_t page = info->m_Extra[0];
    // A page outside the book is damaged: it is not taken.
    m_CurrentPage = page >= cFirstPage && page <= cLastPage ? page : cFirstPage;
    // The page is settled first, because the group to push is chosen from it.
    if (Filmstrip* strip = GetFilmstrip())
        PushIfPresent(*strip, RestingGroupOf(m_CurrentPage));
    SetDirty(true);
}

CUBBIT_ITEM_ENTRIES(Sprite_Picture_Book_Base)
