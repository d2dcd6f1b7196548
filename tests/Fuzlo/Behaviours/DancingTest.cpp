// Reacting to music: the song styles by name (other cases, extensions,
// unknown and hostile names), the dance or the singing and listening on
// arrival, the special dance by the exact name or the song's prefix, the
// lullaby's sleepiness over seeded runs, the stop noticed within a second
// after the song ends, and the record player's start, interval events and
// stop.
#include "ItemFixture.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "Behaviours/Dancing.h"
#include "Items/Sprite_Record_Player_X1.h"
#include "Items/Sprite_Record_X1.h"

namespace behaviourtest {
namespace {

// The behaviour's numbers, written out so that a wrong constant in the code
// fails here.
constexpr int cPlainDance = 382; // the dance action
constexpr int cSpecialDance = 663; // the dance to a "disco" song
constexpr int cSleepyEnergy = 10; // a lullaby's sleepy energy

// A record player whose song the test starts and ends.
class TestPlayer : public Sprite_Record_Player_X1 {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    Sprite_Record_X1* GetRecordOnPlayer() override { return m_Record; }
    bool GetPlaying() const override { return m_Forced ? m_ForcedPlaying : Sprite_Record_Player_X1::GetPlaying(); }
    void music_load_and_play(const char*, const char*) override { m_Sounds = m_Loads; }
    bool music_is_playing() const override { return m_Sounds; }
    void music_stop() override { m_Sounds = false; }
    Sprite_Record_X1* m_Record = nullptr;
    bool m_Forced = true;
    bool m_ForcedPlaying = true;
    bool m_Loads = true;
    bool m_Sounds = false;
};

class TestRecord : public Sprite_Record_X1 {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class MusicBaby : public HandBaby {
public:
    using HandBaby::HandBaby;
    bool AreWeAbleToCrawl() override { return true; }
};

class DancingTest : public ItemTest {
protected:
    MusicBaby* Baby(int16_t id = 300, const char* name = "Ava")
    {
        MusicBaby* baby = StarterBaby<MusicBaby>(id, XPoint(250, 200));
        baby->m_ChoosesGoals = false;
        std::snprintf(baby->m_LoadInfo.itsName, sizeof baby->m_LoadInfo.itsName, "%s", name);
        return baby;
    }
    TestPlayer* Player(const char* song)
    {
        auto* player = new TestPlayer;
        // The kind a player made new gets (InitToy is not run here).
        player->SetAdjValue(eAdjType, 6);
        player->SetAdjValue(eAdjVoda, Sprite_Record_Player_X1::cItemType);
        player->SetDrawRect(XRect(395, 325, 405, 335));
        g_Oberon.AddZura(*player);
        g_Oberon.MoveZuraToHere(*player, -1);
        auto* record = new TestRecord;
        std::snprintf(record->GetRecordInfo().m_SongFile, RecordInfo::cSongFileSize, "%s", song);
        player->m_Record = record;
        m_Records.push_back(record);
        return player;
    }
    // The baby takes up the music and arrives at the player: the step it
    // goes on to (group 2 dance, 11 sing or listen).
    static int Arrive(BabySprite& baby, ZuraSprite* player)
    {
        GoalManager& goals = *baby.GetGoalManager();
        goals.AddGoal(GoalToken(eBabyGoal_ReactToMusic, 99, player, g_EmptySprite, -1, -1, -1));
        // Within reach the walk ends at once.
        if (Active(baby).m_PlanToken.m_Step == 1)
            goals.SetPlanStepStatus(ePlanStatus_StepSucceeded);
        return Active(baby).m_PlanToken.m_Step;
    }
    static void Reset(BabySprite& baby)
    {
        baby.GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        baby.NewState(eBabyState_None);
    }
    void TearDown() override
    {
        for (TestRecord* record : m_Records)
            delete record;
        ItemTest::TearDown();
    }
    std::vector<TestRecord*> m_Records;
};

TEST_F(DancingTest, ASongsStyleComesFromItsNameAlone)
{
    const std::string longName(5000, 'a');
    const std::string nearMiss = "Brahms" + std::string(300, ' ');
    struct Case {
        const char* name;
        EMusicStyle style;
    };
    const Case cases[] = {
        {"Itsy Bitsy.mid", eMusicStyle_Lively},
        {"London Bridge.mid", eMusicStyle_Lively},
        {"Mary Had.mid", eMusicStyle_Lively},
        {"Minuet G.mid", eMusicStyle_Lively},
        {"Old MacDonald.mid", eMusicStyle_Lively},
        {"Pop Goes.mid", eMusicStyle_Lively},
        {"Row Row.mid", eMusicStyle_Lively},
        {"Good Fellow.mid", eMusicStyle_Lively},
        {"Brahms.mid", eMusicStyle_Lullaby},
        {"Hush.mid", eMusicStyle_Lullaby},
        {"Rockabye.mid", eMusicStyle_Lullaby},
        {"Twinkle.mid", eMusicStyle_Lullaby},
        // Names are compared exactly: other cases and the name without
        // its extension are no built-in tune.
        {"itsy bitsy.MID", eMusicStyle_Other},
        {"TWINKLE.Mid", eMusicStyle_Other},
        {"brahms.mid", eMusicStyle_Other},
        {"Rockabye", eMusicStyle_Other},
        // Unknown names and near misses.
        {"Twinkle Twinkle.mid", eMusicStyle_Other},
        {"Brahm.mid", eMusicStyle_Other},
        {"Hush.mid.mid", eMusicStyle_Other},
        {"Hush.wav", eMusicStyle_Other},
        {".mid", eMusicStyle_Other},
        {"mid", eMusicStyle_Other},
        {"Lullaby Of Our Own.mid", eMusicStyle_Other},
        {"", eMusicStyle_Other},
        {nullptr, eMusicStyle_Other},
        {longName.c_str(), eMusicStyle_Other},
        {nearMiss.c_str(), eMusicStyle_Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sprite_Record_X1::MusicStyleOfSong(c.name), c.style) << (c.name != nullptr ? c.name : "(null)");
    TestRecord record;
    std::snprintf(record.GetRecordInfo().m_SongFile, RecordInfo::cSongFileSize, "%s", "Hush.mid");
    EXPECT_EQ(record.GetMusicStyle(), eMusicStyle_Lullaby);
}

TEST_F(DancingTest, TheSpecialDanceIsForTheExactNameOrADiscoSong)
{
    struct Case {
        const char* baby;
        const char* song;
        bool special;
    };
    const Case cases[] = {
        {"Zelnorf", "Pop Goes.mid", true},
        {"zelnorf", "Pop Goes.mid", false},
        {"Zelnorff", "Pop Goes.mid", false},
        {"Zelnor", "Pop Goes.mid", false},
        {"Ava", "disco.mid", true},
        {"Ava", "DiScO Cubes.mid", true},
        {"Ava", "Disco", true},
        {"Ava", "Disc.mid", false},
        {"Ava", "d", false},
        {"Ava", " disco.mid", false},
        {"Ava", "", false},
    };
    int16_t id = 300;
    for (const Case& c : cases) {
        MusicBaby* baby = Baby(id++, c.baby);
        TestPlayer* player = Player(c.song);
        EXPECT_EQ(BabyPlanDanceSingOrListen::DanceAction(*baby, player),
            c.special ? cSpecialDance : cPlainDance)
            << c.baby << " / " << c.song;
    }
}

TEST_F(DancingTest, TheRecordsStyleDecidesBetweenDancingAndSingingOrListening)
{
    struct Case {
        const char* song;
        bool crying;
        bool dances;
    };
    const Case cases[] = {
        {"Row Row.mid", false, true},
        {"row row.mid", false, true},
        {"Our Own Tune.mid", false, true},
        {"Twinkle.mid", false, false},
        // Names are compared exactly: another case is no lullaby.
        {"hush.MID", false, true},
        {"Row Row.mid", true, false},
    };
    MusicBaby* baby = Baby();
    for (const Case& c : cases) {
        TestPlayer* player = Player(c.song);
        baby->m_cryingStage = c.crying ? 0 : -1;
        const int step = Arrive(*baby, player);
        EXPECT_EQ(step / 4, c.dances ? 2 : 11) << c.song << (c.crying ? " crying" : "");
        Reset(*baby);
    }
    baby->m_cryingStage = -1;
    // A player without a record: sing or listen.
    TestPlayer* empty = Player("Row Row.mid");
    empty->m_Record = nullptr;
    EXPECT_EQ(Arrive(*baby, empty) / 4, 11);
    Reset(*baby);
    // Only the record player's own events about it.
    int priority = -1;
    int param1 = -1;
    XTSmartPtr<ZuraSprite*> s(empty);
    XTSmartPtr<ZuraSprite*> o(nullptr);
    int p2 = -1;
    int p3 = -1;
    auto* goal = SBehaviorRegistry::GetGoal(eBabyGoal_ReactToMusic);
    for (const int event : {17, 13, 3}) {
        const int score =
            goal->Filter(*baby, eSearch_Event, static_cast<EventName>(event), priority, s, o, param1, p2, p3);
        EXPECT_EQ(score, event == 3 ? 0 : 500) << event;
    }
    g_ShlGlobals->m_inScreenSaver = true;
    EXPECT_EQ(goal->Filter(*baby, eSearch_Event, static_cast<EventName>(17), priority, s, o, param1, p2, p3), 0);
    g_ShlGlobals->m_inScreenSaver = false;
}

TEST_F(DancingTest, ALullabyMakesSomeBabiesSleepy)
{
    MusicBaby* baby = Baby();
    TestPlayer* player = Player("Brahms.mid");
    struct Case {
        int energy;
        int percent;
    };
    constexpr int cRuns = 400;
    for (const Case& c : {Case{30, 55}, Case{80, 10}}) {
        int sleepy = 0;
        for (int run = 0; run < cRuns; ++run) {
            SetEnergy(*baby, c.energy);
            ASSERT_EQ(Arrive(*baby, player) / 4, 11);
            sleepy += baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Energy) ==
                              cSleepyEnergy
                          ? 1
                          : 0;
            Reset(*baby);
        }
        EXPECT_NEAR(sleepy * 100.0 / cRuns, c.percent, 8) << c.energy;
    }
}

TEST_F(DancingTest, TheBabyStopsWithinASecondOfTheSongsEnd)
{
    // The starter script's dance.
    MusicBaby* baby = Baby();
    baby->m_Chances[30] = false;
    TestPlayer* player = Player("Pop Goes.mid");
    ASSERT_EQ(Arrive(*baby, player) / 4, 2);
    Frames(30);
    ASSERT_EQ(Active(*baby).m_Index, eBabyGoal_ReactToMusic);
    player->m_ForcedPlaying = false;
    const int ended = g_ShlGlobals->m_frameTick;
    ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_PlanToken.m_Step >= 16; }, 14));
    EXPECT_LE(g_ShlGlobals->m_frameTick - ended, 14);
    // It watches the player a moment, then is done.
    EXPECT_TRUE(FramesUntil([&] { return Active(*baby).m_Index != eBabyGoal_ReactToMusic; }, 400));
}

TEST_F(DancingTest, TheRecordPlayerStartsTellsAndStops)
{
    MusicBaby* baby = Baby();
    const std::filesystem::path songs = m_Sandbox.Program() / "Resource" / "Songz";
    std::filesystem::create_directories(songs);
    std::ofstream(songs / "Pop Goes.mid") << "MThd";
    TestPlayer* player = Player("Pop Goes.mid");
    player->m_Forced = false;
    player->Sprite_Record_Player_X1::m_Record = player->m_Record;
    auto events = [&](int event) {
        int n = 0;
        for (int i = 0; i < baby->m_eventList.GetCount(); ++i)
            n += baby->m_eventList[i].GetEventName() == event && baby->m_eventList[i].m_Subject.Get() == player;
        return n;
    };
    auto frame = [&](int tick) {
        g_ShlGlobals->m_frameTick = tick;
        player->RunUpdate();
    };
    // A song that does not load is told as started but does not play.
    player->m_Loads = false;
    player->start_playing();
    EXPECT_FALSE(player->GetPlaying());
    EXPECT_EQ(events(17), 1);
    // Started again, it plays.
    baby->m_eventList.Clear();
    player->m_Loads = true;
    player->start_playing();
    EXPECT_TRUE(player->GetPlaying());
    EXPECT_EQ(events(17), 1);
    // Event 13 on each multiple of 98 frames, and not between.
    for (int interval = 1; interval <= 2; ++interval) {
        baby->m_eventList.Clear();
        const int from = 98 * 10 * interval + 1;
        for (int tick = from; tick < from + Sprite_Record_Player_X1::cPlayingEventFrames - 1; ++tick)
            frame(tick);
        EXPECT_EQ(events(13), 0) << interval;
        frame(from + Sprite_Record_Player_X1::cPlayingEventFrames - 1);
        EXPECT_EQ(events(13), 1) << interval;
    }
    // The song ends: silent, and nobody is told any more.
    baby->m_eventList.Clear();
    player->m_Sounds = false;
    EXPECT_FALSE(player->GetPlaying());
    frame(98 * 40);
    EXPECT_EQ(events(13), 0);
    EXPECT_EQ(events(17), 0);
}

} // namespace
} // namespace behaviourtest
