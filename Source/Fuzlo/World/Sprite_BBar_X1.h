#pragma once
// The button bar: the floating control panel that stands in a corner of the
// game window, in front of every other object of the current area. It
// carries six buttons (Adopt, Web, Pic, Nav, Help, Mic) and a microphone
// level meter. The player drags it by its handle strip; while dragged it
// takes the shape of the corner whose quarter holds the mouse (upright in
// the top corners, lying in the bottom ones) and on release it settles in
// that corner, which the settings keep across runs. The bar creates the
// house map and keeps it in g_house_nav.
//
// Layout, placement, dragging and drawing are in Sprite_BBar_X1.cpp; the
// buttons' hover and press handling and their six actions in
// Sprite_BBar_X1Buttons.cpp.

#include <cstdint>

#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Objects/ZuraSprite.h"

// The corners; the names are also the film strip's frame groups.
enum EBBarQuadrant : int32_t {
    eBBarQuadrant_TL = 0, // top left: upright along the left edge
    eBBarQuadrant_LL = 1, // lower left: lying along the bottom edge
    eBBarQuadrant_TR = 2, // top right: upright along the right edge
    eBBarQuadrant_LR = 3, // lower right: lying along the bottom edge
};

enum EBBarButton : int32_t {
    eBBarButton_Adopt = 0,
    eBBarButton_Web = 1,
    eBBarButton_Pic = 2,
    eBBarButton_Nav = 3,
    eBBarButton_Help = 4,
    eBBarButton_Mic = 5,
    // A position only: never hit-tested, no state of its own.
    eBBarButton_LevelMeter = 6,
};

enum EBBarButtonState : int32_t {
    eBBarButtonState_Normal = 0,
    eBBarButtonState_Highlighted = 1,
    eBBarButtonState_Depressed = 2,
};

// One button: its offset from the bar's top-left corner in each corner
// layout, and its state.
struct BBarButton {
    XTPoint<int> m_offsets[4];
    int m_state = eBBarButtonState_Normal;
};

class Sprite_BBar_X1 : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 201;
    static constexpr int cCornerCount = 4;
    static constexpr int cButtonCount = 6;   // the pressable buttons
    static constexpr int cRecordCount = 7;   // the buttons and the meter
    static constexpr int cButtonSize = 35;   // hit squares are 35 x 35
    static constexpr int cMaxMikeLevel = 8;
    static constexpr const char* cPositionKey = "BBar_X1 Position";
    static constexpr const char* cFilmstripPath = "\\Art\\Sprites\\BBar_X1\\BBar_X1.flm";
    static constexpr const char* cSoundListPath = "\\Art\\Sprites\\BBar_X1\\Sounds_BBar_X1.txt";

    Sprite_BBar_X1();
    // Writes the corner to the settings. The house map belongs to the world
    // and is not destroyed here.
    ~Sprite_BBar_X1() override;

    // ---- overrides, in the base's slot order ----
    void Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass) override;
    int16_t GetClassID() const override { return cClassID; }
    void RunClicksGrabbed(const char* group) override;
    void RunClicksDropped(const char* group1, const char* group2) override;
    EDrop GetDropTest(const ZuraSprite& dropped) const override;
    void FixRects(bool force) override;
    void on_window_minimized() override;
    void SetUsed(ZuraSprite* user) override;
    void RunClicks() override;
    void RunAlways() override;
    void RunUpdate() override;

    // ---- layout and placement ----

    // Loads art and sounds, creates the house map (hidden), reads the saved
    // corner and joins the world.
    void InitBBar_X1(int16_t sessionId);
    // Places the bar in its current corner of the shell rectangle.
    void set_draw_position();
    int get_draw_position() const { return m_draw_position; }
    // Sets the current corner from a point of the window.
    void determine_button_bar_quadrant(const XTPoint<int>& point);
    // Called at the start of the frame after the corner changed during a
    // drag; does nothing.
    void on_orientation_changed() {}
    void draw_button_bar(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass);
    // Shows a new microphone level (0 to 8).
    void set_mike_level(const int& level);
    int get_mike_level() const { return m_mike_level; }

    // ---- buttons ----

    // Hover handling; the answer is ignored by the caller.
    bool do_highlighting_detection(const bool& flag);
    // Press handling: true when the press hit no button but lay in the
    // background rectangle or the handle strip.
    bool do_depression_detection(const bool& flag);
    void switch_state(const int& button, const int& state, const bool& flag);
    void set_all_buttons_to_normal_state();
    bool clicked_on_button_bar_background() const;
    bool clicked_on_grab_rect() const;
    void on_adopt_button_pressed(const bool& flag);
    void on_web_button_pressed(const bool& flag);
    void on_pic_button_pressed(const bool& flag);
    void on_house_navigation_button_pressed(const bool& flag);
    void on_help_button_pressed(const bool& flag);
    void on_mic_button_pressed(const bool& flag);
    // Opens the page whose path, relative to the program folder, is the
    // string-table entry.
    void go_to_web_url(int stringId);
    // Brings the house map into the current area beside the bar.
    void show_house_navigation_dialog();
    // Moves the house map into "Limbo".
    void hide_house_navigation_dialog();
    // Moves the house map into the current area without placing it.
    void MoveHouseNav();

    // ---- read access for tests and the banner ----

    int GetButtonState(int button) const { return m_buttons[button].m_state; }
    const XRect& GetButtonRect(int button) const { return m_button_rects[button]; }
    const XRect& GetBackgroundRect() const { return m_background_rect; }
    int GetPlacementsPending() const { return m_placements_pending; }

    // The corner's frame-group name; null outside 0 to 3.
    static const char* CornerName(int corner);

    // The corner changed while the bar was dragged; the mouse stood over
    // the bar in an earlier frame.
    static bool s_orientation_changed;
    static bool s_mouse_was_over;

private:
    // The frame step of RunClicks: hover and press; false when the bar keeps
    // this frame's press to itself.
    bool RunButtonFrame();
    // The image of the frame named `name` at `rect`; nothing when the strip
    // lacks it.
    void DrawNamedImage(const char* name, const XRect& rect, XDrawPort* port);
    // The button's lit or depressed image in the current corner.
    void DrawButtonImage(int button, bool depressed, const XRect& dest, XDrawPort* port);
    // The frame group of the current corner: its bounds, and the jump cut
    // when the strip has it (frame 0's bounds otherwise).
    XRect CornerBounds() const;

    BBarButton m_buttons[cRecordCount];
    BBarButton m_depressed_offsets[cRecordCount];
    XRect m_button_rects[cRecordCount];
    XTPoint<int> m_background_offsets[cCornerCount];
    XTPoint<int> m_background_sizes[cCornerCount];
    int m_mike_level = 0;
    XRect m_background_rect;
    int m_draw_position = eBBarQuadrant_TL;
    XRect m_last_shell_rect;
    int m_placements_pending = 0;
};

// The one button bar; null before start-up and after it is destroyed.
extern XTSmartPtr<Sprite_BBar_X1*> g_BBar_X1;
