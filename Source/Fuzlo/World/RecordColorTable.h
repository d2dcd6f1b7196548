#pragma once
// The colour of every song record: each song file "*.mid" of the song folder
// "\Resource\Songz" has an entry, a RecordInfo with its name and one of the
// 20 record colours, so that records of different songs look different.
// The world makes the one table at start-up (Load, then AddNewSongs) and
// saves and deletes it at shut-down (Save).
//
// Entry i is records[i] with record modules[i], the catalogue record of the
// "Record" item module (the same for every entry; null while that module is
// not installed). Song names are unique, compared exactly (letter case
// included).
//
// Saved form, three binary values of the settings store:
//   "Record Color Table Number of Entries"  n, 32-bit signed;
//   "Record Color Table Song Names"         n zero-terminated names, each in
//                                           a 128-byte field padded with 0;
//   "Record Color Table Colors"             n colours, 32-bit signed.
// A damaged saved table (a negative count, or more names than the names
// value holds) counts as none; saved names that cannot name one file of the
// song folder are dropped, and a colour outside 0 to 19 is chosen anew.

#include <cstdint>

#include "Foundation/zqvector.h"
#include "Items/Sprite_Record_X1.h"

struct LoadInfo;

class RecordColorTable {
public:
    static constexpr const char* cCountKey = "Record Color Table Number of Entries";
    static constexpr const char* cNamesKey = "Record Color Table Song Names";
    static constexpr const char* cColorsKey = "Record Color Table Colors";
    static constexpr const char* cSongFolder = "\\Resource\\Songz";
    static constexpr const char* cSongPattern = "*.mid";
    static constexpr const char* cRecordModuleName = "Record";
    static constexpr int cNameSize = RecordInfo::cSongFileSize;

    RecordColorTable() = default;
    ~RecordColorTable();
    RecordColorTable(const RecordColorTable&) = delete;
    RecordColorTable& operator=(const RecordColorTable&) = delete;

    // Reads the saved table and keeps the entries whose song file exists.
    void Load();
    // Appends an entry, with a colour of its own, for every song file of
    // the song folder that has none. The folder is listed in name order.
    void AddNewSongs();
    // Writes the saved form, also when the table is empty.
    void Save();
    // True when an entry's song name equals `name` exactly.
    static bool HasSong(const char* name, const RecordColorTable& table);
    // A colour for a new entry: one of those the fewest entries have, with
    // equal chances.
    int PickColor() const;

    int GetNumEntries() const { return m_Records.GetSize(); }
    const RecordInfo& GetRecord(int i) const { return *m_Records[i]; }
    // Null while the record module is not installed.
    const LoadInfo* GetRecordModule(int i) const { return m_RecordModules[i]; }
    // Finds the record module again for every entry. The catalogue records
    // move when the toys folder is rescanned, so a listing refreshes them
    // before reading them.
    void RefreshRecordModules();
    // The catalogue record of the record module's item 0, or null.
    static const LoadInfo* FindRecordModule();

private:
    void Append(const char* name, int color, const LoadInfo* module);

    // ---- members, in order ----

    zqvector<RecordInfo*> m_Records;           // owned
    zqvector<const LoadInfo*> m_RecordModules; // not owned
};

// The record colour table; null while there is none.
extern RecordColorTable* g_RecordColorTable;
