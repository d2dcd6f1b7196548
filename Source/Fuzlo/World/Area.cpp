#include "World/Area.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Foundation/XMemory.h"
#include "Graphics/DibUtil.h"
#include "Graphics/XDrawPort.h"
#include "Foundation/CShlGlobals.h"
#include "Objects/BannerSprite.h"
#include "Objects/Match.h"
#include "Objects/ZuraSprite.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Shell/StandInCalls.h"
#include "Sound/CDxSound.h"
#include "World/AreaIconPath.h"
#include "World/Ledge.h"
#include "World/Oberon.h"
#include "World/OnceOnlySprite.h"
#include "World/Sprite_Hart.h"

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
    g_Oberon.AddArea(*this);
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

void Area::RunUpdate()
{
    Host::RunUpdate();
    if (g_BannerSprite == nullptr || !g_Oberon.HasHere() || g_ShlGlobals == nullptr)
        return;
    Area& here = g_Oberon.GetHere();
    const bool wanted = g_ShlGlobals->m_wantBannerHelp;
    if (g_BannerSprite->GetInHost() != &here && wanted) {
        g_Oberon.MoveZuraToHere(*g_BannerSprite, -1);
        g_BannerSprite->SetDirty(true);
    }
    if (g_BannerSprite->GetInHost() == &here && !wanted) {
        if (Area* limbo = g_Oberon.GetArea("Limbo"))
            g_Oberon.MoveZuraToHost(*g_BannerSprite, *limbo, -1);
    }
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

bool Area::IsOwnWindowPositionChange(plat::WindowHandle window, uint32_t message) const
{
    return message == plat::msg::WindowPosChanged && g_Oberon.GetHere(*this) &&
           g_ShlGlobals != nullptr && window == g_ShlGlobals->m_hMainWindow;
}

bool Area::RealCheckForWindowChanges(AreaLocationData& location, plat::WindowHandle window, uint32_t message,
                                     uintptr_t, intptr_t lParam)
{
    if (!IsOwnWindowPositionChange(window, message))
        return false;
    plat::WindowPlacement placement;
    if (s_WMWinPosNoUpdate || !plat::GetWindowPlacementRecord(window, placement))
        return true;
    // A rectangle is only recorded while the window stays normal.
    const auto* pos = reinterpret_cast<const plat::WindowPos*>(lParam);
    const bool wasNormal = location.minimized == 0 && location.maximized == 0;
    if (placement.showCommand == plat::show::ShowNormal && wasNormal && pos != nullptr && pos->cx > 0 &&
        pos->cy > 0) {
        int32_t width = pos->cx;
        int32_t height = pos->cy;
        GetMaxWindowSize(width, height);
        location.rect = XRect(pos->x, pos->y, pos->x + width, pos->y + height);
    }
    location.minimized = placement.showCommand == plat::show::ShowMinimized ? 1 : 0;
    location.maximized = placement.showCommand == plat::show::ShowMaximized ? 1 : 0;
    return true;
}

namespace {

// The work area the shell settings keep; the platform's when they have
// none yet.
XRect WorkArea()
{
    if (g_ShlGlobals != nullptr) {
        const XRect& work = g_ShlGlobals->GetWorkspaceRect();
        if (work.right > work.left && work.bottom > work.top)
            return work;
    }
    const plat::Rect work = plat::WorkArea();
    return XRect(work.left, work.top, work.right, work.bottom);
}

// One axis of AdjustMaximizedOrigin: centred in the work area when it is
// wider by more than 1, then kept inside it, its near edge winning.
void PlaceOnAxis(int32_t& origin, int32_t size, int32_t low, int32_t high)
{
    const int64_t room = int64_t{high} - low;
    if (room - size > 1)
        origin = static_cast<int32_t>(low + (room - size) / 2);
    if (int64_t{origin} + size > high)
        origin = static_cast<int32_t>(int64_t{high} - size);
    if (origin < low)
        origin = low;
}

} // namespace

void Area::GetMinWindowSize(int32_t& width, int32_t& height) const
{
    GetMinWindowSizeAbsolute(width, height);
    const XRect work = WorkArea();
    width = std::min(width, work.right - work.left);
    height = std::min(height, work.bottom - work.top);
}

void Area::GetMaxWindowSize(int32_t& width, int32_t& height) const
{
    // The client area of a room is never larger than 1024 by 768.
    const XRect work = WorkArea();
    const int32_t frameW = plat::SystemMetric(plat::sm::FrameWidth);
    const int32_t frameH = plat::SystemMetric(plat::sm::FrameHeight);
    const int32_t chrome = plat::SystemMetric(plat::sm::CaptionHeight) + plat::SystemMetric(plat::sm::MenuHeight);
    width = std::min(width, std::min(work.right - work.left, 1024 + 2 * frameW));
    height = std::min(height, std::min(work.bottom - work.top, 768 + 2 * frameH + chrome));
}

void Area::AdjustMaximizedOrigin(int32_t& x, int32_t& y, int32_t width, int32_t height) const
{
    const XRect work = WorkArea();
    PlaceOnAxis(x, width, work.left, work.right);
    PlaceOnAxis(y, height, work.top, work.bottom);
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
    if (!IsOwnWindowPositionChange(window, message))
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
    // The button bar follows the player into every area that wants it.
    if (GetMoveBBar_X1())
        g_Oberon.MoveBBar_X1();
    // So does the toy chest.
    if (GetMoveCase())
        g_Oberon.MoveCase();
    g_Oberon.FixSpritesOffscreen();
    FixZOrder(true);
    s_WMWinPosNoUpdate = false;
}

void Area::RealExitArea()
{
    // The heart stays with the area it was started in only while the player
    // is there.
    if (g_Hart != nullptr)
        SendToLimbo(*g_Hart);
}

void Area::HideChrz()
{
}

void Area::MoveChrz()
{
}

void AreaIconPath(const char* name, char* path, size_t size)
{
    // The file is named after the text with every character that is not a
    // letter or digit made "_", so a menu text can never leave the folder.
    char word[Area::cIconNameSize];
    std::snprintf(word, sizeof word, "%s", name != nullptr ? name : "");
    for (char* c = word; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)) == 0)
            *c = '_';
    }
    std::snprintf(path, size, "\\Art\\Sprites\\Area\\Icon_%s.bmp", word);
}

plat::BitmapHandle Area::LoadAreaIcon(const char* name)
{
    char path[cIconNameSize + 64];
    AreaIconPath(name, path, sizeof path);
    return LoadIconFile(path, nullptr);
}

plat::BitmapHandle Area::LoadIconFile(const char* path, const XLibraryList* list)
{
    // A missing icon is no error: the menu shows the item without one. The
    // picture reader takes a missing file for a damaged one, so the file is
    // looked for first.
    XMemory probe(list);
    if (probe.XLoadFromFile(path, "rb", 0, false) != eErrNone)
        return nullptr;
    std::unique_ptr<XMemory> dib = XOpenDIB(path, list, false);
    XRemapDibColor(*dib, cTransparentIndex, cIconBackgroundIndex);
    return XBitmapFromDib(*dib, XDrawPort::theirPalette);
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

void Area::generate_bird_list()
{
    RecordStandInCall("Area::generate_bird_list");
}
