/*
 * Runs a shelf cabinet that hosts items in a fixed grid of spots and opens or shuts on a click.
 * InitCabn loads the art, works out the grid, restores the saved open mode and then lets the host
 * load its items, an order the later steps rely on. Host slot numbers double as spot numbers, so
 * drawing, placing and searching share one index. FixRects derives the hot spots and spot
 * rectangles from the draw rectangle, and PlaceOnSpot then turns a spot into the place of an
 * item's away picture. Each spot also keeps a small random offset, renewed when an item is put
 * there.
 */
#include "World/Sprite_Cabn.h"

#include <cmath>
#include <cstdio>

#include "Foundation/CDataFile.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "Platform/Files/ByteStream.h"
#include "Sound/CDxSound.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"
#include "World/SpriteContainer.h"

namespace {

constexpr EType cCabinetType = 5;
constexpr EAddY cCabinetAddY = -50000;
constexpr int cFirstOpenSound = 0;
constexpr int cNumOpenSounds = 4;
constexpr int cFirstShutSound = 4;
constexpr int cNumShutSounds = 3;
constexpr int cFirstDropSound = 7;
constexpr int cNumDropSounds = 2;
constexpr EFoleySound cFoleyShut = 1;
// A search takes a spot only when it is strictly nearer than this.
constexpr double cFarthest = 32000.0;
constexpr int cSpurtSpeed = 30;

XPoint RandomSpotOffset()
{
    // Gives x from -3 to 2 and a fixed y of -5, so items in a row do not line up exactly.
    return XPoint(rand2(0, 5) - 3, -5);
}

using xrect::Centre;

XRect Moved(XRect r, const XPoint& by)
{
    r.Offset(by);
    return r;
}

} // namespace

Sprite_Cabn::Sprite_Cabn()
{
    SetClipable(false);
    SetGrabable(false);
    SetPhotable(false);
    SetPhysical(false);
    SetSaveable(false);
}

Sprite_Cabn::~Sprite_Cabn()
{
    // Only a cabinet whose host was set up writes its mode; the four little-endian bytes match
    // what InitCabn reads back.
    if (GetHostInit()) {
        uint8_t bytes[4];
        plat::StoreLE<int32_t>(bytes, GetHostOpen());
        g_DataFile.SetInstData(OpennessKey().c_str(), bytes, sizeof bytes, cRegBinary);
    }
}

std::string Sprite_Cabn::OpennessKey() const
{
    char name[32];
    std::snprintf(name, sizeof name, " %d's Openness", static_cast<int>(GetSessionID()));
    return GetSName() + std::string(name);
}

void Sprite_Cabn::InitCabn(short sessionId, const char* name, int, const XLibraryList* list, const char* artFilm,
    int columns, int rows, const char* soundList)
{
    XDownload::DoInitDownload(m_LoadInfo, list != nullptr ? list->Clone() : nullptr);
    InitZuraSprite(LoadInfo(sessionId, name != nullptr ? name : ""), cCabinetType);
    SetAddY(cCabinetAddY);
    SetZNow(true);
    SetDrawDead(true);

    // A missing or damaged film leaves the cabinet without a picture and
    // with empty rectangles instead of ending the frame.
    if (Filmstrip* strip = roomart::LoadStrip(GetLibraryList(), artFilm)) {
        SetFilmstrip(strip);
        if (strip->GetCommentIndex(cDoorFrame) >= 0)
            strip->JumpCut(cDoorFrame);
        SetDrawRect(strip->GetBounds(cDoorFrame));
    } else {
        CDxSound::dsprintf("Sprite_Cabn::InitCabn - no art film \"%s\"", artFilm != nullptr ? artFilm : "");
    }

    // The spot size divides by both: a cabinet without a column or a row
    // has no spots at all.
    if (columns < 1 || rows < 1) {
        CDxSound::dsprintf("Sprite_Cabn::InitCabn - %d columns by %d rows: the cabinet has no spots", columns, rows);
        columns = 0;
        rows = 0;
    }
    m_Columns = columns;
    m_Rows = rows;
    m_NumSpots = columns * rows;
    const XRect shelf = GetFilmstrip() != nullptr ? GetFilmstrip()->GetBounds(cShelfFrame) : XRect();
    // Integer division drops the remainder: a shelf 100 wide with 3 columns gives spots 33 wide
    // and leaves 1 pixel unused at the right.
    m_SpotWidth = m_Columns > 0 ? (shelf.right - shelf.left) / m_Columns : 0;
    m_SpotHeight = m_Rows > 0 ? (shelf.bottom - shelf.top) / m_Rows : 0;

    m_SpotRects.SetSize(m_NumSpots);
    m_SpotOffsets.SetSize(m_NumSpots);
    for (int k = 0; k < m_NumSpots; ++k) {
        m_SpotRects[k] = XRect();
        m_SpotOffsets[k] = RandomSpotOffset();
    }
    m_DoDropSound = false;

    XSoundInit(soundList);
    g_Oberon.AddZura(*this);
    // The host is not set up yet, so this pass fills only the rectangles; they have to exist
    // before load_contained_sprites brings items in.
    FixRects(true);

    // Any saved value but "open" counts as closed.
    uint8_t bytes[4];
    EOpen open = eOpen_Closed;
    if (Host::ReadExactValue(OpennessKey(), bytes, sizeof bytes) && plat::LoadLE<int32_t>(bytes) == eOpen_Clicks)
        open = eOpen_Clicks;

    InitHost(open, true, m_NumSpots);
    SetHostSave(true);
    Host::load_contained_sprites();
}

ZuraSprite* Sprite_Cabn::GetSpotItem(int spot) const
{
    const zqvector<ZuraSprite*>& slots = GetHostContents();
    return spot >= 0 && spot < slots.GetSize() ? slots[spot] : nullptr;
}

int Sprite_Cabn::AwayOffsetFor(const ZuraSprite& item, int spot) const
{
    if (m_Columns < 1)
        return 0;
    // With 3 columns and 2 rows, spot 1 lies in row 0 and gives 0 + 4 + 1 - 2 = 3, and spot 4 in
    // the bottom row gives 4. An item without away pictures gets this number as it is.
    const int offset = spot / m_Columns + cBottomRowAwayOffset + 1 - m_Rows;
    // Rows beyond what the item's away pictures cover show the first one.
    const auto* toy = dynamic_cast<const ToySprite*>(&item);
    const Filmstrip* away = toy != nullptr ? toy->get_away_filmstrip() : nullptr;
    if (away == nullptr)
        return offset;
    const int count = away->GetCommentCount("AwayA");
    return offset >= 0 && offset < count ? offset : 0;
}

void Sprite_Cabn::PlaceOnSpot(ZuraSprite& item, int spot)
{
    int offset = AwayOffsetFor(item, spot);
    item.MoveAwayFrameTo(offset, m_SpotRects[spot], m_SpotOffsets[spot]);
}

void Sprite_Cabn::FixRects(bool force)
{
    if (!GetMoved() && !force)
        return;
    SetMoved(false);

    if (Filmstrip* strip = GetFilmstrip()) {
        const XRect draw = GetDrawRect();
        const XRect current = strip->GetBounds(static_cast<int>(strip->GetCurIndex()));
        // The strip's frames share one coordinate system, so the shift from the current frame to
        // the draw rectangle fits them all: a frame at left 100 drawn at left 300 moves the hot
        // spots and the shelf by 200.
        const XPoint by(draw.left - current.left, draw.top - current.top);
        m_OpenRect = Moved(strip->GetBounds(cOpenFrame), by);
        m_ShutRect = Moved(strip->GetBounds(cShutFrame), by);
        m_VodaRect = Moved(strip->GetBounds(cShelfFrame), by);
    }

    for (int k = 0; k < m_NumSpots; ++k) {
        // Spots count along a row first: with 3 columns, k = 4 is column 1 of row 1. A cabinet
        // without columns has no spots, so the loop never divides by zero.
        const int column = k % m_Columns;
        const int row = k / m_Columns;
        m_SpotRects[k] = XRect(m_VodaRect.left + m_SpotWidth * column, m_VodaRect.top + m_SpotHeight * row,
            m_VodaRect.left + m_SpotWidth * (column + 1), m_VodaRect.top + m_SpotHeight * (row + 1));
    }

    if (!GetHostInit())
        return;
    zqvector<ZuraSprite*> slots;
    // Keeping the slots leaves null for an empty one, so the index in this list is still the spot
    // number.
    GetHostList(slots, VodaMatch(), cHostKeepSlots);
    for (int k = 0; k < slots.GetSize() && k < m_NumSpots; ++k) {
        if (slots[k] != nullptr)
            PlaceOnSpot(*slots[k], k);
    }
}

void Sprite_Cabn::RunClicks()
{
    ZuraSprite::RunClicks();

    if (GetGrabbing() != nullptr || s_UserGrab != nullptr || s_UserStop != nullptr)
        return;
    // Only the step from up to down counts, so holding the button does not flip the doors again on
    // later frames.
    if (!SpriteContainer::MouseDown() || SpriteContainer::MouseWasDown())
        return;
    // The open cabinet shuts at its shut hot spot, the shut one opens at its
    // open hot spot.
    const bool open = GetIsOpen();
    if (!SpriteContainer::PointInRect(open ? m_ShutRect : m_OpenRect, SpriteContainer::MousePoint()))
        return;
    SetDirty(true);
    // `open` still holds the state before the press, so it selects the shutting sound and event
    // when the doors have just closed.
    SetHostOpen(open ? eOpen_Closed : eOpen_Clicks);
    PlayFoleySound(open ? cFoleyShut : cFoleyOpen, -1);
    PushEventToAllChrz(open ? eEvent_CabinetShut : eEvent_MadeNoise, this, g_EmptySprite, nullptr);
}

void Sprite_Cabn::RunUpdate()
{
    ZuraSprite::RunUpdate();
    FixRects(false);
}

void Sprite_Cabn::PlayFoleySound(EFoleySound kind, EFlavor)
{
    if (kind == cFoleyOpen)
        PlaySoundIndex(cFirstOpenSound + rand2(0, cNumOpenSounds - 1), false, cFurnitureSoundVolume, 0, 0);
    else if (kind == cFoleyShut)
        PlaySoundIndex(cFirstShutSound + rand2(0, cNumShutSounds - 1), false, cFurnitureSoundVolume, 0, 0);
}

void Sprite_Cabn::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    if (!GetIsOpen())
        return;
    ZuraSprite::Draw(clip, spriteRect, port, pass);
    zqvector<ZuraSprite*> slots;
    GetHostList(slots, VodaMatch(), cHostKeepSlots);
    for (int k = 0; k < slots.GetSize(); ++k) {
        if (slots[k] != nullptr)
            slots[k]->DrawAwayFrameTo(port);
    }
}

EDrop Sprite_Cabn::GetDropTest(const ZuraSprite& item) const
{
    // The item's draw point decides, not its rectangle, so an item that merely overlaps the edge
    // counts as not over the cabinet.
    const XPoint at = item.GetDrawPoint();
    if (!SpriteContainer::PointInRect(GetDrawRect(), at))
        return 0;
    if (item.GetCaseable() && !item.GetContainsChrz() && GetIsOpen() && SpriteContainer::PointInRect(m_VodaRect, at))
        return 2;
    return GetInHostArea() != nullptr ? 1 : 0;
}

template <class Take>
int Sprite_Cabn::NearestSpot(const XPoint& point, const zqvector<ZuraSprite*>& slots, Take take) const
{
    int best = -1;
    double bestDistance = cFarthest;
    for (int k = 0; k < m_NumSpots && k < slots.GetSize(); ++k) {
        if (!take(slots[k]))
            continue;
        const XPoint c = Centre(m_SpotRects[k]);
        const double dx = static_cast<double>(point.x) - c.x;
        const double dy = static_cast<double>(point.y) - c.y;
        const double distance = std::sqrt(dx * dx + dy * dy);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = k;
        }
    }
    return best;
}

bool Sprite_Cabn::MoveZuraInside(ZuraSprite& item, ZuraSprite* holder)
{
    const XPoint at = item.GetDrawPoint();
    zqvector<ZuraSprite*> slots;
    GetHostList(slots, Match(), cHostKeepSlots);

    const EVoda inside = item.GetLivesInside();
    if (inside != -1) {
        // The container found here takes the item through its own MoveZuraInside, so the item uses
        // no spot and this cabinet sends no event for it.
        const int k = NearestSpot(at, slots, [inside](ZuraSprite* z) {
            return z != nullptr && z->GetAdjValue(eAdjVoda) == inside && z->GetMoreRoom();
        });
        if (k >= 0)
            return static_cast<Host*>(slots[k])->MoveZuraInside(item, nullptr);
    }

    int spot = -1;
    const EVoda around = item.GetLivesAround();
    if (around != -1 && item.GetMoreRoom()) {
        // The thing already on the shelf goes inside the new item first, which frees its spot; the
        // new item then settles on that same spot below.
        spot = NearestSpot(
            at, slots, [around](ZuraSprite* z) { return z != nullptr && z->GetAdjValue(eAdjVoda) == around; });
        if (spot >= 0)
            static_cast<Host&>(item).MoveZuraInside(*slots[spot], nullptr);
    }

    if (spot < 0) {
        spot = NearestSpot(at, slots, [](ZuraSprite* z) { return z == nullptr; });
        if (spot < 0) {
            CDxSound::dsprintf("ShelfSprite::MoveZuraInside() - No available spot!");
            // Only an item that came from a basket-like holder is thrown off a full shelf, with a
            // random value from -128 to 127; otherwise the caller acts on the false.
            if (holder != nullptr && holder->IsBasketLike())
                item.SpurtFromShelf(cSpurtSpeed, rand2(0, 255) - 128);
            return false;
        }
    }

    g_Oberon.MoveZuraToHost(item, *this, spot);
    // Without a holder nobody put the item here, so it arrives without an event or a sound.
    if (holder != nullptr) {
        PushEventToAllChrz(eEvent_IntoCase, &item, holder, nullptr);
        if (m_DoDropSound)
            PlaySoundIndex(cFirstDropSound + rand2(0, cNumDropSounds - 1), false, cFurnitureSoundVolume, 0, 0);
    }
    // The offset is renewed before PlaceOnSpot, which reads it.
    m_SpotOffsets[spot] = RandomSpotOffset();
    PlaceOnSpot(item, spot);
    item.PutStuffInShelf();
    return true;
}

void Sprite_Cabn::AddZuraExtraCode(ZuraSprite& item)
{
    // Only a value of exactly 1 is reset; other values are left as they are.
    if (item.GetCleanUpOrder() == 1)
        item.SetCleanUpOrder(0);
    if (item.GetAdjValue(eAdjLiquid) == 1)
        item.SetAdjValue(eAdjLiquid, 0);
    ZuraSprite::AddZuraExtraCode(item);
}
