#include "World/Area.h"

#include <algorithm>
#include <cstring>

#include "Graphics/XDrawPort.h"
#include "Objects/Match.h"
#include "Objects/ZuraSprite.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Sound/CDxSound.h"
#include "World/Ledge.h"
#include "World/Oberon.h"

bool Area::s_WMWinPosNoUpdate = false;

Area::Area(const bool& isGamePlayingArea) : m_AdjRegions(cAreaAdjCount), m_IsGamePlayingArea(isGamePlayingArea)
{
    for (int32_t i = 0; i < cAreaAdjCount; ++i)
        m_AdjRegions.Append(XRegion());
}

Area::~Area()
{
    for (int32_t i = 0; i < m_Ledges.GetSize(); ++i)
        delete m_Ledges[i];
    m_Ledges.RemoveAll();
    m_TableCouches.RemoveAll();
}

// ---- set-up ----

void Area::InitArea()
{
    RealInitArea();
}

void Area::RealInitArea()
{
    if (g_Oberon != nullptr)
        g_Oberon->AddArea(this);
    InitHost(eOpen_Full, false, 0);
    SetAdjRegion();
    load_contained_sprites();
}

const char* Area::SetAreaName(const char* name)
{
    if (name == nullptr)
        name = "";
    const size_t length = std::strlen(name);
    if (length >= sizeof m_LoadInfo.itsName)
        CDxSound::dsprintf("Area name of %zu characters cut to %zu", length, sizeof m_LoadInfo.itsName - 1);
    const size_t kept = std::min(length, sizeof m_LoadInfo.itsName - 1);
    std::memmove(m_LoadInfo.itsName, name, kept);
    m_LoadInfo.itsName[kept] = '\0';
    return m_LoadInfo.itsName;
}

// ---- accessors ----

bool Area::point_is_over_transitional_background_sprite(const XPoint&) const
{
    return false;
}

void Area::LoadBackground()
{
}

const XRegion& Area::GetAdjRegion(EAreaAdj which) const
{
    static const XRegion empty;
    if (which < 0 || which >= m_AdjRegions.GetSize())
        return empty;
    return m_AdjRegions[which];
}

void Area::GetLedgeList(zqvector<XTSmartPtr<Ledge*>>& out, bool, bool) const
{
    for (int32_t i = 0; i < m_Ledges.GetSize(); ++i)
        out.Append(XTSmartPtr<Ledge*>(m_Ledges[i]));
}

void Area::GetTableCouchList(zqvector<XTSmartPtr<Ledge*>>& out) const
{
    for (int32_t i = 0; i < m_TableCouches.GetSize(); ++i)
        out.Append(XTSmartPtr<Ledge*>(m_TableCouches[i]));
}

Ledge* Area::AddLedge(Ledge* ledge)
{
    if (ledge != nullptr)
        m_Ledges.Append(ledge);
    return ledge;
}

// ---- surfaces ----

ESurface Area::GetSurfaceAt(const XPoint&) const
{
    return ESurface(0);
}

ESurfaceAdj Area::GetSurfaceAdjAt(const XPoint&) const
{
    return m_SurfaceAdj;
}

int Area::GetHorizonAt(const XPoint&) const
{
    return m_Horizon;
}

int Area::GetLowestHorizonAt(int, int) const
{
    return m_Horizon;
}

int Area::GetSmoothHorizonAt(const XPoint&) const
{
    return 0;
}

int Area::GetTheWallAt(const XPoint&) const
{
    return 0;
}

double Area::GetBounceyAt(const XPoint&, double) const
{
    return m_Bouncey;
}

void Area::PlayFootstep(const XPoint&, bool, EFoot, bool, bool)
{
}

// ---- the window ----

void Area::ShowMyWindow()
{
    plat::WindowHandle window = g_ShlGlobals->mHwndCurrent;
    plat::ShowOrHideWindow(window, plat::show::Show);
    plat::BringWindowToFront(window);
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

void Area::AdjustNormalOrigin(const AreaLocationData&)
{
}

void Area::AdjustClipping(int32_t, int32_t)
{
}

bool Area::GetShowWind() const
{
    return g_ShlGlobals != nullptr && g_ShlGlobals->m_started;
}

void Area::MoveMice()
{
}

AreaLocationData& Area::LoadAreaLoc(const char*, AreaLocationData& location)
{
    return location;
}

bool Area::RealCheckForWindowChanges(AreaLocationData&, plat::WindowHandle, uint32_t, uintptr_t, intptr_t)
{
    return false;
}

void Area::GetMinWindowSize(int32_t&, int32_t&) const
{
}

void Area::GetMaxWindowSize(int32_t&, int32_t&) const
{
}

void Area::AdjustMaximizedOrigin(int32_t&, int32_t&, int32_t, int32_t) const
{
}

void Area::GetMinWindowSizeAbsolute(int32_t& width, int32_t& height) const
{
    width = 560;
    height = 440;
}

XSize Area::GetMinWindowXSize() const
{
    XSize size(cUnsetWindowSize, cUnsetWindowSize);
    GetMinWindowSize(size.cx, size.cy);
    return size;
}

XSize Area::GetMaxWindowXSize() const
{
    XSize size(cUnsetWindowSize, cUnsetWindowSize);
    GetMaxWindowSize(size.cx, size.cy);
    return size;
}

XSize Area::GetMinWindowXSizeAbsolute() const
{
    XSize size(cUnsetWindowSize, cUnsetWindowSize);
    GetMinWindowSizeAbsolute(size.cx, size.cy);
    return size;
}

bool Area::CheckForWindowChanges(AreaLocationData& location, plat::WindowHandle window, uint32_t message,
                                 uintptr_t wParam, intptr_t lParam)
{
    if (message != plat::msg::WindowPosChanged || g_Oberon == nullptr || g_Oberon->GetCurrentArea() != this ||
        g_ShlGlobals == nullptr || window != g_ShlGlobals->m_hMainWindow)
        return false;
    return RealCheckForWindowChanges(location, window, message, wParam, lParam);
}

// ---- entering and leaving ----

void Area::GoToArea()
{
    RealGoToArea();
}

void Area::ExitArea()
{
    RealExitArea();
}

void Area::RealGoToArea()
{
    CShlGlobals& shl = *g_ShlGlobals;
    shl.m_shlMode = GetShlMode();
    s_WMWinPosNoUpdate = true;
    LoadBackground();
    // Only the screen saver draws into a window of its own; every other area
    // draws into the shell window.
    if (GetShlMode() != eShlModeScreenSaver && shl.mHwndCurrent != shl.m_hMainWindow)
        SetDrawingWindow(shl.m_hMainWindow);
    if (GetShowWind())
        ShowMyWindow();
    if (g_Oberon != nullptr)
        g_Oberon->FixSpritesOffscreen();
    FixZOrder(true);
    s_WMWinPosNoUpdate = false;
}

void Area::RealExitArea()
{
}

void Area::HideChrz()
{
}

void Area::MoveChrz()
{
}

plat::BitmapHandle Area::LoadAreaIcon(const char*)
{
    return nullptr;
}

int Area::HandleWindozMessage(plat::WindowHandle, uint32_t, uintptr_t, intptr_t, intptr_t&)
{
    return 0;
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
