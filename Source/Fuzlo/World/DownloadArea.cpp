#include "World/DownloadArea.h"

#include <cstdio>

#include "World/SurfaceMap.h"

AreaLocationData DownloadArea::s_AreaLoc;

DownloadArea::DownloadArea() : Area(true)
{
}

DownloadArea::~DownloadArea()
{
    delete m_SurfaceMap;
}

void DownloadArea::DoInitDownload(const LoadInfo& info, XLibraryList* list)
{
    XSound::DoInitDownload(info, list);
    m_LoadInfo = info;
    RealInitArea();
}

void DownloadArea::RealInitArea()
{
    // The surface map is named after the module's art word W:
    // "\Art\Sprites\Area\W\W.srf", from disk or the module's "SRF"
    // resource. A room without a module (or without a word) has none.
    char word[cLoadInfoNameSize];
    if (m_SurfaceMap == nullptr && GetLibraryList() != nullptr && GetResourceTag(word, sizeof word) != nullptr) {
        char path[2 * cLoadInfoNameSize + 32];
        std::snprintf(path, sizeof path, "%s%s\\%s%s", "\\Art\\Sprites\\Area\\", word, word, ".srf");
        m_SurfaceMap = new SurfaceMap(path, GetLibraryList());
    }
    Area::RealInitArea();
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
