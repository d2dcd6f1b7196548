#pragma once
// The menu demo's scene: the game's owner-drawn menus in the scrolling menu
// window, over an owner window. Each click in the owner opens the next of
// three menus at the pointer:
// - the go-to-area menu, longer than the screen: forty demo rooms, each with
//   an icon drawn in memory, between the fixed places of menu 122; the
//   current room greyed, and a choice moves the demo world there;
// - an area's own menu: icons, indicators on and off, the selection pattern,
//   a picture below the selected item, and a greyed item;
// - the paint can's colour menu, the can's current colour behind its ramp.
// The owner's title shows what the last menu ended with. Runs on any
// backend: the program in an SDL window, a test headless.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Handles.h"

class Sprite_PCan;

class MenuDemoScene {
public:
    enum Which { eGoto, eArea, ePaint, eMenus };

    static constexpr int cRooms = 40;
    static constexpr int cOwnerWidth = 480;
    static constexpr int cOwnerHeight = 240;
    // The area menu's item ids, and the paint colour the can holds.
    static constexpr uint32_t cFirstAreaItem = 3000;
    static constexpr int cAreaItems = 6;
    static constexpr int cCanColor = 4;

    // Needs the globals (NewGlobals) and the program's resources (menu 122,
    // bitmap 507, the palette); the fixed places' icons come from the
    // program folder when it has them. Opens the owner window (null when it
    // cannot), builds the demo world of rooms and the owner-drawn menus.
    MenuDemoScene();
    ~MenuDemoScene();
    MenuDemoScene(const MenuDemoScene&) = delete;
    MenuDemoScene& operator=(const MenuDemoScene&) = delete;

    plat::WindowHandle Owner() const { return m_Owner; }
    // Opens the menu at the screen point in the scrolling window; false
    // when it was refused (another menu shows).
    bool Open(Which which, int32_t x, int32_t y);
    // The menu the next click opens.
    Which Next() const { return m_Next; }
    // The menu handle the scrolling window shows for `which` (the go-to
    // menu, or the shell's popup menu while an area or paint menu is open).
    plat::MenuHandle Menu(Which which) const;

    // The last command chosen (0: none yet) and how many menus closed
    // without a choice.
    uint32_t LastChoice() const { return m_LastChoice; }
    int Cancels() const { return m_Cancels; }
    // The owner's title: the current room and the last result.
    std::string Status() const;

private:
    static intptr_t OwnerProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    void BuildWorld();
    void FillAreaMenu(plat::MenuHandle menu);
    void FillPaintMenu(plat::MenuHandle menu);
    void Chose(uint32_t command);
    void ShowStatus();

    static MenuDemoScene* s_Scene;
    plat::WindowHandle m_Owner = nullptr;
    Sprite_PCan* m_Can = nullptr;
    std::vector<plat::BitmapHandle> m_Bitmaps;  // the area menu's icons and pictures
    Which m_Next = eGoto;
    uint32_t m_LastChoice = 0;
    int m_Cancels = 0;
    std::string m_LastResult = "nothing chosen yet";
};
