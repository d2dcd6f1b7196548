// The record and the record player: the built-in tunes' styles, the song
// banner, the stored binding and its damaged forms, the closet's order, the
// groups on and off a player; the player's drop test, wave and music songs,
// its events, right clicks, needle, stops, and the faults of the paths.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Foundation/CDataFile.h"
#include "Graphics/XDrawPort.h"
#include "ItemsFixture.h"
#include "Items/Sprite_Record_Player_X1.h"
#include "Items/Sprite_Record_X1.h"
#include "Objects/Banner.h"
#include "Sound/SimpleSoundPlayer.h"

namespace {

using items::ItemsTest;
namespace fs = std::filesystem;

// A player whose music engine the test stands in for.
class TestPlayer : public Sprite_Record_Player_X1 {
public:
    // Takes the place of loading a song: it notes the folder and name joined by a bar and takes
    // m_Loads as the outcome. A playing song is just m_Sounds being true, and tests clear it by
    // hand for a song that has ended.
    void music_load_and_play(const char* folder, const char* name) override
    {
        m_Loaded.push_back(std::string(folder) + "|" + name);
        m_Sounds = m_Loads;
    }
    void music_stop() override
    {
        ++m_Stops;
        m_Sounds = false;
    }
    bool music_is_playing() const override { return m_Sounds; }
    std::vector<std::string> m_Loaded;
    bool m_Loads = true;
    bool m_Sounds = false;
    int m_Stops = 0;
};

class RecordTest : public ItemsTest {
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        m_Songs = m_Sandbox.Program() / "Resource" / "Songz";
        fs::create_directories(m_Songs);
        // The files hold one word and no music; what matters is that they exist, because a name
        // without a file is not accepted as a song. The last two differ in the case of the
        // extension, which decides who plays them.
        for (const char* song : {"Hush.mid", "Pop Goes.mid", "tune.wav", "loud.WAV"})
            std::ofstream(m_Songs / song) << "song";
        SimpleSoundFileLog().clear();
        // Replaces the sound device with a function that reports success and makes no sound.
        SetSimpleSoundPlayer([](const void*, uint32_t, uint32_t) { return 1; });
        PushedEventLog().clear();
    }
    void TearDown() override
    {
        // Order matters: the purge goes to the replaced player and adds to the log, so the device
        // comes back after it and the log is cleared last.
        PurgeSimpleSound();
        SetSimpleSoundPlayer(DeviceSoundPlayer());
        SimpleSoundFileLog().clear();
        ItemsTest::TearDown();
    }
    // A record of the closet: bound, then made fresh.
    Sprite_Record_X1* Record(const char* song, int colour = 3)
    {
        // Song and colour are set before InitToy, as the closet does it, because a fresh record
        // keeps the binding it already has.
        auto* record = new Sprite_Record_X1;
        record->set_song_file(song);
        record->GetRecordInfo().m_ColorIndex = colour;
        record->InitToy(true, nullptr);
        record->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*record, -1);
        record->SetDrawRect(XRect(0, 0, 20, 20));
        return record;
    }
    // The rectangle gives the centre (150, 150), which PutOn and most right clicks below use;
    // FixRects is called once the player has its place.
    TestPlayer* Player()
    {
        auto* player = new TestPlayer;
        player->InitToy(true, nullptr);
        player->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*player, -1);
        player->SetDrawRect(XRect(100, 100, 200, 200));
        player->FixRects(true);
        return player;
    }
    // The record put on the player as a drop does it.
    static void PutOn(TestPlayer& player, Sprite_Record_X1& record)
    {
        record.SetDrawPoint(XPoint(150, 150));
        ASSERT_EQ(player.GetDropTest(record), 2);
        player.MoveZuraInside(record, nullptr);
    }
    static int Events(const ZuraSprite* about, int event)
    {
        int n = 0;
        for (const PushedEvent& e : PushedEventLog())
            n += e.object == about && e.event == event;
        return n;
    }
    static size_t Purges()
    {
        size_t n = 0;
        for (const SimpleSoundFileCall& c : SimpleSoundFileLog())
            n += c.purge;
        return n;
    }
    void RightClick(TestPlayer& player, XPoint at)
    {
        // Index 0 is the present frame and 1 the one before: down now and up before makes a new
        // press. The left button is up and the user stop cleared so that neither gets in the way;
        // the right button is released afterwards, ready for the next call.
        g_ShlGlobals->m_mouseHistory[0] = at;
        g_ShlGlobals->m_rightButtonHistory[0] = true;
        g_ShlGlobals->m_rightButtonHistory[1] = false;
        g_ShlGlobals->m_leftButtonHistory[0] = false;
        ZuraSprite::SetUserStop(nullptr);
        player.RunClicks();
        g_ShlGlobals->m_rightButtonHistory[0] = false;
    }
    // The size is the caller's choice, so values of the wrong length can be stored under the name
    // a record reads.
    static void StoreBinding(int16_t id, const void* bytes, uint32_t size)
    {
        g_DataFile.SetInstData(Sprite_Record_X1::BindingValueName(id).c_str(), bytes, size, cRegBinary);
    }
    fs::path m_Songs;
};

TEST_F(RecordTest, TheBuiltInTunesHaveTheirStylesByExactName)
{
    struct Case {
        const char* song;
        EMusicStyle style;
    };
    // The last rows hold the near misses: a changed capital, as in "brahms.mid" or "Good
    // fellow.mid", or a left-out extension, as in "Hush", gives no style.
    const Case cases[] = {{"Itsy Bitsy.mid", eMusicStyle_Lively}, {"London Bridge.mid", eMusicStyle_Lively},
        {"Mary Had.mid", eMusicStyle_Lively}, {"Minuet G.mid", eMusicStyle_Lively},
        {"Old MacDonald.mid", eMusicStyle_Lively}, {"Pop Goes.mid", eMusicStyle_Lively},
        {"Row Row.mid", eMusicStyle_Lively}, {"Brahms.mid", eMusicStyle_Lullaby}, {"Hush.mid", eMusicStyle_Lullaby},
        {"Rockabye.mid", eMusicStyle_Lullaby}, {"Twinkle.mid", eMusicStyle_Lullaby},
        {"Good Fellow.mid", eMusicStyle_Lively}, {"brahms.mid", eMusicStyle_None}, {"HUSH.MID", eMusicStyle_None},
        {"Good fellow.mid", eMusicStyle_None}, {"Hush", eMusicStyle_None}, {"tune.wav", eMusicStyle_None}};
    for (const Case& c : cases) {
        Sprite_Record_X1 record;
        // Written straight into the field, because most of these songs have no file here and
        // set_song_file would refuse them.
        std::snprintf(record.GetRecordInfo().m_SongFile, RecordInfo::cSongFileSize, "%s", c.song);
        EXPECT_EQ(record.GetMusicStyle(), c.style) << c.song;
    }
}

TEST_F(RecordTest, TheBannerShowsTheSongWithoutAThreeLetterExtension)
{
    struct Case {
        const char* song;
        const char* text;
    };
    // An ending is cut when it is a dot and three letters: "tune.wav" loses four characters,
    // "song.wave" and "a.b" lose none, and ".mid" leaves nothing between the quotes.
    const Case cases[] = {{"Rockabye.mid", "Song: \"Rockabye\""}, {"tune.wav", "Song: \"tune\""},
        {"song.wave", "Song: \"song.wave\""}, {"Lullaby", "Song: \"Lullaby\""}, {"a.b", "Song: \"a.b\""},
        {".mid", "Song: \"\""}, {"", "Song: \"\""}};
    for (const Case& c : cases) {
        char text[Banner::cTextSize];
        Sprite_Record_X1::MakeBannerText(c.song, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.song;
    }
    Sprite_Record_X1* record = Record("Hush.mid");
    // The banner event is static and shared, so it is emptied first; the text found afterwards
    // must have come from this call.
    BannerAble::s_BEvent = Banner{};
    record->update_banner_info();
    EXPECT_STREQ(BannerAble::s_BEvent.m_Text, "Song: \"Hush\"");
    EXPECT_EQ(BannerAble::s_BEvent.m_Kind, 0);
    EXPECT_EQ(BannerAble::s_BEvent.m_Duration, Sprite_Record_X1::cBannerFrames);
    // Pointing at it in the room, the button up, shows it too.
    BannerAble::s_BEvent = Banner{};
    g_ShlGlobals->m_mouseHistory[0] = XPoint(5, 5);
    g_ShlGlobals->m_leftButtonHistory[0] = false;
    ZuraSprite::SetUserStop(nullptr);
    record->RunClicks();
    EXPECT_STREQ(BannerAble::s_BEvent.m_Text, "Song: \"Hush\"");
}

TEST_F(RecordTest, TheBindingIsWrittenOnDestructionAndReadBackUnderTheSameSessionIdentifier)
{
    Sprite_Record_X1* record = Record("Pop Goes.mid", 11);
    // Read before the delete, since the identifier names the stored value and the record is gone
    // afterwards.
    const int16_t id = record->GetSessionID();
    EXPECT_FALSE(record->GetShouldIBeDeleted());
    EXPECT_EQ(record->GetAdjValue(eAdjVoda), Sprite_Record_X1::cItemKind);
    g_Oberon.RemZura(*record);
    delete record;
    uint8_t stored[132] = {};
    ASSERT_TRUE(g_DataFile.GetInstData(Sprite_Record_X1::BindingValueName(id).c_str(), stored, 132, cRegBinary, true));
    EXPECT_STREQ(reinterpret_cast<const char*>(stored), "Pop Goes.mid");
    // The value is 132 bytes: 128 for the name and 4 for the colour, lowest byte first. Colour 11
    // therefore shows as 11 in byte 128 and 0 in byte 131.
    EXPECT_EQ(stored[128], 11);
    EXPECT_EQ(stored[131], 0);

    auto* again = new Sprite_Record_X1;
    // The identifier has to be in the load information before InitToy, which with false looks up
    // the stored value by it.
    again->GetLoadInfo().itsClassID = id;
    again->InitToy(false, nullptr);
    EXPECT_STREQ(again->GetRecordInfo().m_SongFile, "Pop Goes.mid");
    EXPECT_EQ(again->GetRecordInfo().m_ColorIndex, 11);
    EXPECT_FALSE(again->GetShouldIBeDeleted());
    EXPECT_EQ(Sprite_Record_X1::BindingValueName(-5), "RECORD -5's Song File");
}

TEST_F(RecordTest, ARecordWithoutAUsableBindingDeletesItself)
{
    auto value = [](const char* name, int32_t colour) {
        std::vector<uint8_t> v(132, 0);
        std::memcpy(v.data(), name, std::strlen(name));
        std::memcpy(v.data() + 128, &colour, 4);
        return v;
    };
    // All 128 name bytes are letters, so the name has no closing zero inside its field; size and
    // colour are good.
    std::vector<uint8_t> unterminated(132, 'a');
    std::memcpy(unterminated.data() + 128, "\0\0\0\0", 4);
    const std::vector<uint8_t> hush = value("Hush.mid", 1);
    // Colours run from 0 to 19, so 20 and -1 are the nearest bad ones. "../Songz/Hush.mid" would
    // lead to a real file, which shows that a separator is refused for itself and not for a
    // missing file.
    std::vector<std::vector<uint8_t>> bad = {
        {},                                        // absent
        std::vector<uint8_t>(hush.begin(), hush.end() - 1), // 131 bytes
        unterminated,
        value("Hush.mid", 20),
        value("Hush.mid", -1),
        value("Hush.mid", -7),
        value("../Songz/Hush.mid", 2),
        value("Songz\\Hush.mid", 2),
        value("Missing.mid", 2),
        value("", 2),
    };
    std::vector<uint8_t> longer = hush;
    longer.push_back(0);
    bad.push_back(longer); // 133 bytes
    int16_t id = 2000;
    for (const std::vector<uint8_t>& v : bad) {
        // A new identifier for each value keeps one case from reading another's; an empty vector
        // stores nothing, which is the absent value.
        ++id;
        if (!v.empty())
            StoreBinding(id, v.data(), uint32_t(v.size()));
        auto* record = new Sprite_Record_X1;
        record->GetLoadInfo().itsClassID = id;
        record->InitToy(false, nullptr);
        EXPECT_TRUE(record->GetShouldIBeDeleted()) << id;
        // Nothing of a refused value stays behind, not even the part that was good, such as colour
        // 2 beside a missing song.
        EXPECT_EQ(record->GetRecordInfo().m_ColorIndex, 0) << id;
        EXPECT_STREQ(record->GetRecordInfo().m_SongFile, "") << id;
    }
    // A good one, for contrast.
    const std::vector<uint8_t> good = value("Hush.mid", 19);
    StoreBinding(3000, good.data(), 132);
    auto* record = new Sprite_Record_X1;
    record->GetLoadInfo().itsClassID = 3000;
    record->InitToy(false, nullptr);
    EXPECT_FALSE(record->GetShouldIBeDeleted());
    EXPECT_EQ(record->GetRecordInfo().m_ColorIndex, 19);
}

TEST_F(RecordTest, TheClosetsBindingIsKeptAndBadSongNamesAreNoSongs)
{
    Sprite_Record_X1* first = Record("Pop Goes.mid", 4);
    const int16_t id = first->GetSessionID();
    // The rest of the array is zero, so this is a complete, valid binding for another song with
    // colour 0. Were it read, the record would show "Hush.mid" and 0 instead of its own song and
    // 6.
    const char other[132] = "Hush.mid";
    StoreBinding(id, other, 132);
    auto* record = new Sprite_Record_X1;
    record->GetLoadInfo().itsClassID = id;
    record->set_song_file("Pop Goes.mid");
    record->GetRecordInfo().m_ColorIndex = 6;
    record->InitToy(true, nullptr);
    EXPECT_STREQ(record->GetRecordInfo().m_SongFile, "Pop Goes.mid");
    EXPECT_EQ(record->GetRecordInfo().m_ColorIndex, 6);
    // Names too long for the field, leading out of the folder, or naming
    // no file are no songs.
    const std::string longName = std::string(200, 'a') + ".mid";
    std::ofstream(m_Songs / "x.mid") << "song";
    for (const std::string& name : {longName, std::string("../Songz/Hush.mid"), std::string("..\\Hush.mid"),
             std::string("Songz/Hush.mid"), std::string("nothing.mid"), std::string("")}) {
        Sprite_Record_X1 bad;
        bad.set_song_file(name.c_str());
        EXPECT_TRUE(bad.GetShouldIBeDeleted()) << name;
        EXPECT_FALSE(Sprite_Record_X1::does_song_file_exist(name.c_str())) << name;
        // Whatever the name, the field keeps a closing zero within its size.
        EXPECT_EQ(std::strlen(bad.GetRecordInfo().m_SongFile) < RecordInfo::cSongFileSize, true);
    }
    // The song is looked for under the program folder, wherever the
    // process's current folder is.
    const fs::path before = fs::current_path();
    fs::current_path(fs::temp_directory_path());
    EXPECT_TRUE(Sprite_Record_X1::does_song_file_exist("Hush.mid"));
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    fs::current_path(before);
}

TEST_F(RecordTest, OnAPlayerTheDiscTurnsWithoutADropGroupAndLeavingThePlayerStopsIt)
{
    TestPlayer* player = Player();
    Sprite_Record_X1* record = Record("Hush.mid");
    GiveStrip(*record, {{"Resting", 1, XRect(0, 0, 20, 20)}, {"Play", 3, XRect(0, 0, 20, 20)},
                           {"DroppedS", 2, XRect(0, 0, 20, 20)}, {"RestingS", 1, XRect(0, 0, 20, 20)},
                           {"GrabbedS", 1, XRect(0, 0, 20, 20)}});
    PutOn(*player, *record);
    EXPECT_TRUE(record->m_OnPlayer);
    EXPECT_EQ(player->GetRecordOnPlayer(), record);
    EXPECT_TRUE(player->GetPlaying());
    record->RunClicksDropped(nullptr, nullptr);
    // A done strip means nothing was queued: on the player a drop pushes no group, and the next
    // update turns the disc with Play instead.
    EXPECT_TRUE(record->GetFilmstrip()->GetDone());
    record->RunUpdate();
    EXPECT_EQ(record->GetFilmstrip()->GetCurIndex(), record->GetFilmstrip()->GetCommentIndex("Play"));
    // Taken off (here into the room): the player is empty and silent.
    g_Oberon.MoveZuraToHere(*record, -1);
    EXPECT_FALSE(record->m_OnPlayer);
    EXPECT_EQ(player->GetRecordOnPlayer(), nullptr);
    EXPECT_FALSE(player->GetPlaying());
    EXPECT_EQ(player->m_Stops, 1);
    // Off a player a drop plays the sleeve's groups.
    record->RunClicksDropped(nullptr, nullptr);
    EXPECT_FALSE(record->GetFilmstrip()->GetDone());
    // A host of the player's kind that is no player is just left.
    auto* other = new Sprite_Record_X1;
    other->InitToy(true, nullptr);
    // The kind value says player, but the object is a record. m_OnPlayer, set by hand below, stays
    // true, because leaving finds no player to deal with and changes nothing.
    other->SetAdjValue(eAdjVoda, Sprite_Record_Player_X1::cItemType);
    other->InitHost(eOpen_Full, false, 0);
    g_Oberon.MoveZuraToHost(*record, *other, -1);
    record->m_OnPlayer = true;
    g_Oberon.MoveZuraToHere(*record, -1);
    EXPECT_TRUE(record->m_OnPlayer);
}

TEST_F(RecordTest, ThePlayerTakesARecordOnlyWithItsCentreInsideWhileEmptyAndInARoom)
{
    TestPlayer* player = Player();
    Sprite_Record_X1* record = Record("Hush.mid");
    struct Case {
        XPoint centre;
        EDrop drop;
    };
    // Left and top edges count as inside, right and bottom do not: with the player at (100, 100)
    // to (200, 200), 100 and 199 pass and 99 and 200 fail.
    for (const Case& c : {Case{{100, 100}, 2}, Case{{199, 199}, 2}, Case{{200, 150}, 0}, Case{{150, 200}, 0},
             Case{{99, 150}, 0}}) {
        record->SetDrawPoint(c.centre);
        EXPECT_EQ(player->GetDropTest(*record), c.drop) << c.centre.x << "," << c.centre.y;
    }
    record->SetDrawPoint(XPoint(150, 150));
    // A toy that is no song record.
    auto* toy = new ToySprite;
    toy->InitToy(true, nullptr);
    // Same centre as the record that would be taken, so the kind of toy alone makes the answer 0.
    toy->SetDrawRect(XRect(140, 140, 160, 160));
    EXPECT_EQ(player->GetDropTest(*toy), 0);
    Discard(*toy);
    // A record already on it.
    PutOn(*player, *record);
    Sprite_Record_X1* second = Record("Pop Goes.mid");
    second->SetDrawPoint(XPoint(150, 150));
    EXPECT_EQ(player->GetDropTest(*second), 0);
    // The player inside another sprite.
    g_Oberon.MoveZuraToHere(*record, -1);
    // The answer is 2 again once the first record is gone, so the 0 above came from the player
    // being occupied.
    EXPECT_EQ(player->GetDropTest(*second), 2);
    second->InitHost(eOpen_Full, false, 0);
    auto* box = Record("Hush.mid");
    box->InitHost(eOpen_Full, false, 0);
    g_Oberon.MoveZuraToHost(*player, *box, -1);
    EXPECT_EQ(player->GetDropTest(*second), 0);
}

TEST_F(RecordTest, AWaveSongLoopsThroughTheSoundPlayerAndAnyOtherThroughTheMusicEngine)
{
    TestPlayer* player = Player();
    Sprite_Record_X1* wave = Record("tune.wav");
    PutOn(*player, *wave);
    ASSERT_EQ(SimpleSoundFileLog().size(), 1u);
    const SimpleSoundFileCall call = SimpleSoundFileLog()[0];
    EXPECT_EQ(call.flags, Sprite_Record_Player_X1::cWaveSongFlags);
    EXPECT_EQ(std::string(call.path), Sprite_Record_X1::SongPath("tune.wav"));
    // With start 0, rfind can match only at the beginning, so this checks that the path starts
    // with the program folder.
    EXPECT_EQ(std::string(call.path).rfind(g_ShlGlobals->m_programFolder, 0), 0u);
    EXPECT_TRUE(player->GetPlaying());
    EXPECT_EQ(player->m_SongKind, Sprite_Record_Player_X1::cWaveSong);
    EXPECT_TRUE(player->m_Loaded.empty());
    EXPECT_EQ(Events(player, 17), 1);
    // Another sound's purge silences it: a right click starts it again.
    PurgeSimpleSound();
    // Whether a wave song plays is asked of the sound player and not remembered, so a purge made
    // elsewhere is seen at once.
    EXPECT_FALSE(player->GetPlaying());
    RightClick(*player, XPoint(150, 150));
    EXPECT_TRUE(player->GetPlaying());
    EXPECT_EQ(Events(player, 17), 2);
    g_Oberon.MoveZuraToHere(*wave, -1);
    EXPECT_FALSE(player->GetPlaying());

    // "WAV" in capitals is no wave song: the music engine plays it.
    Sprite_Record_X1* loud = Record("loud.WAV");
    PutOn(*player, *loud);
    EXPECT_EQ(player->m_SongKind, Sprite_Record_Player_X1::cMusicSong);
    ASSERT_EQ(player->m_Loaded.size(), 1u);
    EXPECT_EQ(player->m_Loaded[0], (fs::path(g_ShlGlobals->m_programFolder).string() + "\\Resource\\Songz|loud.WAV"));
    EXPECT_TRUE(player->GetPlaying());
    // The engine ends the song: silent, and a right click restarts it.
    player->m_Sounds = false;
    EXPECT_FALSE(player->GetPlaying());
    RightClick(*player, XPoint(150, 150));
    EXPECT_EQ(player->m_Loaded.size(), 2u);
    // Two right clicks on a playing song do nothing.
    RightClick(*player, XPoint(150, 150));
    RightClick(*player, XPoint(150, 150));
    EXPECT_EQ(player->m_Loaded.size(), 2u);
    // Off the player: not restarted.
    player->m_Sounds = false;
    // (250, 150) is 50 to the right of the player's edge, so the click misses and a silent player
    // with a record stays silent.
    RightClick(*player, XPoint(250, 150));
    EXPECT_EQ(player->m_Loaded.size(), 2u);
}

TEST_F(RecordTest, APlayingPlayerTellsEvery98FramesAndASilentOrEmptyOneNever)
{
    TestPlayer* player = Player();
    for (int tick = 1; tick <= 300; ++tick) {
        g_ShlGlobals->m_frameTick = tick;
        player->RunUpdate();
    }
    EXPECT_EQ(Events(player, 13), 0);
    Sprite_Record_X1* record = Record("Pop Goes.mid");
    PutOn(*player, *record);
    for (int tick = 1; tick <= 300; ++tick) {
        // The tick is set by hand since no frame loop runs. 300 ticks hold three whole spans of
        // 98, hence the three events expected below.
        g_ShlGlobals->m_frameTick = tick;
        player->RunUpdate();
    }
    EXPECT_EQ(Events(player, 13), 3);
    EXPECT_EQ(Events(player, 17), 1);
    player->m_Sounds = false;
    // The ticks go on from 301 with the record still in place, so silence alone explains why the
    // count stays at 3.
    for (int tick = 301; tick <= 600; ++tick) {
        g_ShlGlobals->m_frameTick = tick;
        player->RunUpdate();
    }
    EXPECT_EQ(Events(player, 13), 3);
}

TEST_F(RecordTest, TheNeedleFollowsThePlayerAndMirrorsItsGroupsOnlyWhileSilent)
{
    TestPlayer* player = Player();
    Sprite_Record_Player_X1_Needle* needle = player->GetNeedle();
    ASSERT_NE(needle, nullptr);
    EXPECT_EQ(needle->GetClassID(), 207);
    EXPECT_EQ(needle->m_Player, player);
    needle->SetDrawRect(XRect(0, 0, 10, 40));
    const std::vector<items::StripRow> rows = {{"RestingA", 1, XRect(0, 0, 10, 40)},
        {"Playing", 2, XRect(0, 0, 10, 40)}, {"GrabbedA", 1, XRect(0, 0, 10, 40)},
        {"DroppedA", 2, XRect(0, 0, 10, 40)}};
    GiveStrip(*needle, rows);
    GiveStrip(*player, {{"RestingA", 1, XRect(0, 0, 100, 100)}, {"GrabbedA", 1, XRect(0, 0, 100, 100)},
                           {"DroppedA", 2, XRect(0, 0, 100, 100)}});
    // Dragged: the record and the needle are placed at the next drawing.
    Sprite_Record_X1* record = Record("Hush.mid");
    PutOn(*player, *record);
    player->SetDrawRect(XRect(300, 200, 400, 300));
    player->FixRects(false);
    XDrawPort port;
    player->Draw(nullptr, nullptr, &port, eStackDraw_Normal);
    // The player's centre is now (350, 250). The record's centre goes 25 left and 17 up, to (325,
    // 233); the needle is placed by its right edge, 404, and its top, 215, and keeps its height of
    // 40.
    EXPECT_EQ(record->GetDrawPoint(), XPoint(350 - 25, 250 - 17));
    EXPECT_EQ(needle->GetDrawRect().right, 350 + 54);
    EXPECT_EQ(needle->GetDrawRect().top, 250 - 35);
    EXPECT_EQ(needle->GetDrawRect().bottom - needle->GetDrawRect().top, 40);
    // Playing: a drop leaves the needle on the disc.
    needle->GetFilmstrip()->Reset(false);
    player->RunClicksDropped(nullptr, nullptr);
    EXPECT_TRUE(needle->GetFilmstrip()->GetDone());
    // Silent: it mirrors the player.
    player->m_Sounds = false;
    player->RunClicksDropped(nullptr, nullptr);
    EXPECT_FALSE(needle->GetFilmstrip()->GetDone());
    // A needle never takes clicks: it only lets go of a claim.
    ZuraSprite::SetUserStop(player);
    // The claim belongs to the player here, and the needle clears it without being grabbed itself.
    needle->RunClicks();
    EXPECT_EQ(ZuraSprite::GetUserStop(), nullptr);
    EXPECT_EQ(needle->GetGrabbing(), nullptr);
}

TEST_F(RecordTest, MovingThePlayerIntoASpriteOrASoundFixUpStopsTheSongAndKeepsTheRecord)
{
    TestPlayer* player = Player();
    Sprite_Record_X1* record = Record("tune.wav");
    PutOn(*player, *record);
    ASSERT_TRUE(player->GetPlaying());
    player->on_move_into_zura_sprite(*record);
    EXPECT_FALSE(player->GetPlaying());
    EXPECT_EQ(player->GetRecordOnPlayer(), record);
    // The record is still on the player, so a right click can start the song again before the
    // second way of stopping is tried.
    RightClick(*player, XPoint(150, 150));
    ASSERT_TRUE(player->GetPlaying());
    player->FixSound();
    EXPECT_FALSE(player->GetPlaying());
    EXPECT_EQ(player->GetRecordOnPlayer(), record);
    // One purge for each of the two stops; starting the song adds none.
    EXPECT_EQ(Purges(), 2u);
}

TEST_F(RecordTest, AGonePlayerStopsItsSongAndLeavesItsNeedleToTheWorld)
{
    TestPlayer* player = Player();
    Sprite_Record_X1* record = Record("tune.wav");
    PutOn(*player, *record);
    Sprite_Record_Player_X1_Needle* needle = player->GetNeedle();
    g_Oberon.MoveZuraToHere(*record, -1);
    record->m_OnPlayer = false;
    RightClick(*player, XPoint(150, 150));
    PutOn(*player, *record);
    ASSERT_TRUE(IsSimpleSoundPlaying());
    g_Oberon.MoveZuraToHere(*record, -1);
    PutOn(*player, *record);
    g_Oberon.RemZura(*player);
    delete player;
    // The wave song loops, so it would sound on with no player left to stop it.
    EXPECT_FALSE(IsSimpleSoundPlaying());
    // The world deletes the needle, once.
    EXPECT_TRUE(needle->GetShouldIBeDeleted());
    EXPECT_EQ(needle->m_Player, nullptr);
}

TEST_F(RecordTest, AMissingSongDeletesTheRecordAndLeavesThePlayerEmpty)
{
    TestPlayer* player = Player();
    Sprite_Record_X1* record = Record("Hush.mid");
    // Removed after the record was bound, so the loss is found when the song is to start; the drop
    // test still answers 2.
    fs::remove(m_Songs / "Hush.mid");
    PutOn(*player, *record);
    EXPECT_TRUE(record->GetShouldIBeDeleted());
    EXPECT_EQ(player->GetRecordOnPlayer(), nullptr);
    EXPECT_FALSE(player->GetPlaying());
    EXPECT_EQ(Events(player, 17), 0);
}

} // namespace
