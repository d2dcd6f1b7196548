#include "World/DownloadArea.h"

#include <cstdio>

#include "Graphics/Filmstrip.h"
#include "Graphics/XStage.h"
#include "World/SurfaceMap.h"

AreaLocationData DownloadArea::s_AreaLoc;

DownloadArea::DownloadArea() : Area(true)
{
}

DownloadArea::~DownloadArea()
{
    delete m_SurfaceMap;
}

namespace {

// The folder of the rooms' files; a room whose word is W keeps them in
// "\Art\Sprites\Area\W\", each named after W.
constexpr const char* cAreaArtFolder = "\\Art\\Sprites\\Area\\";

// The longest word DoInitDownload and LoadAreaIcon read (49 characters),
// and the one RealInitArea reads (255).
constexpr unsigned cShortWordSize = 50;
constexpr unsigned cLongWordSize = 256;

// The index a background picture's strip treats as transparent; a room's
// picture is opaque, so no drawn pixel uses it.
constexpr int cBackgroundTransparentIndex = 250;

} // namespace

void DownloadArea::DoInitDownload(const LoadInfo& info, XLibraryList* list)
{
    XSound::DoInitDownload(info, list);
    m_LoadInfo = info;
    char word[cShortWordSize];
    GetArtWord(word, sizeof word);
    std::snprintf(m_BackgroundPath, sizeof m_BackgroundPath, "%s%s\\%s%s", cAreaArtFolder, word, word, ".bmp");
    RealInitArea();
}

char* DownloadArea::GetArtWord(char* buffer, unsigned size) const
{
    // A room without a module (or without string 1002) has the empty word.
    buffer[0] = '\0';
    if (GetLibraryList() != nullptr)
        GetResourceTag(buffer, size);
    return buffer;
}

void DownloadArea::RealInitArea()
{
    // The sound list, the event banners and the surface map are named
    // after the module's word. A room built in code (no module) has none of
    // them, and keeps a surface map it was given.
    if (GetLibraryList() != nullptr) {
        char word[cLongWordSize];
        GetArtWord(word, sizeof word);
        char path[2 * cLongWordSize + 64];
        std::snprintf(path, sizeof path, "%s%s\\Sounds_Area_%s%s", cAreaArtFolder, word, word, ".txt");
        XSoundInit(path);
        std::snprintf(path, sizeof path, "%s%s\\BEvent_%s%s", cAreaArtFolder, word, word, ".txt");
        GetBannerDataFromFile(path, GetBEvent());
        if (m_SurfaceMap == nullptr) {
            std::snprintf(path, sizeof path, "%s%s\\%s%s", cAreaArtFolder, word, word, ".srf");
            m_SurfaceMap = new SurfaceMap(path, GetLibraryList());
        }
    }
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
    // transparent index shows as the menus' background colour.
    char word[cShortWordSize];
    GetArtWord(word, sizeof word);
    char path[2 * cShortWordSize + 64];
    std::snprintf(path, sizeof path, "%s%s\\Icon_%s.bmp", cAreaArtFolder, word, word);
    // A room without an icon is listed without one.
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

void DownloadArea::PlaySoundIndex(int)
{
}

void DownloadArea::PlaySoundIndexMaybe(int)
{
}
