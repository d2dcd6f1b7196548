// A record's stored binding (Items/Sprite_Record_X1: the value "RECORD <id>'s
// Song File" of the settings store), read as a record rebuilt from a saved
// room reads it, over a song folder holding a wave and a MIDI song: the
// record laid on a record player, three frames run, both destroyed (the
// record writing its binding back).
//
// Input: the value's bytes, put into the store as they are. A record that
// keeps a binding must hold a song name of the song folder and a colour of
// the table, and write back exactly what it holds (else a finding).

#include <cstdlib>
#include <cstring>
#include <string>

#include "Foundation/CDataFile.h"
#include "FuzzHarness.h"
#include "Items/Sprite_Record_Player_X1.h"
#include "Items/Sprite_Record_X1.h"
#include "Sound/SimpleSoundPlayer.h"
#include "WorldHarness.h"
#include "World/Oberon.h"

namespace {

// A RIFF WAVE of 8-bit mono PCM, a tenth of a second.
std::string SmallWave()
{
    std::string out = "RIFF";
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            out.push_back(char(v >> (8 * i)));
    };
    const uint32_t samples = 800;
    put(36 + samples, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(8000, 4);
    put(8000, 4);
    put(1, 2);
    put(8, 2);
    out += "data";
    put(samples, 4);
    for (uint32_t i = 0; i < samples; ++i)
        out.push_back(char(0x80 + ((i / 8) % 2 ? 40 : -40)));
    return out;
}

// A format-0 MIDI file of one note.
std::string SmallMidi()
{
    const unsigned char bytes[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 12,
        0, 0x90, 60, 64, 96, 0x80, 60, 0, 0, 0xFF, 0x2F, 0};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

} // namespace

// The starter program with its catalogues, the song folder and a first
// small world, made before the first input.
CUBBIT_FUZZ_SETUP(recordbinding)
{
    fuzz::InstallStarterProgram();
    fuzz::WriteProgramFile("Resource/Songz/Fuzz Song.wav", SmallWave());
    fuzz::WriteProgramFile("Resource/Songz/Fuzz Song.mid", SmallMidi());
    fuzz::MakeSmallWorld();
    fuzz::EndSmallWorld();
}

CUBBIT_FUZZ_HARNESS(recordbinding)
{
    fuzz::SetUpEnvironment();
    fuzz::InstallStarterProgram();
    fuzz::WriteProgramFile("Resource/Songz/Fuzz Song.wav", SmallWave());
    fuzz::WriteProgramFile("Resource/Songz/Fuzz Song.mid", SmallMidi());
    constexpr int16_t cID = 4321;
    const std::string name = Sprite_Record_X1::BindingValueName(cID);
    g_DataFile.SetInstData(name.c_str(), data, uint32_t(size), cRegBinary);

    fuzz::MakeSmallWorld();
    auto* player = new Sprite_Record_Player_X1;
    auto* record = new Sprite_Record_X1;
    RecordInfo held;
    fuzz::IgnoringEngineErrors([&] {
        player->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*player, -1);
        player->SetDrawRect(XRect(200, 200, 320, 300));
        player->FixRects(true);
        record->GetLoadInfo().itsClassID = cID;
        record->InitToy(false, nullptr);
        held = record->GetRecordInfo();
        if (!record->GetShouldIBeDeleted()
            && (!Sprite_Record_X1::IsSongFileName(held.m_SongFile)
                || Sprite_Record_X1::GetColorCode(held.m_ColorIndex) == nullptr))
            std::abort(); // a damaged binding taken
        g_Oberon.MoveZuraToHere(*record, -1);
        record->SetDrawPoint(player->GetDrawPoint());
        if (player->GetDropTest(*record) == 2)
            player->MoveZuraInside(*record, nullptr);
        for (int frame = 0; frame < 3; ++frame) {
            player->RunAlways();
            player->RunUpdate();
            record->RunUpdate();
        }
        held = record->GetRecordInfo();
    });
    g_Oberon.RemZura(*record);
    delete record;
    uint8_t written[sizeof(RecordInfo)] = {};
    if (!g_DataFile.GetInstData(name.c_str(), written, sizeof written, cRegBinary, true)
        || std::memcmp(written, held.m_SongFile, RecordInfo::cSongFileSize) != 0)
        std::abort(); // the binding not written back as held
    g_Oberon.RemZura(*player);
    delete player;
    PurgeSimpleSound();
    fuzz::EndSmallWorld();
    g_DataFile.DelInstData(name.c_str());
}
