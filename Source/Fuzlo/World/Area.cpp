#include "World/Area.h"

#include "Graphics/XDrawPort.h"
#include "Objects/Match.h"
#include "Objects/ZuraSprite.h"
#include "World/Ledge.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/WindowState.h"
#include "World/Oberon.h"

bool Area::s_WMWinPosNoUpdate = false;

Area::Area(const char* name) : m_Name(name != nullptr ? name : "")
{
}

Area::~Area()
{
    for (int32_t i = 0; i < m_Ledges.GetSize(); ++i)
        delete m_Ledges[i];
    m_Ledges.RemoveAll();
}

void Area::RealGoToArea()
{
    CShlGlobals& shl = *g_ShlGlobals;
    shl.m_shlMode = GetShlMode();
    s_WMWinPosNoUpdate = true;
    // Only the screen saver draws into a window of its own; every other area
    // draws into the shell window.
    if (GetShlMode() != eShlModeScreenSaver && shl.mHwndCurrent != shl.m_hMainWindow)
        SetDrawingWindow(shl.m_hMainWindow);
    if (GetShowWind())
        ShowMyWindow();
    g_Oberon.FixSpritesOffscreen();
    FixZOrder(true);
    s_WMWinPosNoUpdate = false;
}

void Area::RealExitArea()
{
}

void Area::ShowMyWindow()
{
    plat::WindowHandle window = g_ShlGlobals->mHwndCurrent;
    plat::ShowOrHideWindow(window, plat::show::Show);
    plat::BringWindowToFront(window);
}

bool Area::GetShowWind() const
{
    return g_ShlGlobals->m_started;
}

void Area::AdjustClipping(int32_t, int32_t)
{
}

void Area::AdjustNormalOrigin()
{
}

int Area::HandleWindozMessage(plat::WindowHandle, uint32_t, uintptr_t, intptr_t, intptr_t&)
{
    return 0;
}

void Area::PlayFootstep(const XPoint&, bool, EFoot, bool, bool)
{
}

void Area::GetWorldBoundary(XRect& out) const
{
    if (m_HasWorldBoundary)
        out = m_WorldBoundary;
    else
        out = g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect();
}

void Area::SetWorldBoundary(const XRect& bounds)
{
    m_HasWorldBoundary = true;
    m_WorldBoundary = bounds;
}

void Area::DoPhysics(ZuraSprite* zura) const
{
    if (zura != nullptr)
        zura->DoDefaultPhysics(false);
}

int Area::GetHorizonAt(const XPoint&) const
{
    return m_Horizon;
}

int Area::GetLowestHorizonAt(int, int) const
{
    return m_Horizon;
}

double Area::GetBounceyAt(const XPoint&, double) const
{
    return m_Bouncey;
}

int Area::GetSurfaceAdjAt(const XPoint&) const
{
    return m_SurfaceAdj;
}

void Area::GetLedgeList(zqvector<XTSmartPtr<Ledge*>>& out, bool, bool) const
{
    for (int32_t i = 0; i < m_Ledges.GetSize(); ++i)
        out.Append(XTSmartPtr<Ledge*>(m_Ledges[i]));
}

Ledge* Area::AddLedge(Ledge* ledge)
{
    if (ledge != nullptr)
        m_Ledges.Append(ledge);
    return ledge;
}

void Area::SetDrawingWindow(plat::WindowHandle window)
{
    CShlGlobals& shl = *g_ShlGlobals;
    if (shl.mHwndCurrent == window)
        return;
    // The screen port's context belongs to the window it was opened on.
    const bool portOpen = XDrawPort::GetScreenDC() != nullptr;
    if (portOpen)
        XDrawPort::CloseScreenDrawPort();
    shl.mHwndCurrent = window;
    if (portOpen)
        XDrawPort::OpenScreenDrawPort();
}

void Area::GetMinWindowSize(long&, long&) const {}

void Area::GetMaxWindowSize(long&, long&) const {}

void Area::AdjustMaximizedOrigin(plat::Point&, const plat::Point&) const {}
