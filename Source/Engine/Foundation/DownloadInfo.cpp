/*
 * Fills four static catalogues of add-on records from the add-on folders and answers lookups on
 * them. LoadAll empties them, has each module found append its records, and sorts the result;
 * until it has run, lookups by load type find nothing. Such a lookup picks a catalogue from the
 * type, then walks it from the front with a predicate object, so the sort order decides which of
 * several matching records wins. The Find lookups return null on a miss, while the Get lookups
 * raise an engine error.
 */
#include "Foundation/DownloadInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Foundation/FindFiles.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Sound/CDxSound.h"

DownloadInfo DownloadInfo::s_DownloadedVoda;
DownloadInfo DownloadInfo::s_DownloadedPersonalities;
DownloadInfo DownloadInfo::s_DownloadedZedUzozad;
DownloadInfo DownloadInfo::s_DownloadedArea;

namespace {

// Folds only A to Z, so the result does not depend on the locale and bytes above 127 stay as they
// are.
char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Three-way comparison ignoring ASCII case.
int CompareNoCase(const char* a, const char* b)
{
    // Bytes are compared as unsigned, so those above 127 sort after ASCII whether or not plain
    // char is signed. With "Toy" and "toybox" the first three characters match, then 0 meets 'b'
    // and the result is -1.
    for (;; ++a, ++b) {
        const unsigned char x = static_cast<unsigned char>(FoldCase(*a));
        const unsigned char y = static_cast<unsigned char>(FoldCase(*b));
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

template <class Less>
void SortCatalogue(DownloadInfo& catalogue, Less less)
{
    // std::sort is not stable: records that compare equal may end up in any order.
    if (catalogue.GetSize() > 1)
        std::sort(catalogue.GetData(), catalogue.GetData() + catalogue.GetSize(), less);
}

} // namespace

bool SameTextNoCase(const char* a, const char* b)
{
    return CompareNoCase(a, b) == 0;
}

// ---- predicates ----

bool DownloadInfo::_MatchByDLL::IsEqual(const LoadInfo& info) const
{
    // A null module path matches no record.
    return info.itsItemIndex == m_ItemIndex && m_DLLName != nullptr && SameTextNoCase(info.itsDLLName, m_DLLName);
}

bool DownloadInfo::_MatchByName::IsEqual(const LoadInfo& info) const
{
    return m_Name != nullptr && std::strcmp(info.itsBreedName, m_Name) == 0;
}

// ---- lookups ----

DownloadInfo* DownloadInfo::GetCatalogue(ELoadType type)
{
    switch (type) {
    // Both types share one catalogue and the predicates do not compare load types, so a lookup for
    // one can return a record of the other.
    case eLoadType_Voda:
    case eLoadType_Filmstrip:
        return &s_DownloadedVoda;
    case eLoadType_Area:
        return &s_DownloadedArea;
    case eLoadType_Personality:
        return &s_DownloadedPersonalities;
    case eLoadType_ZedUzozad:
        return &s_DownloadedZedUzozad;
    default:
        return nullptr;
    }
}

LoadInfo* DownloadInfo::FindLoadInfo(const _Match& match)
{
    // The result points into the catalogue's own storage. Refilling, compacting or sorting the
    // catalogue can leave it dangling or on a different record, so it should not be kept across
    // those.
    for (int32_t i = 0; i < GetSize(); ++i) {
        if (match.IsEqual((*this)[i]))
            return &(*this)[i];
    }
    return nullptr;
}

LoadInfo* DownloadInfo::FindLoadInfo(ELoadType type, const _Match& match)
{
    DownloadInfo* catalogue = GetCatalogue(type);
    return catalogue != nullptr ? catalogue->FindLoadInfo(match) : nullptr;
}

LoadInfo* DownloadInfo::FindLoadInfo(ELoadType type, const char* dllName, int32_t itemIndex)
{
    return FindLoadInfo(type, _MatchByDLL(dllName, itemIndex));
}

LoadInfo* DownloadInfo::FindClassLoadInfo(ELoadType type, int16_t classID)
{
    return FindLoadInfo(type, _MatchByClassID(classID));
}

LoadInfo* DownloadInfo::FindClassLoadInfo(const LoadInfo& info)
{
    return FindLoadInfo(info.itsLoadType, _MatchByName(info.itsBreedName));
}

LoadInfo& DownloadInfo::GetClassLoadInfo(ELoadType type, const char* name)
{
    LoadInfo* found = FindLoadInfo(type, _MatchByName(name));
    // A null name matches nothing and is reported as an empty text. The dereference below relies
    // on the raise not returning.
    if (found == nullptr)
        RaiseEngineError(eErrFileNotFound, name != nullptr ? name : "");
    return *found;
}

LoadInfo& DownloadInfo::GetClassLoadInfo(const LoadInfo& info)
{
    return GetClassLoadInfo(info.itsLoadType, info.itsBreedName);
}

LoadInfo* DownloadInfo::FindBreedClassLoadInfo(int16_t classID)
{
    return FindLoadInfo(eLoadType_Pet, _MatchByClassID(classID));
}

LoadInfo& DownloadInfo::GetBreedClassLoadInfo(int16_t classID)
{
    LoadInfo* found = FindBreedClassLoadInfo(classID);
    if (found == nullptr)
        RaiseEngineErrorNumber(eErrResourceNotFound, classID);
    return *found;
}

const char* DownloadInfo::GetVisualBreedFromBreedName(const char* breedName, ELoadType type)
{
    const _MatchByName match(breedName);
    const LoadInfo* found = nullptr;
    if (type != eLoadType_None) {
        found = FindLoadInfo(type, match);
    } else {
        found = FindLoadInfo(eLoadType_Pet, match);
        if (found == nullptr)
            found = FindLoadInfo(eLoadType_PetForced, match);
    }
    // On a miss the caller gets its own pointer back, so the result may live no longer than
    // breedName.
    return found != nullptr ? found->GetVisualBreedName() : breedName;
}

// ---- filling ----

void DownloadInfo::FindDownloadedFile(const char* folder, const char* pattern, ELoadType type)
{
    FindFiles finder;
    finder.Find(folder, pattern, 0);
    for (int32_t i = 0; i < finder.GetNumFoundFiles(); ++i) {
        char found[cMaxPath];
        finder.GetFoundFile(i, found);
        if (std::strchr(found, '.') == nullptr)
            continue;
        char name[cMaxPath];
        finder.GetFoundFileName(i, name);
        char path[cLoadInfoPathSize];
        // The record is given the path built from the folder as passed, such as
        // "\Resource\Voda\ball.toy", and not the text GetFoundFile gave.
        if (MakeModulePath(folder, name, path))
            XDownload::GetLoadInfoFromDLL(*this, type, path);
    }
}

bool DownloadInfo::MakeModulePath(const char* folder, const char* name, char (&path)[cLoadInfoPathSize])
{
    const int n = std::snprintf(path, sizeof path, "%s\\%s", folder, name);
    // snprintf returns the length the whole text needs without its terminating zero, so a length
    // equal to the buffer size is already one too long. A negative value means formatting failed.
    if (n >= 0 && n < static_cast<int>(sizeof path))
        return true;
    CDxSound::dsprintf("Add-on module name too long, skipped: %s\\%s", folder, name);
    return false;
}

void DownloadInfo::LoadAll()
{
    // Emptied once, before two searches that both append to it; clearing between them would lose
    // the toys.
    s_DownloadedVoda.RemoveAll();
    s_DownloadedVoda.FindDownloadedFile("\\Resource\\Voda", "*.toy", eLoadType_Voda);
    s_DownloadedVoda.FindDownloadedFile("\\Resource\\Clothes", "*.clo", eLoadType_Voda);

    s_DownloadedPersonalities.RemoveAll();
    s_DownloadedPersonalities.FindDownloadedFile("\\Resource\\Personalities", "*.pers", eLoadType_Personality);

    s_DownloadedZedUzozad.RemoveAll();
    s_DownloadedZedUzozad.FindDownloadedFile("\\Resource\\ZedUzozad", "*.chest", eLoadType_ZedUzozad);

    s_DownloadedArea.RemoveAll();
    s_DownloadedArea.FindDownloadedFile("\\Resource\\Area", "*.env", eLoadType_Area);

    // The toy-chest catalogue keeps its spare room.
    s_DownloadedVoda.Compact();
    s_DownloadedPersonalities.Compact();
    s_DownloadedArea.Compact();

    SortAndCheckLists();
}

void DownloadInfo::SortAndCheckLists()
{
    SortCatalogue(s_DownloadedArea, [](const LoadInfo& a, const LoadInfo& b) {
        return CompareNoCase(a.itsName, b.itsName) < 0;
    });

    SortCatalogue(s_DownloadedPersonalities, [](const LoadInfo& a, const LoadInfo& b) {
        if (a.IsOtherBreed() != b.IsOtherBreed())
            return !a.IsOtherBreed();
        // The flags are equal by now, so testing one record is enough. With the flag clear, type 5
        // goes before type 4 whatever the names; with it set, the type is ignored.
        if (!a.IsOtherBreed() && a.itsLoadType != b.itsLoadType)
            return a.itsLoadType > b.itsLoadType;
        return CompareNoCase(a.GetVisualBreedName(), b.GetVisualBreedName()) < 0;
    });

    // Identifiers 7, 30 and 12 become 30, 12, 7.
    const auto byClassDescending = [](const LoadInfo& a, const LoadInfo& b) {
        return a.itsClassID > b.itsClassID;
    };
    SortCatalogue(s_DownloadedVoda, byClassDescending);
    SortCatalogue(s_DownloadedZedUzozad, byClassDescending);
}

void DownloadInfo::RelockList()
{
    // Compacts this catalogue only, but the sort covers all four, so record pointers into the
    // others may also come to show different records.
    Compact();
    SortAndCheckLists();
}
