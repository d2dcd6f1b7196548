#include "Foundation/FindFiles.h"

#include <cstring>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Platform/Files/FolderListing.h"
#include "Platform/Files/Folders.h"

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Makes a remembered folder current again, when it is known.
void ReturnTo(const std::string& folder)
{
    if (!folder.empty())
        plat::SetCurrentFolder(folder);
}

// Puts the current folder back when a scope ends, however it ends.
class CurrentFolderKeeper {
public:
    CurrentFolderKeeper() : m_Folder(plat::CurrentFolder()) {}
    CurrentFolderKeeper(const CurrentFolderKeeper&) = delete;
    CurrentFolderKeeper& operator=(const CurrentFolderKeeper&) = delete;
    ~CurrentFolderKeeper() { ReturnTo(m_Folder); }

    const std::string& Folder() const { return m_Folder; }

private:
    std::string m_Folder;
};

} // namespace

bool FindFiles::FoundFileProgress(const char*)
{
    return true;
}

bool FindFiles::FoundAFile(const char*, const char*)
{
    return true;
}

void FindFiles::Find(const char* folder, const char* pattern, int depth)
{
    CurrentFolderKeeper keeper;
    m_Found.RemoveAll();
    const bool finished = SearchFolder(folder != nullptr ? folder : "", "",
        pattern != nullptr ? pattern : "*.*", depth, keeper.Folder().c_str());
    // A stopped search leaves no results.
    if (!finished)
        m_Found.RemoveAll();
}

bool FindFiles::SearchFolder(const char* folder, const char* relativePath, const char* pattern,
    int depth, const char* startFolder)
{
    // The folder to search. Paths that would not fit are skipped, never cut
    // short into the name of some other folder.
    std::string path = folder;
    if (!path.empty() && relativePath[0] != '\0' && !IsSeparator(path.back()))
        path += '\\';
    path += relativePath;
    if (path.size() >= static_cast<size_t>(cMaxPath))
        return true;
    char full[cMaxPath];
    if (IsSeparator(path[0])) {
        CShlGlobals::MakeFullPath(path.c_str(), full);
        // MakeFullPath cuts what does not fit at cMaxPath - 1 characters.
        if (std::strlen(full) >= static_cast<size_t>(cMaxPath) - 1)
            return true;
    } else {
        std::memcpy(full, path.c_str(), path.size() + 1);
    }

    if (!FoundFileProgress(full))
        return false;

    // A relative folder is relative to the folder Find started in, whatever
    // folder an earlier step or a hook has made current since.
    ReturnTo(startFolder);
    if (full[0] != '\0' && !plat::SetCurrentFolder(full))
        return true; // cannot be entered: nothing here

    const std::vector<plat::FolderEntry> entries = plat::ListFolder(".", "*");
    const size_t relativeLength = std::strlen(relativePath);

    for (const plat::FolderEntry& entry : entries) {
        // A backslash in a name would read as a folder separator later.
        const bool backslash = entry.name.find('\\') != std::string::npos;
        if (!plat::MatchesWildcard(entry.name, pattern) || (backslash && !(m_ListBackslashNames && relativeLength == 0))
            || relativeLength + entry.name.size() >= static_cast<size_t>(cMaxPath))
            continue;
        // A hook may change the current folder freely.
        const std::string here = plat::CurrentFolder();
        const bool keep = FoundAFile(relativePath, entry.name.c_str());
        ReturnTo(here);
        if (keep) {
            FoundFileRecord& record = m_Found.Append();
            std::memcpy(record.itsFileName, entry.name.c_str(), entry.name.size() + 1);
            std::memcpy(record.itsRelativePath, relativePath, relativeLength + 1);
        }
    }

    if (depth <= 0)
        return true;
    for (const plat::FolderEntry& entry : entries) {
        if (!entry.isFolder || entry.name[0] == '.' || entry.name.find('\\') != std::string::npos)
            continue;
        const std::string below = std::string(relativePath) + entry.name + '\\';
        if (below.size() >= static_cast<size_t>(cMaxPath))
            continue;
        if (!SearchFolder(folder, below.c_str(), pattern, depth - 1, startFolder))
            return false;
    }
    return true;
}

char* FindFiles::GetFoundFile(int32_t i, char* buffer) const
{
    // Every record's path and name fit in cMaxPath characters together.
    const FoundFileRecord& record = m_Found[i];
    const size_t relativeLength = std::strlen(record.itsRelativePath);
    std::memcpy(buffer, record.itsRelativePath, relativeLength);
    SafeStringCopy(buffer + relativeLength, record.itsFileName, cMaxPath - relativeLength);
    return buffer;
}

char* FindFiles::GetFoundFileName(int32_t i, char* buffer) const
{
    SafeStringCopy(buffer, m_Found[i].itsFileName, cMaxPath);
    return buffer;
}

char* FindFiles::GetFoundFileRelativePath(int32_t i, char* buffer) const
{
    SafeStringCopy(buffer, m_Found[i].itsRelativePath, cMaxPath);
    return buffer;
}
