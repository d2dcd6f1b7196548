/*
 * Runs a container toy whose open state follows its lid: the lid going in shuts it, the lid coming
 * out opens it. That state then picks the strip groups, the size of the drop zone, the answer to a
 * drop and whether the contents are drawn. FixRects derives the drop zone from the box's
 * rectangle, and SetRects places the contents against that zone, so the zone must be current
 * before anything is placed. Drawing goes from the box's own frame to the contents and then to a
 * front frame over them.
 */
#include "Items/Sprite_Pres.h"

#include <cstring>
#include <strings.h>

#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Items/ItemHostHelpers.h"
#include "Items/Sprite_PLid.h"
#include "Objects/Match.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"

namespace {

bool ZoneHolds(const XRect& zone, const XPoint& p)
{
    // The left and top edges belong to the zone, the right and bottom do not: a zone from 10 to 20
    // holds 10 but not 20, and an empty zone holds nothing.
    return p.x >= zone.left && p.x < zone.right && p.y >= zone.top && p.y < zone.bottom;
}

void PushPresentGroup(Filmstrip& strip, const char* group)
{
    // Art may lack a group; the strip then goes on with what it has.
    if (strip.GetCommentIndex(group) >= 0)
        strip.PushGroup(group, false);
}

void OffsetBy(XRect& r, int dx, int dy)
{
    r.Offset(XPoint(dx, dy));
}

} // namespace

Sprite_Pres::Sprite_Pres(const bool& hasLid, const bool& replayGrabbed, const int& contentX, const int& contentY)
    : m_HasLid(hasLid), m_ReplayGrabbed(replayGrabbed), m_ContentX(contentX), m_ContentY(contentY)
{
    SetCaseable(true);
    m_LivesAround = cLidKind;
}

Sprite_Pres::~Sprite_Pres() = default;

bool Sprite_Pres::IsLid(const ZuraSprite& zura)
{
    return zura.GetAdjValue(eAdjVoda) == cLidKind;
}

const char* Sprite_Pres::PairGroup(const char* a, const char* b) const
{
    // Both tests are needed, because a lidless box can be open and must still use its A group.
    return m_HasLid && GetHostOpen() != eOpen_Closed ? b : a;
}

void Sprite_Pres::InitToyHostStuff()
{
    InitHost(eOpen_Full, false, 0);
}

void Sprite_Pres::RealFillOnce()
{
    if (!m_HasLid)
        return;
    // A class that makes no lid returns null here, and the box is left as it is.
    Sprite_PLid* lid = NewNewPLid();
    if (lid == nullptr)
        return;
    lid->InitToy(true, nullptr);
    const XPoint p = GetDrawPoint();
    lid->SetDrawPoint(XPoint(p.x, p.y - cNewLidRise));
    // The null origin keeps MoveZuraInside silent, so a box getting its first lid makes no sound.
    MoveZuraInside(*lid, nullptr);
}

void Sprite_Pres::RunClicks()
{
    if (GetHostOpen() == eOpen_Closed) {
        // The lid of a closed box takes the click first, so it can be lifted.
        zqvector<XTSmartPtr<ZuraSprite*>> inside;
        // The clicks run over a list of smart pointers separate from the host's own contents,
        // because a click may take the lid out of the box while the loop is running.
        GetHostList(inside, Match(), 0);
        for (int32_t i = 0; i < inside.GetSize(); ++i) {
            ZuraSprite* zura = inside[i].Get();
            // The host is checked at the moment of the click, so a lid that is not directly in
            // this box is passed over.
            if (zura != nullptr && zura->GetInHost() == static_cast<Host*>(this) && IsLid(*zura))
                zura->RunClicks();
        }
    }
    ZuraSprite::RunClicks();
}

void Sprite_Pres::RunUpdate()
{
    ZuraSprite::RunUpdate();
    Filmstrip* strip = GetFilmstrip();
    if (strip != nullptr) {
        // The finished strip is part of the test, so a jiggle does not cut into a group that is
        // still playing.
        if (strip->GetCommentIndex("UsedA") >= 0 && GetHostOpen() == eOpen_Closed && percentChance(cJigglePercent) &&
            strip->GetDone() && GetContainsChrz())
            strip->PushGroup("UsedA", false);
        // For boxes built with the replay flag, the held group starts over each time the strip
        // runs out while something holds the box.
        if (m_ReplayGrabbed && GetGrabbing() != nullptr && strip->GetDone())
            PushPresentGroup(*strip, "GrabbedA");
    }
    UpdateFilmstripAndRect();
}

void Sprite_Pres::RunClicksGrabbed(const char*)
{
    // The caller's group name is ignored, since the box's own state decides between the pair. The
    // drop and take-out handlers below do the same.
    ToySprite::RunClicksGrabbed(PairGroup("GrabbedA", "GrabbedB"));
}

void Sprite_Pres::RunClicksDropped(const char*, const char*)
{
    ToySprite::RunClicksDropped(PairGroup("DroppedA", "DroppedB"), PairGroup("RestingA", "RestingB"));
}

void Sprite_Pres::RemInHostExtraCode(Host& host, const char*, const char*)
{
    itemhost::PlayTakeOutOfCloset(*this, host, PairGroup("TakeOutA", "TakeOutB"), PairGroup("GrabbedA", "GrabbedB"));
    ToySprite::RemInHostExtraCode(host, PairGroup("GrabbedA", "GrabbedB"), PairGroup("RestingA", "RestingB"));
}

EDrop Sprite_Pres::GetDropTest(const ZuraSprite& dropped) const
{
    const bool byPoint = ZoneHolds(m_DropZone, dropped.GetDrawPoint());
    // The second chance goes by the mouse, so a toy whose draw point hangs outside the zone is
    // still accepted when the cursor is over it.
    const bool byCursor = g_ShlGlobals != nullptr && ZoneHolds(m_DropZone, g_ShlGlobals->m_mouseHistory[0]);
    if (!byPoint && !byCursor)
        return 0;
    if (GetInHostArea() == nullptr)
        return 0;
    return dropped.GetPresable() && GetMoreRoom() ? 2 : 1;
}

bool Sprite_Pres::MoveZuraInside(ZuraSprite& zura, ZuraSprite* from)
{
    // The sprite is placed before its rectangles are marked dirty, so the marks cover the spot
    // where it will be seen.
    SetRects(zura, true);
    SetDirty(zura.GetDrawRect(), false);
    SetDirty(zura.GetDrawDirt(), false);
    // Without an origin there was no move to be heard, as when RealFillOnce puts in the new lid.
    if (from != nullptr)
        PlayFoleySound(IsLid(zura) ? cFoleyLidOn : cFoleyInsert, -1);
    return Host::MoveZuraInside(zura, from);
}

void Sprite_Pres::AddZuraExtraCode(ZuraSprite& zura)
{
    if (m_HasLid && IsLid(zura)) {
        // The state changes before the strip and rectangle are refreshed, so that code called from
        // there already sees a closed box.
        SetHostOpen(eOpen_Closed);
        if (Filmstrip* strip = GetFilmstrip())
            PushPresentGroup(*strip, "RestingA");
        UpdateFilmstripAndRect();
    }
    // RemZuraExtraCode takes the same amount off again. The total stays right as long as each
    // sprite is added and removed once and its own value does not change in between.
    SetDrawFull(GetDrawFull() + zura.GetDrawFull());
    ZuraSprite::AddZuraExtraCode(zura);
}

void Sprite_Pres::RemZuraExtraCode(ZuraSprite& zura)
{
    if (m_HasLid && IsLid(zura)) {
        // Mirrors the closing in AddZuraExtraCode: state first, then the B group, then the
        // rectangles.
        SetHostOpen(eOpen_Full);
        if (Filmstrip* strip = GetFilmstrip())
            PushPresentGroup(*strip, "RestingB");
        UpdateFilmstripAndRect();
        PlayFoleySound(cFoleyLidOff, -1);
    }
    SetDrawFull(GetDrawFull() - zura.GetDrawFull());
    ZuraSprite::RemZuraExtraCode(zura);
}

void Sprite_Pres::FixRects(bool force)
{
    // A copy: placing a sprite may reorder the host's own list.
    zqvector<ZuraSprite*> inside;
    const zqvector<ZuraSprite*>& contents = GetHostContents();
    for (int32_t i = 0; i < contents.GetSize(); ++i)
        if (contents[i] != nullptr)
            inside.Append(contents[i]);
    itemhost::CarryContents(*this, inside);
    // A move counts as a forced call from here on, so the contents are placed anew in the loop
    // below.
    if (GetMoved() || force) {
        force = true;
        SetMoved(false);
        m_DropZone = GetDrawRect();
        if (GetInHostZura() != nullptr) {
            // The bottom is worked out before the top is raised. For a box whose top is 200 the
            // zone runs from 200 to 210 inside another sprite, from 190 to 230 when open and from
            // 190 to 245 when closed.
            m_DropZone.bottom = m_DropZone.top + 10;
        } else if (GetHostOpen() != eOpen_Closed) {
            m_DropZone.bottom = m_DropZone.top + 30;
            m_DropZone.top -= 10;
        } else {
            m_DropZone.bottom = m_DropZone.top + 45;
            m_DropZone.top -= 10;
        }
    }
    for (int32_t i = 0; i < inside.GetSize(); ++i) {
        ZuraSprite* zura = inside[i];
        // Sprites that fail this test are not placed, but their rectangles are still marked for
        // redrawing.
        if (zura->GetIsVoda())
            SetRects(*zura, force);
        SetDirty(zura->GetDrawRect(), false);
        SetDirty(zura->GetDrawDirt(), false);
    }
    XRect handle = GetDrawRect();
    // With a lid the box is grabbed below its opening, which leaves the zone to the lid and the
    // toys. A lidless box can be grabbed anywhere on its rectangle.
    if (m_HasLid)
        handle.top = m_DropZone.bottom;
    SetGrabRect(handle);
}

void Sprite_Pres::SetRects(ZuraSprite& zura, bool force)
{
    // Inside another sprite the contents are not moved; each one just gets the narrow zone as its
    // grab area.
    if (GetInHostZura() != nullptr) {
        zura.SetGrabRect(m_DropZone);
        return;
    }
    XRect r = zura.GetDrawRect();
    if (force) {
        const XRect& p = GetDrawRect();
        if (IsLid(zura)) {
            // The lid shares the box's top left corner, so the two pictures line up without a
            // separate offset.
            OffsetBy(r, p.left - r.left, p.top - r.top);
        } else {
            // Each step only when needed; a later step wins over an earlier.
            if (r.left < m_DropZone.left + 10)
                OffsetBy(r, m_DropZone.left + 10 - r.left, 0);
            // A toy wider than the space ends up against the right margin. In a zone from 100 to
            // 160, one 60 wide at 90 first moves to 110, reaches 170, and is then pulled back to
            // lie from 90 to 150.
            if (r.right > m_DropZone.right - 10)
                OffsetBy(r, m_DropZone.right - 10 - r.right, 0);
            if (r.top > m_DropZone.bottom - 20)
                OffsetBy(r, 0, m_DropZone.bottom - 20 - r.top);
            if (r.top < m_DropZone.top - 5)
                OffsetBy(r, 0, m_DropZone.top - 5 - r.top);
            // The floor of the box wins over the limits on the top. With the box from 200 to 300
            // and an open zone from 190 to 230, a toy 120 high is first held to a top of at most
            // 210, then lifted to 170 so that it ends at 290.
            if (r.bottom > p.bottom - 10)
                OffsetBy(r, 0, p.bottom - 10 - r.bottom);
            OffsetBy(r, m_ContentX, m_ContentY);
        }
        zura.SetDrawRect(r);
    }
    // Only what sticks out of the opening can be grabbed.
    r.bottom = m_DropZone.bottom;
    zura.SetGrabRect(r);
}

void Sprite_Pres::PutStuffInShelf()
{
    // The contents of a host that is not set up yet must not be touched.
    if (!GetHostInit())
        return;
    zqvector<XTSmartPtr<ZuraSprite*>> inside;
    GetHostList(inside, Match(), 0);
    Sprite_Case* chest = g_Case.Get();
    for (int32_t i = 0; i < inside.GetSize(); ++i) {
        ZuraSprite* zura = inside[i].Get();
        if (zura == nullptr || (m_HasLid && IsLid(*zura)))
            continue;
        // The toy chest is tried first. A toy it refuses, or any toy when there is no chest, goes
        // on to the room below.
        if (zura->GetCaseable() && chest != nullptr && chest->MoveZuraInside(*zura, this))
            continue;
        // Without a current room the toy simply stays in the box.
        if (g_Oberon.HasHere())
            g_Oberon.MoveZuraToHere(*zura, -1);
    }
}

void Sprite_Pres::SetUsed(ZuraSprite* user)
{
    Filmstrip* strip = GetFilmstrip();
    // With no strip there is no reaction to play, so the call turns to the user's grabbing and
    // ends without a sound.
    if (strip == nullptr) {
        if (user != nullptr)
            SetGrabbing(nullptr, user);
        return;
    }
    // Uses that come while a group is playing do not pile up more groups, though each still makes
    // the sound below.
    if (strip->GetDone()) {
        PushPresentGroup(*strip, PairGroup("UsedA", "UsedB"));
        PushPresentGroup(*strip, PairGroup("RestingA", "RestingB"));
    }
    PlayFoleySound(cFoleyDrop, -1);
}

void Sprite_Pres::MoveAwayFrameTo(int offset, XRect& spot, XPoint& shift)
{
    const Filmstrip* away = get_away_filmstrip();
    if (away == nullptr)
        return;
    // The offset counts from the first frame of the group. With that frame at 8 and an offset of
    // 3, frame 11 is shown, which needs a strip of at least 12 frames.
    const int first = away->GetCommentIndex(PairGroup("AwayA", "AwayB"));
    if (first < 0 || offset < 0 || first + offset >= away->GetNumFrames())
        return;
    MoreAwayFrameTo(static_cast<int16_t>(first + offset), spot, shift);
}

bool Sprite_Pres::IsBasketLike() const
{
    return GetHostOpen() != eOpen_Closed && GetInHostArea() != nullptr;
}

XPoint Sprite_Pres::GetInBasketPoint() const
{
    const XPoint p = GetDrawPoint();
    return XPoint(p.x, p.y + 20);
}

int Sprite_Pres::FrontFrame() const
{
    const Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || !strip->GetFilmstripLoaded())
        return -1;
    const int takeOutB = strip->GetCommentIndex("TakeOutB");
    char name[256] = {};
    strip->GetCurrentGroup(name);
    const int first = name[0] != '\0' ? strip->GetCommentIndex(name) : -1;
    // Groups up to and including TakeOutB have no front behind them. A missing or unnamed current
    // group gives -1 and ends here too.
    if (takeOutB < 0 || first <= takeOutB)
        return -1;
    const int length = strip->GetCommentCount(first);
    // The front lies one group length further on: for a group starting at 50 with 6 frames,
    // current frame 52 has its front at 58.
    const int frame = strip->GetCurIndex() + length;
    // Art without the front group of the same length gets no front.
    if (length <= 0 || frame < 0 || frame >= strip->GetNumFrames())
        return -1;
    return frame;
}

void Sprite_Pres::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    ZuraSprite::Draw(clip, spriteRect, port, pass);
    // The contents, the lid among them, are skipped here, so a shut box shows just its own frame.
    if (m_HasLid && GetHostOpen() == eOpen_Closed)
        return;
    const zqvector<ZuraSprite*>& inside = GetHostContents();
    for (int32_t i = 0; i < inside.GetSize(); ++i)
        if (inside[i] != nullptr)
            inside[i]->DrawStacked(port, eStackDraw_Normal);
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || port == nullptr)
        return;
    const XRect at = spriteRect != nullptr ? *spriteRect : GetDrawRect();
    if (!m_HasLid) {
        char name[256] = {};
        strip->GetCurrentGroup(name);
        static constexpr const char* cFronts[][2] = {
            {"DroppedA", "DroppedC"}, {"GrabbedA", "GrabbedC"}, {"RestingA", "RestingC"}};
        // A lidless box has one still front per group: the first frame of the C group is drawn
        // whatever frame the A group has reached. Groups not in the table get no front.
        for (const auto& pair : cFronts) {
            if (strcasecmp(name, pair[0]) != 0)
                continue;
            const int front = strip->GetCommentIndex(pair[1]);
            if (front >= 0)
                strip->DrawFilmstripImage(front, port, &at, clip != nullptr ? clip : &at, cFilmstripTransparentIndex,
                                          false);
        }
        return;
    }
    const int front = FrontFrame();
    if (front < 0)
        return;
    // Works on a copy of the box's rectangle, which is then moved from the current frame's place
    // to that of the front frame.
    XRect r = at;
    strip->MoveFrameRect(r, front, strip->GetCurIndex());
    strip->DrawFilmstripImage(front, port, &r, clip != nullptr ? clip : &r, cFilmstripTransparentIndex, false);
}
