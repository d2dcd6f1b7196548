#pragma once
// The colour of every song record of the record closet. Stand-in until the
// record closet is built: its start-up and shut-down calls are recorded and
// nothing is read from or written to the settings.

class RecordColorTable {
public:
    RecordColorTable() = default;
    RecordColorTable(const RecordColorTable&) = delete;
    RecordColorTable& operator=(const RecordColorTable&) = delete;

    // Reads the table from the settings.
    void Load();
    // Gives the songs installed in the song folder a colour each.
    void AddNewSongs();
    // Writes the table to the settings.
    void Save();
};

// The record colour table; null while there is none.
extern RecordColorTable* g_RecordColorTable;
