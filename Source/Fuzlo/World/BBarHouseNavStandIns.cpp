// The button bar's share of the house map, while the bar is a stand-in:
// showing moves the map into the current area and centres it to the right
// of the bar as the upper-left corner places it; hiding moves it into
// "Limbo". Each call is recorded.

#include "Shell/StandInCalls.h"
#include "World/Oberon.h"
#include "World/Sprite_BBar_X1.h"
#include "World/Sprite_House_Nav.h"

void Sprite_BBar_X1::show_house_navigation_dialog()
{
    RecordStandInCall("Sprite_BBar_X1::show_house_navigation_dialog");
    Sprite_House_Nav* map = g_house_nav.Get();
    if (map == nullptr)
        return;
    g_Oberon.MoveZuraToHere(*map, -1);
    const XRect& bar = GetDrawRect();
    map->special_set_draw_point(XPoint(bar.right + map->get_total_draw_width() / 2 + 25,
                                       bar.top + map->get_total_draw_height() / 2 + 25));
}

void Sprite_BBar_X1::hide_house_navigation_dialog()
{
    RecordStandInCall("Sprite_BBar_X1::hide_house_navigation_dialog");
    if (Sprite_House_Nav* map = g_house_nav.Get())
        map->hide_myself();
}
