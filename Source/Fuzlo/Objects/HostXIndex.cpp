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
    m_Changed.clear();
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
    m_Changed.assign(m_Bands.size() * cColumns, 0);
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
    // A new z ordinal alone (the depth order moved past the object): the
    // entry keeps its band and its place, and the widest and tallest
    // already count its rectangle.
    if (moved.rect == entries[slot].rect) {
        entries[slot].ordinal = moved.ordinal;
        return;
    }
    // Where it was and where it goes both changed for a kept search.
    Touch(size_t(zura.m_XIndexBand), entries[slot].rect.left);
    Touch(BandOf(moved.rect.top), moved.rect.left);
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

bool HostXIndex::Unchanged(const HostXIndexMemo& memo, const XRect& r, int64_t ordinalBelow, int64_t bottomFrom,
                           size_t firstBand, size_t lastBand, int64_t after) const
{
    if (memo.index != this || memo.build != m_Build || !(memo.r == r) || memo.bottomFrom != bottomFrom ||
        memo.widest != m_Widest || memo.tallest != m_Tallest)
        return false;
    // The left edges walked lie in (after, r.right).
    const int64_t firstColumn = (after + 1) >> cColumnShift;
    const int64_t lastColumn = (int64_t(r.right) - 1) >> cColumnShift;
    const int64_t columns = std::clamp<int64_t>(lastColumn - firstColumn + 1, 0, cColumns);
    for (size_t band = firstBand; band <= lastBand; ++band) {
        const uint64_t* changed = m_Changed.data() + band * cColumns;
        for (int64_t c = 0; c < columns; ++c) {
            if (changed[size_t((firstColumn + c) & (cColumns - 1))] > memo.time)
                return false;
        }
    }
    // The same entries pass the rectangle tests as then (none of them moved,
    // none came or left: the build is the same); those that failed on their
    // ordinals alone are read where the index keeps them.
    for (int32_t i = 0; i < memo.inFront; ++i) {
        const ZuraSprite* zura = memo.front[i];
        if (zura->m_XIndexBuild != m_Build || zura->m_XIndexBand < 0 || size_t(zura->m_XIndexBand) >= m_Bands.size())
            return false;
        const std::vector<Entry>& entries = m_Bands[size_t(zura->m_XIndexBand)];
        const size_t slot = size_t(zura->m_XIndexSlot);
        if (zura->m_XIndexSlot < 0 || slot >= entries.size() || entries[slot].zura != zura ||
            int64_t(entries[slot].ordinal) < ordinalBelow)
            return false;
    }
    return true;
}
