#include "World/RecordColorTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Foundation/CDataFile.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FindFiles.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/PathUtil.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"

namespace {

constexpr const char* cModuleFolder = "\\Resource\\Voda\\";
constexpr const char* cModuleExtension = ".toy";

// The project generator's draw, as every chance in the game takes it.
int Draw()
{
    return plat::NextRandom() >> 2;
}

// The whole of a saved value, as many bytes as the store holds; false (and
// nothing) when it is absent or unreadable.
bool ReadWhole(const char* key, std::vector<char>& bytes)
{
    uint32_t size = 0;
    if (!g_DataFile.GetInstDataSize(key, size, true))
        return false;
    bytes.assign(size, '\0');
    if (size == 0)
        return true;
    if (!g_DataFile.GetInstData(key, bytes.data(), size, cRegBinary, true)) {
        bytes.clear();
        return false;
    }
    return true;
}

} // namespace

RecordColorTable::~RecordColorTable()
{
    for (int i = 0; i < m_Records.GetSize(); ++i)
        delete m_Records[i];
    m_Records.RemoveAll();
    m_RecordModules.RemoveAll();
}

const LoadInfo* RecordColorTable::FindRecordModule()
{
    char path[cLoadInfoPathSize];
    std::snprintf(path, sizeof path, "%s%s%s", cModuleFolder, cRecordModuleName, cModuleExtension);
    return DownloadInfo::FindLoadInfo(eLoadType_Voda, DownloadInfo::_MatchByDLL(path, 0));
}

void RecordColorTable::RefreshRecordModules()
{
    const LoadInfo* module = FindRecordModule();
    for (int i = 0; i < m_RecordModules.GetSize(); ++i)
        m_RecordModules[i] = module;
}

void RecordColorTable::Append(const char* name, int color, const LoadInfo* module)
{
    auto* record = new RecordInfo;
    SafeStringCopy(record->m_SongFile, name, sizeof record->m_SongFile);
    record->m_ColorIndex = color;
    m_RecordModules.Append(module);
    m_Records.Append(record);
}

bool RecordColorTable::HasSong(const char* name, const RecordColorTable& table)
{
    if (name == nullptr)
        return false;
    for (int i = 0; i < table.m_Records.GetSize(); ++i)
        if (std::strcmp(table.m_Records[i]->m_SongFile, name) == 0)
            return true;
    return false;
}

int RecordColorTable::PickColor() const
{
    int counts[cNumRecordColors] = {};
    for (int i = 0; i < m_Records.GetSize(); ++i) {
        const int color = m_Records[i]->m_ColorIndex;
        if (color >= 0 && color < cNumRecordColors)
            ++counts[color];
    }
    int best = m_Records.GetSize();
    int candidates[cNumRecordColors];
    int numCandidates = 0;
    for (int color = 0; color < cNumRecordColors; ++color) {
        if (counts[color] < best) {
            best = counts[color];
            numCandidates = 0;
        }
        if (counts[color] == best)
            candidates[numCandidates++] = color;
    }
    return candidates[Draw() % numCandidates];
}

void RecordColorTable::Load()
{
    int32_t count = 0;
    if (!g_DataFile.GetInstData(cCountKey, &count, sizeof count, cRegBinary, true) || count == 0)
        return;
    // The count sizes nothing until the names value is known to hold that
    // many names: a damaged count is no saved table.
    if (count < 0) {
        CDxSound::dsprintf("RecordColorTable - a saved count of %d is damaged; no saved table", count);
        return;
    }
    std::vector<char> names;
    if (!ReadWhole(cNamesKey, names))
        return; // every name empty: no entry names a song
    const size_t n = static_cast<size_t>(count);
    if (n > names.size() / cNameSize) {
        CDxSound::dsprintf("RecordColorTable - %d saved entries but names for %zu; no saved table", count,
            names.size() / cNameSize);
        return;
    }
    // Colours missing from the value stay 0.
    std::vector<char> colorBytes;
    ReadWhole(cColorsKey, colorBytes);
    colorBytes.resize(std::max(colorBytes.size(), n * sizeof(int32_t)), '\0');

    const LoadInfo* module = FindRecordModule();
    for (size_t i = 0; i < n; ++i) {
        char* name = &names[i * cNameSize];
        name[cNameSize - 1] = '\0';
        // Only a plain file of the song folder may be played: a name that
        // climbs out of it, or was cut by the field, is dropped.
        if (name[0] != '\0' && !Sprite_Record_X1::IsSongFileName(name)) {
            CDxSound::dsprintf("RecordColorTable - saved song name \"%.64s\" is not a song file; dropped", name);
            continue;
        }
        if (!Sprite_Record_X1::does_song_file_exist(name) || HasSong(name, *this))
            continue;
        int32_t color = 0;
        std::memcpy(&color, &colorBytes[i * sizeof(int32_t)], sizeof color);
        if (Sprite_Record_X1::GetColorCode(color) == nullptr) {
            CDxSound::dsprintf("RecordColorTable - saved colour %d of \"%s\" is out of range; chosen anew", color,
                name);
            color = PickColor();
        }
        Append(name, color, module);
    }
}

void RecordColorTable::AddNewSongs()
{
    const LoadInfo* module = FindRecordModule();
    FindFiles finder;
    finder.Find(cSongFolder, cSongPattern, 0);
    for (int32_t f = 0; f < finder.GetNumFoundFiles(); ++f) {
        char name[cMaxPath];
        finder.GetFoundFileName(f, name);
        if (!Sprite_Record_X1::IsSongFileName(name)) {
            CDxSound::dsprintf("RecordColorTable - song file \"%.64s...\" does not fit a record; skipped", name);
            continue;
        }
        // A folder whose name matches is no song.
        if (HasSong(name, *this) || !Sprite_Record_X1::does_song_file_exist(name))
            continue;
        const int color = PickColor();
        Append(name, color, module);
    }
}

void RecordColorTable::Save()
{
    const int32_t count = m_Records.GetSize();
    // One spare element each, so that an empty table still writes its (empty)
    // values from a real buffer.
    std::vector<char> names(static_cast<size_t>(count) * cNameSize + 1, '\0');
    std::vector<int32_t> colors(static_cast<size_t>(count) + 1, 0);
    for (int32_t i = 0; i < count; ++i) {
        SafeStringCopy(&names[static_cast<size_t>(i) * cNameSize], m_Records[i]->m_SongFile, cNameSize);
        colors[static_cast<size_t>(i)] = m_Records[i]->m_ColorIndex;
    }
    g_DataFile.SetInstData(cCountKey, &count, sizeof count, cRegBinary);
    g_DataFile.SetInstData(cNamesKey, names.data(), static_cast<uint32_t>(names.size() - 1), cRegBinary);
    g_DataFile.SetInstData(cColorsKey, colors.data(), static_cast<uint32_t>((colors.size() - 1) * sizeof(int32_t)),
        cRegBinary);
}
