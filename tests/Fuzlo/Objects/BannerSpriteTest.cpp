// The banner sprite: the parser against the C library's bounded scan, the
// show test, the seeded cycle, event banners cutting in, start-up, the
// per-class cycle tables, and the strip's placement and clicks in a world.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "filmstrip/FilmstripWriter.h"
#include "GrabFixture.h"
#include "Graphics/Filmstrip.h"
#include "Objects/BannerSprite.h"
#include "Objects/SessionID.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"

namespace fs = std::filesystem;

namespace {

const std::string cFullRow = "prev\tPrev Module\t-1\t-2\t-3\t-4\t-5\t-6\t-7\t-8\t-9\t-10\t-11\t-12\t-13\t-14";

// What the C library's scan with field widths makes of a line, starting
// from the working record `row`.
Banner ScanLikeTheCLibrary(const std::string& line, Banner row)
{
    int discarded = 0;
    std::sscanf(line.c_str(), "%259[^\t]\t%255[^\t]\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d", row.m_Text,
        row.m_Name, &row.m_Kind, &row.m_ShowCondition, &discarded, &row.m_Mode, &row.m_DrawValues[0],
        &row.m_DrawValues[1], &row.m_DrawValues[2], &row.m_DrawValues[3], &row.m_DrawValues[4], &row.m_DrawValues[5],
        &row.m_DrawValues[6], &row.m_Chance, &row.m_Duration, &row.m_LastValue);
    row.m_Value0 = 0;
    return row;
}

TEST(BannerScan, RowsReadAsTheBoundedFormattedScanReadsThem)
{
    const char* const lines[] = {
        "plain\tX\t0\t0\t0\t0\t-1\t-1\t-1\t-1\t-1\t-1\t0\t1\t70\t0",
        "two tabs\t\tX\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14",
        "no tab at all, the whole line is text",
        "missing integers\tX\t5\t6\t7",
        "extra integers\tX\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16",
        "spaced text \t   Module With Spaces  \t1 2  3\t \t4 5 6 7 8 9 10 11 12 13 14",
        "\tX\t1\t2\t3 a row that begins with a tab",
        "word for a number\tX\t1\tseven\t3",
        "signs and junk\tX\t-1\t+2\t0\t12abc\t5",
        "name only\tModule",
        "name then blanks\t   ",
        "ignored column\tX\t0\t0\t-123456\t0\t-1\t-1\t-1\t-1\t-1\t-1\t0\t1\t70\t0",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        // The earlier row supplies what the line leaves out; CR LF ends both.
        zqvector<Banner> list;
        BannerSprite::AddBannerDataToBArray((cFullRow + "\r\n" + line + "\r\n").c_str(), list);
        ASSERT_EQ(list.GetSize(), 2);
        const Banner expected = ScanLikeTheCLibrary(line, list[0]);
        EXPECT_STREQ(list[1].m_Text, expected.m_Text);
        EXPECT_STREQ(list[1].m_Name, expected.m_Name);
        EXPECT_EQ(std::memcmp(&list[1], &expected, sizeof(Banner)), 0);
    }
}

TEST(BannerScan, ALineOfAHundredKilobytesIsCutAndTheNextRowStillReads)
{
    std::vector<std::string> notes;
    static std::vector<std::string>* s_Notes = nullptr;
    s_Notes = &notes;
    SetDsPrintHookForTesting([](const char* text) { s_Notes->emplace_back(text); });
    const std::string table = std::string(100 * 1024, 'w') + "\n" + cFullRow + "\n";
    zqvector<Banner> list;
    BannerSprite::AddBannerDataToBArray(table.c_str(), list);
    SetDsPrintHookForTesting(nullptr);
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(std::strlen(list[0].m_Text), size_t(Banner::cTextSize - 1));
    EXPECT_STREQ(list[1].m_Text, "prev");
    EXPECT_EQ(list[1].m_LastValue, -14);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("cut"), std::string::npos);
}

// A banner of a kind the strip draws nothing for, so these tests need no
// fonts or pictures; no conditions.
Banner Plain(const char* text, int chance, int duration = 5, int kind = 2)
{
    Banner b{};
    std::snprintf(b.m_Text, sizeof b.m_Text, "%s", text);
    std::snprintf(b.m_Name, sizeof b.m_Name, "X");
    b.m_Kind = kind;
    b.m_Chance = chance;
    b.m_Duration = duration;
    return b;
}

std::vector<std::string>* s_DebugLines = nullptr;

// Collects the debug print while it lives.
class DebugLines {
public:
    DebugLines()
    {
        s_DebugLines = &m_Lines;
        SetDsPrintHookForTesting([](const char* text) { s_DebugLines->emplace_back(text); });
    }
    ~DebugLines()
    {
        SetDsPrintHookForTesting(nullptr);
        s_DebugLines = nullptr;
    }
    int Count(const char* text) const
    {
        int n = 0;
        for (const std::string& line : m_Lines)
            n += line == text ? 1 : 0;
        return n;
    }

private:
    std::vector<std::string> m_Lines;
};

// A world (the object tests' room, the hand, the shell at 640 x 480) with a
// font bar in the program folder: end pieces 20 x 30, middle tile 16 x 20.
class BannerSpriteTest : public GrabTest {
protected:
    void SetUp() override
    {
        GrabTest::SetUp();
        g_ShlGlobals->m_wantBannerHelp = true;
        g_ShlGlobals->m_shlMode = eShlModeWindow;
        WriteFontBar();
        BannerSprite::s_BCycle.RemoveAll();
        BannerAble::s_BEvent = BannerAble::GetNoBanner();
    }

    void TearDown() override
    {
        GrabTest::TearDown();
        BannerSprite::s_BCycle.RemoveAll();
    }

    void WriteFontBar()
    {
        const std::string description = "canvas 20 30\n"
                                        "group Left\nframe\n  rect 0 0 20 30 10\nend\n"
                                        "group Right\nframe\n  rect 0 0 20 30 11\nend\n"
                                        "group Middle\nframe\n  rect 0 10 16 30 12\nend\n";
        const fs::path dir = m_Sandbox.Program() / "Art" / "Sprites" / "FontBar";
        fs::create_directories(dir);
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(description, dir), dir / "FontBar.flm");
    }

    void WriteProgramFile(const fs::path& relative, const std::string& text)
    {
        const fs::path path = m_Sandbox.Program() / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Made as the world start-up makes it; the world owns it.
    BannerSprite* MakeBanner()
    {
        auto* banner = new BannerSprite;
        g_BannerSprite = banner;
        banner->InitBannerSprite(GetNewSessionID(1000));
        return banner;
    }

    static void SetCycle(const std::vector<Banner>& rows)
    {
        BannerSprite::s_BCycle.RemoveAll();
        for (const Banner& row : rows)
            BannerSprite::s_BCycle.Append(row);
    }

    // One frame of the banner's own timing.
    static std::string Tick(BannerSprite& banner)
    {
        banner.RunAlways();
        return banner.GetBanner().m_Text;
    }

    // The timer run out, then one frame: the next cycle banner.
    static std::string Next(BannerSprite& banner)
    {
        banner.SetBannerTimer(0);
        return Tick(banner);
    }

    static std::vector<std::string> CycleTexts()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < BannerSprite::s_BCycle.GetSize(); ++i)
            texts.emplace_back(BannerSprite::s_BCycle[i].m_Text);
        return texts;
    }
};

// ---- construction and start-up ----

TEST_F(BannerSpriteTest, ANewBannerIsUntouchableShowsNothingAndLeavesNothingPending)
{
    BannerAble::s_BEvent = Plain("left over", 1);
    BannerSprite banner;
    EXPECT_FALSE(banner.GetClipable());
    EXPECT_FALSE(banner.GetGrabable());
    EXPECT_FALSE(banner.GetPhotable());
    EXPECT_FALSE(banner.GetPhysical());
    EXPECT_FALSE(banner.GetSaveable());
    EXPECT_EQ(banner.GetClassID(), 101);
    const Banner& b = banner.GetBanner();
    EXPECT_STREQ(b.m_Text, "");
    EXPECT_STREQ(b.m_Name, "");
    EXPECT_EQ(b.m_Value0, 0);
    EXPECT_EQ(b.m_Kind, -1);
    EXPECT_EQ(b.m_ShowCondition, -1);
    EXPECT_EQ(b.m_Mode, -1);
    for (int v : b.m_DrawValues)
        EXPECT_EQ(v, -1);
    EXPECT_EQ(b.m_Chance, 0);
    EXPECT_EQ(b.m_Duration, 0);
    EXPECT_EQ(b.m_LastValue, 0);
    EXPECT_EQ(std::memcmp(&BannerAble::s_BEvent, &b, sizeof(Banner)), 0);
    EXPECT_EQ(banner.GetCyclePosition(), 0);
    EXPECT_EQ(banner.GetBannerTimer(), 0);
    EXPECT_EQ(banner.GetFlickerCount(), 0);
    EXPECT_EQ(banner.GetPointSize(), BannerSprite::cMaxPointSize);
    EXPECT_EQ(banner.GetFontBar(), nullptr);
    // Nothing pending and nothing to cycle: the bar alone.
    EXPECT_EQ(Tick(banner), "");
    EXPECT_EQ(banner.GetBanner().m_Kind, -1);
}

TEST_F(BannerSpriteTest, StartUpLoadsTheTablesAndTheBarAndPlacesTheStrip)
{
    WriteProgramFile("Art/AutoBuild/BCycle_Global.txt", "cycle tip\tX\t0\t0\t0\t0\t-1\t-1\t-1\t-1\t-1\t-1\t0\t1\t70\t0\r\n");
    WriteProgramFile("Art/AutoBuild/BEvent_Global.txt",
        "tickled\tX\t0\t0\t0\t0\t-1\t-1\t-1\t-1\t-1\t-1\t0\t1\t70\t0\r\n"
        "chest\tX\t0\t0\t0\t0\t-1\t-1\t-1\t-1\t-1\t-1\t0\t1\t70\t0\r\n");
    BannerSprite* banner = MakeBanner();
    EXPECT_STREQ(banner->GetSName(), "Banner");
    EXPECT_GE(banner->GetSessionID(), 1000);
    EXPECT_TRUE(banner->GetHasBeenAdded());
    EXPECT_EQ(banner->GetAdjValue(eAdjType), BannerSprite::cBannerType);
    ASSERT_GE(BannerSprite::s_BCycle.GetSize(), 1);
    EXPECT_STREQ(BannerSprite::s_BCycle[0].m_Text, "cycle tip");
    ASSERT_EQ(banner->GetBEvent().GetSize(), 2);
    EXPECT_STREQ(banner->GetBEvent(1).m_Text, "chest");
    ASSERT_NE(banner->GetFontBar(), nullptr);
    EXPECT_EQ(banner->GetFontBar()->GetCurIndex(), banner->GetFontBar()->GetCommentIndex("Left"));
    // The groups' bounds, read as the bar loads, are the art's own.
    for (const char* group : {"Left", "Right", "Middle"}) {
        SCOPED_TRACE(group);
        const Filmstrip& bar = *banner->GetFontBar();
        EXPECT_NE(banner->GetFontBarBounds(group), XRect());
        EXPECT_EQ(banner->GetFontBarBounds(group), bar.GetBounds(bar.GetCommentIndex(group)));
    }
    EXPECT_EQ(banner->GetLastShellRect(), XRect(0, 0, 640, 480));
    EXPECT_EQ(banner->GetDrawRect(), XRect(0, 450, 640, 480));
    EXPECT_EQ(banner->GetDrawPoint(), XPoint(320, 465));
    // Joining the world put it into "Limbo", an area: the band between the
    // end pieces, from the top of the strip down to the middle tile's top.
    ASSERT_EQ(banner->GetInHost(), m_Limbo);
    EXPECT_EQ(banner->GetBackgroundRect(), XRect(20, 450, 620, 460));
    // Outside an area: no band and no grab rectangle.
    m_Limbo->RemZura(*banner);
    banner->SetGrabRect(XRect(1, 2, 3, 4));
    banner->FixRects(false);
    EXPECT_EQ(banner->GetBackgroundRect(), XRect());
    EXPECT_EQ(banner->m_GrabRect, XRect());
    g_Oberon.KillOberon();
    EXPECT_EQ(g_BannerSprite, nullptr);
}

TEST_F(BannerSpriteTest, TheCycleTableGoesWithTheWorldsBannerAndANewWorldLoadsItOnce)
{
    WriteProgramFile("Art/AutoBuild/BCycle_Global.txt", "cycle tip\tX\t0\t0\t0\t0\t-1\t-1\t-1\t-1\t-1\t-1\t0\t1\t70\t0\r\n");
    MakeBanner();
    EXPECT_EQ(CycleTexts(), std::vector<std::string>{"cycle tip"});
    g_Oberon.KillOberon();
    EXPECT_TRUE(CycleTexts().empty());
    MakeBanner();
    EXPECT_EQ(CycleTexts(), std::vector<std::string>{"cycle tip"});
    // A banner that is not the world's leaves the table alone.
    delete new BannerSprite;
    EXPECT_EQ(CycleTexts().size(), 1u);
}

TEST_F(BannerSpriteTest, WithoutFontBarArtTheBannerStillStartsAndShowsNoStrip)
{
    fs::remove_all(m_Sandbox.Program() / "Art" / "Sprites" / "FontBar");
    DebugLines lines;
    BannerSprite* banner = MakeBanner();
    EXPECT_EQ(banner->GetFontBar(), nullptr);
    EXPECT_EQ(banner->GetFontBarBounds("Left"), XRect());
    EXPECT_TRUE(banner->GetHasBeenAdded());
    EXPECT_EQ(banner->GetDrawRect(), XRect(0, 480, 640, 480));
}

// ---- the show test ----

TEST_F(BannerSpriteTest, TheShowTestFollowsKindConditionAndShellMode)
{
    struct Case {
        int kind, condition, mode;
        EShlMode shell;
        bool shown;
    };
    const Case cases[] = {
        {0, 0, 0, eShlModeWindow, true},      {1, 5, 7, eShlModeFullScreen, true},
        {-1, 0, 0, eShlModeWindow, false},    {0, -1, 0, eShlModeWindow, false},
        {0, 2, 0, eShlModeWindow, false},     {0, 0, -1, eShlModeWindow, false},
        {0, 0, 1, eShlModeWindow, true},      {0, 0, 1, eShlModeScreenSaver, false},
        {0, 0, 2, eShlModeWindow, false},     {0, 0, 2, eShlModeNone, true},
        {2, 1, 3, eShlModeScreenSaver, true},
    };
    BannerSprite banner;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.condition << " " << c.mode << " " << c.shell);
        g_ShlGlobals->m_shlMode = c.shell;
        Banner b = Plain("b", 1, 5, c.kind);
        b.m_ShowCondition = c.condition;
        b.m_Mode = c.mode;
        EXPECT_EQ(banner.GetCanIShowThis(b), c.shown);
    }
}

// ---- the cycle ----

TEST_F(BannerSpriteTest, SeededCycleShufflesWithTheGameGeneratorThenTakesRowsInTurn)
{
    std::vector<Banner> rows;
    for (const char* text : {"a", "b", "c", "d", "e"})
        rows.push_back(Plain(text, 1));

    // The shuffle the project generator makes for this seed: five swaps of
    // two indices, each (rand() >> 2) mod 5.
    plat::SeedRandom(4242);
    std::vector<std::string> shuffled = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < 5; ++i) {
        const int x = (plat::NextRandom() >> 2) % 5;
        const int y = (plat::NextRandom() >> 2) % 5;
        std::swap(shuffled[x], shuffled[y]);
    }

    std::vector<std::string> seen[2];
    for (std::vector<std::string>& run : seen) {
        SetCycle(rows);
        BannerSprite banner;
        plat::SeedRandom(4242);
        // Chance 1 takes the row at every turn: the rows after position 0,
        // then the first; then a new round shuffles again.
        run.push_back(Next(banner));
        ASSERT_EQ(CycleTexts(), shuffled);
        for (int i = 0; i < 4; ++i)
            run.push_back(Next(banner));
        EXPECT_EQ(banner.GetCyclePosition(), 0);
        const std::vector<std::string> round(run.begin(), run.end());
        const std::vector<std::string> expected = {shuffled[1], shuffled[2], shuffled[3], shuffled[4], shuffled[0]};
        EXPECT_EQ(round, expected);
        run.push_back(Next(banner));
        EXPECT_EQ(run.back(), CycleTexts()[1]);
    }
    // The same seed gives the same banners.
    EXPECT_EQ(seen[0], seen[1]);
}

TEST_F(BannerSpriteTest, ARowIsTakenAtItsTurnAboutOnceInItsChance)
{
    // 64 rows of chance 3: the position moves one row a turn, so the
    // distance it moved is the number of turns a choice took.
    constexpr int cRows = 64;
    std::vector<Banner> rows;
    for (int i = 0; i < cRows; ++i)
        rows.push_back(Plain("third", 3));
    SetCycle(rows);
    BannerSprite banner;
    plat::SeedRandom(7);
    constexpr int cChoices = 3000;
    long turns = 0;
    for (int i = 0; i < cChoices; ++i) {
        const int before = banner.GetCyclePosition();
        Next(banner);
        turns += (banner.GetCyclePosition() - before + cRows) % cRows;
    }
    const double mean = static_cast<double>(turns) / cChoices;
    EXPECT_GT(mean, 2.7);
    EXPECT_LT(mean, 3.3);
}

TEST_F(BannerSpriteTest, RowsThatMayNotShowOrHaveNoChanceAreNeverTaken)
{
    Banner hidden = Plain("hidden", 1);
    hidden.m_Mode = 2; // only in shell mode 0, which no area reports
    Banner never = Plain("never", 1, 5, -1);
    SetCycle({Plain("zero", 0), Plain("negative", -3), hidden, never, Plain("ok", 1)});
    BannerSprite banner;
    plat::SeedRandom(99);
    DebugLines lines;
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(Next(banner), "ok");
    EXPECT_EQ(lines.Count(BannerSprite::cSearchTooLong), 0);
}

TEST_F(BannerSpriteTest, ATableWithNothingToShowEndsWithItsFirstRowAfterTheAttempts)
{
    SetCycle({Plain("x", 1, 9, -1), Plain("y", 0), Plain("z", -1)});
    BannerSprite banner;
    plat::SeedRandom(3);
    DebugLines lines;
    const std::string shown = Next(banner);
    EXPECT_EQ(lines.Count(BannerSprite::cSearchTooLong), 1);
    EXPECT_EQ(shown, CycleTexts()[0]);
    // More than four times the row count: 14 attempts, one row each.
    EXPECT_EQ(banner.GetCyclePosition(), 14 % 3);
}

TEST_F(BannerSpriteTest, AnEmptyCycleTableLeavesTheBarAlone)
{
    BannerSprite banner;
    banner.SetBanner(Plain("old", 1, 2));
    for (int i = 0; i < 5; ++i)
        Tick(banner);
    EXPECT_EQ(banner.GetBanner().m_Kind, -1);
    EXPECT_EQ(banner.GetBannerTimer(), 0);
}

TEST_F(BannerSpriteTest, ANewBannerCountsItsFlickerFramesAndTheTimerRunsDown)
{
    SetCycle({Plain("tip", 1, 6)});
    BannerSprite banner;
    Next(banner);
    EXPECT_EQ(banner.GetBannerTimer(), 6);
    // The blink marks the strip dirty only where it shows or hides the
    // text: between, the strip draws what it drew.
    const struct {
        int count;
        bool dirty;
    } flicker[] = {{1, true}, {2, false}, {3, true}, {4, true}, {4, false}, {4, false}};
    for (const auto& expected : flicker) {
        banner.SetClean();
        Tick(banner);
        EXPECT_EQ(banner.GetFlickerCount(), expected.count);
        EXPECT_EQ(banner.GetDirty(), expected.dirty) << expected.count;
        EXPECT_EQ(BannerSprite::ContentShownAt(banner.GetFlickerCount()), expected.count != 3) << expected.count;
    }
    EXPECT_EQ(banner.GetBannerTimer(), 0);
    // Its time is over: the next frame chooses again.
    Tick(banner);
    EXPECT_EQ(banner.GetBannerTimer(), 6);
    EXPECT_EQ(banner.GetFlickerCount(), 0);
}

// ---- event banners ----

TEST_F(BannerSpriteTest, AnEventBannerWaitsUntilTheCurrentOneHasBeenUpMoreThan28Frames)
{
    BannerSprite banner;
    banner.SetBanner(Plain("long", 1, 70));
    for (int i = 0; i < 10; ++i)
        Tick(banner);
    BannerAble::s_BEvent = Plain("event", 1, 28);
    for (int frame = 11; frame <= 29; ++frame)
        ASSERT_EQ(Tick(banner), "long") << frame;
    EXPECT_EQ(Tick(banner), "event");
    EXPECT_EQ(BannerAble::s_BEvent.m_Kind, -1);
    // Counted once already in the frame it was set.
    EXPECT_EQ(banner.GetBannerTimer(), 27);
    EXPECT_EQ(banner.GetFlickerCount(), 1);
}

TEST_F(BannerSpriteTest, AfterTheTimerIsEndedAnEventShowsOnTheNextFrameAndOnlyOnce)
{
    SetCycle({Plain("tip", 1, 70)});
    BannerSprite banner;
    Next(banner);
    ASSERT_EQ(banner.GetBanner().m_Text, std::string("tip"));
    banner.SetBannerTimer(0);
    BannerAble::s_BEvent = Plain("event", 1, 28);
    EXPECT_EQ(Tick(banner), "event");
    // Consumed: once its time is over the cycle goes on, and it never
    // comes back.
    int frames = 1;
    while (Tick(banner) == "event")
        ASSERT_LT(++frames, 100);
    EXPECT_EQ(frames, 28);
    for (int i = 0; i < 200; ++i)
        ASSERT_NE(Tick(banner), "event") << i;
    EXPECT_EQ(banner.GetBanner().m_Text, std::string("tip"));
}

TEST_F(BannerSpriteTest, AnEventThatMayNotShowStaysPendingUntilItMay)
{
    BannerSprite banner;
    Banner event = Plain("windowed", 1, 28);
    event.m_Mode = 1;
    BannerAble::s_BEvent = event;
    g_ShlGlobals->m_shlMode = eShlModeScreenSaver;
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(Tick(banner), "");
    EXPECT_STREQ(BannerAble::s_BEvent.m_Text, "windowed");
    EXPECT_EQ(BannerAble::s_BEvent.m_Kind, 2);
    g_ShlGlobals->m_shlMode = eShlModeWindow;
    EXPECT_EQ(Tick(banner), "windowed");
    EXPECT_EQ(BannerAble::s_BEvent.m_Kind, -1);
}

// ---- the per-class cycle tables ----

TEST_F(BannerSpriteTest, PerClassCycleTablesFollowTheLoadTypeAndRefuseBadNames)
{
    const std::string row = "class tip\tX\t0\t0\t0\t0\t-1\t-1\t-1\t-1\t-1\t-1\t0\t1\t70\t0\n";
    WriteProgramFile("Art/Sprites/Voda/Ball/BCycle_Ball.txt", row);
    WriteProgramFile("FzlFiles/Dog/Kit/BCycle_Cat_Kit.txt", row);
    const std::string tooLong(2000, 'n');
    struct Case {
        ELoadType type;
        const char* name;
        bool loaded;
    };
    const Case cases[] = {
        {eLoadType_Voda, "Sprite_Ball", true},
        {eLoadType_Pet, "Kit", true},
        {eLoadType_PetForced, "Kit", false},
        {eLoadType_Voda, "Ball", false},
        {eLoadType_Voda, "Sprit", false},
        {eLoadType_Voda, "Sprite_", false},
        {eLoadType_Voda, "Sprite_Missing", false},
        {eLoadType_Area, "Sprite_Ball", false},
        {eLoadType_Voda, tooLong.c_str(), false},
        {eLoadType_Voda, "", false},
        {eLoadType_Voda, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << (c.name != nullptr ? c.name : "(null)"));
        BannerSprite::s_BCycle.RemoveAll();
        LoadInfo info;
        info.itsLoadType = c.type;
        EXPECT_EQ(BannerSprite::LoadGlobalBCycles(info, c.name, nullptr), c.loaded);
        ASSERT_EQ(BannerSprite::s_BCycle.GetSize(), c.loaded ? 1 : 0);
        if (c.loaded) {
            EXPECT_STREQ(BannerSprite::s_BCycle[0].m_Text, "class tip");
        }
    }
    DebugLines lines;
    LoadInfo info;
    info.itsLoadType = eLoadType_Voda;
    EXPECT_FALSE(BannerSprite::LoadGlobalBCycles(info, "", nullptr));
    EXPECT_EQ(lines.Count("# NOTE: empty class name given to BannerSprite::LoadGlobalBCycles"), 1);
}

// ---- placement and clicks ----

TEST_F(BannerSpriteTest, AResizedWindowHasTheStripOnItsNewBottomEdgeOnTheNextFrame)
{
    BannerSprite* banner = MakeBanner();
    g_Oberon.MoveZuraToHere(*banner, -1);
    Rest(XPoint(5, 5));
    ASSERT_EQ(banner->GetInHost(), m_Room);
    EXPECT_EQ(banner->GetBackgroundRect(), XRect(20, 450, 620, 460));
    g_ShlGlobals->SetShlRect(XRect(0, 0, 800, 600));
    Rest(XPoint(5, 5));
    EXPECT_EQ(banner->GetDrawRect(), XRect(0, 570, 800, 600));
    EXPECT_EQ(banner->GetLastShellRect(), XRect(0, 0, 800, 600));
    EXPECT_EQ(banner->GetBackgroundRect(), XRect(20, 570, 780, 580));
    // In front of everything.
    EXPECT_EQ(banner->GetAddY(), BannerSprite::cFrontDepth);
}

TEST_F(BannerSpriteTest, AClickOnTheBandReachesTheObjectBehindAndOneOnTheBarStaysTheBanner)
{
    BannerSprite* banner = MakeBanner();
    g_Oberon.MoveZuraToHere(*banner, -1);
    PlayZura* toy = MakePlay("toy", XRect(100, 440, 160, 475), m_Room);
    Rest(XPoint(5, 5));
    Rest(XPoint(5, 5));
    ASSERT_EQ(banner->GetInHost(), m_Room);
    ASSERT_TRUE(banner->GetIsBefore(*toy));

    // On the bar below the band: the banner keeps the mouse.
    Rest(XPoint(120, 470));
    Frame(XPoint(120, 470), true);
    EXPECT_EQ(toy->GetGrabbing(), nullptr);
    EXPECT_EQ(ZuraSprite::GetUserGrab(), nullptr);
    Rest(XPoint(120, 470));

    // On the band: the toy behind it is picked up.
    Rest(XPoint(120, 455));
    Frame(XPoint(120, 455), true);
    EXPECT_EQ(toy->GetGrabbing(), g_CursorSprite);
}

} // namespace
