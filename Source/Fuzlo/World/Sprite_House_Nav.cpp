// The house map (see Sprite_House_Nav.h).

#include "World/Sprite_House_Nav.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Foundation/XMemory.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XCursor.h"
#include "Graphics/XDrawPort.h"
#include "Objects/BannerSprite.h"
#include "Objects/Match.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/AreaIconPath.h"
#include "World/Oberon.h"
#include "World/OnceOnlySprite.h"
#include "World/Sprite_BBar_X1.h"

XTSmartPtr<Sprite_House_Nav*> g_house_nav;

// Each row gives the area name, the button's left, top, width and height from the corner of the
// house picture, the hover string, the lit and depressed frames and the press handler. m_rooms,
// m_room_rects and m_room_names use the same index. The order matters where buttons overlap,
// because the first match wins: the yard starts at 103 while the Family Room reaches down to 73 +
// 34 = 107, so in the shared rows the Family Room takes the mouse.
const Sprite_House_Nav::Room Sprite_House_Nav::cRooms[cRoomCount] = {
    {"Attic", 19, 3, 103, 32, 7884, "HouseNavAttic_L", "HouseNavAttic_D", &Sprite_House_Nav::on_attic_button_pressed},
    {"Garbstow", 55, 37, 32, 34, 7885, "HouseNavClos_L", "HouseNavClos_D", &Sprite_House_Nav::on_closet_button_pressed},
    {"Family Room", 21, 73, 49, 34, 7886, "HouseNavFam_L", "HouseNavFam_D", &Sprite_House_Nav::on_family_button_pressed},
    {"Kitchen", 73, 74, 49, 34, 7887, "HouseNavKit_L", "HouseNavKit_D", &Sprite_House_Nav::on_kitchen_button_pressed},
    {"Nursery", 21, 37, 32, 34, 7888, "HouseNavNurs_L", "HouseNavNurs_D", &Sprite_House_Nav::on_nursery_button_pressed},
    {"Playroom", 89, 37, 32, 34, 7889, "HouseNavPlay_L", "HouseNavPlay_D", &Sprite_House_Nav::on_playroom_button_pressed},
    // The back yard's art has its lit and depressed frames the other way round.
    {"Back Yard", 3, 103, 134, 25, 7890, "HouseNavYard_D", "HouseNavYard_L", &Sprite_House_Nav::on_yard_button_pressed},
};

namespace {

constexpr const char* cStripPath = "\\Art\\Sprites\\HouseNav\\HouseNav.flm";
constexpr const char* cSoundListPath = "\\Art\\Sprites\\HouseNav\\Sounds_HouseNav.txt";
constexpr const char* cSpotKey = "HouseNav Spot";
constexpr const char* cPictureFrame = "HouseNav";
constexpr const char* cLimbo = "Limbo";
// The first quadrant is this tall in pixels (13 cells).
constexpr int32_t cFirstQuadrantPixels = 455;
// Room the picture gets around it when there are no cells.
constexpr int32_t cHouseBorder = 10;

// Rounds up for sizes of zero or more: 7 over 3 is (7 + 2) / 3 = 3. A divisor of zero or less
// gives 0 instead of a division fault.
int32_t CeilDiv(int32_t a, int32_t b)
{
    return b > 0 ? (a + b - 1) / b : 0;
}

// The right and bottom edges are left out, so two cells that touch do not both claim the mouse on
// their common edge.
bool InsideHalfOpen(const XPoint& p, const XRect& r)
{
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

XPoint NavMousePoint()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_mouseHistory[0] : XPoint(-1, -1);
}

bool LeftDown(int framesBack)
{
    return g_ShlGlobals != nullptr && g_ShlGlobals->m_leftButtonHistory[framesBack];
}

// The plain array lets RunClicks compare the rectangle with the last one number by number, and
// lets on_window_minimized blank it.
void CopyShellRect(int32_t (&to)[4])
{
    const XRect r = g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect();
    to[0] = r.left;
    to[1] = r.top;
    to[2] = r.right;
    to[3] = r.bottom;
}

bool IsRoomName(const char* name)
{
    for (const Sprite_House_Nav::Room& room : Sprite_House_Nav::cRooms) {
        if (std::strcmp(room.area, name) == 0)
            return true;
    }
    return false;
}

// A name cut to the map's slot is traced: an add-on room's name may hold up
// to 255 characters.
void CopyAreaName(char (&slot)[Sprite_House_Nav::cNameSize], const char* name)
{
    SafeStringCopy(slot, name, sizeof slot);
    // The terminator needs a byte too, so a name exactly as long as the slot already loses its
    // last character.
    if (std::strlen(name) >= sizeof slot)
        CDxSound::dsprintf("Sprite_House_Nav: area name cut to \"%s\"", slot);
}

// Posts the text as the banner strip's next event banner.
void PostHoverBanner(const char* text)
{
    Banner banner{};
    SafeStringCopy(banner.m_Text, text, Sprite_House_Nav::cNameSize);
    banner.m_Kind = 0;
    banner.m_Mode = 0;
    banner.m_Duration = Sprite_House_Nav::cBannerFrames;
    if (g_BannerSprite != nullptr)
        g_BannerSprite->SetBannerTimer(0);
    // There is a single event slot, so a new text replaces whatever was stored there.
    BannerAble::s_BEvent = banner;
}

// The area's go-to menu icon as a picture for its cell; null when the area
// has none or it cannot be read (the cell then stays empty).
Filmstrip* LoadCellIcon(const char* area, const XLibraryList* list)
{
    char path[Area::cIconNameSize + 64];
    AreaIconPath(area, path, sizeof path);
    // Probing first keeps an absent icon quiet; only a file that exists but fails to load is
    // traced. The caller owns the returned strip, and free_cells deletes it.
    FILE* probe = Fuzlofopen(path, "rb", false);
    if (probe == nullptr)
        return nullptr;
    std::fclose(probe);
    auto* icon = new Filmstrip(list);
    try {
        icon->LoadBMPFilmstrip(path, ZuraSprite::cFilmstripTransparentIndex);
    } catch (ErrorType code) {
        // The failure is dealt with here and costs only the picture, so the recorded error is
        // cleared too.
        XApex::ClearError();
        CDxSound::dsprintf("Sprite_House_Nav: icon %s not loaded (error %d)", path, static_cast<int>(code));
        delete icon;
        icon = nullptr;
    }
    return icon;
}

} // namespace

Sprite_House_Nav::Sprite_House_Nav()
{
    SetGrabable(false);
    SetPhysical(false);
    SetPhotable(false);
    SetSaveable(false);
    m_CatchesLedges = false;
    m_FollowHoldPoint = false;
    for (int i = 0; i < cRoomCount; ++i) {
        // The spots start as copies of the table's positions, and only their state changes as the
        // mouse moves and presses.
        m_rooms[i] = ButtonSpot{cRooms[i].x, cRooms[i].y, eNormal};
        SafeStringCopy(m_room_names[i], cRooms[i].area, cNameSize);
    }
    SafeStringCopy(m_target_name, cLimbo, cNameSize);
}

Sprite_House_Nav::~Sprite_House_Nav()
{
    const XRect& r = GetDrawRect();
    // The centre of the map is stored under the key that InitHouse_Nav reads back, in the same
    // layout of two 32-bit numbers.
    const int32_t spot[2] = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    g_DataFile.SetInstData(cSpotKey, spot, sizeof spot, cRegBinary);
    free_cells();
    if (g_house_nav.Get() == this)
        g_house_nav = nullptr;
}

// Frees the icons, then the parallel arrays, and leaves null pointers and a count of 0, so it can
// be called again or before any cells exist. The count must be cleared last, since the loop needs
// it to reach each icon; an entry may be null, which delete accepts.
void Sprite_House_Nav::free_cells()
{
    for (int32_t i = 0; m_downloaded_icons != nullptr && i < m_downloaded_count; ++i)
        delete m_downloaded_icons[i];
    delete[] m_downloaded_icons;
    m_downloaded_icons = nullptr;
    delete[] m_downloaded_spots;
    delete[] m_downloaded_rects;
    delete[] m_downloaded_names;
    m_downloaded_spots = nullptr;
    m_downloaded_rects = nullptr;
    m_downloaded_names = nullptr;
    m_downloaded_count = 0;
}

// ---- start-up and layout ----

void Sprite_House_Nav::InitHouse_Nav(int16_t sessionId)
{
    InitZuraSprite(LoadInfo(sessionId, "HouseNav"), 4);
    SetAdjValue(eAdjColor, 0);
    SetAdjValue(eAdjFlavor, 8);
    SetAdjValue(eAdjSize, 100);
    SetAdjValue(eAdjMass, 100);
    SetAdjValue(eAdjFriction, 70);
    SetAdjValue(eAdjThickness, 20);

    // Without its art the map still works: an empty frame of tiles.
    Filmstrip* strip = LoadArtFilmstrip(GetLibraryList(), cStripPath, "Sprite_House_Nav");
    // The sprite's previous strip is deleted before the new one, possibly null, takes its place.
    delete GetFilmstrip();
    SetFilmstrip(strip);
    if (strip != nullptr && strip->GetCommentIndex(cPictureFrame) >= 0)
        strip->JumpCut(cPictureFrame);

    // A missing picture frame gives the first frame's bounds.
    XRect r = strip != nullptr ? strip->GetBounds(cPictureFrame) : XRect();
    int32_t spot[2] = {};
    if (g_DataFile.GetInstData(cSpotKey, spot, sizeof spot, cRegBinary, true)) {
        // Any 8 bytes: the point only moves the first rectangle, which the
        // layout below replaces.
        const int64_t dx = int64_t(spot[0]) - (r.left + r.right) / 2;
        const int64_t dy = int64_t(spot[1]) - (r.top + r.bottom) / 2;
        if (dx > -0x10000000 && dx < 0x10000000 && dy > -0x10000000 && dy < 0x10000000)
            r.Offset(XPoint(int(dx), int(dy)));
    }
    SetDrawRect(r);
    // The last column and row count as part of the picture here: bounds from 0 to 99 give a width
    // of 100.
    m_picture_width = r.right - r.left + 1;
    m_picture_height = r.bottom - r.top + 1;

    XSoundInit(cSoundListPath);
    g_Oberon.AddZura(*this);

    // The play areas of add-on rooms that are not among the seven get cells.
    zqvector<Area*> downloaded;
    const zqvector_safe<XTSmartPtr<Area*>> areas = g_Oberon.GetAreaList();
    for (int32_t i = 0; i < areas.GetSize(); ++i) {
        Area* area = areas[i].Get();
        if (area != nullptr && area->get_is_game_playing_area() && !IsRoomName(area->GetAreaName()))
            downloaded.Append(area);
    }
    // free_cells sets the count to 0, so it has to run before the new count is stored.
    // compute_layout reads that count, and the cell offsets further down read the columns and
    // margins it works out.
    free_cells();
    m_downloaded_count = downloaded.GetSize();
    compute_layout();
    if (m_downloaded_count == 0) {
        // Without cells, compute_layout returns before setting the total size and the margins, so
        // the size and the centred place of the picture are worked out here.
        m_total_draw_width = cTileSize * m_column_tiles;
        m_total_draw_height = cTileSize * m_row_tiles;
        m_centre_x = (m_total_draw_width - m_picture_width) / 2;
        m_centre_y = (m_total_draw_height - m_picture_height) / 2;
    } else {
        // The four arrays share one index, the area's position in the collected list. The
        // rectangles are left for FixRects to fill, as they depend on where the map stands.
        m_downloaded_spots = new ButtonSpot[m_downloaded_count];
        m_downloaded_rects = new XRect[m_downloaded_count];
        m_downloaded_names = new char[m_downloaded_count][cNameSize];
        m_downloaded_icons = new Filmstrip*[m_downloaded_count];
        for (int32_t i = 0; i < m_downloaded_count; ++i) {
            CopyAreaName(m_downloaded_names[i], downloaded[i]->GetAreaName());
            m_downloaded_icons[i] = LoadCellIcon(downloaded[i]->GetAreaName(), GetLibraryList());
            m_downloaded_spots[i].state = eNormal;
            get_downloaded_area_button_offsets(m_downloaded_spots[i].x, m_downloaded_spots[i].y, i);
        }
    }
    SetDrawRect(XRect(0, 0, m_total_draw_width, m_total_draw_height));
    // Remembering the shell now keeps the first RunClicks from taking it for a changed one.
    CopyShellRect(m_last_shell_rect);
}

// The picture sits at the top left with a block of cells, the first quadrant, below it. Cells that
// do not fit there go into columns to the right of the picture, each cOverflowRows deep. The
// window is then rounded up to whole tiles, and what is left over becomes margins.
void Sprite_House_Nav::compute_layout()
{
    const int32_t count = m_downloaded_count;
    if (count == 0) {
        m_house_area_width = m_picture_width + cHouseBorder;
        m_house_area_height = m_picture_height + cHouseBorder;
        m_column_tiles = CeilDiv(m_house_area_width, cTileSize);
        m_row_tiles = CeilDiv(m_house_area_height, cTileSize);
        return;
    }
    m_house_area_width = m_picture_width;
    m_house_area_height = m_picture_height;
    m_first_quadrant_width = m_house_area_width;
    // A picture taller than the first quadrant leaves it no rows; one
    // narrower than a cell still gets a column, so cells can be counted.
    m_first_quadrant_height = std::max(cFirstQuadrantPixels - m_house_area_height, 0);
    // With cells of 35 pixels, a picture 140 wide and 130 tall gives 140 / 35 = 4 columns and (455
    // - 130) / 35 = 9 whole rows, a capacity of 36 cells.
    m_first_quadrant_columns = std::max(m_first_quadrant_width / cCellSize, 1);
    m_first_quadrant_rows = m_first_quadrant_height / cCellSize;
    m_first_quadrant_capacity = m_first_quadrant_columns * m_first_quadrant_rows;
    m_overflow_rows = cOverflowRows;

    // With overflow, the window takes the full height of the first quadrant and grows sideways.
    // Without it, only the rows in use count: 5 cells in 4 columns take 2 rows.
    if (count > m_first_quadrant_capacity) {
        m_row_tiles = CeilDiv(m_first_quadrant_height + m_house_area_height, cTileSize);
        const int32_t columns = CeilDiv(count - m_first_quadrant_capacity, cOverflowRows);
        m_column_tiles = CeilDiv(columns * cCellSize + m_house_area_width, cTileSize);
    } else {
        m_column_tiles = CeilDiv(m_house_area_width, cTileSize);
        const int32_t usedRows = CeilDiv(count, m_first_quadrant_columns);
        m_row_tiles = CeilDiv(usedRows * cCellSize + m_house_area_height, cTileSize);
    }

    // From here on these two fields hold the size of the whole window, not of the picture, so the
    // spare space below is measured with m_picture_width and m_picture_height.
    m_house_area_width = cTileSize * m_column_tiles;
    m_house_area_height = cTileSize * m_row_tiles;
    const int32_t overflow = std::max(count - m_first_quadrant_capacity, 0);
    const int32_t overflowColumns = std::max(CeilDiv(overflow, cOverflowRows), 0);
    int32_t spareX = 0;
    int32_t spareY = 0;
    if (overflow == 0) {
        spareX = m_house_area_width - m_picture_width;
        spareY = m_house_area_height
            - (m_picture_height + CeilDiv(count, m_first_quadrant_columns) * cCellSize);
    } else {
        spareX = m_house_area_width - (m_picture_width + overflowColumns * cCellSize);
        spareY = m_house_area_height - (m_picture_height + m_first_quadrant_rows * cCellSize);
    }
    // An odd pixel goes to the right or bottom: a spare 7 splits into 3 and 4.
    m_margin_left = spareX / 2;
    m_margin_top = spareY / 2;
    m_margin_right = spareX - m_margin_left;
    m_margin_bottom = spareY - m_margin_top;
    m_total_draw_width = m_house_area_width;
    m_total_draw_height = m_house_area_height;
}

// Gives a cell's place relative to the corner of the map. The first quadrant fills row by row:
// with 4 columns, index 5 is column 1 of row 1. The overflow fills column by column, counting from
// the first index past the capacity.
void Sprite_House_Nav::get_downloaded_area_button_offsets(int32_t& x, int32_t& y, int index) const
{
    // At least one column keeps the remainder and the division below from dividing by zero.
    const int32_t columns = std::max(m_first_quadrant_columns, 1);
    if (index < m_first_quadrant_capacity) {
        x = (index % columns) * cCellSize + m_margin_left;
        y = m_picture_height + m_margin_top + (index / columns) * cCellSize;
    } else {
        const int32_t j = index - m_first_quadrant_capacity;
        x = m_picture_width + m_margin_left + (j / cOverflowRows) * cCellSize;
        y = (j % cOverflowRows) * cCellSize;
    }
}

// ---- placement ----

XPoint Sprite_House_Nav::button_origin() const
{
    const XRect& r = GetDrawRect();
    // The two layouts keep the picture's place in different fields: the centring offsets without
    // cells, the margins with them.
    if (m_downloaded_count == 0)
        return XPoint(r.left + m_centre_x, r.top + m_centre_y);
    return XPoint(r.left + m_margin_left, r.top + m_margin_top);
}

void Sprite_House_Nav::FixRects(bool force)
{
    if (GetMoved() || force)
        SetMoved(false);
    // The grab rectangle is kept empty, in line with the constructor's setting that the map cannot
    // be grabbed.
    SetGrabRect(XRect(0, 0, 0, 0));
    if (GetInHostArea() == nullptr)
        return;
    const XPoint origin = button_origin();
    // Room positions count from the corner of the picture, so they start at button_origin. Cell
    // positions already include the margins, so the loop after this one starts at the corner of
    // the map; using the origin there would add the margins twice.
    for (int i = 0; i < cRoomCount; ++i) {
        const int32_t left = origin.x + m_rooms[i].x;
        const int32_t top = origin.y + m_rooms[i].y;
        m_room_rects[i] = XRect(left, top, left + cRooms[i].width, top + cRooms[i].height);
    }
    const XRect& r = GetDrawRect();
    for (int32_t k = 0; k < m_downloaded_count; ++k) {
        const int32_t left = r.left + m_downloaded_spots[k].x;
        const int32_t top = r.top + m_downloaded_spots[k].y;
        m_downloaded_rects[k] = XRect(left, top, left + cCellSize, top + cCellSize);
    }
}

void Sprite_House_Nav::special_set_draw_point(const XPoint& point)
{
    SetDrawPoint(point);
}

void Sprite_House_Nav::hide_myself()
{
    // Without a Limbo area the map stays where it is.
    if (Area* limbo = g_Oberon.GetArea(cLimbo))
        g_Oberon.MoveZuraToHost(*this, *limbo, -1);
}

void Sprite_House_Nav::on_window_minimized()
{
    // A blank rectangle differs from that of a real shell, so the next RunClicks sees a change and
    // has the button bar show the map again.
    std::fill(std::begin(m_last_shell_rect), std::end(m_last_shell_rect), 0);
}

// ---- drawing ----

void Sprite_House_Nav::draw_frame(XDrawPort* port, const XRect* clip, const char* name, int x, int y) const
{
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr)
        return;
    const short frame = strip->GetCommentIndex(name);
    // A frame name the strip lacks is skipped, so incomplete art leaves a gap and the rest is
    // still drawn.
    if (frame < 0)
        return;
    const XRect& r = GetDrawRect();
    const XRect bounds = strip->GetBounds(frame);
    const XRect at(r.left + x, r.top + y, r.left + x + (bounds.right - bounds.left),
                   r.top + y + (bounds.bottom - bounds.top));
    strip->DrawFilmstripImage(frame, port, &at, clip, cFilmstripTransparentIndex, false);
}

void Sprite_House_Nav::Draw(const XRect* clip, const XRect*, XDrawPort* port, EStackDraw pass)
{
    if (port == nullptr)
        return;
    const int32_t columns = m_column_tiles;
    const int32_t rows = m_row_tiles;
    // Corners, edges and filling are drawn separately so that none overlap: with 5 columns the
    // corners take columns 0 and 4, and the edges and filling columns 1 to 3. With 2 columns or
    // fewer the inner loops do not run.
    if (columns > 0 && rows > 0) {
        const int32_t right = cTileSize * (columns - 1);
        const int32_t bottom = cTileSize * (rows - 1);
        draw_frame(port, clip, "HouseNav_TL", 0, 0);
        draw_frame(port, clip, "HouseNav_TR", right, 0);
        draw_frame(port, clip, "HouseNav_BL", 0, bottom);
        draw_frame(port, clip, "HouseNav_BR", right, bottom);
        for (int32_t x = cTileSize; x <= cTileSize * (columns - 2); x += cTileSize) {
            draw_frame(port, clip, "HouseNav_T", x, 0);
            draw_frame(port, clip, "HouseNav_B", x, bottom);
        }
        for (int32_t y = cTileSize; y <= cTileSize * (rows - 2); y += cTileSize) {
            draw_frame(port, clip, "HouseNav_L", 0, y);
            draw_frame(port, clip, "HouseNav_R", right, y);
        }
        for (int32_t c = 0; c <= columns - 3; ++c) {
            for (int32_t r = 0; r <= rows - 3; ++r)
                draw_frame(port, clip, "HouseNav_Tile", cTileSize * (c + 1), cTileSize * (r + 1));
        }
    }
    // The house picture is the sprite's current frame.
    if (Filmstrip* strip = GetFilmstrip()) {
        const XPoint origin = button_origin();
        const XRect bounds = strip->GetBounds(strip->GetCurIndex());
        // The draw rectangle spans the whole frame of tiles, so the base class is handed a
        // rectangle of the picture's own size at the button origin instead.
        const XRect at(origin.x, origin.y, origin.x + (bounds.right - bounds.left),
                       origin.y + (bounds.bottom - bounds.top));
        ZuraSprite::Draw(clip, &at, port, pass);
    }
    draw_cells(port, clip);
    const XRect& r = GetDrawRect();
    for (int i = 0; i < cRoomCount; ++i) {
        // A normal room needs no frame of its own, because the house picture already shows it. The
        // others go on after the picture so that they cover it.
        const char* frame = m_rooms[i].state == eLit        ? cRooms[i].litFrame
                            : m_rooms[i].state == eDepressed ? cRooms[i].depressedFrame
                                                             : nullptr;
        if (frame != nullptr)
            draw_frame(port, clip, frame, m_room_rects[i].left - r.left, m_room_rects[i].top - r.top);
    }
}

void Sprite_House_Nav::draw_cells(XDrawPort* port, const XRect* clip) const
{
    // A lit or pressed cell shows the colours of the starter art's lit and
    // pressed buttons behind its icon.
    constexpr int cLitIndex = 81;
    constexpr int cPressedIndex = 143;
    for (int32_t k = 0; k < m_downloaded_count; ++k) {
        // This copy is cut to the clip and limits both the fill and the icon; the uncut rectangle
        // is used for centring, so a partly hidden icon does not shift.
        XRect cell = m_downloaded_rects[k];
        if (clip != nullptr)
            cell.Intersect(cell, *clip);
        if (m_downloaded_spots[k].state != eNormal && cell.right > cell.left)
            port->XFillRect(cell, m_downloaded_spots[k].state == eLit ? cLitIndex : cPressedIndex);
        Filmstrip* icon = m_downloaded_icons[k];
        if (icon == nullptr || cell.right <= cell.left)
            continue;
        const XRect b = icon->GetBounds(0);
        const XRect& c = m_downloaded_rects[k];
        // A cell from 100 to 135 with an icon 25 wide gives (235 - 25) / 2 = 105, which leaves 5
        // on each side. An icon larger than the cell starts outside it and is cut off at the
        // cell's edges.
        const int left = (c.left + c.right - (b.right - b.left)) / 2;
        const int top = (c.top + c.bottom - (b.bottom - b.top)) / 2;
        const XRect at(left, top, left + (b.right - b.left), top + (b.bottom - b.top));
        icon->DrawFilmstripImage(0, port, &at, &cell, cFilmstripTransparentIndex, false);
    }
}

// ---- the frame ----

void Sprite_House_Nav::RunUpdate()
{
    ZuraSprite::RunUpdate();
    SetAddY(40000);
    SetZNow(true);
    // The argument does not hold back the rectangles: FixRects works them out anew on each call
    // while the map is in a host area, so they follow a map that moves.
    FixRects(false);
    SetDirty(true);
    SetDirty(GetDrawRect(), false);
    UpdateFilmstripAndRect();
}

bool Sprite_House_Nav::mouse_in(const XRect& rect) const
{
    return InsideHalfOpen(NavMousePoint(), rect);
}

void Sprite_House_Nav::RunClicks()
{
    // A press only starts this countdown; the move is made here when it reaches 0. It runs before
    // the mouse is looked at, so a countdown begun by this frame's press loses its first step in
    // the next frame.
    if (m_transition_countdown != 0 && --m_transition_countdown == 0) {
        // A name no area bears clears the request: no switch, the map
        // closes all the same.
        g_Oberon.SetHere(m_target_name);
        g_Oberon.RunTransitions();
        hide_myself();
        // The target goes back to Limbo so that no old destination remains after the move.
        SafeStringCopy(m_target_name, cLimbo, cNameSize);
    }

    const bool down = LeftDown(0);
    const bool wasDown = LeftDown(1);
    const bool newPress = down && !wasDown;
    // Buttons react only while nothing is grabbed and no sprite has claimed the mouse. The branch
    // at the end still closes the map on a press outside it when something else has the mouse.
    if (GetGrabbing() == nullptr && GetUserGrab() == nullptr && GetUserStop() == nullptr
        && GetInHostArea() != nullptr) {
        // With the button up now, down one frame ago and up two frames ago, highlighting is
        // skipped once, as it would wipe the pressed look after a single frame. After a longer
        // press it runs as soon as the button is released.
        if (!down) {
            // The frame after a one-frame click keeps the pressed button.
            if (!wasDown || LeftDown(2))
                do_highlighting_detection();
        } else if (newPress) {
            if (mouse_in(GetDrawRect())) {
                // The claim marks the press as taken by the map, even when it lands between the
                // buttons.
                SetUserStop(this);
                do_depression_detection();
            } else {
                hide_myself();
            }
        }
    } else if (newPress && !mouse_in(GetDrawRect())) {
        hide_myself();
    }

    ZuraSprite::RunClicks();

    int32_t shell[4];
    CopyShellRect(shell);
    // When the shell has moved or changed size, the bar is asked to show the map again. The new
    // rectangle is stored even if there is no bar, so one change is handled once.
    if (!std::equal(std::begin(shell), std::end(shell), std::begin(m_last_shell_rect))) {
        if (Sprite_BBar_X1* bar = g_BBar_X1.Get())
            bar->show_house_navigation_dialog();
        std::copy(std::begin(shell), std::end(shell), std::begin(m_last_shell_rect));
    }
}

// ---- hover and press ----

void Sprite_House_Nav::switch_state(int room, int32_t state)
{
    // An unchanged state returns early, so calling this for each room in each frame marks only
    // real changes dirty.
    if (room < 0 || room >= cRoomCount || m_rooms[room].state == state)
        return;
    m_rooms[room].state = state;
    SetDirty(m_room_rects[room], true);
}

void Sprite_House_Nav::switch_cell_state(int cell, int32_t state)
{
    if (cell < 0 || cell >= m_downloaded_count || m_downloaded_spots[cell].state == state)
        return;
    m_downloaded_spots[cell].state = state;
    SetDirty(m_downloaded_rects[cell], true);
}

// A room whose area the world does not hold (its module is not installed)
// neither lights, names itself nor takes a press: a button that leads
// nowhere would be a dead end for the player. (This departs from the house
// map's failure rule, under which such a button lit and pressed and the
// move then silently did nothing.)
bool Sprite_House_Nav::room_exists(int room) const
{
    return room >= 0 && room < cRoomCount && g_Oberon.GetArea(m_room_names[room]) != nullptr;
}

// Lights the hovered button and also the room the player is in, so two rooms can be lit together.
// With the mouse on the Kitchen and the player in the Nursery both light up, but only the
// Kitchen's text goes to the banner.
void Sprite_House_Nav::do_highlighting_detection()
{
    char text[cNameSize] = {};
    bool mouseFound = false;
    bool currentFound = false;
    const char* here = g_Oberon.HasHere() ? g_Oberon.GetHere().GetAreaName() : "";
    for (int i = 0; i < cRoomCount; ++i) {
        bool lit = false;
        bool hovered = false;
        if (!room_exists(i)) {
            switch_state(i, eNormal);
            continue;
        }
        if (!mouseFound) {
            // The test stops after the first hit, which settles overlapping rooms by table order.
            mouseFound = mouse_in(m_room_rects[i]);
            lit = hovered = mouseFound;
        }
        if (!lit && !currentFound) {
            currentFound = std::strcmp(here, m_room_names[i]) == 0;
            lit = currentFound;
        }
        if (lit) {
            switch_state(i, eLit);
            if (hovered)
                GetFuzloString(cRooms[i].hoverString, text, sizeof text);
        } else {
            switch_state(i, eNormal);
        }
    }
    // A cell lights while hovered, and names its area.
    for (int32_t k = 0; k < m_downloaded_count; ++k) {
        // Cells are tried only when no room has the mouse, and the first hit ends the search for
        // the rest. The area the player is in is not lit among the cells.
        const bool hovered = !mouseFound && mouse_in(m_downloaded_rects[k]);
        switch_cell_state(k, hovered ? eLit : eNormal);
        if (hovered) {
            mouseFound = true;
            SafeStringCopy(text, m_downloaded_names[k], sizeof text);
        }
    }
    // Text is present only when something is hovered. The banner is posted again on each pass
    // while the mouse stays there.
    if (text[0] != '\0')
        PostHoverBanner(text);
}

// Finds the one button under the press, rooms before cells, and starts the move towards it. A
// press that hits none still returns the buttons to normal, which also removes the light from the
// current room.
void Sprite_House_Nav::do_depression_detection()
{
    int winner = -1;
    for (int i = 0; i < cRoomCount; ++i) {
        if (room_exists(i) && mouse_in(m_room_rects[i])) {
            winner = i;
            break;
        }
    }
    int cell = -1;
    for (int32_t k = 0; k < m_downloaded_count && winner < 0 && cell < 0; ++k) {
        if (mouse_in(m_downloaded_rects[k]))
            cell = k;
    }
    if ((winner >= 0 || cell >= 0) && XCursor::theirCursor != nullptr) {
        XCursor::theirCursor->PushStoredAction(4, 1);
        XCursor::theirCursor->PushStoredAction(5, 1);
    }
    for (int i = 0; i < cRoomCount; ++i)
        switch_state(i, i == winner ? eDepressed : eNormal);
    for (int32_t k = 0; k < m_downloaded_count; ++k)
        switch_cell_state(k, k == cell ? eDepressed : eNormal);
    if (winner >= 0) {
        // Rooms go through the handler in their table row. Cells have no row, so they pass their
        // stored name on directly.
        void (Sprite_House_Nav::*handler)() = cRooms[winner].pressed;
        (this->*handler)();
    }
    else if (cell >= 0)
        press_toward(m_downloaded_names[cell]);
}

// Records the request and leaves the move to RunClicks, which gives the pressed look and the sound
// time to show. Another press before the countdown ends replaces the target and starts the count
// afresh.
void Sprite_House_Nav::press_toward(const char* area)
{
    PlaySoundIndex(0, false, 100, 0, 0);
    m_transition_countdown = cTransitionFrames;
    SafeStringCopy(m_target_name, area, cNameSize);
}

// These names are written separately from the table, so renaming an area means changing both: the
// table's name decides whether the button works, this one where it leads.
void Sprite_House_Nav::on_attic_button_pressed() { press_toward("Attic"); }
void Sprite_House_Nav::on_closet_button_pressed() { press_toward("Garbstow"); }
void Sprite_House_Nav::on_family_button_pressed() { press_toward("Family Room"); }
void Sprite_House_Nav::on_kitchen_button_pressed() { press_toward("Kitchen"); }
void Sprite_House_Nav::on_nursery_button_pressed() { press_toward("Nursery"); }
void Sprite_House_Nav::on_playroom_button_pressed() { press_toward("Playroom"); }
void Sprite_House_Nav::on_yard_button_pressed() { press_toward("Back Yard"); }

// ---- the interactive object ----

EDrop Sprite_House_Nav::GetDropTest(const ZuraSprite& dropped) const
{
    if (GetInHostArea() == nullptr)
        return 0;
    const XRect& r = GetDrawRect();
    // Either the dropped sprite's draw point or the mouse may be inside, so a sprite held away
    // from its draw point can still be dropped on the map.
    return InsideHalfOpen(dropped.GetDrawPoint(), r) || mouse_in(r) ? 1 : 0;
}

void Sprite_House_Nav::RunClicksGrabbed(const char*)
{
    PushEventToAllChrz(eEvent_PickedUp, this, GetGrabbing(), nullptr);
}

void Sprite_House_Nav::SetUsed(ZuraSprite*)
{
    auto draw = [] { return plat::NextRandom() >> 2; };
    // About one use in ten brings out a toy, if the host list has a match. The check for an empty
    // list also protects the remainder by its size below.
    if (draw() % 10 == 0) {
        zqvector<ZuraSprite*> toys;
        GetHostList(toys, VodaMatch(), 0);
        if (toys.GetSize() > 0) {
            ZuraSprite* toy = toys[draw() % toys.GetSize()];
            g_Oberon.MoveZuraToHere(*toy, -1);
            // For draws of zero or more, the remainder of 0 to 10 less 5 gives a speed from -5 to
            // 5 on each axis.
            const int vx = draw() % 11 - 5;
            const int vy = draw() % 11 - 5;
            toy->SetVelocity(XTPoint<int>(vx, vy));
        }
    }
    // The map itself gets a small push of -1, 0 or 1 on each axis, whether or not a toy came out.
    const int vx = draw() % 3 - 1;
    const int vy = draw() % 3 - 1;
    SetVelocity(XTPoint<int>(vx, vy));
}
