#pragma once
// The catalogues of installed add-on items. Four static catalogues hold the
// records of the toys and clothes, personalities, toy chests and areas found
// in the add-on folders at start-up; lookups find records by module and item,
// by breed name and by class identifier, always in catalogue order.
//
// The folders and the catalogue each fills:
//   "\Resource\Voda"          "*.toy"    load type 2   toys and clothes
//   "\Resource\Clothes"       "*.clo"    load type 2   toys and clothes
//   "\Resource\Personalities" "*.pers"   load type 5   personalities
//   "\Resource\ZedUzozad"     "*.chest"  load type 6   toy chests
//   "\Resource\Area"          "*.env"    load type 4   areas
//
// Catalogues are read and written on the main thread only.

#include <cstdint>

#include "Foundation/LoadInfo.h"
#include "Foundation/zqvector.h"

class DownloadInfo : public zqvector_unsafe<LoadInfo> {
public:
    // Record predicates.
    class _Match {
    public:
        virtual ~_Match() = default;
        virtual bool IsEqual(const LoadInfo& info) const = 0;
    };

    // Same item index and the same module path, ignoring case. The path is
    // held, not copied.
    class _MatchByDLL : public _Match {
    public:
        _MatchByDLL(const char* dllName, int32_t itemIndex) : m_DLLName(dllName), m_ItemIndex(itemIndex) {}
        bool IsEqual(const LoadInfo& info) const override;

    private:
        const char* m_DLLName;
        int32_t m_ItemIndex;
    };

    // The same breed name, case counting. The name is held, not copied.
    class _MatchByName : public _Match {
    public:
        explicit _MatchByName(const char* name) : m_Name(name) {}
        bool IsEqual(const LoadInfo& info) const override;

    private:
        const char* m_Name;
    };

    // The same class identifier.
    class _MatchByClassID : public _Match {
    public:
        explicit _MatchByClassID(int16_t classID) : m_ClassID(classID) {}
        bool IsEqual(const LoadInfo& info) const override { return info.itsClassID == m_ClassID; }

    private:
        int16_t m_ClassID;
    };

    DownloadInfo() = default;

    // ---- the four catalogues ----

    static DownloadInfo& GetToyInfo() { return s_DownloadedVoda; }
    static DownloadInfo& GetPersonalityInfo() { return s_DownloadedPersonalities; }
    static DownloadInfo& GetZedUzozadInfo() { return s_DownloadedZedUzozad; }
    static DownloadInfo& GetAreaInfo() { return s_DownloadedArea; }

    // The catalogue of a load type (2 and 3 toys and clothes, 4 areas, 5
    // personalities, 6 toy chests); null for any other type.
    static DownloadInfo* GetCatalogue(ELoadType type);

    // ---- lookups; each gives the first match in catalogue order or null ----

    LoadInfo* FindLoadInfo(const _Match& match);
    static LoadInfo* FindLoadInfo(ELoadType type, const _Match& match);
    static LoadInfo* FindLoadInfo(ELoadType type, const char* dllName, int32_t itemIndex);
    static LoadInfo* FindClassLoadInfo(ELoadType type, int16_t classID);
    // By the record's breed name in the catalogue of the record's load type.
    static LoadInfo* FindClassLoadInfo(const LoadInfo& info);

    // As the finds by breed name, but a miss raises error 6 with the name.
    static LoadInfo& GetClassLoadInfo(ELoadType type, const char* name);
    static LoadInfo& GetClassLoadInfo(const LoadInfo& info);

    // Looks in the pet catalogue, which does not exist: always null.
    static LoadInfo* FindBreedClassLoadInfo(int16_t classID);
    // FindBreedClassLoadInfo, whose miss (always) raises error 4 with the
    // identifier as its text.
    static LoadInfo& GetBreedClassLoadInfo(int16_t classID);

    // The visual breed name of the record with that breed name in the
    // catalogue of the type (for -1: the pet catalogues of types 0 and 1);
    // the breed name itself when none is found.
    static const char* GetVisualBreedFromBreedName(const char* breedName, ELoadType type);

    // ---- filling ----

    // Searches the folder (not its sub-folders) for the pattern and appends
    // the records of every module found, in the order found. Module paths
    // are "<folder>\<file name>"; a name whose path would not fit a record's
    // module path is skipped.
    void FindDownloadedFile(const char* folder, const char* pattern, ELoadType type);

    // The module path "<folder>\<name>" of a found file, into a record's
    // module path field; false (logged) when it would not fit, since a cut
    // path would name another file.
    static bool MakeModulePath(const char* folder, const char* name, char (&path)[cLoadInfoPathSize]);

    // Empties and refills the four catalogues from the add-on folders, then
    // sorts them.
    static void LoadAll();

    // Sorts each catalogue of two or more records: areas by name (ignoring
    // case, ascending); personalities with the other-breed flag clear first,
    // those by load type descending and then visual breed name, the others
    // by visual breed name (ignoring case); toys and clothes and toy chests
    // by class identifier, descending.
    static void SortAndCheckLists();

    // Moves the records into storage of exactly their count when there is
    // spare room, then sorts the catalogues.
    void RelockList();

    static DownloadInfo s_DownloadedVoda;
    static DownloadInfo s_DownloadedPersonalities;
    static DownloadInfo s_DownloadedZedUzozad;
    static DownloadInfo s_DownloadedArea;
};

// Equality of two texts ignoring ASCII case.
bool SameTextNoCase(const char* a, const char* b);
