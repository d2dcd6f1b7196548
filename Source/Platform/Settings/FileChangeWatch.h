#pragma once
// Whether one file may have changed since it was last looked at, from an
// inotify watch of its folder: a reader that would otherwise stat the file
// at every read (the settings store, once a frame) looks at it only after
// something happened to that name in the folder.
//
// What counts as a change: any event naming the file (written, closed after
// writing, attributes, created, deleted, a name moved onto it or away), a
// queue overflow, the folder itself deleted, moved or unmounted (the watch
// then ends and every later call says "look"). What a folder watch cannot
// see (a folder above replaced, a symbolic link on the way re-pointed) is
// caught by a look every cLookEvery calls, whatever the watch says. A file
// that is itself a symbolic link is not watched (its target may lie in any
// folder): every call says "look".
//
// Not thread-safe: its owner holds its own lock around every call.

#include <cstdint>
#include <string>

namespace plat {

class FileChangeWatch {
public:
    // Calls between two looks that the watch alone would skip.
    static constexpr uint32_t cLookEvery = 64;

    FileChangeWatch() = default;
    FileChangeWatch(const FileChangeWatch&) = delete;
    FileChangeWatch& operator=(const FileChangeWatch&) = delete;
    ~FileChangeWatch();

    // Watches `nativePath` from now on (a watch of another path ends); the
    // events queued so far are dropped, as the caller reads the file after
    // this. False when no watch could be set up (no folder, no inotify, the
    // file a symbolic link): Unchanged then always says "look".
    bool Watch(const std::string& nativePath);
    // True when the watch is set up and nothing happened to the file since
    // the last call (or Watch), and this is not a call that looks anyway;
    // false when the caller should look at the file. Reads every queued
    // event.
    bool Unchanged();
    bool Watching() const { return m_Fd >= 0; }
    void Stop();

private:
    // Reads every queued event; true when one of them was a change.
    bool Drain();

    int m_Fd = -1;
    std::string m_Path;
    std::string m_Name;
    uint32_t m_Calls = 0;
};

// Tests: while on, every Watch fails (as with no inotify), so the readers'
// fallback of looking each time is what runs.
void FailFileChangeWatchesForTesting(bool fail);

} // namespace plat
