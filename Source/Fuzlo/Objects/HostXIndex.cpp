#include "Objects/HostXIndex.h"

#include <algorithm>

#include "Objects/Host.h"
#include "Objects/ZuraSprite.h"

namespace {

// Builds are numbered across all indexes, so that an object's note of its
// entry never matches another index or an older build. 0 means none.
uint32_t g_HostXIndexBuilds = 0;

int64_t HostXIndexWidth(const XRect& r)
{
    return std::max<int64_t>(0, int64_t(r.right) - r.left);
}

int64_t HostXIndexHeight(const XRect& r)
{
    return std::max<int64_t>(0, int64_t(r.bottom) - r.top);
}

} // namespace

void HostXIndex::Build(Host& host, const zqvector<ZuraSprite*>& contents, uint64_t changeCount)
{
    if (++g_HostXIndexBuilds == 0)
        ++g_HostXIndexBuilds;
    m_Build = g_HostXIndexBuilds;
    m_BuiltFor = changeCount;
    m_Bands.clear();
    m_Others.clear();
    m_Widest = 0;
    m_Tallest = 0;
    std::vector<Entry> entries;
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        ZuraSprite* zura = contents[i];
        // An object listed twice is offered once (the stack rectangle is a
        // union, so a second visit changes nothing).
        if (zura == nullptr || zura->m_XIndexBuild == m_Build)
            continue;
        zura->m_XIndexBuild = m_Build;
        zura->m_XIndexSlot = -1;
        bool ordered = false;
        XRect rect;
        if (!zura->GetShouldIBeDeleted() && zura->GetInHost() == &host) {
            zura->m_LevitateProbe = false;
            rect = zura->GetLevitateRect();
            const XRect& stored = zura->DrawRectField();
            ordered = zura->m_LevitateProbe && &zura->GetDrawRect() == &stored && rect == stored;
        }
        if (ordered) {
            entries.push_back(Entry{rect, zura->GetZOrdinal(), zura});
            m_Widest = std::max(m_Widest, HostXIndexWidth(rect));
            m_Tallest = std::max(m_Tallest, HostXIndexHeight(rect));
        } else {
            m_Others.push_back(zura);
        }
    }
    if (entries.empty())
        return;
    // Bands over the tops of the room's objects, with a few to spare above
    // and below for the objects that move.
    auto [lowest, highest] = std::minmax_element(entries.begin(), entries.end(),
                                                 [](const Entry& a, const Entry& b) { return a.rect.top < b.rect.top; });
    m_FirstBand = (int64_t(lowest->rect.top) >> cBandShift) - cSpareBands;
    const int64_t lastBand = (int64_t(highest->rect.top) >> cBandShift) + cSpareBands;
    m_Bands.resize(size_t(std::min<int64_t>(lastBand - m_FirstBand + 1, cMostBands)));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.rect.left < b.rect.left; });
    for (const Entry& entry : entries) {
        std::vector<Entry>& band = m_Bands[BandOf(entry.rect.top)];
        entry.zura->m_XIndexBand = int32_t(BandOf(entry.rect.top));
        entry.zura->m_XIndexSlot = static_cast<int32_t>(band.size());
        band.push_back(entry);
    }
}

void HostXIndex::Place(std::vector<Entry>& entries, size_t slot, const Entry& entry)
{
    entries[slot] = entry;
    entry.zura->m_XIndexSlot = static_cast<int32_t>(slot);
}

void HostXIndex::Insert(const Entry& entry)
{
    const size_t band = BandOf(entry.rect.top);
    std::vector<Entry>& entries = m_Bands[band];
    const auto at = std::upper_bound(entries.begin(), entries.end(), entry.rect.left,
                                     [](int32_t left, const Entry& e) { return left < e.rect.left; });
    const size_t slot = size_t(at - entries.begin());
    entries.insert(at, entry);
    entry.zura->m_XIndexBand = int32_t(band);
    for (size_t i = slot; i < entries.size(); ++i)
        entries[i].zura->m_XIndexSlot = static_cast<int32_t>(i);
}

void HostXIndex::Moved(ZuraSprite& zura)
{
    if (zura.m_XIndexBuild != m_Build || zura.m_XIndexSlot < 0 || zura.m_XIndexBand < 0 ||
        size_t(zura.m_XIndexBand) >= m_Bands.size())
        return;
    std::vector<Entry>& entries = m_Bands[size_t(zura.m_XIndexBand)];
    size_t slot = static_cast<size_t>(zura.m_XIndexSlot);
    if (slot >= entries.size() || entries[slot].zura != &zura)
        return;
    const Entry moved{zura.DrawRectField(), zura.GetZOrdinal(), &zura};
    m_Widest = std::max(m_Widest, HostXIndexWidth(moved.rect));
    m_Tallest = std::max(m_Tallest, HostXIndexHeight(moved.rect));
    if (BandOf(moved.rect.top) != size_t(zura.m_XIndexBand)) {
        // Into another band: out of this one, those after it shift down.
        entries.erase(entries.begin() + std::ptrdiff_t(slot));
        for (size_t i = slot; i < entries.size(); ++i)
            entries[i].zura->m_XIndexSlot = static_cast<int32_t>(i);
        Insert(moved);
        return;
    }
    // The entry slides to its new place in its band; those it passes shift
    // by one.
    while (slot > 0 && entries[slot - 1].rect.left > moved.rect.left) {
        Place(entries, slot, entries[slot - 1]);
        --slot;
    }
    while (slot + 1 < entries.size() && entries[slot + 1].rect.left < moved.rect.left) {
        Place(entries, slot, entries[slot + 1]);
        ++slot;
    }
    Place(entries, slot, moved);
}
