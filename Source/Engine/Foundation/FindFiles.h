#pragma once
// FindFiles: collects the names of the files that match a wildcard pattern
// in a folder and, to a given depth, in its sub-folders. A derived class can
// watch the search and veto files through two hooks.
//
// While a folder is searched it is the process's current folder (the hooks
// may rely on that); Find puts the current folder back when it ends, so it
// must not run beside other code that depends on the current folder.

#include <cstdint>

#include "Foundation/PathUtil.h"
#include "Foundation/zqvector.h"

// One found file.
struct FoundFileRecord {
    char itsFileName[cMaxPath];     // the name, without folder
    char itsRelativePath[cMaxPath]; // sub-folder below the searched folder,
                                    // ending with a backslash; "" for the
                                    // searched folder itself
};

class FindFiles {
public:
    FindFiles() = default;
    FindFiles(const FindFiles&) = default;
    FindFiles& operator=(const FindFiles&) = default;

    // Called for every folder about to be searched, with its path; false
    // stops the whole search (and Find then leaves no results).
    virtual bool FoundFileProgress(const char* folder);

    // Called for every match; false leaves that file out.
    virtual bool FoundAFile(const char* relativePath, const char* fileName);

    virtual ~FindFiles() = default;

    // Replaces the list by the matches of pattern ("*.toy"; ignoring case)
    // in folder and, for a depth above 0, in that many levels of sub-folders
    // (sub-folders whose names begin with a dot are never entered). A folder
    // beginning with a backslash or a slash is taken through
    // CShlGlobals::MakeFullPath (program-folder paths and native absolute
    // paths); any other folder is relative to the current folder, and an
    // empty one is the current folder itself. Folders whose names match are
    // listed too. A file whose relative path and name together would not
    // fit in cMaxPath characters, or a name holding a backslash (unless
    // SetListBackslashNames, in the searched folder itself), is skipped;
    // a missing folder gives nothing.
    void Find(const char* folder, const char* pattern, int depth);

    // A list the player chooses from lists the searched folder's names that
    // hold a backslash too (the caller refuses them by name, so the player
    // learns why); GetFoundFile cannot tell such a name from a path.
    void SetListBackslashNames(bool list) { m_ListBackslashNames = list; }

    int32_t GetNumFoundFiles() const { return m_Found.GetSize(); }

    // For i in 0 .. GetNumFoundFiles() - 1, each writes into a buffer of
    // cMaxPath characters: the relative path followed by the name, the name
    // alone, or the relative path alone. Each returns buffer.
    char* GetFoundFile(int32_t i, char* buffer) const;
    char* GetFoundFileName(int32_t i, char* buffer) const;
    char* GetFoundFileRelativePath(int32_t i, char* buffer) const;

private:
    // Searches folder + relativePath; false when a hook stopped the search.
    bool SearchFolder(const char* folder, const char* relativePath, const char* pattern, int depth,
        const char* startFolder);

    zqvector<FoundFileRecord> m_Found;
    bool m_ListBackslashNames = false;
};
