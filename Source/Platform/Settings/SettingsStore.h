#pragma once
// The settings store: a hierarchical store of keys holding named values,
// kept in one file and saved safely on every change.
//
// - Key paths are backslash-separated ("Software\Zendrel\Cubbit\1.00.00");
//   empty components are ignored, so the empty path is the store's root.
//   Key and value names are compared without regard to ASCII case and keep
//   the case they were first written with.
// - A value is a name (the empty name is the key's default value), a 32-bit
//   type chosen by the writer and up to cMaxSettingsValueSize bytes.
// - A read copies a value only when it exists and fits the caller's buffer;
//   a shorter value leaves the rest of the buffer unchanged. Neither the
//   type nor the length is compared with the request.
// - Every change is saved before it is reported. The file holds two copies
//   of the tree; a save writes the new tree over the older copy, in place,
//   and flushes it to disk once, so that a save cut short leaves the other
//   copy (the file's layout and its reasoning are in SettingsStore.cpp).
//   When the tree outgrows the file, the file is made anew through the
//   atomic write (AtomicWrite.h): a temporary file in the same folder,
//   flushed to disk and renamed over the old one. A change that cannot be
//   saved is undone and reported as failed. Changes made inside a
//   SettingsWriteGroup are saved together, once, when the group ends (see
//   there). A store file that is a symbolic link is written where the link
//   points (a new file in the target's folder), so the link stays.
// - The file is $XDG_CONFIG_HOME/cubbit/registry.dat ($HOME/.config/cubbit/
//   when XDG_CONFIG_HOME is unset or relative). It is read on first use and
//   again whenever it changes on disk. Each copy of the tree that checks out
//   can be read, also from a file cut short; a file with none is corrupt.
//   A corrupt file is renamed aside ("registry.dat.corrupt",
//   "registry.dat.corrupt.1", ...) and the store starts empty, so readers
//   get their defaults. A file that exists but cannot be read makes the
//   store empty and read-only, so it is never overwritten. Either way the
//   store notes it for TakeSettingsResetNotice.
//
// All functions are safe to call from any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

constexpr size_t cMaxSettingsKeyNameLength = 255;     // one path component
constexpr size_t cMaxSettingsKeyDepth = 512;
constexpr size_t cMaxSettingsValueNameLength = 16383;
constexpr uint32_t cMaxSettingsValueSize = 16u << 20;

// An open key. Opening does not pin the key: when it is deleted while open,
// later operations through the handle fail.
class SettingsKey {
public:
    // Opens the key, creating it and the keys above it when missing; the
    // handle can write. False when the path is invalid or the new key cannot
    // be saved.
    bool Create(std::string_view path);
    // Opens an existing key; false when it does not exist. A read-only
    // handle refuses every change.
    bool Open(std::string_view path, bool writable);
    void Close();
    bool IsOpen() const { return m_Open; }

    // Writes a value (replacing one of the same name). data may be null only
    // when size is 0. True once the change is saved.
    bool SetValue(std::string_view name, uint32_t type, const void* data, uint32_t size);
    // Copies the value into buffer when it exists and is at most size
    // bytes; length (optional) receives its length.
    bool QueryValue(std::string_view name, void* buffer, uint32_t size, uint32_t* length = nullptr) const;
    // The type and length of a value; either pointer may be null.
    bool QueryValueInfo(std::string_view name, uint32_t* type, uint32_t* size) const;
    // The names of the key's values, in the order they were first written;
    // false (and none) when the key no longer exists.
    bool ValueNames(std::vector<std::string>& names) const;
    // Deletes a value; false when it does not exist or cannot be saved.
    bool DeleteValue(std::string_view name);

private:
    std::vector<std::string> m_Path;
    bool m_Open = false;
    bool m_Writable = false;
};

// Reads a value as SettingsKey::QueryValue does, of the key at `path`
// (false when it does not exist), looking at the file once: opening a key
// and reading through it look twice.
bool ReadSettingsValue(std::string_view path, std::string_view name, void* buffer, uint32_t size,
                       uint32_t* length = nullptr);

// Groups the changes the calling thread makes while it lives, so that the
// store file is written and flushed once for all of them, when the group
// ends, instead of once per change:
//
// - Inside the group every change is checked and made in memory at once,
//   and reported as done; the thread that made it reads it back, other
//   threads and the file see the store without the group's changes until
//   the end. The group is all or nothing: when its save fails, every change
//   made in it is undone in memory, the file still reads as it did (only
//   the copy being written is spoilt) and End returns false (the failure
//   is told by TakeSettingsSaveFailure as for a single change). A process
//   that dies inside a group loses that group's changes and nothing else.
// - Groups nest: an inner group only marks a stretch of the outer one; the
//   outermost group's end saves.
// - One thread at a time has an open group: a group opened on another
//   thread waits until it ends (so do not wait for other threads inside a
//   group). Changes that other threads make outside a group meanwhile are
//   saved at once, and the group's changes are saved over them; so are
//   changes to the file on disk made meanwhile. A group's change that no
//   longer applies then (its key was deleted) is dropped.
// - The destructor ends the group if End was not called, also while an
//   exception unwinds: changes already made are kept.
// - A group belongs to its thread and its scope: it cannot be copied, moved
//   or ended on another thread.
class SettingsWriteGroup {
public:
    SettingsWriteGroup();
    ~SettingsWriteGroup();
    SettingsWriteGroup(const SettingsWriteGroup&) = delete;
    SettingsWriteGroup& operator=(const SettingsWriteGroup&) = delete;

    // Ends the group now. The outermost group saves its changes: true when
    // they are on disk (or there were none). An inner group returns true.
    // Later calls do nothing and return the first call's result.
    bool End();

private:
    bool m_Open = true;
    bool m_Result = true;
};

// Deletes a key with every key and value below it. The root cannot be
// deleted. False when the key does not exist or the change cannot be saved.
bool DeleteSettingsKey(std::string_view path);

// Whether a key exists.
bool SettingsKeyExists(std::string_view path);

// True once after a save failed (after a successful save, the next failure
// is told again): `reason` says which file and why. The program tells the
// player; the store itself prints nothing.
bool TakeSettingsSaveFailure(std::string& reason);

// True once after the store started empty over a file it could not use
// (corrupt, or unreadable): `reason` names the file, what was wrong and
// where the damaged file was kept. The program tells the player that the
// settings were reset; the store itself prints nothing.
bool TakeSettingsResetNotice(std::string& reason);

// The native path of the store file.
std::string SettingsFilePath();

// A number that grows whenever the tree the store answers from may have
// changed: a value or key written or deleted (inside a write group too), a
// group undone, the file read afresh, the folder switched. A reader can keep
// a value it read while the number stays the same.
uint64_t SettingsChangeCount();

// Brings the store up to date with its file (one look at the file: a file
// another process replaced is read afresh) and returns SettingsChangeCount
// after it. A reader that keeps a value while the count stays the same
// calls it once before using the kept value, and so still sees changes
// made on disk.
uint64_t RefreshSettings();

// Tests: the folder that holds the store file (native); the empty string
// returns to the standard location. Either way the store is read afresh
// (and a reset not told yet is forgotten).
void SetSettingsFolderForTesting(const std::string& nativeFolder);

// Tests: every save of the store file, and every other file written through
// AtomicWrite.h, fails after this many bytes; -1 turns it off. It sets the
// atomic write's fault hook (SetAtomicWriteFaultForTesting), which the
// store's writes in place honour too: the Open, Write and FileSync steps
// (the last for the data flush).
void SetSettingsWriteFailureForTesting(long bytesBeforeFailure);

} // namespace plat
