#pragma once
// The folder watchers' reports as a count, and look-ups that failed
// remembered until the next report: a missing module, sound or list is
// searched for once, not on every frame, and again once a watched folder
// changed (a file may have been put back). Main thread only.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

// How many changes the folder watchers have reported.
inline uint32_t& FolderChangeCounter()
{
    static uint32_t s_Count = 0;
    return s_Count;
}

inline uint32_t FolderChangeCount()
{
    return FolderChangeCounter();
}

// Called for each report of a watcher, before its folder is rescanned.
inline void NoteFolderChange()
{
    ++FolderChangeCounter();
}

// The keys (paths, names) whose look-up failed since the last report.
class FailedLookups {
public:
    // True when the key's look-up failed since the last report.
    bool Failed(std::string_view key)
    {
        Refresh();
        return m_Keys.find(key) != m_Keys.end();
    }
    void Remember(std::string_view key)
    {
        Refresh();
        m_Keys.emplace(key);
    }
    void Forget(std::string_view key)
    {
        const auto at = m_Keys.find(key);
        if (at != m_Keys.end())
            m_Keys.erase(at);
    }

private:
    void Refresh()
    {
        if (m_At != FolderChangeCount()) {
            m_Keys.clear();
            m_At = FolderChangeCount();
        }
    }

    std::set<std::string, std::less<>> m_Keys;
    uint32_t m_At = FolderChangeCount();
};
