#include "Objects/Host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Objects/HostChanges.h"
#include "Objects/HostXIndex.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "Objects/ZuraSprite.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Shell/FuzloApp.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"

int Host::s_HostNest = 0;

namespace {

// Raises the nesting counter for the length of one pass.
class NestScope {
public:
    NestScope() { Host::IncHostNest(); }
    ~NestScope() { Host::DecHostNest(); }
    NestScope(const NestScope&) = delete;
    NestScope& operator=(const NestScope&) = delete;
};

// Makes room for `more` entries the way every query does: at least the
// larger of the need and twice the count.
template <class List>
void ReserveFor(List& out, int32_t more)
{
    const int32_t count = out.GetSize();
    out.Reserve(std::max(count + more, 2 * count));
}

bool ProgramEnding()
{
    return g_ShlGlobals != nullptr && g_ShlGlobals->m_shuttingDown;
}

int32_t ReadOnceOnly(const std::string& key)
{
    uint8_t bytes[4];
    return Host::ReadExactValue(key, bytes, sizeof bytes) ? plat::LoadLE<int32_t>(bytes) : 0;
}

uint64_t g_HostWorldChanges = 0;

} // namespace

uint64_t HostWorldChanges()
{
    return g_HostWorldChanges;
}

void NoteHostWorldChange()
{
    ++g_HostWorldChanges;
}

Host::Host() = default;

Host::Host(const Host& other)
    : XSmartObject(), m_HostInit(other.m_HostInit), m_HostDeep(other.m_HostDeep), m_HostSave(other.m_HostSave),
      m_HostOpen(other.m_HostOpen), m_Contents(other.m_Contents)
{
    std::memcpy(m_HostName, other.m_HostName, sizeof m_HostName);
    std::memcpy(m_HostTabs, other.m_HostTabs, sizeof m_HostTabs);
    NoteHostWorldChange();
}

Host& Host::operator=(const Host& other)
{
    if (&other == this)
        return *this;
    m_HostInit = other.m_HostInit;
    std::memcpy(m_HostName, other.m_HostName, sizeof m_HostName);
    m_HostDeep = other.m_HostDeep;
    m_HostSave = other.m_HostSave;
    m_HostOpen = other.m_HostOpen;
    m_Contents = other.m_Contents;
    ContentsChanged();
    NoteHostWorldChange();
    std::memcpy(m_HostTabs, other.m_HostTabs, sizeof m_HostTabs);
    return *this;
}

const HostXIndex& Host::GetHostXIndex()
{
    if (m_XIndex == nullptr)
        m_XIndex = std::make_unique<HostXIndex>();
    if (m_XIndex->GetBuiltFor() != m_ContentsChanges)
        m_XIndex->Build(*this, m_Contents, m_ContentsChanges);
    return *m_XIndex;
}

void Host::NoteIndexedMove(ZuraSprite& zura)
{
    // An index built for other contents may list objects gone since: it is
    // left alone until it is asked for, and built anew then.
    if (m_XIndex != nullptr && m_XIndex->GetBuiltFor() == m_ContentsChanges)
        m_XIndex->Moved(zura);
}

Host::~Host()
{
    if (!m_HostInit)
        return;
    const bool ending = ProgramEnding();
    // The derived parts are gone by now: only Host's own saving can run.
    Host::save_contained_sprites(ending || m_HostSave);
    if (!ending) {
        // A later host of this name fills itself again, unless it keeps
        // what it had.
        if (!m_HostSave)
            g_DataFile.DelInstData(OnceOnlyKey(m_HostName).c_str());
        // The world deletes them after the frame. Marking may move an object
        // out of this host (into "Limbo"), which nulls its entry here.
        for (int32_t i = 0; i < m_Contents.GetSize(); ++i) {
            if (ZuraSprite* zura = m_Contents[i])
                zura->SetShouldIBeDeleted(true);
        }
    } else {
        for (int32_t i = 0; i < m_Contents.GetSize(); ++i) {
            ZuraSprite* zura = m_Contents[i];
            m_Contents[i] = nullptr;
            delete zura;
        }
    }
}

std::string Host::OnceOnlyKey(const char* hostName)
{
    return std::string("Host ") + hostName + "'s OnceOnly";
}

std::string Host::ListSizeKey(const char* hostName)
{
    return std::string("Host ") + hostName + "'s ListSize";
}

std::string Host::ZuraInfoKey(const char* hostName)
{
    return std::string("Host ") + hostName + "'s ZuraInfo";
}

bool Host::ReadExactValue(const std::string& key, void* buffer, uint32_t size)
{
    // The store accepts a shorter value and leaves the rest of the buffer
    // as it was, so the value is read over two different fillings and must
    // come out the same both times.
    std::vector<uint8_t> zeros(size, 0x00);
    std::vector<uint8_t> ones(size, 0xFF);
    if (!g_DataFile.GetInstData(key.c_str(), zeros.data(), size, cRegBinary, true) ||
        !g_DataFile.GetInstData(key.c_str(), ones.data(), size, cRegBinary, true) || zeros != ones)
        return false;
    if (size > 0)
        std::memcpy(buffer, zeros.data(), size);
    return true;
}

void Host::FormatObjectHostName(char (&out)[cNameSize], const char* itemName, int16_t sessionID)
{
    char id[16];
    const int idLength = std::snprintf(id, sizeof id, " %d", static_cast<int>(sessionID));
    // The id is never cut; the item name gives way.
    const size_t room = static_cast<size_t>(cNameSize - 1 - idLength);
    const char* name = itemName != nullptr ? itemName : "";
    const size_t nameLength = std::min(std::strlen(name), room);
    std::memcpy(out, name, nameLength);
    std::memcpy(out + nameLength, id, static_cast<size_t>(idLength) + 1);
}

void Host::InitHost(EOpen open, bool deep, int slots)
{
    if (Area* area = GetHostArea()) {
        std::snprintf(m_HostName, sizeof m_HostName, "%s", area->GetAreaName());
    } else if (ZuraSprite* zura = GetHostZura()) {
        FormatObjectHostName(m_HostName, zura->GetLoadInfo().itsName, zura->GetSessionID());
    }
    m_HostInit = true;
    m_HostDeep = deep;
    m_HostOpen = open;
    NoteHostWorldChange();
    if (deep && slots > 0) {
        m_Contents.SetSize(slots);
        ContentsChanged();
    }
    InitFillOnce();
}

void Host::InitFillOnce()
{
    const std::string key = OnceOnlyKey(m_HostName);
    int32_t value = ReadOnceOnly(key);
    if (value == 0) {
        // Saved contents taken back from their file (the settings were new)
        // are what the first fill became: it is not laid out again.
        int32_t count = 0;
        if (FindUnlistedRecords(m_HostName, count) != EUnlisted::Found)
            RealFillOnce();
        value = 1;
    }
    g_DataFile.SetInstData(key.c_str(), &value, sizeof value, cRegBinary);
}

bool Host::MoveZuraInside(ZuraSprite& zura, ZuraSprite*)
{
    g_Oberon.MoveZuraToHost(zura, *this, -1);
    return true;
}

ToySprite* Host::MakeFillToy(const char* item, int variant)
{
    if (item == nullptr)
        return nullptr;
    const std::string path = std::string("\\Resource\\Voda\\") + item + ".toy";
    // A path the catalogue could not hold names no module.
    if (path.size() >= static_cast<size_t>(cLoadInfoPathSize))
        return nullptr;
    // A module that fails to make the item is told of; the fill goes on
    // without it.
    XDownload* made = XDownload::DLLNewOrTell(eLoadType_Voda, path.c_str(), variant);
    if (made == nullptr)
        return nullptr;
    auto* toy = dynamic_cast<ToySprite*>(made);
    if (toy == nullptr) {
        delete made;
        return nullptr;
    }
    return ToySprite::InitNewToy(toy, true, nullptr);
}

ToySprite* Host::InitFillVoda(const char* item, int variant, int slot)
{
    if (!GetSpotOkay(slot))
        return nullptr;
    ToySprite* toy = MakeFillToy(item, variant);
    if (toy != nullptr)
        g_Oberon.MoveZuraToHost(*toy, *this, slot);
    return toy;
}

ToySprite* Host::InitFillVoda(const char* item, int variant, const XPoint& point)
{
    if (m_HostDeep && GetHostSize(0) >= m_Contents.GetSize())
        return nullptr;
    ToySprite* toy = MakeFillToy(item, variant);
    if (toy == nullptr)
        return nullptr;
    // Centred as asked, wherever that is; the host decides where it goes.
    toy->SetDrawPointUnclipped(point);
    MoveZuraInside(*toy, nullptr);
    return toy;
}

EOpen Host::SetHostOpen(EOpen open)
{
    if (g_DlgGlobals != nullptr && g_DlgGlobals->m_hModelessDialog != nullptr && open != m_HostOpen)
        plat::PostWindowMessage(g_DlgGlobals->m_hModelessDialog, cMsgHostOpenChanged, c_FuzloMsgTag, 0);
    if (open != m_HostOpen)
        NoteHostWorldChange();
    return m_HostOpen = open;
}

ZuraSprite* Host::GetHostZura()
{
    // The object's own answer says whether this host is an object's, with
    // no cast through the type tree per call (GetInHostZura asks for it in
    // every dirty mark). While the object is being made or unmade outside
    // its own part, the host answers for itself (no object), as a
    // dynamic_cast would.
    return GetIsHostZuraSprite() ? static_cast<ZuraSprite*>(this) : nullptr;
}

Area* Host::GetHostArea()
{
    // Asked for every object in every frame (GetInHostArea): an area says
    // so itself, as an object does above.
    return m_HostIsArea ? static_cast<Area*>(this) : nullptr;
}

ZuraSprite& Host::AddZura(ZuraSprite& zura, int slot)
{
    if (zura.GetInHost() == this)
        return zura;
    if (!m_HostDeep) {
        zura.SetZNum(m_Contents.GetSize());
        m_Contents.Append(&zura);
    } else if (slot >= 0 && slot < m_Contents.GetSize()) {
        zura.SetZNum(slot);
        m_Contents[slot] = &zura;
    } else {
        // A deep host has no place outside its slots.
        CDxSound::dsprintf("Host::AddZura - slot %d outside the %d slots of %s", slot, m_Contents.GetSize(),
            m_HostName);
        return zura;
    }
    ContentsChanged();
    NoteHostWorldChange();
    AddZuraExtraCode(zura);
    // The hook may have moved it on (a structure lets a new block that has
    // no hold fall into the room): then it is that host's, not this one's.
    bool held = false;
    for (int32_t i = 0; i < m_Contents.GetSize() && !held; ++i)
        held = m_Contents[i] == &zura;
    if (!held)
        return zura;
    zura.SetInHost(this);
    zura.AddInHostExtraCode(*this);
    return zura;
}

ZuraSprite& Host::RemZura(ZuraSprite& zura)
{
    for (int32_t i = 0; i < m_Contents.GetSize(); ++i) {
        if (m_Contents[i] == &zura) {
            m_Contents[i] = nullptr;
            break;
        }
    }
    ContentsChanged();
    NoteHostWorldChange();
    RemZuraExtraCode(zura);
    if (zura.GetInHost() != nullptr)
        zura.SetInHost(nullptr);
    zura.RemInHostExtraCode(*this, nullptr, nullptr);
    return zura;
}

bool Host::GetSpotOkay(int slot) const
{
    return slot >= 0 && slot < m_Contents.GetSize() && m_Contents[slot] == nullptr;
}

// ---- passes ----

void Host::RunPass(void (Host::*pass)(), bool frontOnly)
{
    NestScope nest;
    // Entries may leave during the pass: the index is checked each step.
    for (int32_t i = m_Contents.GetSize() - 1; i >= 0; --i) {
        if (i >= m_Contents.GetSize())
            continue;
        ZuraSprite* zura = m_Contents[i];
        if (zura == nullptr)
            continue;
        (static_cast<Host*>(zura)->*pass)();
        if (frontOnly)
            break;
    }
}

void Host::RunClicks()
{
    if (m_HostInit && m_HostOpen >= eOpen_Front && m_Contents.GetSize() > 0)
        RunPass(&Host::RunClicks, m_HostOpen == eOpen_Front);
}

void Host::RunAlways()
{
    if (m_HostInit && m_Contents.GetSize() > 0)
        RunPass(&Host::RunAlways, false);
}

void Host::RunUpdate()
{
    if (m_HostInit && m_HostOpen == eOpen_Full && m_Contents.GetSize() > 0)
        RunPass(&Host::RunUpdate, false);
}

// ---- queries ----

void Host::AppendWithNested(zqvector<ZuraSprite*>& out, ZuraSprite* entry, const Match& match, int flags) const
{
    if (ZuraSprite* passed = match.ScreenZura(entry))
        out.Append(passed);
    if (entry->GetHostInit())
        static_cast<const Host*>(entry)->AppendHostList(out, match, flags);
}

void Host::AppendHostList(zqvector<ZuraSprite*>& out, const Match& match, int flags) const
{
    const int32_t n = m_Contents.GetSize();
    if (n == 0)
        return;
    ReserveFor(out, n);
    // The plain match passes every live object: the frame's lists (the
    // ordinals' walk, the draw list) are built without its two calls
    // through the table for each entry.
    if (match.PassesEveryLive() && (flags & (cHostReachable | cHostOpenOnly | cHostKeepSlots)) == 0) {
        // Written in place, in room made for this host's own entries, up to
        // the first nested host; its list follows, and the entries after it
        // are appended one by one (the room is made once: a host of many
        // nested hosts costs no more than before).
        const bool recurseAll = (flags & cHostRecurse) != 0;
        int32_t end = out.GetSize();
        bool inPlace = true;
        out.SetSize(end + n);
        for (int32_t i = 0; i < n; ++i) {
            ZuraSprite* entry = m_Contents[i];
            if (entry == nullptr)
                continue;
            if (!entry->GetShouldIBeDeleted()) {
                if (inPlace)
                    out[end++] = entry;
                else
                    out.Append(entry);
            }
            if (recurseAll && entry->GetHostInit()) {
                if (inPlace) {
                    out.SetSize(end);
                    inPlace = false;
                }
                static_cast<const Host*>(entry)->AppendHostList(out, match, flags);
            }
        }
        if (inPlace)
            out.SetSize(end);
        return;
    }
    bool recurse = false;
    if ((flags & cHostRecurse) != 0) {
        recurse = true;
    } else if ((flags & cHostReachable) != 0) {
        if (m_HostOpen == eOpen_Front) {
            for (int32_t i = n - 1; i >= 0; --i) {
                if (ZuraSprite* entry = m_Contents[i]) {
                    AppendWithNested(out, entry, match, flags);
                    break;
                }
            }
            return;
        }
        if (m_HostOpen != eOpen_Clicks && m_HostOpen != eOpen_Full)
            return;
        recurse = true;
    } else if ((flags & cHostOpenOnly) != 0) {
        if (m_HostOpen != eOpen_Full)
            return;
        recurse = true;
    }
    if (recurse) {
        for (int32_t i = 0; i < n; ++i) {
            if (ZuraSprite* entry = m_Contents[i])
                AppendWithNested(out, entry, match, flags);
        }
        return;
    }
    const bool keepSlots = m_HostDeep && (flags & cHostKeepSlots) != 0;
    for (int32_t i = 0; i < n; ++i) {
        ZuraSprite* passed = match.ScreenZura(m_Contents[i]);
        if (passed != nullptr || keepSlots)
            out.Append(passed);
    }
}

int Host::GetHostList(zqvector<ZuraSprite*>& out, const Match& match, int flags) const
{
    if ((flags & cHostClearList) != 0) {
        out.RemoveAll();
        flags &= ~cHostClearList;
    }
    const int32_t before = out.GetSize();
    AppendHostList(out, match, flags);
    return out.GetSize() - before;
}

int Host::GetHostList(zqvector<XTSmartPtr<ZuraSprite*>>& out, const Match& match, int flags) const
{
    if ((flags & cHostClearList) != 0) {
        out.RemoveAll();
        flags &= ~cHostClearList;
    }
    zqvector<ZuraSprite*> found;
    const int n = GetHostList(found, match, flags);
    if (n > 0)
        ReserveFor(out, n);
    for (int32_t i = 0; i < n; ++i)
        out.Append(XTSmartPtr<ZuraSprite*>(found[i]));
    return n;
}

int Host::GetHostList(zqvector<ZuraSprite*>& out, int flags) const
{
    return GetHostList(out, Match(), flags);
}

int Host::GetHostList(zqvector<XTSmartPtr<ZuraSprite*>>& out, int flags) const
{
    return GetHostList(out, Match(), flags);
}

int Host::CountWithNested(ZuraSprite* entry, const Match& match, int flags) const
{
    int count = match.ScreenZura(entry) != nullptr ? 1 : 0;
    if (entry->GetHostInit())
        count += entry->GetHostSize(match, flags);
    return count;
}

int Host::GetHostSize(const Match& match, int flags) const
{
    const int32_t n = m_Contents.GetSize();
    if (n == 0)
        return 0;
    bool recurse = false;
    if ((flags & cHostRecurse) != 0) {
        recurse = true;
    } else if ((flags & cHostReachable) != 0) {
        if (m_HostOpen == eOpen_Front) {
            for (int32_t i = n - 1; i >= 0; --i) {
                if (ZuraSprite* entry = m_Contents[i])
                    return CountWithNested(entry, match, flags);
            }
            return 0;
        }
        if (m_HostOpen != eOpen_Clicks && m_HostOpen != eOpen_Full)
            return 0;
        recurse = true;
    } else if ((flags & cHostOpenOnly) != 0) {
        if (m_HostOpen != eOpen_Full)
            return 0;
        recurse = true;
    }
    int count = 0;
    for (int32_t i = 0; i < n; ++i) {
        ZuraSprite* entry = m_Contents[i];
        if (entry == nullptr)
            continue;
        count += recurse ? CountWithNested(entry, match, flags) : (match.ScreenZura(entry) != nullptr ? 1 : 0);
    }
    return count;
}

int Host::GetHostSize(int flags) const
{
    return GetHostSize(Match(), flags);
}

// ---- depth ----

namespace {

// An object in the depth sort: its rectangle, key and move flag are read
// once and travel with it through the exchanges.
struct DepthSortEntry {
    ZuraSprite* zura;
    XRect rect;
    int64_t key;
    bool now;
};

// The depth sort's working lists, kept from one sort to the next so that a
// frame's sort neither allocates nor zero-fills them (a room of 1,000
// objects took four fresh blocks of 48 kB in all every frame). A sort that
// begins while another is under way (a nested host's, or one started from
// an object's own override during a sort) uses lists of its own.
struct DepthSortLists {
    zqvector_unsafe<ZuraSprite*> list;
    std::vector<DepthSortEntry> entries;
    std::vector<int32_t> exchanges;
    std::vector<int32_t> nextExchanges;
    bool busy = false;
};

thread_local DepthSortLists t_DepthSortLists;

} // namespace

void Host::FixZOrder(bool all)
{
    if (!m_HostInit || m_HostDeep)
        return;
    DepthSortLists own;
    DepthSortLists& lists = t_DepthSortLists.busy ? own : t_DepthSortLists;
    lists.busy = true;
    struct Release {
        DepthSortLists& lists;
        ~Release() { lists.busy = false; }
    } release{lists};
    // Null entries and objects marked for deletion leave the contents here.
    zqvector_unsafe<ZuraSprite*>& list = lists.list;
    list.RemoveAll();
    list.Reserve(m_Contents.GetSize());
    for (int32_t i = 0; i < m_Contents.GetSize(); ++i) {
        ZuraSprite* zura = m_Contents[i];
        if (zura != nullptr && !zura->GetShouldIBeDeleted())
            list.Append(zura);
    }
    const int32_t n = list.GetSize();

    // Overlapping objects that did not move keep the order they were
    // stacked in; everything else is ordered by foot line. Every entry is
    // written below before it is read.
    std::vector<DepthSortEntry>& entries = lists.entries;
    entries.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        ZuraSprite* zura = list[i];
        const XRect rect = zura->GetLevitateRect();
        entries[static_cast<size_t>(i)] =
            DepthSortEntry{zura, rect, int64_t(rect.bottom) + zura->GetAddY() + zura->GetAddH(), zura->GetZNow()};
    }
    // The exchange sort runs up to n passes; a pass that exchanges nothing
    // leaves the list as it found it, so every later pass would repeat it
    // exactly: the sort ends there, with the order the full run gives.
    //
    // A pair's outcome depends only on the two entries it compares. After
    // the first pass, a pass compares at pair j the entry that pair j - 1
    // leaves at j - 1 with the entry at j. When pair j - 1 exchanged nothing
    // in this pass and neither pair j nor pair j + 1 exchanged in the one
    // before, those are the two entries that pair j compared last time,
    // without an exchange: it exchanges nothing again. So a pass compares
    // only the pairs at and just before the last pass's exchanges and those
    // after an exchange of its own; it makes the exchanges of a full pass,
    // in the same order, and a crowd in which one object moves far in depth
    // costs passes of a few pairs each.
    auto comparePair = [&entries, all](int32_t j) {
        DepthSortEntry& a = entries[static_cast<size_t>(j - 1)];
        DepthSortEntry& b = entries[static_cast<size_t>(j)];
        if (!all && !a.now && !b.now && a.rect.left < b.rect.right && a.rect.top < b.rect.bottom &&
            a.rect.right > b.rect.left && a.rect.bottom > b.rect.top)
            return false;
        if (a.key > b.key) {
            std::swap(a, b);
            return true;
        }
        return false;
    };
    std::vector<int32_t>& exchanges = lists.exchanges;
    std::vector<int32_t>& nextExchanges = lists.nextExchanges;
    exchanges.clear();
    for (int32_t j = 1; j < n; ++j) {
        if (comparePair(j))
            exchanges.push_back(j);
    }
    for (int32_t pass = 1; pass < n && !exchanges.empty(); ++pass) {
        nextExchanges.clear();
        int32_t j = 1; // the next pair to compare
        for (const int32_t e : exchanges) {
            j = std::max(j, e - 1);
            bool previous = false;
            while (j < n && (j <= e || previous)) {
                previous = comparePair(j);
                if (previous)
                    nextExchanges.push_back(j);
                ++j;
            }
        }
        exchanges.swap(nextExchanges);
    }
    for (int32_t i = 0; i < n; ++i)
        list[i] = entries[static_cast<size_t>(i)].zura;

    // Depth relations to partners in this same host.
    int32_t requests = 0;
    for (int32_t i = 0; i < n; ++i) {
        ZuraSprite* partner = list[i]->GetZFixZura();
        if (partner != nullptr && partner->GetInHost() == this) {
            list[i]->SetZFixToDo(true);
            ++requests;
        }
    }
    int32_t fixes = 0;
    for (int32_t i = 0; i < n && fixes <= requests; ++i) {
        if (list[i]->GetZFixToDo()) {
            list[i]->SetZFixToDo(false);
            FixZFixes(i, list);
            // The scan starts again from the front of the list.
            i = 0;
            ++fixes;
        }
    }

    for (int32_t i = 0; i < n; ++i) {
        ZuraSprite* zura = list[i];
        m_Contents[i] = zura;
        if (zura->GetHostInit())
            zura->FixZOrder(false);
        zura->SetZNum(i);
        zura->SetZNow(false);
    }
    // Dropping the objects marked for deletion changes the set.
    if (n != m_Contents.GetSize()) {
        ContentsChanged();
        NoteHostWorldChange();
    }
    m_Contents.SetSize(n);
}

void Host::FixZFixes(int index, zqvector_unsafe<ZuraSprite*>& list)
{
    const int32_t n = list.GetSize();
    if (index < 0 || index >= n)
        return;
    ZuraSprite* zura = list[index];
    ZuraSprite* partner = zura->GetZFixZura();
    int32_t j = -1;
    for (int32_t k = 0; k < n; ++k) {
        if (list[k] == partner) {
            j = k;
            break;
        }
    }
    if (partner == nullptr || j < 0 || j == index)
        return;
    auto moveTo = [&](int32_t to) {
        list.RemoveAt(index);
        list.InsertAt(to, zura);
    };
    switch (zura->GetZFixType()) {
    case eZFix_Behind:
        if (j < index)
            moveTo(j);
        break;
    case eZFix_DirectlyBehind:
        moveTo(j < index ? j : j - 1);
        break;
    case eZFix_DirectlyInFront:
        moveTo(index < j ? j : j + 1);
        break;
    case eZFix_InFront:
        if (index < j)
            moveTo(j);
        break;
    default:
        break;
    }
}

// ---- saving and debug ----

bool Host::GetSaveOkay() const
{
    return g_ShlGlobals != nullptr && g_ShlGlobals->m_started &&
           !(g_SSvGlobals != nullptr && g_SSvGlobals->m_screenSaverMode);
}

const char* Host::GetHostTabs()
{
    const int tabs = std::clamp(s_HostNest, 0, cTabsSize - 1);
    std::memset(m_HostTabs, 0, sizeof m_HostTabs);
    std::memset(m_HostTabs, '\t', static_cast<size_t>(tabs));
    return m_HostTabs;
}
