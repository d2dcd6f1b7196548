#include "World/DownloadArea.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Dirt.h"
#include "Items/Sprite_Hole.h"
#include "Characters/CharacterSprite.h"
#include "Objects/BannerSprite.h"
#include "Objects/Match.h"
#include "Objects/SessionID.h"
#include "Objects/ToySprite.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "World/Ledge.h"
#include "World/Oberon.h"
#include "World/Sprite_BBar_X1.h"
#include "World/Sprite_Case.h"
#include "World/SurfaceMap.h"

AreaLocationData DownloadArea::s_AreaLoc;

DownloadArea::DownloadArea() : Area(true)
{
    m_Ledges.RemoveAll();
    m_TableCouches.RemoveAll();
    m_LoveMood = 0;
}

DownloadArea::~DownloadArea()
{
    // The room class made its ledges, tables and couches.
    for (int32_t i = 0; i < m_Ledges.GetSize(); ++i)
        delete m_Ledges[i];
    for (int32_t i = 0; i < m_TableCouches.GetSize(); ++i)
        delete m_TableCouches[i];
    m_AddedLedges.RemoveAll();
    m_Ledges.RemoveAll();
    m_TableCouches.RemoveAll();
    delete m_SurfaceMap;
    m_SurfaceMap = nullptr;
    // The first room destroyed saves the shared placement, never as
    // minimised, and zeroes it so that no later room saves again.
    if (s_AreaLoc.IsValid()) {
        SaveAreaLoc(cAreaLocKey, s_AreaLoc);
        s_AreaLoc.rect = XRect(0, 0, 0, 0);
    }
}

namespace {

// The folder of the rooms' files; a room whose word is W keeps them in
// "\Art\Sprites\Area\W\", each named after W.
constexpr const char* cAreaArtFolder = "\\Art\\Sprites\\Area\\";

// The index a background picture's strip treats as transparent; a room's
// picture is opaque, so no drawn pixel uses it.
constexpr int cBackgroundTransparentIndex = 250;

// One minute of frames before the first butterfly check.
constexpr int32_t cFirstButterflyDelay = 840;

// A word names files inside its room's folder only.
bool IsRoomWordSafe(const char* word)
{
    return StaysInItsFolder(word);
}

} // namespace

bool DownloadArea::RoomFilePath(char* path, size_t size, const char* prefix, const char* suffix) const
{
    path[0] = '\0';
    if (m_ArtWordRefused)
        return false;
    const int length =
        std::snprintf(path, size, "%s%s\\%s%s%s", cAreaArtFolder, m_ArtWord, prefix, m_ArtWord, suffix);
    if (length < 0 || static_cast<size_t>(length) >= size) {
        path[0] = '\0';
        return false;
    }
    return true;
}

void DownloadArea::DoInitDownload(const LoadInfo& info, XLibraryList* list)
{
    XSound::DoInitDownload(info, list);
    m_LoadInfo = info;
    // The word is read once, for every path of the room.
    m_ArtWord[0] = '\0';
    if (GetLibraryList() != nullptr)
        GetResourceTag(m_ArtWord, sizeof m_ArtWord);
    m_ArtWordRefused = !IsRoomWordSafe(m_ArtWord);
    if (m_ArtWordRefused)
        CDxSound::dsprintf("#### WARNING: room %s: its word \"%s\" would leave its folder; no room files are read",
                           GetAreaName(), m_ArtWord);
    RoomFilePath(m_BackgroundPath, sizeof m_BackgroundPath, "", ".bmp");
    RealInitArea();
}

void DownloadArea::RealInitArea()
{
    // The sound list, the event banners and the surface map are named
    // after the module's word. A room built in code (no module) has none of
    // them, and keeps a surface map it was given.
    if (GetLibraryList() != nullptr) {
        char path[cBackgroundPathSize];
        if (RoomFilePath(path, sizeof path, "Sounds_Area_", ".txt"))
            XSoundInit(path);
        if (RoomFilePath(path, sizeof path, "BEvent_", ".txt"))
            GetBannerDataFromFile(path, GetBEvent());
        if (m_SurfaceMap == nullptr && RoomFilePath(path, sizeof path, "", ".srf"))
            m_SurfaceMap = new SurfaceMap(path, GetLibraryList());
    }
    // Only the first room initialised reads the saved placement.
    if (!s_AreaLoc.IsValid()) {
        XSize maximum = GetMaxWindowXSize();
        s_AreaLoc.rect = XRect(0, 0, maximum.cx, maximum.cy);
        LoadAreaLoc(cAreaLocKey, s_AreaLoc);
        // During start-up the still hidden window takes that placement at
        // once, so the shell rectangle is the size the window opens with
        // when the rooms lay out their first fills (entering the first room
        // places it there again).
        if (g_ShlGlobals != nullptr && !g_ShlGlobals->m_started &&
            !plat::IsWindowShown(g_ShlGlobals->m_hMainWindow))
            PlaceMainWindowAt(s_AreaLoc, false);
    }
    const int32_t frame = g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
    m_ButterflyTimer = frame + cFirstButterflyDelay;
    Area::RealInitArea();
}

void DownloadArea::LoadBackground()
{
    // The room's picture becomes the stage's tile port. Without a stage
    // (headless start-up before the screen exists) there is nothing to load.
    if (g_Stage == nullptr || m_BackgroundPath[0] == '\0')
        return;
    Filmstrip film(GetLibraryList());
    film.LoadBMPFilmstrip(m_BackgroundPath, cBackgroundTransparentIndex);
    g_Stage->LoadTilePort(film, false);
}

plat::BitmapHandle DownloadArea::LoadAreaIcon(const char*)
{
    // The name is not used: the icon is named after the module's word. Its
    // transparent index shows as the menus' background colour. A room
    // without an icon is listed without one.
    char path[cBackgroundPathSize];
    if (!RoomFilePath(path, sizeof path, "Icon_", ".bmp"))
        return nullptr;
    return LoadIconFile(path, GetLibraryList());
}

const XLibraryList* DownloadArea::GetLibraryListForBanner() const
{
    return GetLibraryList();
}

void DownloadArea::SetSurfaceMap(SurfaceMap* map)
{
    if (map == m_SurfaceMap)
        return;
    delete m_SurfaceMap;
    m_SurfaceMap = map;
}

// The floor queries answer from the map; without one, as a plain area.

ESurface DownloadArea::GetSurfaceAt(const XPoint& point) const
{
    return m_SurfaceMap != nullptr ? m_SurfaceMap->GetSurfaceAt(point) : Area::GetSurfaceAt(point);
}

int DownloadArea::GetHorizonAt(const XPoint& point) const
{
    return m_SurfaceMap != nullptr ? m_SurfaceMap->GetHorizonAt(point) : Area::GetHorizonAt(point);
}

int DownloadArea::GetLowestHorizonAt(int left, int right) const
{
    return m_SurfaceMap != nullptr ? m_SurfaceMap->GetLowestHorizonAt(left, right)
                                   : Area::GetLowestHorizonAt(left, right);
}

int DownloadArea::GetSmoothHorizonAt(const XPoint& point) const
{
    if (m_SurfaceMap == nullptr)
        return Area::GetSmoothHorizonAt(point);
    // The cached mean is worked out on first use.
    if (m_SurfaceMap->GetSmoothHorizon() == -1)
        m_SurfaceMap->ComputeSmoothHorizon();
    return m_SurfaceMap->GetSmoothHorizon();
}

int DownloadArea::GetTheWallAt(const XPoint& point) const
{
    return m_SurfaceMap != nullptr ? m_SurfaceMap->GetTheWallAt(point) : Area::GetTheWallAt(point);
}

double DownloadArea::GetBounceyAt(const XPoint& point, double speed) const
{
    return m_SurfaceMap != nullptr ? m_SurfaceMap->GetBounceyAt(point, speed) : Area::GetBounceyAt(point, speed);
}

void DownloadArea::AdjustNormalOrigin()
{
    AdjustNormalOrigin(s_AreaLoc);
}

ESurfaceAdj DownloadArea::GetSurfaceAdjAt(const XPoint& point) const
{
    if (m_SurfaceMap == nullptr)
        return Area::GetSurfaceAdjAt(point);
    const int type = static_cast<int>(GetSurfaceAt(point));
    const int32_t value = type >= 0 && type < cSurfaceTableSize ? m_SurfaceTable[type] : 0;
    switch (value) {
    case 3:
        return eSurfaceAdj0;
    case 1:
    case 2:
    case 4:
        return eSurfaceAdj1;
    case 5:
        return eSurfaceAdj2;
    default:
        return eSurfaceAdjNone;
    }
}

DxSHandle DownloadArea::PlaySoundIndex(int index, bool loop, int volume, int pan, int pitch)
{
    // An entry the room's list lacks plays nothing.
    if (index < 0 || static_cast<uint32_t>(index) >= GetNumSounds())
        return DxSHandle();
    return XSoundPlay(index, XSoundFX(volume, pan, pitch, loop), nullptr);
}

DxSHandle DownloadArea::PlaySoundIndexMaybe(int index, bool loop, int volume, int pan, int pitch)
{
    if (g_ShlGlobals == nullptr || !g_ShlGlobals->m_playAreaSounds)
        return DxSHandle();
    return PlaySoundIndex(index, loop, volume, pan, pitch);
}

void DownloadArea::PlayFootstep(const XPoint&, bool, EFoot, bool second, bool)
{
    PlaySoundIndex(cFirstFootstep + RandomDraw() % cNumFootsteps, false, 100, 0, 0);
    if (second && RandomDraw() % 100 < 50)
        PlaySoundIndex(cFirstSecondFootstep + RandomDraw() % cNumSecondFootsteps, false, 100, 0, 0);
}

namespace {

// The surface types the room code knows.
constexpr int cSurfaceDirt = 1;
constexpr int cSurfaceGrass = 2;
constexpr int cSurfaceSand = 11;

} // namespace

Sprite_Hole* DownloadArea::MakeHoleHere(const XPoint& point)
{
    const char* variant = nullptr;
    switch (static_cast<int>(GetSurfaceAt(point))) {
    case cSurfaceDirt:
        variant = "D1";
        break;
    case cSurfaceGrass:
        variant = "G1";
        break;
    case cSurfaceSand:
        variant = "S1";
        break;
    default:
        return nullptr;
    }
    auto* hole = new Sprite_Hole;
    hole->InitHole(GetNewSessionID(2000), point, variant);
    g_Oberon.MoveZuraToHost(*hole, *this, -1);
    return hole;
}

Sprite_Dirt* DownloadArea::MakeDirtHere(const XPoint& point)
{
    const int surface = static_cast<int>(GetSurfaceAt(point));
    const char* name = surface == cSurfaceGrass ? "Grass" : surface == cSurfaceSand ? "Sand" : "Dirt";
    auto* dirt = new Sprite_Dirt;
    dirt->InitDirt(GetNewSessionID(2000), point, name);
    // A clump whose figure did not load never joined the world.
    if (!dirt->HasFigure()) {
        delete dirt;
        return nullptr;
    }
    g_Oberon.MoveZuraToHost(*dirt, *this, -1);
    return dirt;
}

void DownloadArea::RunUpdate()
{
    Area::RunUpdate();
    MaybeReleaseButterfly();
}

void DownloadArea::MaybeReleaseButterfly()
{
    if (g_ShlGlobals == nullptr)
        return;
    const int32_t frame = g_ShlGlobals->m_frameTick;
    if (frame % 14 != 0 || frame <= m_ButterflyTimer)
        return;
    m_ButterflyTimer = frame + rand2(30, 200) * 14;
    // Butterflies come outdoors, and indoors through a wide enough window.
    if (GetIsIndoor() &&
        (m_WindowFrames.GetSize() == 0 || g_ShlGlobals->GetShlRect().right < cButterflyMinWidth))
        return;
    if (RandomDraw() % 100 >= 5)
        return;
    const int butterflies = GetHostSize(AdjMatch(eAdjVoda, eTest_Equal, cButterflyKind), 0);
    if (butterflies >= rand2(2, 3))
        return;
    // Only a toy is started: whatever else the module makes is deleted.
    ToySprite* butterfly = XDownload::NewVoda(cButterflyModule, 1);
    if (butterfly == nullptr)
        return;
    butterfly->InitToy(true, nullptr);
    if (g_Oberon.HasHere())
        g_Oberon.MoveZuraToHere(*butterfly, -1);
}

// ---- the play offset ----

namespace {

// What goes with the player from room to room keeps its place in the window
// and is placed anew in each room: the pointer, the button bar, the banner
// strip, the toy chest and the characters that may not stay behind.
bool TravelsWithThePlayer(ZuraSprite& zura)
{
    if (&zura == g_CursorSprite || &zura == g_BannerSprite || &zura == g_BBar_X1.Get() || &zura == g_Case.Get())
        return true;
    auto* character = dynamic_cast<CharacterSprite*>(&zura);
    return character != nullptr && !character->GetCanBeLeftInCurrentArea();
}

void SetPlayOffset(const XPoint& offset)
{
    if (g_ShlGlobals == nullptr || g_ShlGlobals->m_clipOffset == offset)
        return;
    g_ShlGlobals->m_clipOffset = offset;
    // The room's picture moves with the offset: the background is rebuilt.
    if (g_Stage != nullptr)
        g_Stage->SetDirty(true);
}

} // namespace

int32_t DownloadArea::GetRoomHeight() const
{
    if (m_SurfaceMap == nullptr || m_SurfaceMap->IsEmpty())
        return 0;
    const int64_t height = int64_t{m_SurfaceMap->GetRows()} * m_SurfaceMap->GetCellSize();
    return static_cast<int32_t>(std::clamp<int64_t>(height, 0, cRoomPictureHeight));
}

XPoint DownloadArea::PlayOffsetFor(int32_t, int32_t height) const
{
    // Only the height: the window's width shows the room from its left edge,
    // and the floor runs the room's whole width.
    return XPoint(0, std::max(0, GetRoomHeight() - std::max(0, height)));
}

void DownloadArea::AdjustClipping(int32_t width, int32_t height)
{
    if (width == 0 && height == 0)
        return;
    // The rooms' own rule keeps the offset at (0, 0), the art drawn from the
    // window's top whatever its size: in a window shorter than the picture
    // the floor then lies under the banner strip or below the window, and
    // the baby with it. The room is shown from its bottom instead. The shell
    // moves the room's contents by the change (FuzloApp::DoWM_SIZE).
    const XPoint offset = PlayOffsetFor(width, height);
    SetPlayOffset(offset);
    m_ContentsOffset = offset;
    correct_prop_offsets();
}

void DownloadArea::LayContentsOutFor(const XPoint& offset)
{
    const XPoint shift(m_ContentsOffset.x - offset.x, m_ContentsOffset.y - offset.y);
    m_ContentsOffset = offset;
    if (shift.x == 0 && shift.y == 0)
        return;
    zqvector<ZuraSprite*> sprites;
    GetHostList(sprites, Match());
    for (int32_t i = 0; i < sprites.GetSize(); ++i) {
        ZuraSprite* sprite = sprites[i];
        if (sprite != nullptr && sprite->get_auto_offset() && !TravelsWithThePlayer(*sprite))
            sprite->MoveWithTheView(shift);
    }
}

void DownloadArea::RealGoToArea()
{
    const XPoint laidOut = m_ContentsOffset;
    if (g_ShlGlobals != nullptr) {
        const XRect& shell = g_ShlGlobals->GetShlRect();
        AdjustClipping(shell.right - shell.left, shell.bottom - shell.top);
    }
    // The contents were laid out for the offset the room was left with.
    const XPoint offset = m_ContentsOffset;
    m_ContentsOffset = laidOut;
    LayContentsOutFor(offset);
    Area::RealGoToArea();
}

void DownloadArea::RealExitArea()
{
    XSoundStopAll();
    // What stays behind (and what is saved) is laid out at the art's own
    // coordinates; the next area starts from no offset.
    LayContentsOutFor(XPoint(0, 0));
    SetPlayOffset(XPoint(0, 0));
    correct_prop_offsets();
    Area::RealExitArea();
}

int DownloadArea::HandleWindozMessage(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                      intptr_t&)
{
    if (message == plat::msg::WindowPosChanged)
        CheckForWindowChanges(s_AreaLoc, window, message, wParam, lParam);
    return 0;
}

void DownloadArea::MoveMyWindow(bool show)
{
    PlaceMainWindowAt(s_AreaLoc, show);
}

void DownloadArea::ShowMyWindow()
{
    ShowMainWindowBy(s_AreaLoc, plat::show::ShowMinimized);
}
