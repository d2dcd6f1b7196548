// The house map (see Sprite_House_Nav.h).

#include "World/Sprite_House_Nav.h"

XTSmartPtr<Sprite_House_Nav*> g_house_nav;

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

Sprite_House_Nav::Sprite_House_Nav() {}
Sprite_House_Nav::~Sprite_House_Nav() {}
void Sprite_House_Nav::Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) {}
void Sprite_House_Nav::RunClicksGrabbed(const char*) {}
EDrop Sprite_House_Nav::GetDropTest(const ZuraSprite&) const { return 0; }
void Sprite_House_Nav::FixRects(bool) {}
void Sprite_House_Nav::on_window_minimized() {}
void Sprite_House_Nav::SetUsed(ZuraSprite*) {}
void Sprite_House_Nav::RunClicks() {}
void Sprite_House_Nav::RunUpdate() {}
void Sprite_House_Nav::InitHouse_Nav(int16_t) {}
void Sprite_House_Nav::special_set_draw_point(const XPoint&) {}
void Sprite_House_Nav::hide_myself() {}
void Sprite_House_Nav::switch_state(int, int32_t) {}
void Sprite_House_Nav::get_downloaded_area_button_offsets(int32_t& x, int32_t& y, int) const { x = y = 0; }
void Sprite_House_Nav::do_highlighting_detection() {}
void Sprite_House_Nav::do_depression_detection() {}
void Sprite_House_Nav::on_attic_button_pressed() {}
void Sprite_House_Nav::on_closet_button_pressed() {}
void Sprite_House_Nav::on_family_button_pressed() {}
void Sprite_House_Nav::on_kitchen_button_pressed() {}
void Sprite_House_Nav::on_nursery_button_pressed() {}
void Sprite_House_Nav::on_playroom_button_pressed() {}
void Sprite_House_Nav::on_yard_button_pressed() {}
void Sprite_House_Nav::press_toward(const char*) {}
void Sprite_House_Nav::switch_cell_state(int, int32_t) {}
void Sprite_House_Nav::compute_layout() {}
void Sprite_House_Nav::draw_frame(XDrawPort*, const XRect*, const char*, int, int) const {}
XPoint Sprite_House_Nav::button_origin() const { return XPoint(0, 0); }
bool Sprite_House_Nav::mouse_in(const XRect&) const { return false; }
void Sprite_House_Nav::free_cells() {}
