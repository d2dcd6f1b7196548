#include "World/DownloadArea.h"

AreaLocationData DownloadArea::s_AreaLoc;

DownloadArea::DownloadArea() : Area(true)
{
}

DownloadArea::~DownloadArea() = default;

void DownloadArea::DoInitDownload(const LoadInfo& info, XLibraryList* list)
{
    XSound::DoInitDownload(info, list);
    m_LoadInfo = info;
    RealInitArea();
}

void DownloadArea::RealInitArea()
{
    Area::RealInitArea();
}

const XLibraryList* DownloadArea::GetLibraryListForBanner() const
{
    return GetLibraryList();
}

ESurface DownloadArea::GetSurfaceAt(const XPoint& point) const
{
    return Area::GetSurfaceAt(point);
}

int DownloadArea::GetHorizonAt(const XPoint& point) const
{
    return Area::GetHorizonAt(point);
}

int DownloadArea::GetLowestHorizonAt(int left, int right) const
{
    return Area::GetLowestHorizonAt(left, right);
}

int DownloadArea::GetSmoothHorizonAt(const XPoint& point) const
{
    return Area::GetSmoothHorizonAt(point);
}

int DownloadArea::GetTheWallAt(const XPoint& point) const
{
    return Area::GetTheWallAt(point);
}

double DownloadArea::GetBounceyAt(const XPoint& point, double speed) const
{
    return Area::GetBounceyAt(point, speed);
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
