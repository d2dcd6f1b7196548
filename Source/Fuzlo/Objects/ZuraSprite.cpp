/*
 * Implements the part of an object shared by every kind: its identity, its host relations, its
 * place on screen and its end. A move runs through BeginMove, PlaceDrawRect and EndMove, which
 * marks the object dirty and lets ClipToPlaypen push it back into the room. Dirt and rectangle
 * fixes travel up the chain of holding objects, and dirt reaches XSprite at the outermost one. The
 * world object g_Oberon keeps an index of session identifiers, which has to be updated whenever a
 * record's identifier changes. The functions at the end answer which sprite holds an object,
 * asking the cursor first and the room's characters after it.
 */
#include "Objects/ZuraSprite.h"

#include <algorithm>
#include <cstring>

#include "Characters/CharacterSprite.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "World/Sprite_Case.h"
#include "Objects/HostChanges.h"
#include "Objects/Match.h"
#include "Objects/SpriteHolders.h"
#include "Objects/ToySprite.h"
#include "Records/FuzloInfo.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Ledge.h"
#include "World/Oberon.h"

ZuraSprite* g_CursorSprite = nullptr;

XTSmartPtr<ZuraSprite*> ZuraSprite::s_UserGrab;
XTSmartPtr<ZuraSprite*> ZuraSprite::s_UserStop;
XSound ZuraSprite::s_Sound;
bool ZuraSprite::s_SoundInit = false;

namespace {

// While g_ShlGlobals is null, both this and Quitting answer false, so an object destroyed without
// a shell still sends its event.
bool ScreenSaverShown()
{
    return g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver;
}

bool Quitting()
{
    return g_ShlGlobals != nullptr && g_ShlGlobals->m_shuttingDown;
}

using xrect::AllZero;

using xrect::Centre;

} // namespace

ZuraSprite::ZuraSprite() : m_RectHistory(cRectHistorySize)
{
    // -1 marks an adjective as not set; GetAdjValue gives the same answer for an index out of
    // range.
    std::fill(std::begin(m_Adj), std::end(m_Adj), -1);
    m_Adj[eAdjDensity] = 50;
    m_Adj[eAdjThickness] = 0;
    m_Adj[eAdjReflective] = 0;
    m_RectHistory.SetSize(cRectHistorySize);
    m_DrawRectWatch = &ZuraSprite::WatchDrawRect;
}

void ZuraSprite::WatchDrawRect(XSprite& sprite)
{
    // The cast holds because the constructor of this class installs the watcher on its own object.
    // A build number of 0 means that no room index holds the object, so there is nothing to tell.
    auto& zura = static_cast<ZuraSprite&>(sprite);
    if (zura.m_XIndexBuild == 0)
        return;
    if (Host* host = zura.GetInHost())
        host->NoteIndexedMove(zura);
}

// The derived parts are already gone here, so virtual calls reach the versions of this class. The
// order matters: the event must go out before RemZura takes the object out of the world.
ZuraSprite::~ZuraSprite()
{
    if (s_UserGrab == this)
        s_UserGrab = nullptr;
    // The pointer is cleared before the event below, so code that asks for the hold point or draws
    // during the event finds no film strip instead of a deleted one.
    delete m_Filmstrip;
    m_Filmstrip = nullptr;
    // The characters hear of it at once, while the object is still in its
    // host and the world.
    if (!Quitting())
        PushEventToAllChrz(eEvent_Destroyed, this, this, this);
    delete m_Ledge;
    m_Ledge = nullptr;
    delete m_ReflectPort;
    m_ReflectPort = nullptr;
    delete m_ReflectMaskPort;
    m_ReflectMaskPort = nullptr;
    g_Oberon.RemZura(*this);
}

// ---- identity ----

void ZuraSprite::DoInitDownload(const LoadInfo& info, XLibraryList* list)
{
    ScriptSprite::DoInitDownload(info, list);
    // In the incoming record itsClassID is the class identifier, but in the object's own copy the
    // same field is the session identifier. The class therefore moves to m_ClassID, and the copy
    // starts at -1 until SetLoadInfo or SetSessionID gives it a number.
    m_LoadInfo = info;
    m_LoadInfo.itsClassID = -1;
    m_ClassID = info.itsClassID;
    g_Oberon.GetSessionIDs().Update(*this);
}

void ZuraSprite::InitZuraSprite(const LoadInfo& info, EType type)
{
    SetLoadInfo(info);
    SetAdjValue(eAdjType, type);
}

LoadInfo& ZuraSprite::GetLoadInfo()
{
    g_Oberon.GetSessionIDs().Touch(*this);
    return m_LoadInfo;
}

const LoadInfo& ZuraSprite::SetLoadInfo(const LoadInfo& info)
{
    const bool character = GetIsBaby() || GetIsFuzlo();
    // A caller may hand back the object's own record. The copying is then skipped, but the
    // identifier is still checked below.
    if (&info != &m_LoadInfo) {
        m_LoadInfo.itsClassID = info.itsClassID;
        m_LoadInfo.itsGUID = info.itsGUID;
        std::memcpy(m_LoadInfo.itsText, info.itsText, sizeof m_LoadInfo.itsText);
        m_LoadInfo.itsByte = info.itsByte;
        m_LoadInfo.itsValue = info.itsValue;
        // With a class identifier already known, the breed names, load type and flags from
        // DoInitDownload stay as they are. The name is treated the same way, except that
        // characters always take the new one.
        if (m_ClassID == -1) {
            std::memcpy(m_LoadInfo.itsBreedName, info.itsBreedName, sizeof m_LoadInfo.itsBreedName);
            std::memcpy(m_LoadInfo.itsVisualBreedName, info.itsVisualBreedName, sizeof m_LoadInfo.itsVisualBreedName);
            m_LoadInfo.itsLoadType = info.itsLoadType;
            m_LoadInfo.itsFlags = info.itsFlags;
        }
        if (m_ClassID == -1 || character)
            std::memcpy(m_LoadInfo.itsName, info.itsName, sizeof m_LoadInfo.itsName);
    }
    // In the screen saver a character does not keep the identifier from its record but gets a new
    // one, searched from 4000 upward.
    if (ScreenSaverShown() && character)
        m_LoadInfo.itsClassID = GetNewSessionID(4000);
    // The index has to see the new identifier before FixSessionID asks it whether another object
    // uses the same one.
    g_Oberon.GetSessionIDs().Update(*this);
    m_ClassID = GetClassID();
    FixSessionID();
    return m_LoadInfo;
}

int16_t ZuraSprite::SetSessionID(int16_t id)
{
    m_LoadInfo.itsClassID = id;
    g_Oberon.GetSessionIDs().Update(*this);
    return FixSessionID();
}

int16_t ZuraSprite::FixSessionID()
{
    SessionIDIndex& ids = g_Oberon.GetSessionIDs();
    const int16_t id = GetSessionID();
    if (id >= 100 && !ids.UsedByOther(id, this))
        return id;
    // The search starts at the rejected number, but never below 100: an identifier of -1 or 42
    // searches from 100, and a duplicate 350 searches from 350.
    m_LoadInfo.itsClassID = GetNewSessionID(std::max<int16_t>(id, 100));
    ids.Update(*this);
    return m_LoadInfo.itsClassID;
}

void ZuraSprite::SetSName(const char* name)
{
    SafeStringCopy(m_LoadInfo.itsName, name != nullptr ? name : "", sizeof m_LoadInfo.itsName);
}

int ZuraSprite::GetAdjValue(EAdj adj) const
{
    if (adj < 0 || adj >= cNumAdj) {
        CDxSound::dsprintf("ZuraSprite::GetAdjValue - adjective %d out of range", static_cast<int>(adj));
        return -1;
    }
    return m_Adj[adj];
}

int ZuraSprite::SetAdjValue(EAdj adj, int value)
{
    if (adj < 0 || adj >= cNumAdj) {
        CDxSound::dsprintf("ZuraSprite::SetAdjValue - adjective %d out of range", static_cast<int>(adj));
        return value;
    }
    return m_Adj[adj] = value;
}

void ZuraSprite::MoveWithTheView(const XPoint& shift)
{
    on_pre_auto_offset();
    XRect rect = GetDrawRect();
    rect.Offset(shift);
    // This goes through SetDrawRect, so the shift also resets the grab rectangle, marks the object
    // dirty and clips it to the room.
    SetDrawRect(rect);
    on_post_auto_offset();
}

bool ZuraSprite::GetSaveOkay() const
{
    return g_ShlGlobals != nullptr && g_ShlGlobals->m_started &&
           !(g_SSvGlobals != nullptr && g_SSvGlobals->m_screenSaverMode) && GetSaveable() &&
           (GetLoadFlag() & eLoadFlag_DontSave) == 0;
}

// ---- hosts ----

const char* ZuraSprite::GetInHostName() const
{
    const Host* host = GetInHost();
    return host != nullptr ? host->GetHostName() : nullptr;
}

const XLibraryList* ZuraSprite::GetLibraryListForBanner() const
{
    return GetLibraryList();
}

ZuraSprite* ZuraSprite::GetInHostZura() const
{
    Host* host = GetInHost();
    return host != nullptr ? host->GetHostZura() : nullptr;
}

Area* ZuraSprite::GetInHostArea() const
{
    Host* host = GetInHost();
    return host != nullptr ? host->GetHostArea() : nullptr;
}

EOpen ZuraSprite::GetInHostOpen() const
{
    const Host* host = GetInHost();
    return host != nullptr ? host->GetHostOpen() : eOpen_Closed;
}

EOpen ZuraSprite::SetInHostOpen(EOpen mode)
{
    Host* host = GetInHost();
    if (host == nullptr)
        return eOpen_Closed;
    // The host posts the open-mode message when the mode changes.
    host->SetHostOpen(mode);
    return mode;
}

void ZuraSprite::SetZFix(ZuraSprite* partner, EZFix type)
{
    m_ZFixZura = partner;
    m_ZFixType = partner != nullptr ? type : eZFix_None;
}

Ledge* ZuraSprite::SetLedge(Ledge* ledge)
{
    // Setting the ledge already held must not delete it, since the same pointer is stored again.
    // Null deletes the old ledge and leaves none.
    if (ledge != m_Ledge)
        delete m_Ledge;
    return m_Ledge = ledge;
}

XRect ZuraSprite::GetDrawRectLog(int i) const
{
    return i >= 0 && i < m_DrawRectLog.GetSize() ? m_DrawRectLog[i] : XRect();
}

XPoint ZuraSprite::GetDrawPointLog(int i) const
{
    // An index beyond the log gives the centre of an empty rectangle, which looks like any other
    // point; the size of the log tells the two apart.
    return Centre(GetDrawRectLog(i));
}

// ---- passes ----

// RunClicks, RunAlways and RunUpdate live in ZuraClicks.cpp.

void ZuraSprite::AddZuraExtraCode(ZuraSprite&)
{
    if (ZuraSprite* holder = GetInHostZura())
        holder->FixRects(true);
    SetDirty(true);
}

void ZuraSprite::RemZuraExtraCode(ZuraSprite&)
{
    if (ZuraSprite* holder = GetInHostZura())
        holder->FixRects(true);
    SetDirty(true);
}

// ---- depth relations ----

bool ZuraSprite::GetIsBefore(const ZuraSprite& other) const
{
    m_IsBeforeProbe = true;
    return other.m_ZOrdinal < m_ZOrdinal;
}

int32_t ZuraSprite::SetZOrdinal(int32_t n)
{
    if (m_ZOrdinal != n) {
        m_ZOrdinal = n;
        // The watcher for moves serves here too, because the index keeps the ordinal next to the
        // place.
        WatchDrawRect(*this);
    }
    return n;
}

bool ZuraSprite::GetIsBehind(const ZuraSprite& other) const
{
    Area* here = g_Oberon.HasHere() ? &g_Oberon.GetHere() : nullptr;
    if (here == nullptr)
        return false;
    zqvector<ZuraSprite*> all;
    here->GetHostList(all, Match(), cHostRecurse);
    // One walk is enough, because the other object counts only when it comes after this one. In
    // the list A, B, C, A asked about C gives true and C asked about A gives false. The answer is
    // also false when this object is not in the list or is compared with itself.
    bool seenThis = false;
    for (int32_t i = 0; i < all.GetSize(); ++i) {
        if (all[i] == this)
            seenThis = true;
        else if (seenThis && all[i] == &other)
            return true;
    }
    return false;
}

// Climbs one holder at a time and stops at an object that sits in a room or has no host. The chain
// of holders must not form a ring, or the climb would not end.
bool ZuraSprite::GetIsInside(const ZuraSprite& other) const
{
    const ZuraSprite* holder = GetInHostZura();
    if (holder == nullptr)
        return false;
    if (holder == &other)
        return true;
    return holder->GetIsInside(other);
}

bool ZuraSprite::GetIsInHere() const
{
    Area* area = GetInHostArea();
    return area != nullptr && g_Oberon.GetHere(*area);
}

bool ZuraSprite::GetContainsChrz() const
{
    // An empty object answers at once, without a search for characters.
    if (GetHostContents().GetSize() == 0)
        return false;
    return GetHostSize(ChrzMatch(), 0) > 0;
}

// ---- dirt ----

const XRect& ZuraSprite::SetDirty(const XRect& rect, bool full)
{
    // The call repeats at each holder until one has no holding object, and that outermost object's
    // result is returned.
    if (ZuraSprite* holder = GetInHostZura())
        return holder->SetDirty(rect, full);
    return XSprite::SetDirty(rect, full);
}

const XRegion& ZuraSprite::SetDirty(const XRegion& region, bool full)
{
    if (ZuraSprite* holder = GetInHostZura())
        return holder->SetDirty(region, full);
    return XSprite::SetDirty(region, full);
}

bool ZuraSprite::SetDirty(bool full)
{
    ZuraSprite* holder = GetInHostZura();
    if (holder == nullptr)
        return XSprite::SetDirty(full);
    // A held object passes on areas rather than the plain flag: its draw rectangle if it is dirty
    // already, then the dirt it has gathered. The holder is so marked only where this object lies,
    // and XSprite's own flag form is not called for this object.
    if (GetDirty())
        holder->SetDirty(GetDrawRect(), full);
    holder->SetDirty(GetDrawDirt(), full);
    return full;
}

// ---- film strip, rectangles and points ----

void ZuraSprite::UpdateFilmstripAndRect()
{
    if (!m_FilmstripStepDue)
        return;
    // Cleared first, so that a second call in the same frame does nothing until the flag is set
    // again.
    m_FilmstripStepDue = false;
    if (m_Filmstrip != nullptr) {
        XRect r = GetDrawRect();
        const short before = m_Filmstrip->GetCurIndex();
        // A frame held for the repeat rate is no change.
        if (m_Filmstrip->Update(r) && (m_Filmstrip->GetCurIndex() != before || !(r == GetDrawRect()))) {
            // SetDrawRect resets the grab rectangle and marks the object dirty, so it is called
            // only when the frame or the rectangle really changed.
            SetDrawRect(r);
            if (ZuraSprite* holder = GetInHostZura())
                holder->FixRects(true);
        }
    }
    FixRects(false);
}

void ZuraSprite::BeginMove()
{
    m_Moved = true;
    m_GrabRect = XRect();
}

void ZuraSprite::EndMove()
{
    // ClipToPlaypen marks the object dirty again if it has to move it, so both the asked and the
    // clipped place are covered.
    SetDirty(true);
    ClipToPlaypen();
}

const XRect& ZuraSprite::SetDrawRect(const XRect& rect)
{
    BeginMove();
    PlaceDrawRect(rect);
    EndMove();
    // The result is the rectangle after clipping, which can differ from the one asked for.
    return GetDrawRect();
}

XPoint ZuraSprite::SetDrawPoint(const XPoint& point)
{
    BeginMove();
    const XPoint centre = CentreOf(DrawRectField());
    // The rectangle keeps its size and moves by the difference of the centres: from centre (50,
    // 40) to point (60, 35) it shifts by (10, -5).
    PlaceDrawRect(XRect(DrawRectField()).Offset(XPoint(point.x - centre.x, point.y - centre.y)));
    EndMove();
    return CentreOf(DrawRectField());
}

XPoint ZuraSprite::GetHoldPoint() const
{
    if (m_Filmstrip == nullptr || m_Adj[eAdj3D] == 100)
        return ScriptSprite::GetHoldPoint();
    const ScriptSprite* control = GetControlSprite();
    // When the controlling character's shift ball is the one MapFromUBall(3) gives, the point lies
    // 10 pixels below the middle of the top edge, whatever frame is showing.
    if (control != nullptr && control->GetIsChrz() && control->GetShiftBall() == control->MapFromUBall(3))
        return XPoint((DrawRectField().left + DrawRectField().right) / 2, DrawRectField().top + 10);
    const XPoint draw = GetDrawPoint();
    const XPoint magic = GetHoldMagic();
    const XPoint frame = Centre(m_Filmstrip->GetBounds(static_cast<int>(m_Filmstrip->GetCurIndex())));
    // The hold magic is a point in the frame's coordinates, so its distance from the frame's
    // centre is added to the draw point. With draw point (300, 200), magic (128, 90) and frame
    // centre (120, 100) the result is (308, 190).
    return XPoint(draw.x + magic.x - frame.x, draw.y + magic.y - frame.y);
}

XPoint ZuraSprite::SetHoldPoint(const XPoint& point)
{
    const XPoint hold = GetHoldPoint();
    const XPoint draw = GetDrawPoint();
    BeginMove();
    const XPoint centre = CentreOf(DrawRectField());
    // The draw point keeps its distance from the hold point. With draw point (300, 200) and hold
    // point (308, 190), a wanted hold point of (400, 300) puts the centre at (392, 310).
    const XPoint target(point.x + draw.x - hold.x, point.y + draw.y - hold.y);
    PlaceDrawRect(XRect(DrawRectField()).Offset(XPoint(target.x - centre.x, target.y - centre.y)));
    EndMove();
    return ScriptSprite::GetHoldPoint();
}

XRect ZuraSprite::GetGrabRect() const
{
    return AllZero(m_GrabRect) ? GetDrawRect() : m_GrabRect;
}

XPoint ZuraSprite::GetGrabPoint() const
{
    return Centre(m_GrabRect);
}

XPoint ZuraSprite::SetGrabPoint(const XPoint& point)
{
    const XPoint centre = Centre(m_GrabRect);
    m_GrabRect.Offset(XPoint(point.x - centre.x, point.y - centre.y));
    return point;
}

void ZuraSprite::SetDrawPointUnclipped(const XPoint& point)
{
    const bool clipable = GetClipable();
    // ClipToPlaypen asks GetClipable, so clearing the flag for this one move is what suspends the
    // clip.
    SetClipable(false);
    SetDrawPoint(point);
    SetClipable(clipable);
}

void ZuraSprite::ClipToPlaypen()
{
    if (!GetClipable() || GetInHostArea() == nullptr || ScreenSaverShown())
        return;
    Area* here = g_Oberon.HasHere() ? &g_Oberon.GetHere() : nullptr;
    XRect bounds;
    // The object in g_Case is kept inside the shell's rectangle, not the boundary of the room.
    if (here == nullptr || this == g_Case.Get()) {
        if (g_ShlGlobals != nullptr)
            bounds = g_ShlGlobals->GetShlRect();
    } else {
        here->GetWorldBoundary(bounds);
    }
    XRect r = GetDrawRect();
    XRect grab = GetGrabRect();
    const XRect before = r;
    // Right and bottom first, then left and top: an object larger than the
    // room keeps its left and top edges in view.
    if (r.right > bounds.right)
        r.Offset(XPoint(bounds.right - r.right, 0));
    if (r.bottom > bounds.bottom)
        r.Offset(XPoint(0, bounds.bottom - r.bottom));
    // An object reaching from 10 to 710 in a room from 0 to 640 was first moved left by 70, to
    // -60; this step moves it right by 60, so it ends at 0 to 700.
    if (r.left < bounds.left)
        r.Offset(XPoint(bounds.left - r.left, 0));
    if (r.top < bounds.top)
        r.Offset(XPoint(0, bounds.top - r.top));
    if (r == before)
        return;
    m_Moved = true;
    // Placed directly, because SetDrawRect would clear the grab rectangle and come back here
    // through EndMove.
    PlaceDrawRect(r);
    SetDirty(true);
    // The grab rectangle follows by the same shift. After BeginMove it was empty and GetGrabRect
    // gave the draw rectangle instead, so a clipped move leaves that rectangle, shifted, stored as
    // the grab rectangle.
    if (!AllZero(grab)) {
        const XPoint from = Centre(before);
        const XPoint to = Centre(r);
        grab.Offset(XPoint(to.x - from.x, to.y - from.y));
        SetGrabRect(grab);
    }
}

bool ZuraSprite::SetShouldIBeDeleted(bool shouldI)
{
    if (shouldI && m_HasBeenAdded) {
        // In a world without this area the object stays in its host, but it is marked all the
        // same.
        if (Area* limbo = g_Oberon.GetArea("Limbo"))
            g_Oberon.MoveZuraToHost(*this, *limbo, -1);
    }
    // Marked objects leave the live counts of the world's hosts.
    NoteHostWorldChange();
    // The mark has to change before the index reads the object again, or the identifier would
    // still count as used.
    XSprite::SetShouldIBeDeleted(shouldI);
    // A marked object's identifier is free for a new one.
    g_Oberon.GetSessionIDs().Update(*this);
    return shouldI;
}

void ZuraSprite::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw)
{
    if (m_Filmstrip == nullptr || port == nullptr)
        return;
    // A given rectangle replaces the object's own, so the current frame can be drawn elsewhere
    // without moving the object.
    const XRect& at = spriteRect != nullptr ? *spriteRect : GetDrawRect();
    m_Filmstrip->DrawFilmstripImage(port, &at, clip, cFilmstripTransparentIndex, false);
}

// ---- free functions ----

namespace {
// The cursor sprite when the object is it or the cursor holds the object.
bool CursorHolds(ZuraSprite& sprite)
{
    // The null test is needed: without a cursor sprite, an object that nobody holds would
    // otherwise compare equal to it, null against null.
    return g_CursorSprite != nullptr && (&sprite == g_CursorSprite || sprite.GetGrabbing() == g_CursorSprite);
}
} // namespace

ZuraSprite* GetSpriteHoldingThis(ZuraSprite* sprite)
{
    if (sprite == nullptr)
        return nullptr;
    if (CursorHolds(*sprite))
        return g_CursorSprite;
    return FindRoomCharacter([sprite](ZuraSprite* character) { return character->GetControlSprite() == sprite; });
}

SpriteHolders::SpriteHolders()
{
    // The characters are gathered once, so that many objects can be looked up without walking the
    // room each time. A character that enters the room later is not found.
    ForEachRoomCharacter([this](ZuraSprite* character) { m_Characters.Append(character); });
}

ZuraSprite* SpriteHolders::HolderOf(ZuraSprite* sprite) const
{
    if (sprite == nullptr)
        return nullptr;
    if (CursorHolds(*sprite))
        return g_CursorSprite;
    // Only the list of characters is fixed; the control sprite is read afresh at each call, so an
    // object picked up since then is still matched.
    for (int32_t i = 0; i < m_Characters.GetSize(); ++i) {
        if (m_Characters[i]->GetControlSprite() == sprite)
            return m_Characters[i];
    }
    return nullptr;
}
