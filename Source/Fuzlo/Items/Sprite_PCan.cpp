/*
 * Combines a paint tool with a holder for a single brush. Using the can paints at its draw point,
 * limited by a countdown that RunUpdate only runs down; clicking it asks the shell for a menu of
 * colours. What it holds decides which film-strip groups it plays, through IsEmpty. FixRects
 * derives the opening at the top of the can, which the drop test and MoveZuraInside then rely on,
 * so it has to run before they can give useful answers.
 */
#include "Items/Sprite_PCan.h"

#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Items/PaintItems.h"
#include "Objects/Match.h"
#include "Platform/Widgets/Menu.h"
#include "Shell/FuzloApp.h"
#include "World/Area.h"
#include "World/Sprite_Case.h"

namespace {
constexpr EFoleySound cIntoCanFoley = 5;
constexpr EFoleySound cOutOfCanFoley = 3;
constexpr CursorType cGrabCursor = 5;
} // namespace

Sprite_PCan::Sprite_PCan()
{
    m_Baskable = true;
    SetCaseable(true);
    m_Holeable = true;
    m_Presable = true;
    SetGrabCurs(cGrabCursor);
}

Sprite_PCan::~Sprite_PCan()
{
    paint::SaveColor(*this, m_Color);
}

void Sprite_PCan::InitToyExtraCode(bool, Host*)
{
    SetColor(paint::RestoredColor(*this));
}

void Sprite_PCan::InitToyHostStuff()
{
    InitHost(eOpen_Clicks, false, 0);
}

int Sprite_PCan::SetColor(int color)
{
    m_Color = color;
    if (paint::IsColor(color))
        paint::RecolorStrips(GetFilmstrip(), m_AwayFilmstrip, color);
    SetDirty(true);
    return color;
}

void Sprite_PCan::Paint()
{
    // Nothing painted means no countdown, so the next use may try again at once.
    if (!paint::PaintAt(*this, GetDrawPoint(), m_Color))
        return;
    m_PaintCountdown = cPaintCountdown;
    paint::AfterPainting(*this);
}

void Sprite_PCan::SetUsed(ZuraSprite* user)
{
    if (m_PaintCountdown == 0)
        Paint();
    ZuraSprite::SetUsed(user);
}

void Sprite_PCan::RunUpdate()
{
    ZuraSprite::RunUpdate();
    if (m_PaintCountdown > 0)
        --m_PaintCountdown;
    UpdateFilmstripAndRect();
}

void Sprite_PCan::RunClicksClicked()
{
    ZuraSprite::RunClicksClicked();
    CShlGlobals& shl = *g_ShlGlobals;
    // The shared popup menu: the previous one is destroyed first.
    plat::MenuHandle menu = shl.NewPopupMenu();
    // The command of each entry is cFirstColorCommand plus its colour, so taking that constant
    // away from the chosen command gives the colour back.
    for (int i = 0; i < cNumColors; ++i)
        plat::InsertMenuEntry(menu, static_cast<uint32_t>(i), plat::mf::ByPosition | plat::mf::OwnerDraw,
                              static_cast<uintptr_t>(cFirstColorCommand + i), nullptr);
    const XRect& r = GetDrawRect();
    const XPoint anchor(r.right - cMenuInset, (r.top + r.bottom) / 2);
    // The shell shows the menu at the anchor (the popup point is in stage
    // coordinates of the main window; the shell converts it) and gives the
    // colour chosen to this can.
    g_FuzloApp.DoNextFrame(ShellRequest(eShlRequest_PopupMenu, anchor, menu, false));
    // The menu is shown only after a later request is handled, so the can has to be noted here for
    // the choice to reach it.
    shl.m_pendingPaintCan = this;
}

// ---- the can as the brush's holder ----

bool Sprite_PCan::IsEmpty() const
{
    return GetHostSize(0) == 0;
}

bool Sprite_PCan::GetMoreRoom() const
{
    // One occupant fills the can; a second brush is not offered a place until the first is taken
    // out.
    return IsEmpty();
}

void Sprite_PCan::RunClicksGrabbed(const char*)
{
    // The caller's group name is ignored: the "A" groups show the empty can and the "B" groups the
    // one with a brush.
    ToySprite::RunClicksGrabbed(IsEmpty() ? "GrabbedA" : "GrabbedB");
}

void Sprite_PCan::RunClicksDropped(const char*, const char*)
{
    if (IsEmpty())
        ToySprite::RunClicksDropped("DroppedA", "RestingA");
    else
        ToySprite::RunClicksDropped("DroppedB", "RestingB");
}

void Sprite_PCan::RemInHostExtraCode(Host& host, const char*, const char*)
{
    if (IsEmpty())
        ToySprite::RemInHostExtraCode(host, "GrabbedA", "RestingA");
    else
        ToySprite::RemInHostExtraCode(host, "GrabbedB", "RestingB");
}

void Sprite_PCan::MoveAwayFrameTo(int frame, XRect& spot, XPoint& shift)
{
    // The away strip's letters run the other way: "AwayA" holds the brush.
    const char* group = IsEmpty() ? "AwayB" : "AwayA";
    const int first = m_AwayFilmstrip != nullptr && m_AwayFilmstrip->GetFilmstripLoaded()
        ? m_AwayFilmstrip->GetCommentIndex(group)
        : -1;
    // No away strip, one not loaded, or one without the group: the base class handles the frame
    // instead.
    if (first < 0) {
        ToySprite::MoveAwayFrameTo(frame, spot, shift);
        return;
    }
    // The frame counts from the start of the group, so with a group starting at 6, frame 2 is
    // strip frame 8.
    MoreAwayFrameTo(static_cast<int16_t>(first + frame), spot, shift);
}

EDrop Sprite_PCan::GetDropTest(const ZuraSprite& dropped) const
{
    const XPoint mouse = g_ShlGlobals->m_mouseHistory[0];
    // Either point inside the opening is enough, so a brush can be dropped by its own position or
    // by the mouse.
    if (!xrect::Inside(dropped.GetDrawPoint(), m_DropRect) && !xrect::Inside(mouse, m_DropRect))
        return 0;
    if (dropped.GetPCanable() && GetMoreRoom())
        return 2;
    return dynamic_cast<const Area*>(GetInHost()) != nullptr ? 1 : 0;
}

void Sprite_PCan::FixRects(bool force)
{
    const XRect& r = GetDrawRect();
    // The null test matters: without it, a can with no host would compare equal to a missing chest
    // and get the chest's opening.
    const bool inChest = g_Case.Get() != nullptr && GetInHost() == static_cast<Host*>(g_Case.Get());
    m_DropRect = XRect(r.left, r.top, r.right, r.top + (inChest ? cOpeningInChest : cOpening));
    zqvector<ZuraSprite*> contents;
    GetHostList(contents, Match(), 0);
    const XPoint middle = xrect::Centre(m_DropRect);
    // The contents are moved only when the can moved or the caller forces it, while the loop below
    // renews their grab area and dirty marks on each call.
    if (GetMoved() || force) {
        SetMoved(false);
        for (int32_t i = 0; i < contents.GetSize(); ++i)
            if (contents[i] != nullptr)
                contents[i]->SetDrawPoint(middle);
    }
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        ZuraSprite* content = contents[i];
        if (content == nullptr)
            continue;
        content->SetGrabRect(m_DropRect);
        SetDirty(content->GetDrawRect(), false);
        SetDirty(content->GetDrawDirt(), false);
    }
}

bool Sprite_PCan::MoveZuraInside(ZuraSprite& zura, ZuraSprite* mover)
{
    zura.SetDrawPoint(xrect::Centre(m_DropRect));
    zura.SetGrabRect(m_DropRect);
    // A placement without a mover stays silent.
    if (mover != nullptr)
        PlayFoleySound(cIntoCanFoley, -1);
    return Host::MoveZuraInside(zura, mover);
}

void Sprite_PCan::AddZuraExtraCode(ZuraSprite& zura)
{
    Filmstrip* strip = GetFilmstrip();
    // The group is named outright instead of asking IsEmpty, so the picture does not depend on
    // whether the contents have already been updated when this runs. RemZuraExtraCode does the
    // same with "RestingA".
    if (strip != nullptr && strip->GetFilmstripLoaded() && strip->GetCommentIndex("RestingB") >= 0)
        strip->PushGroup("RestingB", false);
    UpdateFilmstripAndRect();
    ZuraSprite::AddZuraExtraCode(zura);
}

void Sprite_PCan::RemZuraExtraCode(ZuraSprite& zura)
{
    Filmstrip* strip = GetFilmstrip();
    if (strip != nullptr && strip->GetFilmstripLoaded() && strip->GetCommentIndex("RestingA") >= 0)
        strip->PushGroup("RestingA", false);
    UpdateFilmstripAndRect();
    PlayFoleySound(cOutOfCanFoley, -1);
    ZuraSprite::RemZuraExtraCode(zura);
}
