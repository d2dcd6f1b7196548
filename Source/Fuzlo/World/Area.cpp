#include "World/Area.h"

#include <algorithm>
#include <climits>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Characters/CharacterSprite.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/PathUtil.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XMemory.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XStage.h"
#include "Objects/CursorSprite.h"
#include "Objects/ToySprite.h"
#include "Objects/ToySprite3D.h"
#include "Graphics/DibUtil.h"
#include "Graphics/XDrawPort.h"
#include "Foundation/CShlGlobals.h"
#include "Objects/BannerSprite.h"
#include "Objects/Match.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Sound/CDxSound.h"
#include "World/AreaIconPath.h"
#include "World/Ledge.h"
#include "World/Oberon.h"
#include "World/OnceOnlySprite.h"
#include "World/Sprite_Bi_State_Zura.h"
#include "World/Sprite_Hart.h"
#include "World/Sprite_Lair.h"

bool Area::s_WMWinPosNoUpdate = false;
zqvector<XTSmartPtr<ZuraSprite*>> Area::s_ChrzList;
zqvector<XTSmartPtr<ZuraSprite*>> Area::s_IconList;
zqvector_unsafe<LoadInfo> Area::s_bird_list;

namespace {

// Warning 67's caption ("Cubbit Warning") and heading ("Display Area Too
// Small:  ").
constexpr int cWorkAreaCaption = 5539;
constexpr int cWorkAreaProlog = 5553;
// Bubbles are item type 10; at most four stay in a room that is left.
constexpr int cAreaBubbleVoda = 10;
constexpr int32_t cAreaBubblesKept = 4;
// Figure toys have animation mode 100.
constexpr int cAreaFigureToy3D = 100;

// The index a wallpaper strip treats as transparent; a wallpaper is opaque.
constexpr int cWallpaperTransparentIndex = 250;

// The work area the shell settings keep; the platform's when they have
// none yet.
XRect AreaWorkRect()
{
    if (g_ShlGlobals != nullptr) {
        const XRect& work = g_ShlGlobals->GetWorkspaceRect();
        if (work.right > work.left && work.bottom > work.top)
            return work;
    }
    const plat::Rect work = plat::WorkArea();
    return XRect(work.left, work.top, work.right, work.bottom);
}

// The extent of a work-area side, held to 32 bits (a work area may span
// them whole).
int32_t AreaSpan(int32_t low, int32_t high)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{high} - low, 0, INT32_MAX));
}

// A wallpaper name from the settings names a file of the wallpaper folder
// only: no separator, drive colon or "..".
bool IsPlainWallpaperName(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return false;
    return StaysInItsFolder(name);
}

void PutAreaLocInt32(uint8_t* at, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

int32_t GetAreaLocInt32(const uint8_t* at)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= uint32_t{at[i]} << (8 * i);
    return static_cast<int32_t>(bits);
}

} // namespace

void AreaLocationData::ToBytes(uint8_t (&bytes)[cStoredSize]) const
{
    PutAreaLocInt32(bytes + 0, rect.left);
    PutAreaLocInt32(bytes + 4, rect.top);
    PutAreaLocInt32(bytes + 8, rect.right);
    PutAreaLocInt32(bytes + 12, rect.bottom);
    bytes[16] = minimized;
    bytes[17] = maximized;
    bytes[18] = reserved[0];
    bytes[19] = reserved[1];
}

void AreaLocationData::FromBytes(const uint8_t (&bytes)[cStoredSize])
{
    rect = XRect(GetAreaLocInt32(bytes + 0), GetAreaLocInt32(bytes + 4), GetAreaLocInt32(bytes + 8),
                 GetAreaLocInt32(bytes + 12));
    // Any byte but 0 is a set flag.
    minimized = bytes[16] != 0 ? 1 : 0;
    maximized = bytes[17] != 0 ? 1 : 0;
}

Area::Area(const bool& isGamePlayingArea) : m_AdjRegions(cAreaAdjCount), m_IsGamePlayingArea(isGamePlayingArea)
{
    SetHostIsArea(true);
    for (int32_t i = 0; i < cAreaAdjCount; ++i)
        m_AdjRegions.Append(XRegion());
}

Area::~Area()
{
    SetHostIsArea(false);
    // Each lair leaves the list before it is deleted (its destructor looks
    // for itself in the areas' lists).
    while (m_Lairs.GetSize() > 0) {
        Sprite_Lair* lair = m_Lairs[m_Lairs.GetSize() - 1];
        m_Lairs.RemoveLast();
        delete lair;
    }
    DeleteAddedLedges();
}

void Area::DeleteAddedLedges()
{
    for (int32_t i = 0; i < m_AddedLedges.GetSize(); ++i)
        delete m_AddedLedges[i];
    m_AddedLedges.RemoveAll();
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

bool Area::point_is_over_transitional_background_sprite(const XPoint& point) const
{
    if (!GetHostInit())
        return false;
    const zqvector<ZuraSprite*>& contents = GetHostContents();
    char group[Sprite_Bi_State_Zura::cNameSize + 32];
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        ZuraSprite* zura = contents[i];
        if (zura == nullptr || !zura->is_bi_state_zura())
            continue;
        const auto* decoration = static_cast<const Sprite_Bi_State_Zura*>(zura);
        const Filmstrip* strip = decoration->GetFilmstrip();
        if (decoration->GetState() == e_bi_state_zura_default || strip == nullptr)
            continue;
        std::snprintf(group, sizeof group, "%s_State%d", decoration->get_name(), 1);
        int frame = strip->GetCommentIndex(group);
        if (frame < 0) {
            std::snprintf(group, sizeof group, "%s_Entire", decoration->get_name());
            frame = strip->GetCommentIndex(group);
        }
        if (frame < 0)
            continue;
        const XRect bounds = strip->GetBounds(frame);
        if (point.x >= bounds.left && point.x < bounds.right && point.y >= bounds.top && point.y < bounds.bottom)
            return true;
    }
    return false;
}

void Area::LoadBackground()
{
    if (g_Stage == nullptr)
        return;
    if (!UsesBackground()) {
        g_Stage->KillTilePort();
        return;
    }
    // The wallpaper's name comes from the settings: only a plain file name
    // in the wallpaper folder is taken.
    const char* name = g_ShlGlobals != nullptr ? g_ShlGlobals->m_playpenWallpaper : "";
    if (!IsPlainWallpaperName(name)) {
        CDxSound::dsprintf("#### WARNING: wallpaper name \"%s\" is not a plain file name; no wallpaper", name);
        g_Stage->KillTilePort();
        return;
    }
    char path[sizeof g_ShlGlobals->m_playpenWallpaper + 32];
    const int length = std::snprintf(path, sizeof path, "\\Resource\\Wallpaper\\%s", name);
    if (length < 0 || static_cast<size_t>(length) >= sizeof path) {
        g_Stage->KillTilePort();
        return;
    }
    Filmstrip film(nullptr);
    try {
        film.LoadBMPFilmstrip(path, cWallpaperTransparentIndex);
        g_Stage->LoadTilePort(film, true);
    } catch (ErrorType code) {
        XApex::ClearError();
        CDxSound::dsprintf("#### WARNING: wallpaper %s not loaded (error %d)", path, static_cast<int>(code));
        g_Stage->KillTilePort();
    }
}

const XRegion& Area::GetAdjRegion(EAreaAdj which) const
{
    static const XRegion empty;
    if (which < 0 || which >= m_AdjRegions.GetSize())
        return empty;
    return m_AdjRegions[which];
}

void Area::GetLedgeList(zqvector<XTSmartPtr<Ledge*>>& out, bool, bool all) const
{
    // One block for the whole list, each pointer set in place: room physics
    // asks for the list whenever an object looks for a ledge.
    out.Reserve(out.GetSize() + m_Ledges.GetSize());
    for (int32_t i = 0; i < m_Ledges.GetSize(); ++i) {
        if (all || m_Ledges[i]->GetPetsAllowed())
            out.Append() = m_Ledges[i];
    }
}

void Area::GetTableCouchList(zqvector<XTSmartPtr<Ledge*>>& out) const
{
    for (int32_t i = 0; i < m_TableCouches.GetSize(); ++i)
        out.Append(XTSmartPtr<Ledge*>(m_TableCouches[i]));
}

Ledge* Area::AddLedge(Ledge* ledge)
{
    if (ledge != nullptr) {
        m_Ledges.Append(ledge);
        m_AddedLedges.Append(ledge);
    }
    return ledge;
}

Ledge* Area::AddTableCouch(Ledge* ledge)
{
    if (ledge != nullptr) {
        m_TableCouches.Append(ledge);
        m_AddedLedges.Append(ledge);
    }
    return ledge;
}

Sprite_Lair* Area::AddLair(Sprite_Lair* lair)
{
    if (lair != nullptr)
        m_Lairs.Append(lair);
    return lair;
}

void Area::ForgetLair(const Sprite_Lair* lair)
{
    for (int32_t i = m_Lairs.GetSize() - 1; i >= 0; --i) {
        if (m_Lairs[i] == lair)
            m_Lairs.RemoveAt(i);
    }
}

void Area::SeeAdjRegion()
{
    XDrawPort* screen = XDrawPort::theirScreenDrawPort;
    if (screen == nullptr)
        return;
    for (int32_t i = 0; i < m_AdjRegions.GetSize(); ++i) {
        const XRegion& region = m_AdjRegions[i];
        for (int r = 0; r < region.GetN(); ++r) {
            screen->XFrameRect(&region[r], static_cast<int>(i));
            if (g_Stage != nullptr)
                g_Stage->ScreenDrawnOutside(region[r]);
        }
    }
}

void Area::SeeAllLedges()
{
    XDrawPort* screen = XDrawPort::theirScreenDrawPort;
    if (screen == nullptr)
        return;
    for (int32_t i = 0; i < m_Ledges.GetSize(); ++i) {
        const XRect bounds = m_Ledges[i]->GetBounds();
        screen->XFrameRect(&bounds, 251);
        if (g_Stage != nullptr)
            g_Stage->ScreenDrawnOutside(bounds);
    }
}

int Area::YProjectionToGround(int y, int z) const
{
    if (z >= m_BackgroundZ)
        return 0;
    const int bottom = g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect().bottom : 0;
    const double angle = std::atan2(double(bottom) - y, double(m_BackgroundZ) - m_ForegroundZ);
    return static_cast<int>(std::trunc(std::tan(angle) * (double(m_BackgroundZ) - z)));
}

int Area::ZProjectionToGround(int y, int y2) const
{
    if (y2 <= y)
        return m_BackgroundZ;
    const int bottom = g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect().bottom : 0;
    if (y2 > bottom - 10)
        return m_ForegroundZ + 20;
    const double angle = std::atan2(double(bottom) - y, double(m_BackgroundZ) - m_ForegroundZ);
    return m_BackgroundZ - static_cast<int>(std::trunc((double(y2) - y) / std::tan(angle)));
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
    if (m_HasWorldBoundary) {
        out = m_WorldBoundary;
        return;
    }
    if (g_ShlGlobals == nullptr) {
        out = XRect();
        return;
    }
    const XRect& shell = g_ShlGlobals->GetShlRect();
    out = XRect(shell.left - 200, shell.top - 300, shell.right + 200, shell.bottom + 200);
}

void Area::SetWorldBoundary(const XRect& bounds)
{
    m_HasWorldBoundary = true;
    m_WorldBoundary = bounds;
}

void Area::RunUpdate()
{
    Host::RunUpdate();
    MoveBannerByOption();
    FixLairsCovered();
}

void Area::MoveBannerByOption()
{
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

void Area::FixLairsCovered()
{
    if (g_ShlGlobals == nullptr || g_ShlGlobals->m_coverMouseHole == m_HolesCovered)
        return;
    m_HolesCovered = g_ShlGlobals->m_coverMouseHole;
    for (int32_t i = 0; i < m_Lairs.GetSize(); ++i)
        m_Lairs[i]->FixFrame(m_HolesCovered);
}

void Area::DoPhysics(ZuraSprite* zura) const
{
    if (zura != nullptr)
        zura->DoDefaultPhysics(false);
}

void Area::AdjustNormalOrigin(const AreaLocationData& location)
{
    if (g_ShlGlobals == nullptr)
        return;
    plat::WindowHandle window = g_ShlGlobals->m_hMainWindow;
    plat::WindowPlacement placement;
    if (!plat::GetWindowPlacementRecord(window, placement))
        return;
    // Writing the same placement back fits the normal window to the screen.
    if (placement.showCommand == plat::show::ShowNormal && location.minimized == 0 && location.maximized == 0)
        plat::SetWindowPlacementRecord(window, placement);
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
    if (m_Lairs.GetSize() == 0)
        return;
    // The world list screened with the slots kept: an entry that is not a
    // mouse comes out null and is passed over.
    zqvector<ZuraSprite*> mice;
    MiceMatch().ScreenList(g_Oberon.GetFastList(), mice, true);
    for (int32_t i = 0; i < mice.GetSize(); ++i) {
        ZuraSprite* mouse = mice[i];
        if (mouse == nullptr)
            continue;
        Sprite_Lair* lair = m_Lairs[RandomDraw() % m_Lairs.GetSize()];
        if (lair != nullptr)
            lair->MoveZuraInside(*mouse, nullptr);
    }
}

namespace {

// The centre of a span as (a + b) / 2 with the sum taken in 64 bits.
int64_t AreaLocCentre(int32_t a, int32_t b)
{
    return (int64_t{a} + b) / 2;
}

// Moves [low, high] so that its centre is the work span's centre, keeping
// its size; then, where the rounding of the centres left it one pixel past
// an edge of the work span, back inside (a span that fits always ends
// inside).
void CentreAreaLocSpan(int32_t& low, int32_t& high, int32_t workLow, int32_t workHigh)
{
    const int64_t size = int64_t{high} - low;
    int64_t newLow = int64_t{low} + (AreaLocCentre(workLow, workHigh) - AreaLocCentre(low, high));
    if (newLow + size > workHigh)
        newLow = workHigh - size;
    if (newLow < workLow)
        newLow = workLow;
    low = static_cast<int32_t>(std::clamp<int64_t>(newLow, INT32_MIN, INT32_MAX));
    high = static_cast<int32_t>(std::clamp<int64_t>(newLow + size, INT32_MIN, INT32_MAX));
}

// One side of a stored rectangle held to [minimum, maximum] from its low
// edge: raised to the minimum, else lowered to the maximum. A low edge so
// far out that the size would not fit 32 bits gives way instead.
void HoldAreaLocSize(int32_t& low, int32_t& high, int32_t minimum, int32_t maximum)
{
    const int64_t size = int64_t{high} - low;
    int64_t held = size;
    if (size < minimum)
        held = minimum;
    else if (size > maximum)
        held = maximum;
    const int64_t newLow = std::min<int64_t>(low, INT32_MAX - held);
    low = static_cast<int32_t>(newLow);
    high = static_cast<int32_t>(newLow + held);
}

} // namespace

AreaLocationData& Area::LoadAreaLoc(const char* key, AreaLocationData& location)
{
    XSize maximum = GetMaxWindowXSize();
    XSize minimum = GetMinWindowXSize();
    // The minimum never exceeds the maximum: a work area smaller than the
    // absolute minimum caps both.
    minimum.cx = std::min(minimum.cx, maximum.cx);
    minimum.cy = std::min(minimum.cy, maximum.cy);
    const XRect work = AreaWorkRect();

    // A stored value of another size counts as nothing stored.
    uint8_t bytes[AreaLocationData::cStoredSize] = {};
    uint32_t size = 0;
    const bool stored = key != nullptr && g_DataFile.GetInstDataSize(key, size, true) &&
                        size == AreaLocationData::cStoredSize &&
                        g_DataFile.GetInstData(key, bytes, sizeof bytes, cRegBinary, true);
    if (!stored) {
        CentreAreaLocSpan(location.rect.left, location.rect.right, work.left, work.right);
        CentreAreaLocSpan(location.rect.top, location.rect.bottom, work.top, work.bottom);
        location.minimized = 0;
        location.maximized = 0;
        return location;
    }
    location.FromBytes(bytes);
    XRect& r = location.rect;
    HoldAreaLocSize(r.left, r.right, minimum.cx, maximum.cx);
    HoldAreaLocSize(r.top, r.bottom, minimum.cy, maximum.cy);
    // Edges count as inside.
    const bool outside = r.left < work.left || r.left > work.right || r.right < work.left || r.right > work.right ||
                         r.top < work.top || r.top > work.bottom || r.bottom < work.top || r.bottom > work.bottom;
    if (outside) {
        CentreAreaLocSpan(r.left, r.right, work.left, work.right);
        CentreAreaLocSpan(r.top, r.bottom, work.top, work.bottom);
    }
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

// One axis of AdjustMaximizedOrigin: centred in the work area when it is
// wider by more than 1. A window that passes the far edge is moved back to
// it, and then, when that puts it before the near edge, to the near edge.
// An origin before the near edge that does not pass the far edge stays: the
// desktop's own maximised origin sits outside the work area by the frame.
void PlaceOnAxis(int32_t& origin, int32_t size, int32_t low, int32_t high)
{
    const int64_t room = int64_t{high} - low;
    if (room - size > 1)
        origin = static_cast<int32_t>(low + (room - size) / 2);
    if (int64_t{origin} + size > high) {
        origin = static_cast<int32_t>(int64_t{high} - size);
        if (origin < low)
            origin = low;
    }
}

} // namespace

void Area::GetMinWindowSize(int32_t& width, int32_t& height) const
{
    GetMinWindowSizeAbsolute(width, height);
    const XRect work = AreaWorkRect();
    width = std::min(width, AreaSpan(work.left, work.right));
    height = std::min(height, AreaSpan(work.top, work.bottom));
}

void Area::GetMaxWindowSize(int32_t& width, int32_t& height) const
{
    // The client area of a room is never larger than 1024 by 768.
    const XRect work = AreaWorkRect();
    const int32_t frameW = plat::SystemMetric(plat::sm::FrameWidth);
    const int32_t frameH = plat::SystemMetric(plat::sm::FrameHeight);
    const int32_t chrome = plat::SystemMetric(plat::sm::CaptionHeight) + plat::SystemMetric(plat::sm::MenuHeight);
    width = std::min(width, std::min(AreaSpan(work.left, work.right), 1024 + 2 * frameW));
    height = std::min(height, std::min(AreaSpan(work.top, work.bottom), 768 + 2 * frameH + chrome));
}

void Area::AdjustMaximizedOrigin(int32_t& x, int32_t& y, int32_t width, int32_t height) const
{
    const XRect work = AreaWorkRect();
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
    if (g_CursorSprite != nullptr)
        g_Oberon.MoveZuraToHost(*g_CursorSprite, *this, -1);
    MoveMyWindow(shl.m_started);
    if (GetShowWind())
        ShowMyWindow();
    InitTempZura();
    if (GetMoveCase())
        g_Oberon.MoveCase();
    if (GetMoveBBar_X1())
        g_Oberon.MoveBBar_X1();
    if (GetMoveChrz())
        MoveChrz();
    MoveMice();
    g_Oberon.FixSpritesOffscreen();
    FixZOrder(true);
    correct_prop_offsets();
    s_WMWinPosNoUpdate = false;

    // A work area below the absolute minimum cannot show the whole room:
    // the player is told on every entry until they switch the warning off.
    const XSize absolute = GetMinWindowXSizeAbsolute();
    const XSize capped = GetMinWindowXSize();
    if (absolute.cx > capped.cx || absolute.cy > capped.cy) {
        bool* warn = g_DlgGlobals != nullptr ? &g_DlgGlobals->m_warnAboutWorkspace : nullptr;
        WarnErr::WarningMessageWithShutoff(eErrWorkAreaSmall, cWorkAreaCaption, cWorkAreaProlog, warn,
                                           WarnErr::cDefaultStyle, nullptr, nullptr, 0);
    }
    // Babies stay seated in the nursery; elsewhere every seat is free again.
    if (std::strcmp(GetAreaName(), "Nursery") != 0) {
        for (int32_t i = 0; i < m_TableCouches.GetSize(); ++i)
            m_TableCouches[i]->SetOccupied(false);
    }
}

void Area::LeaveSprite(ZuraSprite& zura, int32_t& bubbles)
{
    auto* toy = dynamic_cast<ToySprite*>(&zura);
    if (toy != nullptr && toy->get_steam_sprite() != nullptr)
        toy->kill_steam_immediately();
    // At most four bubbles stay behind, the first in list order.
    if (zura.GetAdjValue(eAdjVoda) == cAreaBubbleVoda && ++bubbles > cAreaBubblesKept)
        zura.SetShouldIBeDeleted(true);
    zura.FixSound();
    if (auto* chrz = dynamic_cast<CharacterSprite*>(&zura); chrz != nullptr && !chrz->GetCanBeLeftInCurrentArea())
        chrz->ResetCharacter();
    if (zura.GetAdjValue(eAdj3D) == cAreaFigureToy3D) {
        if (auto* figure = dynamic_cast<ToySprite3D*>(&zura))
            figure->SetTugging(nullptr);
    }
}

void Area::RealExitArea()
{
    KillTempZura();
    // Nested contents too, in list order; smart pointers, since a step may
    // delete a steam sprite or move a character.
    zqvector<XTSmartPtr<ZuraSprite*>> sprites;
    GetHostList(sprites, Match(), cHostRecurse);
    int32_t bubbles = 0;
    for (int32_t i = 0; i < sprites.GetSize(); ++i) {
        if (ZuraSprite* zura = sprites[i].Get())
            LeaveSprite(*zura, bubbles);
    }
    if (g_Hart != nullptr)
        SendToLimbo(*g_Hart);
    HideChrz();
}

void Area::HideChrz()
{
    if (GetHostSize(ChrzMatch(), cHostOpenOnly) > 0) {
        // Characters still listed from an earlier switch were never taken
        // along: the world deletes them after this leave.
        for (int32_t i = 0; i < s_ChrzList.GetSize(); ++i) {
            if (ZuraSprite* stale = s_ChrzList[i].Get())
                stale->SetShouldIBeDeleted(true);
        }
        GetHostList(s_ChrzList, ChrzMatch(), cHostOpenOnly);
    }
    // The babies in the nursery's crib come along into the screen saver,
    // unless it is the nursery being left.
    Area* requested = g_Oberon.GetMove();
    const bool toSaver = requested != nullptr && std::strcmp(requested->GetAreaName(), "Screen Saver") == 0;
    auto* cursor = dynamic_cast<CursorSprite*>(g_CursorSprite);
    if (toSaver && cursor != nullptr && std::strcmp(GetAreaName(), "Nursery") != 0) {
        const auto& crib = cursor->GetCribList();
        for (int32_t i = 0; i < crib.GetSize(); ++i)
            s_ChrzList.Append(crib[i].m_Baby);
    }
}

void Area::MoveChrz()
{
    for (int32_t i = 0; i < s_ChrzList.GetSize(); ++i) {
        auto* chrz = dynamic_cast<CharacterSprite*>(s_ChrzList[i].Get());
        if (chrz == nullptr || chrz->GetCanBeLeftInCurrentArea())
            continue;
        g_Oberon.MoveZuraToHere(*chrz, -1);
        chrz->SwitchToNewEnvironment();
    }
    s_ChrzList.RemoveAll();
    s_IconList.RemoveAll();
}

void AreaIconPath(const char* name, char* path, size_t size)
{
    // The file is named after the text with every character that is not a
    // letter or digit made "_", so a menu text can never leave the folder.
    // A name that does not fit names no file.
    if (name == nullptr || strnlen(name, Area::cIconNameSize) >= Area::cIconNameSize) {
        if (size > 0)
            path[0] = '\0';
        return;
    }
    char word[Area::cIconNameSize];
    std::snprintf(word, sizeof word, "%s", name);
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
    if (path[0] == '\0')
        return nullptr;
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
    // A world built again starts the list afresh.
    s_bird_list.RemoveAll();
    const DownloadInfo& toys = DownloadInfo::s_DownloadedVoda;
    for (int32_t i = 0; i < toys.GetSize(); ++i) {
        const char* name = toys[i].itsName;
        const size_t length = strnlen(name, sizeof toys[i].itsName);
        if (length <= 5 || length == sizeof toys[i].itsName)
            continue;
        const char* bird = std::strstr(name, " Bird");
        if (bird != nullptr && bird + 5 == name + length)
            s_bird_list.Append(toys[i]);
    }
}

// ---- window rules with an area's own placement ----

void Area::PlaceMainWindowAt(const AreaLocationData& location, bool show)
{
    if (g_ShlGlobals == nullptr)
        return;
    plat::WindowHandle window = g_ShlGlobals->m_hMainWindow;
    plat::WindowPlacement placement;
    if (!plat::GetWindowPlacementRecord(window, placement) || plat::IsWindowMinimized(window))
        return;
    plat::Rect screen;
    if (!plat::GetWindowScreenRect(window, screen))
        return;
    // The offset between placement and screen coordinates, in 64 bits: a
    // stored placement may hold any coordinates.
    const bool maximized = plat::IsWindowMaximized(window);
    const int64_t dx = maximized ? int64_t{placement.maxPosition.x} - screen.left
                                 : int64_t{placement.normalRect.left} - screen.left;
    const int64_t dy = maximized ? int64_t{placement.maxPosition.y} - screen.top
                                 : int64_t{placement.normalRect.top} - screen.top;
    const XRect& r = location.rect;
    auto clamp32 = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    placement.normalRect = plat::Rect{clamp32(r.left + dx), clamp32(r.top + dy), clamp32(r.right + dx),
                                      clamp32(r.bottom + dy)};
    if (!show)
        placement.showCommand = plat::show::Hide;
    plat::SetWindowPlacementRecord(window, placement);
}

void Area::ShowMainWindowBy(const AreaLocationData& location, int minimizedCommand)
{
    if (g_ShlGlobals == nullptr)
        return;
    plat::WindowHandle window = g_ShlGlobals->m_hMainWindow;
    int command = plat::show::ShowNormal;
    if (location.maximized != 0)
        command = plat::show::ShowMaximized;
    else if (location.minimized != 0)
        command = minimizedCommand;
    plat::ShowOrHideWindow(window, command);
    plat::BringWindowToFront(window);
}

XRect Area::WorkRect()
{
    return AreaWorkRect();
}

void Area::CapAtWorkArea(int32_t& width, int32_t& height)
{
    const XRect work = AreaWorkRect();
    width = std::min(width, AreaSpan(work.left, work.right));
    height = std::min(height, AreaSpan(work.top, work.bottom));
}

void Area::SaveAreaLoc(const char* key, const AreaLocationData& location)
{
    if (!location.IsValid())
        return;
    AreaLocationData stored = location;
    stored.minimized = 0;
    uint8_t bytes[AreaLocationData::cStoredSize];
    stored.ToBytes(bytes);
    plat::SettingsWriteGroup group;
    g_DataFile.SetInstData(key, bytes, sizeof bytes, cRegBinary);
}

ZuraSprite* Area::GetFixtureSprite() const
{
    return m_FixtureSprite.Get();
}

void Area::SetFixtureSprite(ZuraSprite* sprite)
{
    m_FixtureSprite = sprite;
}
