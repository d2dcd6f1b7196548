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

} // namespace

void HostXIndex::Build(Host& host, const zqvector<ZuraSprite*>& contents, uint64_t changeCount)
{
    if (++g_HostXIndexBuilds == 0)
        ++g_HostXIndexBuilds;
    m_Build = g_HostXIndexBuilds;
    m_BuiltFor = changeCount;
    m_Entries.clear();
    m_Others.clear();
    m_Widest = 0;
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
            m_Entries.push_back(Entry{rect, zura->GetZOrdinal(), zura});
            m_Widest = std::max(m_Widest, HostXIndexWidth(rect));
        } else {
            m_Others.push_back(zura);
        }
    }
    std::stable_sort(m_Entries.begin(), m_Entries.end(),
                     [](const Entry& a, const Entry& b) { return a.rect.left < b.rect.left; });
    for (size_t i = 0; i < m_Entries.size(); ++i)
        m_Entries[i].zura->m_XIndexSlot = static_cast<int32_t>(i);
}

void HostXIndex::Place(size_t slot, const Entry& entry)
{
    m_Entries[slot] = entry;
    entry.zura->m_XIndexSlot = static_cast<int32_t>(slot);
}

void HostXIndex::Moved(ZuraSprite& zura)
{
    if (zura.m_XIndexBuild != m_Build || zura.m_XIndexSlot < 0)
        return;
    size_t slot = static_cast<size_t>(zura.m_XIndexSlot);
    if (slot >= m_Entries.size() || m_Entries[slot].zura != &zura)
        return;
    const Entry moved{zura.DrawRectField(), zura.GetZOrdinal(), &zura};
    m_Widest = std::max(m_Widest, HostXIndexWidth(moved.rect));
    // The entry slides to its new place; those it passes shift by one.
    while (slot > 0 && m_Entries[slot - 1].rect.left > moved.rect.left) {
        Place(slot, m_Entries[slot - 1]);
        --slot;
    }
    while (slot + 1 < m_Entries.size() && m_Entries[slot + 1].rect.left < moved.rect.left) {
        Place(slot, m_Entries[slot + 1]);
        ++slot;
    }
    Place(slot, moved);
}
