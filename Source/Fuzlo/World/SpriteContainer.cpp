/*
 * Turns a container's offset tables into spot rectangles and uses them to route the mouse, test
 * drops and place pictures. The constructor copies the tables, initialize_container loads the art
 * and enters the container into the world, and FixRects then derives the rectangles that the hit
 * tests and placement read. RunClicks passes presses and hovers to the subclass hooks, spot by
 * spot. A subclass that gives out an item can finish through HandOut, which puts it on the cursor
 * and into the current area.
 */
#include "World/SpriteContainer.h"

#include <algorithm>
#include <cstring>

#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XCursor.h"
#include "Graphics/XDrawPort.h"
#include "World/Sprite_Case.h"
#include "Objects/Match.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"
#include "World/Sprite_Bi_State_Zura.h"

namespace {


// Copies the path into its buffer; a path that does not fit is cut and
// traced (it then names no file).
void CopyPath(char* buffer, const char* path, const char* what)
{
    const char* source = path != nullptr ? path : "";
    // The comparison counts the terminating zero: with a 256-byte buffer, 255 characters fit and
    // 256 are cut.
    if (std::strlen(source) >= static_cast<size_t>(SpriteContainer::cPathSize))
        CDxSound::dsprintf("SpriteContainer - %s path too long, cut: %.64s...", what, source);
    SafeStringCopy(buffer, source, SpriteContainer::cPathSize);
}

// Takes a copy, so the caller's array may go away afterwards. A null array gives offsets of zero.
void CopyOffsets(zqvector<int32_t>& to, const int* from, int count)
{
    to.SetSize(count);
    for (int i = 0; i < count; ++i)
        to[i] = from != nullptr ? from[i] : 0;
}

} // namespace

// Negative dimensions become 0, which gives a container without spots. The door is kept as a plain
// pointer and is read on later frames, so it has to outlive its use here.
SpriteContainer::SpriteContainer(const int& columns, const int& rows, const char* artFilm, const char* soundList,
    const int* left, const int* top, const int* right, const int* bottom, const int& acceptMask,
    const bool& isClothes, Sprite_Bi_State_Zura* door, ESpriteContainerJustificationType justification,
    int fixedAwayOffset, int* rowAwayOffsets)
    : m_Columns(std::max(columns, 0)), m_Rows(std::max(rows, 0)), m_Justification(justification), m_Door(door),
      m_AcceptMask(static_cast<uint32_t>(acceptMask)), m_IsClothes(isClothes), m_FixedAwayOffset(fixedAwayOffset)
{
    SetClipable(false);
    SetGrabable(false);
    SetPhotable(false);
    SetPhysical(false);
    SetSaveable(false);

    // This is the length each non-null offset array must have: 4 columns and 3 rows read 12
    // entries from each.
    const int spots = m_Columns * m_Rows;
    m_SpotWindowRects.SetSize(spots);
    m_SpotBackRects.SetSize(spots);
    CopyOffsets(m_LeftOffsets, left, spots);
    CopyOffsets(m_TopOffsets, top, spots);
    CopyOffsets(m_RightOffsets, right, spots);
    CopyOffsets(m_BottomOffsets, bottom, spots);
    // Left null when no array is given, which get_away_frame_offset takes as the sign to use the
    // row number itself.
    if (rowAwayOffsets != nullptr && m_Rows > 0) {
        m_RowAwayOffsets = std::make_unique<int32_t[]>(static_cast<size_t>(m_Rows));
        std::copy(rowAwayOffsets, rowAwayOffsets + m_Rows, m_RowAwayOffsets.get());
    }
    CopyPath(m_ArtFilm, artFilm, "art film");
    CopyPath(m_SoundList, soundList, "sound list");
}

SpriteContainer::~SpriteContainer() = default;

void SpriteContainer::initialize_container(short sessionId, const XLibraryList* list)
{
    XDownload::DoInitDownload(m_LoadInfo, list != nullptr ? list->Clone() : nullptr);
    InitZuraSprite(LoadInfo(sessionId, cContainerName), cPropType);
    SetAddY(cAddY);
    SetZNow(true);
    SetDrawDead(true);

    SetAdjValue(eAdjColor, 9);
    SetAdjValue(eAdjFlavor, 12);
    SetAdjValue(eAdjSize, 100);
    SetAdjValue(eAdjMass, 100);
    SetAdjValue(eAdjFriction, 100);

    // A missing or damaged art film leaves the container without a picture
    // (and with empty rectangles) instead of ending the frame.
    if (Filmstrip* strip = roomart::LoadStrip(GetLibraryList(), m_ArtFilm)) {
        SetFilmstrip(strip);
        // Without an "EntireArea" frame the strip stays on its current frame, whose bounds then
        // give the draw rectangle.
        if (strip->GetCommentIndex(cEntireArea) >= 0)
            strip->JumpCut(cEntireArea);
        SetDrawRect(strip->GetBounds(static_cast<int>(strip->GetCurIndex())));
    } else {
        CDxSound::dsprintf("SpriteContainer::initialize_container - no art film \"%s\"", m_ArtFilm);
    }
    XSoundInit(m_SoundList);
    g_Oberon.AddZura(*this);
    InitHost(eOpen_Closed, false, 0);
    FixRects(false);
}

bool SpriteContainer::GetDoorOpen() const
{
    return m_Door == nullptr || m_Door->GetState() == 1;
}

// Not the opposite of GetDoorOpen: with a door in a state other than 0 or 1, both return false.
bool SpriteContainer::GetDoorClosed() const
{
    return m_Door != nullptr && m_Door->GetState() == 0;
}

XPoint SpriteContainer::MousePoint()
{
    return g_ShlGlobals->m_mouseHistory[0];
}

bool SpriteContainer::MouseDown()
{
    return g_ShlGlobals->m_leftButtonHistory[0];
}

// Entry 1 is the sample before the current one; RunClicks compares the two to tell a new press
// from a held button.
bool SpriteContainer::MouseWasDown()
{
    return g_ShlGlobals->m_leftButtonHistory[1];
}

EDrop SpriteContainer::GetDropTest(const ZuraSprite& item) const
{
    if (&item == static_cast<const ZuraSprite*>(g_Case.Get()))
        return 0;
    if (!GetDoorOpen())
        return 0;
    // The item's draw point decides, not its whole rectangle. One shared flag bit is enough: mask
    // 6 accepts flags 4, while mask 0 accepts nothing.
    if (!PointInRect(GetContainerDropTestRect(), item.GetDrawPoint()) ||
        (item.GetLoadInfo().itsFlags & m_AcceptMask) == 0)
        return 0;
    if (item.GetCaseable() && !item.GetContainsChrz())
        return 2;
    return GetInHostArea() != nullptr ? 1 : 0;
}

// Does nothing unless the container is flagged as moved or the call is forced; the flag is cleared
// at the end.
void SpriteContainer::FixRects(bool force)
{
    if (!GetMoved() && !force)
        return;
    Filmstrip* strip = GetFilmstrip();
    const XRect bounds = strip != nullptr && strip->GetFilmstripLoaded() ? strip->GetBounds(cEntireArea) : XRect();
    const XPoint clip = g_ShlGlobals->m_clipOffset;
    m_AreaRect = bounds;
    m_DropRect = bounds;
    m_DropRect.Offset(XPoint(-clip.x, -clip.y));
    // With the area's left at 300, a clip offset of 200 and a spot's left offset of 10, the window
    // rectangle starts at 110 and the background one at 310.
    for (int k = 0; k < GetSpotCount(); ++k) {
        m_SpotWindowRects[k] = XRect(m_DropRect.left + m_LeftOffsets[k], m_DropRect.top + m_TopOffsets[k],
            m_DropRect.left + m_RightOffsets[k], m_DropRect.top + m_BottomOffsets[k]);
        m_SpotBackRects[k] = XRect(bounds.left + m_LeftOffsets[k], bounds.top + m_TopOffsets[k],
            bounds.left + m_RightOffsets[k], bounds.top + m_BottomOffsets[k]);
    }
    SetDrawRect(m_DropRect);
    SetMoved(false);
}

void SpriteContainer::RunClicks()
{
    ZuraSprite::RunClicks();
    // While an item is grabbed, or another sprite holds the user stop, this returns early and
    // leaves that stop untouched.
    if (s_UserGrab.Get() != nullptr || (s_UserStop.Get() != nullptr && s_UserStop.Get() != this))
        return;
    bool handled = false;
    if (GetDoorOpen()) {
        XPoint point = MousePoint();
        const bool down = MouseDown();
        if (PointInRect(m_DropRect, point)) {
            // A button held from the previous sample reaches neither loop, so one press is offered
            // to the spots once.
            if (down && !MouseWasDown()) {
                for (int spot = 0; spot < GetSpotCount(); ++spot)
                    if (check_run_clicks_on_rect(spot, point, handled))
                        break;
            } else if (!down) {
                for (int spot = 0; spot < GetSpotCount(); ++spot)
                    if (check_run_over_rect(spot, point, handled))
                        break;
            }
        }
    }
    // A hook's return value just ends the search; it must also set handled to keep the user stop.
    // A shut door, or a mouse outside the area, arrives here with handled false and releases it.
    if (!handled && s_UserStop.Get() != nullptr)
        SetUserStop(nullptr);
}

void SpriteContainer::RunUpdate()
{
    ZuraSprite::RunUpdate();
    // Runs after the base update so that a move flagged there is taken up in the same pass.
    FixRects(false);
}

int SpriteContainer::get_away_frame_offset(const int& spot) const
{
    // With 4 columns, spot 9 is in row 9 / 4 = 2. The test for zero columns avoids a division by
    // zero.
    const int row = m_Columns > 0 ? spot / m_Columns : 0;
    if (m_RowAwayOffsets != nullptr)
        return row >= 0 && row < m_Rows ? m_RowAwayOffsets[row] : 0;
    return row;
}

void SpriteContainer::NukeVoda()
{
    if (!g_Oberon.HasHere())
        return;
    // The toys are gathered before the first one is moved, so the moves do not disturb the search.
    // This path does not ask GetDropTest, so neither the door nor the accept mask is checked here.
    zqvector<XTSmartPtr<ZuraSprite*>> toys;
    g_Oberon.GetHere().GetHostList(toys, VodaMatch(), cHostOpenOnly);
    for (int i = 0; i < toys.GetSize(); ++i) {
        ZuraSprite* toy = toys[i].Get();
        if (toy != nullptr && toy->GetAdjValue(eAdjPart) == -1 && !toy->GetContainsChrz())
            MoveZuraInside(*toy, nullptr);
    }
}

// The size is kept, so a large picture may stick out of its spot. A spot from 100 to 160 has its
// centre at 130; a frame from 0 to 40 has its at 20, so it shifts by 110 and lands at 110 to 150.
XRect SpriteContainer::PlaceInSpot(const XRect& frame, int spot) const
{
    const XRect& s = m_SpotBackRects[spot];
    XRect placed = frame;
    const int dx = (s.left + s.right) / 2 - (frame.left + frame.right) / 2;
    const int dy = m_Justification == eSpriteContainerJustification_StandOnBottom ? s.bottom - frame.bottom
                                                                                  : s.top - frame.top;
    placed.Offset(XPoint(dx, dy));
    return placed;
}

XRect SpriteContainer::PlaceInSpotOnWindow(const XRect& frame, int spot) const
{
    XRect placed = PlaceInSpot(frame, spot);
    const XPoint clip = g_ShlGlobals->m_clipOffset;
    placed.Offset(XPoint(-clip.x, -clip.y));
    return placed;
}

// Reads the clip offset at the time of the call, whereas m_DropRect keeps the one from the last
// FixRects.
XRect SpriteContainer::GetWindowAreaRect() const
{
    XRect area = m_AreaRect;
    const XPoint clip = g_ShlGlobals->m_clipOffset;
    area.Offset(XPoint(-clip.x, -clip.y));
    return area;
}

int SpriteContainer::GetAwayFrame(const Filmstrip* away, int spot) const
{
    if (away == nullptr || !away->GetFilmstripLoaded())
        return -1;
    const int first = away->GetCommentIndex("AwayA");
    if (first < 0)
        return -1;
    // The value -1 is reserved to mean "by spot", so it cannot serve as a fixed offset.
    const int offset = m_FixedAwayOffset != cAwayOffsetBySpot ? m_FixedAwayOffset : get_away_frame_offset(spot);
    // Added in 64 bits so that a large offset cannot overflow before the limits apply. With
    // "AwayA" at 10, an offset of 3 and 12 frames, 13 is cut back to 11.
    long long frame = static_cast<long long>(first) + offset;
    if (frame >= away->GetNumFrames())
        frame = away->GetNumFrames() - 1;
    // A negative offset past the strip's start draws nothing.
    return frame < 0 ? -1 : static_cast<int>(frame);
}

void SpriteContainer::HandOut(ZuraSprite& item)
{
    if (item.GetBEvent().GetSize() > 0)
        item.SetBannerToDisplayNow(0);
    item.SetGrabbing(g_CursorSprite, nullptr);
    item.PlayFoleySound(0, -1);
    if (XCursor::theirCursor != nullptr) {
        XCursor::theirCursor->JumpCutToCursor(0, false);
        XCursor::theirCursor->PushTransitionToNeutral(item.GetGrabCurs());
    }
    // The order matters: the second move leaves the item in the current area, where the reverse
    // would leave it in the container.
    g_Oberon.MoveZuraToHost(item, *this, -1);
    g_Oberon.MoveZuraToHere(item, -1);
}

void SpriteContainer::DrawOwnFrame(const char* frame, XDrawPort* port, const XRect& rect)
{
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || !strip->GetFilmstripLoaded() || port == nullptr)
        return;
    // The frame is looked up by name on each call, and a strip that lacks it draws nothing.
    const int index = strip->GetCommentIndex(frame);
    if (index < 0)
        return;
    strip->DrawFilmstripImage(index, port, &rect, &rect, cFilmstripTransparentIndex, false);
}
