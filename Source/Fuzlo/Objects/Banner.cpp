/*
 * Keeps each object's list of event banners and the one pending banner that objects share. Tables
 * are loaded as text and parsed by BannerSprite into a list; SetBannerToDisplayNow then copies a
 * record into s_BEvent, replacing what was pending.
 */
#include "Objects/Banner.h"

#include "Foundation/XMemory.h"
#include "Objects/BannerSprite.h"
#include "Sound/CDxSound.h"

Banner BannerAble::s_BEvent = {};

namespace {

Banner MakeNoBanner()
{
    Banner none{};
    // Zeroed memory alone would make this kind 0, a text banner that could be shown.
    none.m_Kind = -1;
    return none;
}

} // namespace

const Banner& BannerAble::GetNoBanner()
{
    static const Banner none = MakeNoBanner();
    return none;
}

BannerAble::BannerAble() = default;

// Only the object's own list is copied; the pending banner is static and stays untouched.
BannerAble::BannerAble(const BannerAble& other) : m_BEvents(other.m_BEvents)
{
}

BannerAble& BannerAble::operator=(const BannerAble& other)
{
    m_BEvents = other.m_BEvents;
    return *this;
}

BannerAble::~BannerAble() = default;

const Banner& BannerAble::GetBEvent(int i) const
{
    if (i < 0 || i >= m_BEvents.GetSize())
        return GetNoBanner();
    return m_BEvents[i];
}

const Banner& BannerAble::SetBannerToDisplayNow(const Banner& banner)
{
    s_BEvent = banner;
    return s_BEvent;
}

const Banner& BannerAble::SetBannerToDisplayNow(int i)
{
    if (i >= 0 && i < m_BEvents.GetSize())
        s_BEvent = m_BEvents[i];
    return s_BEvent;
}

bool BannerAble::LoadBannerTable(const XLibraryList* libraries, const char* path, zqvector<Banner>& list)
{
    // Loaded as text with a terminating zero, without raising an error.
    XMemory block(libraries);
    if (path == nullptr || block.XLoadFromFile(path, "rt", XMemory::cAddTerminator, false) != 0)
        return false;
    // A block that gives no text adds no rows, yet the load still counts as successful.
    if (auto* text = static_cast<char*>(block.XLock()); text != nullptr)
        BannerSprite::AddBannerDataToBArray(text, list);
    block.XUnlock();
    return true;
}

void BannerAble::GetBannerDataFromFile(const char* path, zqvector<Banner>& list) const
{
    // Looked up in the object's own module as well as on disk.
    if (!LoadBannerTable(GetLibraryListForBanner(), path, list))
        CDxSound::dsprintf("ZuraSprite::GetBannerFromTxt() - Unable to load banner file!");
}
