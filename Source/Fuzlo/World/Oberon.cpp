#include "World/Oberon.h"

#include <cstring>

#include "Foundation/CShlGlobals.h"
#include "Objects/ZuraSprite.h"
#include "World/Area.h"

Oberon* g_Oberon = nullptr;

Oberon::Oberon() = default;

Oberon::~Oberon()
{
    // The current area gives back what it took over (a window of its own,
    // the pointer) before the areas go.
    Area* current = m_CurrentArea.Get();
    m_RequestedArea = nullptr;
    if (current != nullptr)
        current->RealExitArea();
    m_CurrentArea = nullptr;
    m_LastArea = nullptr;
    for (int32_t i = m_Areas.GetSize() - 1; i >= 0; --i)
        delete m_Areas[i];
    m_Areas.RemoveAll();
}

void Oberon::AddArea(Area* area)
{
    if (area != nullptr)
        m_Areas.Append(area);
}

Area* Oberon::GetArea(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (int32_t i = 0; i < m_Areas.GetSize(); ++i) {
        if (std::strcmp(m_Areas[i]->GetName(), name) == 0)
            return m_Areas[i];
    }
    return nullptr;
}

void Oberon::SetRequestedArea(Area* area)
{
    m_RequestedArea = area;
}

bool Oberon::RunTransitions()
{
    Area* requested = m_RequestedArea.Get();
    Area* current = m_CurrentArea.Get();
    if (requested == nullptr || requested == current)
        return g_ShlGlobals != nullptr && g_ShlGlobals->m_minimized;
    if (current != nullptr)
        current->RealExitArea();
    m_LastArea = current;
    m_CurrentArea = requested;
    // The request stays aimed at the new current area: nothing is pending.
    requested->RealGoToArea();
    return true;
}

int Oberon::HandleWindozMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                intptr_t& result)
{
    if (m_CurrentArea.Get() == nullptr)
        return 0;
    for (int32_t i = 0; i < m_Areas.GetSize(); ++i) {
        if (m_Areas[i]->HandleWindozMessage(window, message, wParam, lParam, result) != 0)
            return 1;
    }
    return 0;
}

void Oberon::FixSpritesOffscreen()
{
    Area* current = m_CurrentArea.Get();
    if (current == nullptr || g_ShlGlobals == nullptr)
        return;
    const XRect& shell = g_ShlGlobals->m_shlRect;
    zqvector<ZuraSprite*>& sprites = current->GetSprites();
    for (int32_t i = 0; i < sprites.GetSize(); ++i) {
        ZuraSprite* sprite = sprites[i];
        if (sprite == nullptr)
            continue;
        // The sprite keeps its size and is moved the least distance that
        // brings it inside; one larger than the shell keeps its top left
        // corner in view.
        XRect r = sprite->GetDrawRect();
        int32_t dx = 0;
        int32_t dy = 0;
        if (r.right > shell.right)
            dx = shell.right - r.right;
        if (r.left + dx < shell.left)
            dx = shell.left - r.left;
        if (r.bottom > shell.bottom)
            dy = shell.bottom - r.bottom;
        if (r.top + dy < shell.top)
            dy = shell.top - r.top;
        if (dx == 0 && dy == 0)
            continue;
        r.Offset(XPoint(dx, dy));
        sprite->SetDrawRect(r);
    }
}
