#include "Items/Sprite_PCan.h"

#include <cstdio>

#include "Foundation/CShlGlobals.h"
#include "Platform/Widgets/Menu.h"
#include "Shell/FuzloApp.h"
#include "Shell/StandInCalls.h"

Sprite_PCan::~Sprite_PCan() = default;

void Sprite_PCan::OnClick(const XPoint& point)
{
    CShlGlobals& shl = *g_ShlGlobals;
    if (shl.m_hPaintCanMenu == nullptr) {
        shl.m_hPaintCanMenu = plat::CreateMenuPopup();
        for (int i = 0; i < cNumColors; ++i) {
            char text[32];
            std::snprintf(text, sizeof text, "Colour %d", i + 1);
            plat::AppendMenuEntry(shl.m_hPaintCanMenu, plat::mf::String, cFirstColorCommand + i, text);
        }
    }
    g_FuzloApp.DoNextFrame(ShellRequest(eShlRequest_PopupMenu, point, *this));
}

void Sprite_PCan::SetColor(int color)
{
    const bool valid = color >= 0 && color < cNumColors;
    RecordStandInCall("Sprite_PCan::SetColor", color, valid);
    if (valid)
        m_Color = color;
}
