/*
 * Runs a crib that holds other sprites and draws them behind its own front frame. InitCrib sets up
 * the picture and host, then loads the saved contents. FixRects derives m_DropRect from the draw
 * rectangle; GetDropTest, MoveZuraInside and PinnedPoint all measure from it, so it must be
 * current before they are used. A drop is tested first, then placed by MoveZuraInside, and Draw
 * afterwards holds each content between the rails.
 */
#include "World/Sprite_Crib.h"

#include <algorithm>

#include "Foundation/LoadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Objects/Match.h"
#include "Objects/SessionID.h"
#include "Sound/CDxSound.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"
#include "World/SpriteContainer.h"

namespace {

constexpr int cCribKind = 19;
constexpr int16_t cFirstSessionID = 1000;
constexpr EAddY cCribAddY = -40000;
// The eAdj3D value of contents that sit lower than the rest: both height calculations below add an
// extra drop for it.
constexpr int cFigure = 100;

using xrect::Centre;

} // namespace

void Sprite_Crib::InitCrib(XLibraryList* list)
{
    // The download gets a clone, so the caller's list is not the one handed over; a null list is
    // passed on as null.
    XDownload::DoInitDownload(m_LoadInfo, list != nullptr ? list->Clone() : nullptr);
    InitZuraSprite(LoadInfo(GetNewSessionID(cFirstSessionID), cName), cPropType);
    SetAdjValue(eAdjVoda, cCribKind);
    SetAddY(cCribAddY);
    SetZNow(true);

    // Without its film (missing or damaged) the crib has no picture and
    // empty rectangles.
    if (Filmstrip* strip = roomart::LoadStrip(GetLibraryList(), cFilm)) {
        SetFilmstrip(strip);
        strip->SetCurIndex(0);
        if (strip->GetCommentIndex(cFrontFrame) >= 0)
            strip->JumpCut(cFrontFrame);
        SetDrawRect(strip->GetBounds(cFrontFrame));
    } else {
        CDxSound::dsprintf("Sprite_Crib::InitCrib - no film \"%s\"", cFilm);
    }

    g_Oberon.AddZura(*this);
    InitHost(eOpen_Full, false, 0);
    SetHostSave(true);
    // The contents belong to the name, not to this visit's identifier.
    SafeStringCopy(m_HostName, GetSName(), sizeof m_HostName);
    load_contained_sprites();
    SetPhysical(false);
    SetClipable(false);
}

// Answers 0 when the item's point is outside m_DropRect, the crib is full or it stands in no room.
// Otherwise 2 for an item that may go in and 1 for one that may not. Only contents that pass
// VodaMatch count towards cMaxToys.
EDrop Sprite_Crib::GetDropTest(const ZuraSprite& item) const
{
    const int toys = GetHostSize(VodaMatch(), 0);
    if (!SpriteContainer::PointInRect(m_DropRect, item.GetDrawPoint()) || toys >= cMaxToys ||
        GetInHostArea() == nullptr)
        return 0;
    return item.GetBaskable() && GetMoreRoom() ? 2 : 1;
}

bool Sprite_Crib::MoveZuraInside(ZuraSprite& item, ZuraSprite* holder)
{
    if (item.GetIsBaby())
        return false;
    const XRect r = item.GetDrawRect();
    // Puts the lower edge cContentLift above the bottom of m_DropRect: a picture 60 high gets its
    // centre 30 above that level. Only y changes; x stays where the item was dropped.
    int y = m_DropRect.bottom - cContentLift - (r.bottom - r.top) / 2;
    if (item.GetAdjValue(eAdj3D) == cFigure)
        y += cFigureDropDrop;
    item.SetDrawPoint(XPoint(item.GetDrawPoint().x, y));
    // Where the item was last drawn in the room (often above the crib,
    // outside its rectangle) is handed back to the stage by the move.
    return Host::MoveZuraInside(item, holder);
}

void Sprite_Crib::FixRects(bool force)
{
    zqvector<ZuraSprite*> contents;
    GetHostList(contents, Match(), 0);

    const bool moved = GetMoved();
    // Contents follow the crib by the distance its centre travelled: from (100, 200) to (130, 190)
    // each one shifts by (30, -10). This needs a logged earlier rectangle, and a forced call
    // without a move leaves them in place.
    if (moved && GetDrawRectLog().GetSize() > 0) {
        const XPoint now = GetDrawPoint();
        const XPoint before = Centre(GetDrawRectLog(0));
        const XPoint d(now.x - before.x, now.y - before.y);
        for (int32_t i = 0; i < contents.GetSize(); ++i) {
            const XPoint p = contents[i]->GetDrawPoint();
            contents[i]->SetDrawPoint(XPoint(p.x + d.x, p.y + d.y));
        }
    }
    if (moved || force) {
        SetMoved(false);
        const XRect& draw = GetDrawRect();
        m_DropRect = XRect(draw.left, draw.top - cDropTopRaise, draw.right, draw.bottom - cDropBottomRaise);
    }
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        SetDirty(contents[i]->GetDrawRect(), false);
        SetDirty(contents[i]->GetDrawDirt(), false);
    }
    // In a room the grab rectangle ends above its own top, so no press can
    // land in it; elsewhere the draw rectangle serves.
    if (GetInHostArea() != nullptr) {
        const XRect& draw = GetDrawRect();
        SetGrabRect(XRect(draw.left, draw.top, draw.right, m_DropRect.top));
    } else {
        SetGrabRect(XRect());
    }
}

// Gives the place a content is drawn at without moving it. With a draw rectangle from 0 to 200, a
// margin of 10 and a content 40 wide, x is held between 30 and 170.
XPoint Sprite_Crib::PinnedPoint(const ZuraSprite& content) const
{
    const XRect r = content.GetDrawRect();
    const int width = r.right - r.left;
    int y = m_DropRect.bottom - cContentLift - (r.bottom - r.top) / 2;
    if (content.GetAdjValue(eAdj3D) == cFigure)
        y += cFigureDrawDrop;
    const XRect& draw = GetDrawRect();
    int x = content.GetDrawPoint().x;
    // Wider than the crib allows, a content ends at the right-hand bound.
    x = std::max(x, draw.left + cRailMargin + width / 2);
    x = std::min(x, draw.right - cRailMargin - width / 2);
    return XPoint(x, y);
}

void Sprite_Crib::Draw(const XRect*, const XRect* spriteRect, XDrawPort* port, EStackDraw)
{
    zqvector<ZuraSprite*> contents;
    GetHostList(contents, Match(), 0);
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        ZuraSprite& content = *contents[i];
        if (Filmstrip* strip = content.GetFilmstrip())
            strip->Reset(false);
        // Moving a content marks it dirty: a pinned one is left alone, or
        // the crib would be redrawn every frame.
        const XPoint pinned = PinnedPoint(content);
        if (pinned != content.GetDrawPoint())
            content.SetDrawPoint(pinned);
        content.DrawStacked(port, eStackDraw_Normal);
    }
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || port == nullptr)
        return;
    const XRect& at = spriteRect != nullptr ? *spriteRect : GetDrawRect();
    // Drawn after the contents, so that the front covers them.
    strip->DrawFilmstripImage(cFrontFrame, port, &at, &at, cFilmstripTransparentIndex, false);
}

void Sprite_Crib::RunUpdate()
{
    ZuraSprite::RunUpdate();
    UpdateFilmstripAndRect();
}

void Sprite_Crib::RemInHostExtraCode(Host& host, const char* grabbedGroup, const char* restingGroup)
{
    const ZuraSprite* from = host.GetIsHostZuraSprite() ? dynamic_cast<ZuraSprite*>(&host) : nullptr;
    // Only when the crib is being grabbed out of a closet are the two groups queued, in this
    // order; a group the film lacks is skipped.
    if (GetGrabbing() != nullptr && from != nullptr && from->GetIsCloset()) {
        if (Filmstrip* strip = GetFilmstrip()) {
            strip->Reset(false);
            for (const char* group : {"TakeOutA", "GrabbedA"}) {
                const short index = strip->GetCommentIndex(group);
                if (index >= 0)
                    strip->PushGroup(index, false);
            }
        }
        m_PlayFrameGroups = false;
    }
    ZuraSprite::RemInHostExtraCode(host, grabbedGroup, restingGroup);
}

void Sprite_Crib::AddZuraExtraCode(ZuraSprite& item)
{
    // The crib's own total includes its contents. RemZuraExtraCode subtracts the same figure, so
    // an item's value must not change while it is inside, or the total drifts.
    SetDrawFull(GetDrawFull() + item.GetDrawFull());
    ZuraSprite::AddZuraExtraCode(item);
}

void Sprite_Crib::RemZuraExtraCode(ZuraSprite& item)
{
    SetDrawFull(GetDrawFull() - item.GetDrawFull());
    ZuraSprite::RemZuraExtraCode(item);
}
