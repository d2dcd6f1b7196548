#pragma once
// The house map. Stand-in until the map is built: an untouchable object of
// the world with the size of its picture; the button bar opens it beside
// itself and closes it into "Limbo".

#include <cstdint>

#include "Foundation/XTSmartPtr.h"
#include "Objects/ZuraSprite.h"

class Sprite_House_Nav : public ZuraSprite {
public:
    static constexpr int16_t cClassID = 204;

    Sprite_House_Nav();
    int16_t GetClassID() const override { return cClassID; }

    // Joins the world (into "Limbo") with a fixed size.
    void InitHouse_Nav(int16_t sessionId);
    int& get_total_draw_width() { return m_total_draw_width; }
    int& get_total_draw_height() { return m_total_draw_height; }
    // Centres the map on the point.
    void special_set_draw_point(const XPoint& point) { SetDrawPoint(point); }

private:
    int m_total_draw_width = 0;
    int m_total_draw_height = 0;
};

extern XTSmartPtr<Sprite_House_Nav*> g_house_nav;
