/*
 * Runs a changing room: a mirror, a diaper bin, cabinet doors and six closets that live from
 * InitTempZura to KillTempZura, and a tub that outlasts them. The closets are reached through
 * globals, which the room fills on entry and clears on leaving. The bin and the doors each handle
 * their own clicks through one shared guard, so a single press is not taken twice. The mirror
 * keeps two ports of its own, one for the reflected picture and one for the mask, and copies the
 * first through the second whenever it is drawn. Art that fails to load leaves a null member,
 * which later steps test for.
 */
#include "World/Area_Garbstow.h"

#include <iterator>

#include "Foundation/CShlGlobals.h"
#include "Foundation/LoadInfo.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Clot_Diaper.h"
#include "Objects/BannerSprite.h"
#include "Objects/SessionID.h"
#include "Objects/ToySprite.h"
#include "World/BuiltInRooms.h"
#include "World/Ledge.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"
#include "World/RoomClosets.h"
#include "World/RoomModuleEntries.h"
#include "World/Sprite_Tri_State_Button.h"

namespace {

constexpr int16_t cFirstFurnitureID = 1000;
constexpr int cClickCountdown = 10;
constexpr EFoleySound cShutFoley = 1;
// Both names are looked up among the strip's comments. A name that is not found changes the state
// without changing the picture.
constexpr const char* cGenieShut = "Closed";
constexpr const char* cGenieOpen = "Genie_State1";

constexpr builtinrooms::FillToy cLargeFill[] = {
    {"Combrell", 705, 580}, {"Rag", 340, 626}, {"Quackling", 657, 619}, {"Towel", 735, 620}};
constexpr builtinrooms::FillToy cSmallFill[] = {{"Combrell", 639, 391}, {"Rag", 601, 432}, {"Quackling", 575, 390}};
constexpr XPoint cLargeTubPoint(500, 600);
constexpr XPoint cSmallTubPoint(402, 465);

// The table, its seat settings, and the ledge below the medicine cabinet.
constexpr XRect cTable(0, 0, 265, 235);
constexpr XPoint cTableSeat(80, 187);
constexpr int cTableSeatValues[3] = {60, 431, 3};
constexpr XRect cLedge(56, 203, 218, 223);

// A new press of the left button this frame.
bool NewPress()
{
    // Two history entries are compared so that a button held down counts once: pressed now and not
    // before is a click, pressed in both is not. The globals are not tested here; the caller must
    // do that.
    const CShlGlobals& shl = *g_ShlGlobals;
    return shl.m_leftButtonHistory[0] && !shl.m_leftButtonHistory[1];
}

// The click guard the bin and the doors share.
bool MayTakeClick(const Sprite_Bi_State_Zura& zura)
{
    // The null test has to stay first, because NewPress reads the globals without one. The mouse
    // position is not looked at, so each caller adds its own test of where the press fell.
    return g_ShlGlobals != nullptr && zura.GetGrabbing() == nullptr && ZuraSprite::GetUserGrab() == nullptr
        && ZuraSprite::GetUserStop() == nullptr && zura.m_Clickable && NewPress();
}

void PushFrameGroup(ZuraSprite& zura, const char* group)
{
    // A missing strip or an unknown group is passed over in silence, so callers may change state
    // first and ask for the picture afterwards.
    if (Filmstrip* strip = zura.GetFilmstrip()) {
        const int frame = strip->GetCommentIndex(group);
        if (frame >= 0)
            strip->PushGroup(frame, false);
    }
}

// A closet of the room: stored in its global, initialised, moved in.
template <class Closet>
Closet* PutCloset(Area& room, Closet*& global, Closet* closet, const XLibraryList* list)
{
    // The old value of the global is overwritten and not deleted, so DeleteClosets has to run
    // between two entries of the room.
    global = closet;
    closet->initialize_container(GetNewSessionID(cFirstFurnitureID), list);
    room.MoveZuraInside(*closet, nullptr);
    return closet;
}

// A decoration whose strip did not load is taken out again: the room goes
// on without it, and every later step skips the null member.
template <class Piece>
Piece* KeepIfDrawn(Piece* piece)
{
    // Meaningful only after the piece's Init, which is given the film. The argument may be gone
    // afterwards, so callers must go on with the returned pointer alone.
    const Filmstrip* strip = piece->GetFilmstrip();
    if (strip != nullptr && strip->GetFilmstripLoaded())
        return piece;
    delete piece;
    return nullptr;
}

// The bin or the cabinet doors: set up with their sound list and moved in,
// or null when their art is missing.
template <class Piece>
Piece* PutTwoState(Piece* piece, const XLibraryList* list, const char* film)
{
    piece->Init(GetNewSessionID(cFirstFurnitureID), list, film, Area_Garbstow::cSounds);
    Piece* kept = KeepIfDrawn(piece);
    // Sounds and the move into the world wait until the piece is known to stay, so a deleted piece
    // is never handed to g_Oberon.
    if (kept != nullptr) {
        kept->XSoundInit(Area_Garbstow::cSounds);
        g_Oberon.MoveZuraToHere(*kept, -1);
    }
    return kept;
}

template <class Closet>
void DeleteCloset(Closet*& global)
{
    // The global is cleared before the delete, so anything that looks at it while the closet is
    // being destroyed finds null and not a half-destroyed object. A null global is fine, since
    // deleting null does nothing.
    Closet* closet = global;
    global = nullptr;
    delete closet;
}

// The clothes, bottoms, socks, medicine, other-things and diaper closets,
// each global cleared.
void DeleteClosets()
{
    DeleteCloset(g_change_room_garbstow);
    DeleteCloset(g_change_room_bottom_garbstow);
    DeleteCloset(g_change_room_socks_closet);
    DeleteCloset(g_change_room_medicine_closet);
    DeleteCloset(g_change_room_misc_closet);
    DeleteCloset(g_change_room_diaper_closet);
}

} // namespace

// ---- Mirror ----

Mirror::Mirror(const char* frameName)
    : Sprite_Dumb_Zura(frameName)
{
}

Mirror::~Mirror() = default;

void Mirror::Init(int16_t sessionID, const XLibraryList* list, const char* filmName)
{
    Sprite_Dumb_Zura::Init(sessionID, list, filmName);
    SetAdjValue(eAdjVoda, cMirrorVoda);
    Filmstrip* strip = GetFilmstrip();
    // The mirror's own name picks its frame in the strip. When there is none, the strip is not
    // moved and the mask below is drawn from frame 0.
    const int frame = roomart::FindFrame(strip, m_Name);
    if (frame >= 0)
        strip->JumpCut(frame);
    SetAdjValue(eAdjReflective, 100);
    const XRect& drawn = GetDrawRect();
    const int w = drawn.right - drawn.left;
    const int h = drawn.bottom - drawn.top;
    // Without a picture there is nothing to size the ports by. They are then not made, and Draw
    // tests for that before it copies.
    if (strip == nullptr || w <= 0 || h <= 0)
        return;
    const XRect own(0, 0, w, h);
    m_ReflectRect = own;
    // Ports from an earlier Init are dropped first, so Init can run again without leaking them.
    delete m_ReflectPort;
    delete m_ReflectMaskPort;
    m_ReflectPort = new XDrawPort;
    m_ReflectPort->XInitPort(&own, 8, false, true, false);
    m_ReflectMaskPort = new XDrawPort;
    m_ReflectMaskPort->XInitPort(&own, 8, false, true, false);
    // The mirror's own frame goes into the second port at the same size as the reflection, and
    // from then on serves as the mask that shapes the copies in Draw.
    strip->DrawFilmstripImage(frame >= 0 ? frame : 0, m_ReflectMaskPort, &own, &own, -1, false);
    // One draw into the mask port, clipped to nothing there: it places the
    // reflection rectangle, so the world's first copy already takes the
    // strip to the left.
    DrawStacked(m_ReflectMaskPort, eStackDraw_Normal);
}

void Mirror::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    ZuraSprite::Draw(clip, spriteRect, port, pass);
    const XRect& drawn = GetDrawRect();
    // The source rectangle follows the mirror on each draw: same size, moved left by
    // cReflectionShift. It is set before the port tests, so it stays current even when nothing is
    // copied.
    m_ReflectRect = drawn;
    m_ReflectRect.Offset(XPoint(-cReflectionShift, 0));
    if (m_ReflectPort == nullptr || m_ReflectMaskPort == nullptr || port == nullptr)
        return;
    const int w = drawn.right - drawn.left;
    const XRect own(0, 0, w, drawn.bottom - drawn.top);
    // The glass within the clip only: the stage draws the mirror again
    // wherever dirt reaches it, and outside that the port keeps what it
    // shows. (A mirror that reaches past the port is drawn whole: the copy
    // then clips both sides alike.)
    XRect part = drawn;
    // With no clip the part stays equal to the whole glass, which leads to the full copy below.
    if (clip != nullptr)
        part.Intersect(drawn, *clip);
    XRect onPort = drawn;
    // Drawn coordinates become port coordinates by adding the port's origin; only then can they be
    // compared with the port's bounds.
    onPort.Offset(port->GetOrigin());
    const XRect bounds = port->GetBounds();
    const bool inside = onPort.left >= bounds.left && onPort.top >= bounds.top && onPort.right <= bounds.right &&
                        onPort.bottom <= bounds.bottom;
    if (part == drawn || !inside) {
        m_ReflectPort->XCopyBitsMask(port, &own, &drawn, m_ReflectMaskPort, &own, true, false);
        return;
    }
    // The clip misses the glass altogether, so there is nothing to copy.
    if (part.left >= part.right || part.top >= part.bottom)
        return;
    // Row by row the glass shows the port read right to left: columns
    // [a, b) of the mirror show columns [w - b, w - a) of the port.
    const int a = part.left - drawn.left;
    const int b = part.right - drawn.left;
    const int top = part.top - drawn.top;
    const int bottom = part.bottom - drawn.top;
    // For a glass 100 wide with columns 10 to 30 inside the clip, a is 10 and b is 30, so the
    // source is columns 70 to 90 of the reflection. The mask keeps 10 to 30, because it lies the
    // same way round as the glass. Turning both, or neither, would make a partial redraw disagree
    // with a full one.
    const XRect from(w - b, top, w - a, bottom);
    const XRect mask(a, top, b, bottom);
    m_ReflectPort->XCopyBitsMask(port, &from, &part, m_ReflectMaskPort, &mask, true, false);
}

// ---- DiaperGenie ----

DiaperGenie::DiaperGenie()
    : Sprite_Bi_State_Zura("Genie", nullptr, nullptr, nullptr, nullptr, false, true, "", "", "", "", true, 0, 0,
          false, false, "", "")
{
}

DiaperGenie::~DiaperGenie() = default;

void DiaperGenie::Init(int16_t sessionID, const XLibraryList* list, const char* filmName, const char* soundList)
{
    Sprite_Bi_State_Zura::Init(sessionID, list, filmName, soundList);
    // Unlike the base, the saved state's picture shows at once.
    if (Filmstrip* strip = GetFilmstrip()) {
        const int frame = strip->GetCommentIndex(m_State == e_bi_state_zura_non_default ? cGenieOpen : cGenieShut);
        if (frame >= 0) {
            // The rectangle is set along with the frame, since the frames may differ in size. If
            // the frame is not found, both stay as the base left them.
            strip->JumpCut(frame);
            SetDrawRect(strip->GetBounds(frame));
        }
    }
}

void DiaperGenie::Draw(const XRect*, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    // The sprite's own rectangle is passed in place of the clip, so the bin is drawn whole even
    // when only part of it was asked for.
    ZuraSprite::Draw(spriteRect, spriteRect, port, pass);
}

void DiaperGenie::FixRects(bool force)
{
    Sprite_Bi_State_Zura::FixRects(force);
    const XRect& drawn = GetDrawRect();
    // The area that takes clicks keeps the picture's top and sides but is four times as tall:
    // drawn from 100 to 150, it takes presses down to 300. It is worked out after the base call,
    // which may move the drawn rectangle.
    m_ClickRect = drawn;
    m_ClickRect.bottom = drawn.top + 4 * (drawn.bottom - drawn.top);
}

XRect DiaperGenie::get_drop_rect() const
{
    // Drops are accepted beyond both sides and below the picture, but not above it. The rectangle
    // is worked out afresh on each call, so it follows the drawn one.
    XRect r = GetDrawRect();
    r.left -= cDropSides;
    r.right += cDropSides;
    r.bottom += cDropBelow;
    return r;
}

EDrop DiaperGenie::GetDropTest(const ZuraSprite& dropped) const
{
    // The test uses the dropped thing's draw point and not its outline, so a thing that merely
    // overlaps the bin scores 0. A bin that is in no area also takes nothing.
    if (!roomart::Inside(dropped.GetDrawPoint(), get_drop_rect()) || GetInHostArea() == nullptr)
        return 0;
    const auto* diaper = dynamic_cast<const Sprite_Clot_Diaper*>(&dropped);
    // A dirty diaper scores 2 and anything else 1. RunClicks relies on the 2 to tell when the bin
    // should open by itself.
    return diaper != nullptr && diaper->is_dirty() ? 2 : 1;
}

bool DiaperGenie::MoveZuraInside(ZuraSprite& zura, ZuraSprite*)
{
    // The thing is only marked for deletion, because the caller still holds a reference to it. Its
    // kind is not checked here; that is the part of GetDropTest. The bin ends up shut whichever
    // state it was in, and the answer is true in every case.
    zura.SetShouldIBeDeleted(true);
    m_State = e_bi_state_zura_default;
    PushFrameGroup(*this, cGenieShut);
    PlayFoleySound(cShutFoley, -1);
    SetDirty(true);
    return true;
}

void DiaperGenie::Open()
{
    // Open and Shut leave the redraw to their callers, which must call SetDirty afterwards. The
    // banner is optional and skipped when there is none.
    m_State = e_bi_state_zura_non_default;
    PushFrameGroup(*this, cGenieOpen);
    if (g_BannerSprite != nullptr)
        g_BannerSprite->SetBannerToDisplayNow(cOpenedBanner);
    PlayFoleySound(cFoleyOpen, -1);
}

void DiaperGenie::Shut()
{
    m_State = e_bi_state_zura_default;
    PushFrameGroup(*this, cGenieShut);
    PlayFoleySound(cShutFoley, -1);
}

void DiaperGenie::RunClicks()
{
    ZuraSprite::RunClicks();
    if (MayTakeClick(*this) && roomart::Inside(g_ShlGlobals->m_mouseHistory[0], m_ClickRect)) {
        if (m_State == e_bi_state_zura_default)
            Open();
        else
            Shut();
        // Called after the change, so the callback is given the new state and not the one that was
        // clicked.
        if (m_Callback != nullptr)
            m_Callback(m_State, m_CallbackData);
        SetDirty(true);
        g_ShlGlobals->m_clickCountdown = cClickCountdown;
    }
    // A dirty diaper held over the shut bin opens it, once.
    ZuraSprite* held = GetUserGrab();
    // Testing for the shut state is what makes this happen once: Open changes the state, so later
    // runs with the diaper still held fall through. Unlike a click, this way of opening neither
    // calls the callback nor starts the countdown.
    if (held != nullptr && m_State == e_bi_state_zura_default && GetDropTest(*held) == 2) {
        Open();
        SetDirty(true);
    }
}

void DiaperGenie::RunUpdate()
{
    UpdateFilmstripAndRect();
}

// ---- Medicine_Cabinet_Doors ----

Medicine_Cabinet_Doors::Medicine_Cabinet_Doors()
    : Sprite_Bi_State_Zura("MedCab", nullptr, nullptr, nullptr, nullptr, false, true, "", "", "", "", true, 0, 0,
          false, false, "", "")
{
}

Medicine_Cabinet_Doors::~Medicine_Cabinet_Doors() = default;

// The doors draw nothing themselves and serve as a click area with a state. The medicine cabinet
// is built with a pointer to them and is marked dirty when they change.
void Medicine_Cabinet_Doors::Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) {}

void Medicine_Cabinet_Doors::RunClicks()
{
    SpriteChangeRoomMedicineCabinet* cabinet = g_change_room_medicine_closet;
    // Repeated on each run, before any test for a click, so the cabinet keeps its depth relative
    // to the bottoms closet. The doors are made before the cabinet, so it may still be null here.
    if (cabinet != nullptr)
        cabinet->SetZFix(g_change_room_bottom_garbstow, EZFix(2));
    // One forced redraw of the doors, the bottoms closet and the cabinet on the first run, whether
    // or not there is a click.
    if (!m_FirstRunDone) {
        m_FirstRunDone = true;
        SetDirty(true);
        if (g_change_room_bottom_garbstow != nullptr)
            g_change_room_bottom_garbstow->SetDirty(true);
        if (cabinet != nullptr)
            cabinet->SetDirty(true);
    }
    ZuraSprite::RunClicks();
    if (!MayTakeClick(*this))
        return;
    const XPoint mouse = g_ShlGlobals->m_mouseHistory[0];
    const XRect& drawn = GetDrawRect();
    if (!roomart::Inside(mouse, drawn))
        return;
    // Shut doors open on a press anywhere in their rectangle. Open doors shut only on a press in a
    // strip at the left or right edge.
    if (m_State == e_bi_state_zura_default) {
        m_State = e_bi_state_zura_non_default;
        if (m_Callback != nullptr)
            m_Callback(m_State, m_CallbackData);
        PlayFoleySound(cFoleyOpen, -1);
    } else {
        const int side = (drawn.right - drawn.left) / cEdgeParts;
        // Were cEdgeParts 4 and the doors drawn from 100 to 300, side would be 50: a press at x
        // from 150 to 249 returns here, while 149 or 250 shuts the doors. Returning before
        // SetUserStop leaves a press in the middle free for what lies between the open doors.
        if (mouse.x >= drawn.left + side && mouse.x < drawn.right - side)
            return;
        m_State = e_bi_state_zura_default;
        PlayFoleySound(cShutFoley, -1);
        if (m_Callback != nullptr)
            m_Callback(m_State, m_CallbackData);
    }
    SetDirty(true);
    if (cabinet != nullptr)
        cabinet->SetDirty(true);
    g_ShlGlobals->m_clickCountdown = cClickCountdown;
    // MayTakeClick refuses while a user stop is set, so marking this press as taken keeps the bin
    // from answering it too.
    SetUserStop(this);
}

// ---- Area_Garbstow ----

const int Area_Garbstow::s_clothes_left[4] = {0, 80, 156, 233};
// Entry i of a closet's four arrays describes cell i, so they must stay equal in length and order.
// The second clothes cell, for one, runs from 80,13 to 156,132.
const int Area_Garbstow::s_clothes_top[4] = {14, 13, 13, 13};
const int Area_Garbstow::s_clothes_right[4] = {80, 156, 233, 313};
const int Area_Garbstow::s_clothes_bottom[4] = {133, 132, 132, 132};
const int Area_Garbstow::s_bottom_left[4] = {2, 78, 157, 231};
const int Area_Garbstow::s_bottom_top[4] = {0, 0, 0, 0};
const int Area_Garbstow::s_bottom_right[4] = {78, 156, 231, 311};
const int Area_Garbstow::s_bottom_bottom[4] = {127, 127, 127, 127};
const int Area_Garbstow::s_socks_left[4] = {0, 80, 159, 238};
const int Area_Garbstow::s_socks_top[4] = {0, 0, 0, 0};
const int Area_Garbstow::s_socks_right[4] = {79, 158, 237, 313};
const int Area_Garbstow::s_socks_bottom[4] = {35, 35, 35, 35};
const int Area_Garbstow::s_medicine_left[3] = {34, 91, 148};
const int Area_Garbstow::s_medicine_top[3] = {6, 5, 4};
const int Area_Garbstow::s_medicine_right[3] = {91, 148, 205};
const int Area_Garbstow::s_medicine_bottom[3] = {59, 58, 56};
const int Area_Garbstow::s_diaper_left[3] = {5, 68, 131};
const int Area_Garbstow::s_diaper_top[3] = {5, 4, 3};
const int Area_Garbstow::s_diaper_right[3] = {68, 131, 195};
const int Area_Garbstow::s_diaper_bottom[3] = {58, 57, 56};
// Five rows of three; the fifth row's top keeps the step of 70 of the rows
// above.
const int Area_Garbstow::s_misc_left[15] = {0, 56, 112, 0, 56, 112, 0, 56, 112, 0, 56, 112, 0, 56, 112};
// The cell in row r and column c, both counted from 0, sits at index 3r + c: row 4, column 1 is
// index 13, from 56,293 to 112,351.
const int Area_Garbstow::s_misc_top[15] = {13, 13, 13, 83, 83, 83, 153, 153, 153, 223, 223, 223, 293, 293, 293};
const int Area_Garbstow::s_misc_right[15] = {56, 112, 168, 56, 112, 168, 56, 112, 168, 56, 112, 168, 56, 112, 168};
const int Area_Garbstow::s_misc_bottom[15] = {74, 74, 74, 147, 147, 147, 217, 217, 217, 287, 287, 287, 351, 351, 351};

Area_Garbstow::Area_Garbstow()
    : m_DiaperGenie(nullptr)
    , m_CabinetDoors(nullptr)
    , m_Mirror(nullptr)
{
    // The globals start out null so that correct_prop_offsets can be called before the first
    // entry. Closets they may still hold are not deleted here.
    g_change_room_garbstow = nullptr;
    g_change_room_bottom_garbstow = nullptr;
    g_change_room_socks_closet = nullptr;
    g_change_room_medicine_closet = nullptr;
    g_change_room_diaper_closet = nullptr;
    g_change_room_misc_closet = nullptr;
}

Area_Garbstow::~Area_Garbstow()
{
    // This matters when the room is destroyed while entered. After KillTempZura the members and
    // the globals are null and these deletes do nothing.
    delete m_DiaperGenie;
    delete m_CabinetDoors;
    delete m_Mirror;
    DeleteClosets();
}

void Area_Garbstow::RealFillOnce()
{
    // The small layout has its own positions and leaves out the towel.
    if (builtinrooms::SmallShell())
        builtinrooms::FillToys(*this, cSmallFill, int(std::size(cSmallFill)));
    else
        builtinrooms::FillToys(*this, cLargeFill, int(std::size(cLargeFill)));
}

void Area_Garbstow::correct_prop_offsets()
{
    if (m_Mirror != nullptr)
        m_Mirror->FixRects(false);
    SpriteCloset* closets[] = {g_change_room_garbstow, g_change_room_bottom_garbstow, g_change_room_socks_closet,
        g_change_room_misc_closet, g_change_room_diaper_closet};
    // Closets are null before the room is entered and after it is left, so each one is tested.
    for (SpriteCloset* closet : closets) {
        if (closet != nullptr)
            closet->FixRects(false);
    }
    // The bin and the doors are given the offset directly, while the mirror and the closets above
    // work out their rectangles through FixRects.
    const XPoint offset = roomart::NegatedClipOffset();
    if (m_DiaperGenie != nullptr)
        m_DiaperGenie->correct_draw_offset(offset);
    if (m_CabinetDoors != nullptr)
        m_CabinetDoors->correct_draw_offset(offset);
}

void Area_Garbstow::SetAdjRegion()
{
    m_AdjRegions[10].RealAppend(XRect(0, 0, 233, 145));
    m_AdjRegions[10].RealAppend(XRect(814, 0, 901, 327));
    m_AdjRegions[10].RealAppend(XRect(943, 80, 996, 344));
    m_AdjRegions[11].RealAppend(XRect(22, 445, 996, 746));
    // Given upside down; the region stores it in order.
    m_AdjRegions[11].RealAppend(XRect(291, 867, 341, 444));
    // The same rectangle is also in region 10, so a point inside it lies in both regions; a change
    // to one probably belongs in the other.
    m_AdjRegions[3].RealAppend(XRect(814, 0, 901, 327));
    m_AdjRegions[3].RealAppend(XRect(786, 0, 925, 154));
}

void Area_Garbstow::AdjustClipping(int32_t, int32_t)
{
    // The room does not scroll: both arguments are ignored and the clip offset is put back to
    // zero. The stage is redrawn only if the offset really changed, but the props are placed again
    // on every call, and after the reset so that they follow the new offset.
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_clipOffset != XPoint(0, 0)) {
        g_ShlGlobals->m_clipOffset = XPoint(0, 0);
        if (g_Stage != nullptr)
            g_Stage->SetDirty(true);
    }
    correct_prop_offsets();
}

void Area_Garbstow::RealInitArea()
{
    DownloadArea::RealInitArea();
    Ledge* table = AddTableCouch(new Ledge(cTable, false, true));
    // The seat point 80,187 lies inside the table's 265 by 235 rectangle, so the two should be
    // changed together.
    table->SetSeatValues(cTableSeat, cTableSeatValues[0], cTableSeatValues[1], cTableSeatValues[2]);
    AddLedge(new Ledge(cLedge, true, false));
}

void Area_Garbstow::InitTempZura()
{
    // The order below matters. The doors come before the medicine cabinet, whose constructor takes
    // them, and the buttons come last because they are given closets made earlier. KillTempZura
    // must have run since the previous entry, or the old pieces would be overwritten and lost.
    const XLibraryList* list = GetLibraryList();
    // 1. The tub, once a run.
    if (m_BathTub.Get() == nullptr)
        m_BathTub = InitFillVoda(cTubName, 0, builtinrooms::SmallShell() ? cSmallTubPoint : cLargeTubPoint);
    // 2. The mirror.
    auto* mirror = new Mirror("EntireArea");
    mirror->Init(GetNewSessionID(cFirstFurnitureID), list, cMirrorFilm);
    // Only the pointer that comes back may be kept, since a mirror without art has been deleted by
    // then.
    m_Mirror = KeepIfDrawn(mirror);
    if (m_Mirror != nullptr)
        g_Oberon.MoveZuraToHere(*m_Mirror, -1);
    // 3. The diaper bin.
    m_DiaperGenie = PutTwoState(new DiaperGenie, list, cGenieFilm);
    // 4. The garment, bottoms and socks closets.
    PutCloset(*this, g_change_room_garbstow,
        new SpriteChangeroomGarbstow(s_clothes_left, s_clothes_top, s_clothes_right, s_clothes_bottom), list);
    PutCloset(*this, g_change_room_bottom_garbstow,
        new SpriteChangeroomBottomGarbstow(s_bottom_left, s_bottom_top, s_bottom_right, s_bottom_bottom), list);
    PutCloset(*this, g_change_room_socks_closet,
        new SpriteChangeroomSocksCloset(s_socks_left, s_socks_top, s_socks_right, s_socks_bottom), list);
    // 5. The medicine cabinet's doors.
    m_CabinetDoors = PutTwoState(new Medicine_Cabinet_Doors, list, cDoorsFilm);
    // 6. The medicine cabinet behind them, the diaper and the other closet.
    PutCloset(*this, g_change_room_medicine_closet,
        new SpriteChangeRoomMedicineCabinet(
            s_medicine_left, s_medicine_top, s_medicine_right, s_medicine_bottom, m_CabinetDoors),
        list);
    PutCloset(*this, g_change_room_diaper_closet,
        new SpriteChangeroomDiaperCloset(s_diaper_left, s_diaper_top, s_diaper_right, s_diaper_bottom), list);
    PutCloset(*this, g_change_room_misc_closet,
        new SpriteChangeroomMiscCloset(s_misc_left, s_misc_top, s_misc_right, s_misc_bottom), list);
    // 7. The buttons: the garment closet's page the socks and bottoms
    // closets with it.
    g_change_room_garbstow->initialize_buttons(nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0);
    // Each button is handed plain pointers to the two other closets, so those must already exist
    // here. Either button may be missing.
    for (Sprite_Tri_State_Button* button :
        {g_change_room_garbstow->get_up_button(), g_change_room_garbstow->get_down_button()}) {
        if (button != nullptr) {
            button->set_callback_data(2, g_change_room_socks_closet);
            button->set_callback_data(3, g_change_room_bottom_garbstow);
        }
    }
    g_change_room_medicine_closet->initialize_buttons(nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0);
    g_change_room_misc_closet->initialize_buttons(nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0);
    g_change_room_diaper_closet->initialize_buttons(nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0);
}

void Area_Garbstow::KillTempZura()
{
    // The members are set to null after the delete, which keeps the destructor from deleting them
    // again and lets correct_prop_offsets pass over them. The tub is left alone, so the next entry
    // finds it and makes no second one.
    delete m_DiaperGenie;
    m_DiaperGenie = nullptr;
    delete m_CabinetDoors;
    m_CabinetDoors = nullptr;
    delete m_Mirror;
    m_Mirror = nullptr;
    DeleteClosets();
}

#ifdef CUBBIT_ROOM_MODULE
CUBBIT_ROOM_MODULE_ENTRIES(Area_Garbstow)
#endif
