#include "World/Sprite_House_Nav.h"

#include "Foundation/LoadInfo.h"
#include "World/Oberon.h"

XTSmartPtr<Sprite_House_Nav*> g_house_nav;

namespace {
constexpr int cStandInSize = 160;
} // namespace

Sprite_House_Nav::Sprite_House_Nav()
{
    SetGrabable(false);
    SetPhysical(false);
    SetPhotable(false);
    SetSaveable(false);
}

void Sprite_House_Nav::InitHouse_Nav(int16_t sessionId)
{
    InitZuraSprite(LoadInfo(sessionId, "HouseNav"), EType(4));
    m_total_draw_width = cStandInSize;
    m_total_draw_height = cStandInSize;
    SetDrawRect(XRect(0, 0, m_total_draw_width, m_total_draw_height));
    g_Oberon.AddZura(*this);
}
