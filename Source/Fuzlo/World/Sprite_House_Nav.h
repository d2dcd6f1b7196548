#pragma once
// The house map: a floating panel with a picture of the house and one
// button per room. The button bar opens it beside itself; hovering a room
// lights its button and names it on the banner strip, a click presses it
// and, two frames later, moves the game to that room and closes the map. A
// press anywhere outside the open map closes it. It lives in "Limbo" while
// closed and in the current area, drawn in front of everything, while open.
//
// Areas of add-on room modules that are not among the seven rooms get a
// 35 x 35 cell each, under the house picture and then in columns to its
// right; a cell shows its area's icon and leads to it like a room button.

#include <cstdint>

#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Objects/ZuraSprite.h"

class Sprite_House_Nav : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 204;
    static constexpr int cRoomCount = 7;
    static constexpr int cNameSize = 128;
    // Downloaded-area cells are square; the first quadrant is 13 cells tall.
    static constexpr int cCellSize = 35;
    static constexpr int cOverflowRows = 13;
    static constexpr int cTileSize = 32;
    // Frames a pressed button stays depressed before the move.
    static constexpr int cTransitionFrames = 2;
    static constexpr int cBannerFrames = 28;

    enum EButtonState : int32_t { eNormal = 0, eLit = 1, eDepressed = 2 };

    // A room's place in the house picture, or a cell's place in the map.
    struct ButtonSpot {
        int32_t x = 0;
        int32_t y = 0;
        int32_t state = eNormal;
    };

    // One room of the map's table.
    struct Room {
        const char* area;
        int32_t x, y;
        int32_t width, height;
        int hoverString;
        const char* litFrame;
        const char* depressedFrame;
        void (Sprite_House_Nav::*pressed)();
    };
    static const Room cRooms[cRoomCount];

    Sprite_House_Nav();

    // ---- overrides, in table order ----

    // Writes the map's centre under "HouseNav Spot" and frees the cells.
    ~Sprite_House_Nav() override;
    // Tiles, the house picture (without cells, or at the cells' origin),
    // the cells' icons and the room buttons by state.
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    int16_t GetClassID() const override { return cClassID; }
    // Tells the characters the map was grabbed, without a sound.
    void RunClicksGrabbed(const char* group) override;
    void RunClicksDropped(const char*, const char*) override {}
    // 1 when the dropped object's draw point or the mouse lies in the map
    // and the map sits in an area.
    EDrop GetDropTest(const ZuraSprite& dropped) const override;
    // The empty grab rectangle, and the room and cell rectangles from the
    // draw rectangle.
    void FixRects(bool force) override;
    void on_post_auto_offset() override {}
    // Forgets the last shell rectangle, so the map is re-placed beside the
    // bar on the next frame.
    void on_window_minimized() override;
    // Now and then throws out a toy it holds, and always jiggles.
    void SetUsed(ZuraSprite* user) override;

    // ---- host passes ----

    // Pending switch, hover and press, the base's clicks, re-placing.
    void RunClicks() override;
    // In front of everything and dirty every frame.
    void RunUpdate() override;

    // ---- the map's own operations ----

    // Loads art and sounds, joins the world and lays the map out.
    void InitHouse_Nav(int16_t sessionId);
    int32_t& get_total_draw_width() { return m_total_draw_width; }
    int32_t& get_total_draw_height() { return m_total_draw_height; }
    int32_t get_number_of_column_tiles() const { return m_column_tiles; }
    int32_t get_number_of_row_tiles() const { return m_row_tiles; }
    // Centres the map on the point.
    void special_set_draw_point(const XPoint& point);
    // Closes the map: into "Limbo".
    void hide_myself();
    // Stores a room button's state and marks its rectangle dirty when the
    // state changes.
    void switch_state(int room, int32_t state);
    // Where cell `index` lies, relative to the map's top-left corner.
    void get_downloaded_area_button_offsets(int32_t& x, int32_t& y, int index) const;

    // Hover: lights the hovered room and the current room and posts the
    // hovered room's (or cell's) name as the event banner.
    void do_highlighting_detection();
    // Press: the first room (or cell) under the mouse is depressed and its
    // handler runs.
    void do_depression_detection();

    void on_attic_button_pressed();
    void on_closet_button_pressed();
    void on_family_button_pressed();
    void on_kitchen_button_pressed();
    void on_nursery_button_pressed();
    void on_playroom_button_pressed();
    void on_yard_button_pressed();

    // ---- read by the bar, the tests and the drawing ----

    int32_t GetRoomState(int room) const { return m_rooms[room].state; }
    const XRect& GetRoomRect(int room) const { return m_room_rects[room]; }
    const char* GetRoomName(int room) const { return m_room_names[room]; }
    int32_t GetDownloadedCount() const { return m_downloaded_count; }
    const ButtonSpot& GetDownloadedSpot(int i) const { return m_downloaded_spots[i]; }
    const XRect& GetDownloadedRect(int i) const { return m_downloaded_rects[i]; }
    const char* GetDownloadedName(int i) const { return m_downloaded_names[i]; }
    int32_t GetPictureWidth() const { return m_picture_width; }
    int32_t GetPictureHeight() const { return m_picture_height; }
    int32_t GetFirstQuadrantColumns() const { return m_first_quadrant_columns; }
    int32_t GetFirstQuadrantRows() const { return m_first_quadrant_rows; }
    int32_t GetFirstQuadrantCapacity() const { return m_first_quadrant_capacity; }
    XPoint GetCentringOffset() const { return XPoint(m_centre_x, m_centre_y); }
    int32_t GetMarginLeft() const { return m_margin_left; }
    int32_t GetMarginTop() const { return m_margin_top; }
    int32_t GetTransitionCountdown() const { return m_transition_countdown; }
    const char* GetTargetName() const { return m_target_name; }

private:
    // Starts the countdown to a move into the named area, with the click.
    void press_toward(const char* area);
    // Sets a cell's state, marking its rectangle dirty on a change.
    void switch_cell_state(int cell, int32_t state);
    // The layout of InitHouse_Nav from the house picture's size and the
    // count of cells: tiles, margins, size.
    void compute_layout();
    // One frame image by name at (x, y) of the draw rectangle; nothing when
    // the strip lacks the name.
    void draw_frame(XDrawPort* port, const XRect* clip, const char* name, int x, int y) const;
    // Top-left corner of the room buttons and the house picture.
    XPoint button_origin() const;
    bool mouse_in(const XRect& rect) const;
    bool room_exists(int room) const;
    void free_cells();
    // The cells' states and icons, drawn over the frame.
    void draw_cells(XDrawPort* port, const XRect* clip) const;

    ButtonSpot m_rooms[cRoomCount];
    XRect m_room_rects[cRoomCount];
    char m_room_names[cRoomCount][cNameSize] = {};
    int32_t m_picture_width = 0;
    int32_t m_picture_height = 0;
    ButtonSpot* m_downloaded_spots = nullptr;         // owned
    XRect* m_downloaded_rects = nullptr;              // owned
    char (*m_downloaded_names)[cNameSize] = nullptr;  // owned
    int32_t m_downloaded_count = 0;
    int32_t m_first_quadrant_width = 0;
    int32_t m_first_quadrant_height = 0;
    int32_t m_house_area_height = 0;
    int32_t m_house_area_width = 0;
    int32_t m_margin_left = 0;
    int32_t m_margin_top = 0;
    int32_t m_margin_right = 0;
    int32_t m_margin_bottom = 0;
    int32_t m_total_draw_width = 0;
    int32_t m_total_draw_height = 0;
    int32_t m_column_tiles = 0;
    int32_t m_row_tiles = 0;
    int32_t m_overflow_rows = 0;
    int32_t m_first_quadrant_capacity = 0;
    int32_t m_first_quadrant_rows = 0;
    int32_t m_first_quadrant_columns = 0;
    int32_t m_centre_x = 0;
    int32_t m_centre_y = 0;
    int32_t m_transition_countdown = 0;
    char m_target_name[cNameSize] = {};
    int32_t m_last_shell_rect[4] = {};
    // Each cell's area icon; null entries where an area has none.
    Filmstrip** m_downloaded_icons = nullptr; // owned, with the pictures
};

// The house map; null while there is none.
extern XTSmartPtr<Sprite_House_Nav*> g_house_nav;
