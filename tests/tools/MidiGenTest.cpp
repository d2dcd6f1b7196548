#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Audio/MidiCheck.h"
#include "Platform/Audio/MusicPerformance.h"
#include "Platform/Backend.h"
#include "Platform/headless/HeadlessBackend.h"
#include "midigen/MidiGen.h"

namespace {

std::vector<uint8_t> Compile(const std::string& text, midigen::Song& song)
{
    std::string error;
    EXPECT_TRUE(midigen::ParseSong(text, song, error)) << error;
    return midigen::WriteSong(song);
}

} // namespace

TEST(MidiGen, WritesWhatTheSongCheckAcceptsWithItsLength)
{
    // Lengths, dots, chords, rests, sharps and flats, velocities, nested
    // repeats, comments; both formats.
    const std::string body = "track Tune   # the melody\n"
                             "program 73\nvelocity 90\n"
                             "C4/4 D#4/8 Eb4/8. r/16 | C4+E4+G4/2@100\n"
                             "repeat 2\n  repeat 3\n    G4/16\n  end\n  A4/8 # a comment\nend\n"
                             "track Bass\nchannel 9\nC2/1\n";
    for (int format : {0, 1}) {
        midigen::Song song;
        const std::vector<uint8_t> bytes =
            Compile("format " + std::to_string(format) + "\ndivision 96\ntempo 90\ntime 3/4\n" + body, song);
        plat::MidiSongInfo info;
        std::string why;
        ASSERT_TRUE(plat::CheckMidiSong(bytes, info, why)) << why;
        EXPECT_EQ(info.format, format);
        EXPECT_EQ(info.tracks, format == 0 ? 1 : 3);
        EXPECT_EQ(info.division, 96);
        // 96 + 48 + 72 + 24 + 192, then 2 x (3 x 24 + 48).
        EXPECT_EQ(info.lengthTicks, 432u + 240u);
        EXPECT_EQ(song.LengthTicks(), info.lengthTicks);
        ASSERT_EQ(song.tracks.size(), 2u);
        EXPECT_EQ(song.tracks[0].notes.size(), 3u + 3u + 8u);
        EXPECT_EQ(song.tracks[0].notes[1].key, 63);
        EXPECT_EQ(song.tracks[0].notes[3].velocity, 100);
        EXPECT_EQ(song.tracks[1].channel, 9);
    }
}

TEST(MidiGen, ReportsTheLineOfAMistake)
{
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"tempo 90\n", "line 1: no track"},
        {"track A\nC4\n", "line 2: \"C4\" has no length (/4, /8, ...)"},
        {"track A\nH4/4\n", "line 2: \"H4\" is not a note (C4 is middle C)"},
        {"track A\nC4/3\n", "line 2: length of \"C4/3\" is not 1, 2, 4, 8, 16 or 32"},
        {"track A\nC4/4@0\n", "line 2: velocity of \"C4/4@0\" is not 1..127"},
        {"track A\nrepeat 2\nC4/4\n", "line 2: repeat without its end"},
        {"track A\nend\n", "line 2: end without a repeat"},
        {"format 2\ntrack A\nC4/4\n", "line 1: format is 0 or 1"},
        {"division 25\ntrack A\nC4/32\n", "line 3: \"C4/32\" is shorter than a tick"},
        {"track A\nprogram 128\n", "line 2: program needs a value of 0..127"},
        {"bogus\ntrack A\nC4/4\n", "line 1: \"bogus\" before the first track"},
        {"track A\nr/4\n", ""},
    };
    for (const Case& c : cases) {
        midigen::Song song;
        std::string error;
        EXPECT_EQ(midigen::ParseSong(c.text, song, error), c.error[0] == '\0') << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(MidiGen, TheSynthesizerPlaysTheSongForItsLength)
{
    plat::HeadlessBackend& backend = plat::InstallHeadlessBackend();
    constexpr uint32_t kRate = 11025;
    backend.Audio().SetRate(kRate);
    auto playingMs = [&](const std::string& text) {
        midigen::Song song;
        plat::MusicLoader loader;
        const std::vector<uint8_t> bytes = Compile(text, song);
        std::unique_ptr<plat::MusicSong> loaded = loader.LoadMemory(bytes, "song");
        EXPECT_NE(loaded, nullptr);
        plat::MusicPerformance performance;
        EXPECT_EQ(performance.Init(), plat::kMusicOk);
        EXPECT_EQ(performance.LoadSoundFont(plat::MusicSoundFontPath()), plat::kMusicOk);
        EXPECT_EQ(performance.AddToMixer(), plat::kMusicOk);
        performance.Play(*loaded);
        uint32_t ms = 0;
        while (performance.IsPlaying(*loaded) && ms < 30000) {
            backend.Audio().Step(kRate / 100);
            ms += 10;
        }
        return ms;
    };
    // The synthesizer lets the last notes fade for a fixed time after the
    // song's end: the difference between two songs is their difference.
    const uint32_t one = playingMs("tempo 120\ntrack A\nC4/4 D4/4\n");
    const uint32_t three = playingMs("tempo 90\ntrack A\nC4/4 D4/4 r/4 E4/4.\n");   // 4.5 quarters at 90
    EXPECT_NEAR(double(three) - double(one), 3000.0 - 1000.0, 40.0);
}
