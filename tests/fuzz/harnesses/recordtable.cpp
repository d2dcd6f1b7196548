// The record colour table's saved values (the entry count, the song names
// and the colours, from the settings store) read at the world's start as the
// program reads them, over a song folder of two songs, then used: the new
// songs added, a colour picked and the table saved again.
//
// Input parts: the count value, the names value, the colours value; a part
// that is missing leaves its value absent.

#include <string>
#include <string_view>
#include <vector>

#include "Foundation/CDataFile.h"
#include "FuzzHarness.h"
#include "World/RecordColorTable.h"

CUBBIT_FUZZ_HARNESS(recordtable)
{
    fuzz::SetUpEnvironment();
    fuzz::WriteProgramFile("Resource/Songz/a.mid", "MThd");
    fuzz::WriteProgramFile("Resource/Songz/b.mid", "MThd");
    const std::vector<std::string_view> parts = fuzz::SplitParts(data, size);
    const char* keys[] = {RecordColorTable::cCountKey, RecordColorTable::cNamesKey, RecordColorTable::cColorsKey};
    for (size_t i = 0; i < 3; ++i) {
        g_DataFile.DelInstData(keys[i]);
        if (i < parts.size() && !parts[i].empty())
            g_DataFile.SetInstData(keys[i], parts[i].data(), static_cast<uint32_t>(parts[i].size()), cRegBinary);
    }
    fuzz::IgnoringEngineErrors([] {
        RecordColorTable table;
        table.Load();
        table.AddNewSongs();
        static_cast<void>(table.PickColor());
        for (int i = 0; i < table.GetNumEntries(); ++i)
            static_cast<void>(RecordColorTable::HasSong(table.GetRecord(i).m_SongFile, table));
        table.Save();
    });
}
