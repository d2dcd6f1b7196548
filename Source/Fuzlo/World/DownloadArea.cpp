#include "World/DownloadArea.h"

DownloadArea::~DownloadArea() = default;

void DownloadArea::DoInitDownload(const LoadInfo& info, XLibraryList* list)
{
    XSound::DoInitDownload(info, list);
    m_LoadInfo = info;
}
