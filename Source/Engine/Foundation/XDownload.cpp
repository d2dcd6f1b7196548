#include "Foundation/XDownload.h"

#include <climits>
#include <span>

#include "Platform/Files/Module.h"
#include "Platform/System/TextCase.h"

namespace {

constexpr int cResourceTagString = 1002;

// Built-in modules: none.
constexpr std::span<const SOldDLLEntry> cOldDLLEntries;

// Module paths are compared as the file system of the game does: ignoring
// ASCII case and treating both slashes alike.
bool SameModulePath(const char* a, const char* b)
{
    auto fold = [](char c) {
        return c == '/' ? '\\' : plat::FoldCase(c);
    };
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (fold(*a) != fold(*b))
            return false;
    }
    return *a == *b;
}

// Replaces *held by a clone of list. The clone is made before the old list
// goes, so a list that shares a ring with the old one (or is the old one)
// never sees its ring empty in between and queues nothing.
void ReplaceWithClone(XLibraryList*& held, const XLibraryList* list)
{
    XLibraryList* clone = XLibraryList::s_CopyInstanceList(list);
    delete held;
    held = clone;
}

} // namespace

// ---- XDownload ----

const plat::ModuleHandle XDownload::s_NullLibInstance = nullptr;

const char* const XDownload::s_ProcName[XDownload::cNumLoadTypes] = {
    "GetSprite",    // 0 pet character
    "GetSprite",    // 1 pet character
    "GetSprite",    // 2 toy or clothing
    "GetFilmstrip", // 3 film strip of a toy
    "GetSprite",    // 4 area
    "GetSprite",    // 5 personality
    "GetSprite",    // 6 toy chest
};

XDownload::XDownload(const XDownload& other)
    : m_LibraryList(XLibraryList::s_CopyInstanceList(other.m_LibraryList))
{
}

XDownload& XDownload::operator=(const XDownload& other)
{
    ReplaceWithClone(m_LibraryList, other.m_LibraryList);
    return *this;
}

XDownload::~XDownload()
{
    delete m_LibraryList;
}

void XDownload::DoInitDownload(const LoadInfo&, XLibraryList* list)
{
    if (list == m_LibraryList)
        return;
    delete m_LibraryList;
    m_LibraryList = list;
}

const plat::ModuleHandle* XDownload::GetInstanceList() const
{
    return m_LibraryList != nullptr ? m_LibraryList->GetInstanceList() : &s_NullLibInstance;
}

XLibraryListSmall* XDownload::GetLibraryListSmall() const
{
    return dynamic_cast<XLibraryListSmall*>(m_LibraryList);
}

void XDownload::CopyInstanceList(const XDownload& other)
{
    ReplaceWithClone(m_LibraryList, other.m_LibraryList);
}

char* XDownload::s_GetResourceTag(plat::ModuleHandle module, char* buffer, unsigned size)
{
    if (buffer == nullptr || size == 0)
        return nullptr;
    const int room = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    if (plat::LoadModuleString(module, cResourceTagString, buffer, room) > 0)
        return buffer;
    buffer[0] = '\0';
    return nullptr;
}

char* XDownload::GetResourceTag(char* buffer, unsigned size) const
{
    return s_GetResourceTag(GetInstanceList()[0], buffer, size);
}

void XDownload::FreeDLLs()
{
    if (XLibraryList::s_HaveDLLsToFree())
        XLibraryList::s_FreeDLLs();
}

const SOldDLLEntry* XDownload::GetOldEntry(const char* path)
{
    if (path == nullptr)
        return nullptr;
    for (const SOldDLLEntry& entry : cOldDLLEntries) {
        if (SameModulePath(entry.itsPath, path))
            return &entry;
    }
    return nullptr;
}

// ---- XDownloadBase ----

const plat::ModuleHandle XDownloadBase::s_NullLibInstance = nullptr;

XDownloadBase::XDownloadBase(const XDownloadBase& other)
    : m_LibraryList(XLibraryList::s_CopyInstanceList(other.m_LibraryList))
{
}

XDownloadBase& XDownloadBase::operator=(const XDownloadBase& other)
{
    ReplaceWithClone(m_LibraryList, other.m_LibraryList);
    return *this;
}

XDownloadBase::~XDownloadBase()
{
    delete m_LibraryList;
}

XDownloadBase& XDownloadBase::SetLibraryList(const XLibraryList* list)
{
    ReplaceWithClone(m_LibraryList, list);
    return *this;
}

XDownloadBase& XDownloadBase::CopyInstanceList(const XDownloadBase& other)
{
    return SetLibraryList(other.m_LibraryList);
}

const plat::ModuleHandle* XDownloadBase::GetInstanceList() const
{
    return m_LibraryList != nullptr ? m_LibraryList->GetInstanceList() : &s_NullLibInstance;
}

XLibraryListSmall* XDownloadBase::GetLibraryListSmall() const
{
    return dynamic_cast<XLibraryListSmall*>(m_LibraryList);
}
