// Foley and contact noises heard on the headless sound device (which entry
// of the global list played is read from the device's log by the sound's
// data), the object's own sound play, the Bouncestar package's ball, and
// the chance tests.

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "Engine/Sound/DxSoundFixture.h"
#include "ObjectsFixture.h"

#include "Characters/StochasticsManager.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FolderChanges.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Platform/System/Random.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Objects/ToySprite.h"
#include "Sound/XSound.h"
#include "World/GlobalFuzloData.h"
#include "World/Sprite_Hart.h"

namespace {

// Checks which sounds objects play by writing a sound list into a sandbox, calling the play
// methods and reading the headless device's log. Every wave in the list has different data, so a
// logged hash can be turned back into a list entry once LoadAndLearn has played each entry. Tests
// that need entry numbers therefore call it first, while tests of loading itself write the list on
// their own and just count plays. The list and its loaded flag are static and shared by all
// sprites, so the tear-down releases them between tests. The chance tests at the end use the same
// fixture without sound.
constexpr const char* kListPath = "Art/AutoBuild/Sounds_Global.txt";
// Entries are numbered from 0, so 85 of them reach past 83, the highest contact noise expected
// here.
constexpr int kEntries = 85;

// An inclusive range of list entries; first < 0 for none.
struct Range {
    // Both ends count, so {42, 44} has a size of 3. A default range also yields a size of 1, from
    // -1 - -1 + 1, so None must be asked before Size is used.
    int first = -1;
    int last = -1;
    bool None() const { return first < 0; }
    int Size() const { return last - first + 1; }
};

// The debug notes of the sound code, for the test that reads them.
std::vector<std::string>& Notes()
{
    // The static outlives a single test, which is why the set-up clears it.
    static std::vector<std::string> s_Notes;
    return s_Notes;
}

void CollectNote(const char* text)
{
    // Stores a copy of the text, so a note stays readable after the caller's buffer is gone.
    Notes().emplace_back(text);
}

class FoleyTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        // The backend and its rate are in place before the base set-up runs, so anything set up
        // there already finds the headless device.
        m_Backend = &plat::InstallHeadlessBackend();
        m_Backend->Audio().SetRate(dxtest::kRate);
        SetDxSoundInitFailureForTesting(false);
        ObjectsTest::SetUp();
        g_ShlGlobals->m_appActive = true;
        // A frame tick of 0 mutes an object's own sounds, so the tests start at 1, as if the first
        // frame had passed.
        g_ShlGlobals->m_frameTick = 1;
        Notes().clear();
        plat::SeedRandom(77);
    }

    void TearDown() override
    {
        // The hook is removed first, so notes printed during the rest of the tear-down are no
        // longer collected.
        SetDsPrintHookForTesting(nullptr);
        ZuraSprite::s_Sound.XSoundRelease();
        // The flag is cleared together with the release; left true, it would tell the next test's
        // first foley that a list is loaded.
        ZuraSprite::s_SoundInit = false;
        ObjectsTest::TearDown();
    }

    // A list of `entries` waves, each with data of its own.
    void WriteList(int entries = kEntries)
    {
        // The first line names the folder and each further line one wave, so the line order gives
        // the entry numbers.
        std::string list = "Sounds root path=Sounds\n";
        for (int i = 0; i < entries; ++i) {
            // Both the length and the pattern depend on i: entry 0 is made with 400 and 1, entry 1
            // with 404 and 2. This keeps the hashes apart.
            const dxtest::Bytes wave = dxtest::WaveImage(dxtest::Pattern(400 + 4 * size_t(i), i + 1));
            // Building the string from iterators keeps zero bytes, which a C string would end at.
            m_Sandbox.Write("Sounds/e" + std::to_string(i) + ".wav", std::string(wave.begin(), wave.end()));
            list += "e" + std::to_string(i) + ".wav\n";
        }
        m_Sandbox.Write(kListPath, list);
    }

    // Loads the list as the first foley call does and plays every entry
    // once to learn which data is which entry.
    void LoadAndLearn()
    {
        WriteList();
        // The flag is set by hand from the result, as the load is done here and not by a foley
        // call.
        ZuraSprite::s_SoundInit = ZuraSprite::s_Sound.XSoundInit("\\Art\\AutoBuild\\Sounds_Global.txt");
        ASSERT_TRUE(ZuraSprite::s_SoundInit);
        for (int i = 0; i < kEntries; ++i) {
            // The log is cleared before each play, so the one entry found must belong to i.
            m_Backend->Audio().ClearLog();
            ZuraSprite::s_Sound.XSoundPlay(i, XSoundFX(), nullptr);
            const std::vector<plat::AudioLogEntry> plays = Plays();
            ASSERT_EQ(plays.size(), 1u) << i;
            m_EntryOf[plays.back().dataHash] = i;
        }
        // Two waves with the same hash would share a key and leave the map short, making entry
        // numbers ambiguous.
        ASSERT_EQ(m_EntryOf.size(), size_t(kEntries));
        m_Backend->Audio().ClearLog();
    }

    std::vector<plat::AudioLogEntry> Plays() const { return dxtest::PlaysOf(m_Backend->Audio()); }

    // The entries played since the log was cleared, in order.
    std::vector<int> Played() const { return dxtest::SoundsPlayed(m_Backend->Audio(), m_EntryOf); }

    void ClearPlays() { m_Backend->Audio().ClearLog(); }

    // The room's surface class under every point (any value, also one
    // outside the classes).
    void SetSurface(int adj)
    {
        using Adj = std::remove_cvref_t<decltype(m_Room->GetSurfaceAdjAt(XPoint()))>;
        // The type comes from the room's own getter, so the test can pass plain integers,
        // including values that are not among the classes.
        m_Room->SetSurfaceAdj(static_cast<Adj>(adj));
    }

    // The default of -1 leaves the object without a material, which puts it in the "other" group.
    TestZura* Toy(int flavour = -1)
    {
        TestZura* toy = Make("toy", XRect(100, 100, 140, 140), m_Room);
        toy->SetAdjValue(eAdjFlavor, flavour);
        return toy;
    }

    plat::HeadlessBackend* m_Backend = nullptr;
    // From a wave's data hash to its list entry, filled by LoadAndLearn.
    std::map<uint64_t, int> m_EntryOf;
};

// The entries each material group and kind of noise chooses from. A
// flavour stands for its group.
struct FoleyRow {
    const char* group;
    int flavour;
    int kind;
    Range range;
};

// A pair that is not listed is expected to be silent. Kinds 15 to 21, for example, appear with
// flavour 0 alone, so metal with kind 15 must play nothing.
const FoleyRow kFoleyRows[] = {
    {"metal", 8, 0, {42, 44}},   {"metal", 8, 1, {29, 31}},   {"metal", 8, 2, {10, 15}},
    {"metal", 8, 3, {50, 57}},   {"metal", 8, 4, {29, 31}},   {"wood", 10, 0, {35, 38}},
    {"wood", 10, 1, {16, 22}},   {"wood", 10, 2, {0, 4}},     {"wood", 10, 3, {48, 49}},
    {"wood", 10, 4, {16, 22}},   {"plastic", 11, 0, {45, 47}}, {"plastic", 11, 1, {32, 34}},
    {"plastic", 11, 2, {10, 15}}, {"plastic", 11, 3, {58, 61}}, {"plastic", 11, 4, {32, 34}},
    {"cloth", 13, 0, {39, 41}},  {"cloth", 13, 1, {23, 25}},  {"cloth", 13, 2, {5, 9}},
    {"cloth", 13, 3, {50, 51}},  {"cloth", 13, 4, {23, 25}},  {"other", 0, 0, {26, 27}},
    {"other", 0, 1, {26, 27}},   {"other", 0, 2, {26, 27}},   {"other", 0, 3, {48, 49}},
    {"other", 0, 4, {26, 27}},   {"other", 0, 15, {62, 62}},  {"other", 0, 16, {63, 66}},
    {"other", 0, 19, {67, 67}},  {"other", 0, 20, {68, 68}},  {"other", 0, 21, {69, 69}},
};

Range Expected(int flavour, int kind)
{
    for (const FoleyRow& row : kFoleyRows)
        if (row.flavour == flavour && row.kind == kind)
            return row.range;
    // No row matches, so the default range reports None.
    return {};
}

} // namespace

TEST_F(FoleyTest, EveryGroupAndKindDrawsOnlyFromItsRangeAndReachesAllOfIt)
{
    LoadAndLearn();
    // No contact noise: only the foley of a drop is heard.
    SetSurface(3);
    TestZura* toy = Toy();
    for (int flavour : {8, 10, 11, 13, 0}) {
        // The kinds run from one below the lowest in the table to one above the highest, which
        // covers the gaps and both ends.
        for (int kind = -1; kind <= 22; ++kind) {
            const Range range = Expected(flavour, kind);
            SCOPED_TRACE("flavour " + std::to_string(flavour) + ", kind " + std::to_string(kind));
            ClearPlays();
            // A silent pair needs one call. Others get 12 per entry: the range 50 to 57 has 8
            // entries and gets 96 calls, which makes missing one very unlikely, and the fixed seed
            // makes the result repeatable.
            const int calls = range.None() ? 1 : 12 * range.Size();
            for (int i = 0; i < calls; ++i)
                toy->PlayFoleySound(kind, flavour);
            const std::vector<int> played = Played();
            if (range.None()) {
                EXPECT_TRUE(played.empty());
                // The set below would be empty here, and reading its first element would be
                // invalid.
                continue;
            }
            ASSERT_EQ(played.size(), size_t(calls));
            std::set<int> seen(played.begin(), played.end());
            // The set is sorted, so its two ends are the lowest and highest entry played. Together
            // with the matching size this shows that the whole range was reached and nothing
            // outside it.
            EXPECT_EQ(*seen.begin(), range.first);
            EXPECT_EQ(*seen.rbegin(), range.last);
            EXPECT_EQ(int(seen.size()), range.Size());
        }
    }
}

TEST_F(FoleyTest, KindSeventeenIsTheHeartsChimeAndNoPlainObjectsNoise)
{
    LoadAndLearn();
    SetSurface(3);
    for (int flavour : {-1, 0, 8, 22}) {
        SCOPED_TRACE(flavour);
        Toy(flavour)->PlayFoleySound(Sprite_Hart::cChimeFoley, flavour);
    }
    EXPECT_TRUE(Played().empty());

    Sprite_Hart hart;
    // Settings other than the defaults, so the volume check shows that the chime uses the hart's
    // own.
    hart.m_SoundFX = XSoundFX(70, 20, 0, false);
    hart.PlayFoleySound(Sprite_Hart::cChimeFoley, -1);
    EXPECT_EQ(Played(), std::vector<int>{Sprite_Hart::cChimeEntry});
    const std::vector<plat::AudioLogEntry> plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].volume, hart.m_SoundFX.ToDxSoundFX().GetVolume());
    // Other kinds are any object's.
    ClearPlays();
    // Flavour 8 with kind 0 is picking up metal, entries 42 to 44, as for a plain object.
    hart.PlayFoleySound(0, 8);
    const std::vector<int> grab = Played();
    ASSERT_EQ(grab.size(), 1u);
    EXPECT_GE(grab[0], 42);
    EXPECT_LE(grab[0], 44);
}

TEST_F(FoleyTest, TheHeartsChimeLoadsTheListLikeAnyFoley)
{
    Sprite_Hart hart;
    // There is no list on the disk yet, so this first attempt fails and is remembered.
    hart.PlayFoleySound(Sprite_Hart::cChimeFoley, -1);
    EXPECT_FALSE(ZuraSprite::s_SoundInit);
    EXPECT_TRUE(Plays().empty());
    WriteList();
    // Without this the remembered failure would still hold, although the list now exists.
    NoteFolderChange();
    hart.PlayFoleySound(Sprite_Hart::cChimeFoley, -1);
    EXPECT_TRUE(ZuraSprite::s_SoundInit);
    // Nothing was learned in this test, so it counts plays and does not name entries.
    EXPECT_EQ(Plays().size(), 1u);
}

TEST_F(FoleyTest, EachFlavourFallsInItsGroupAndMinusOneMeansTheObjectsOwn)
{
    LoadAndLearn();
    SetSurface(3);
    // Picking up tells the groups apart: each has its own range.
    const struct {
        int flavour;
        Range pickUp;
    } cases[] = {
        {8, {42, 44}},  {10, {35, 38}}, {17, {35, 38}}, {19, {35, 38}}, {21, {35, 38}}, {11, {45, 47}},
        {12, {45, 47}}, {23, {45, 47}}, {13, {39, 41}}, {-1, {26, 27}}, {9, {26, 27}},  {22, {26, 27}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("flavour " + std::to_string(c.flavour));
        // The object's own adjective, reached through -1...
        TestZura* own = Toy(c.flavour);
        ClearPlays();
        for (int i = 0; i < 8; ++i)
            own->PlayFoleySound(0, -1);
        // ...and the same flavour passed to an object of another material.
        TestZura* other = Toy(c.flavour == 13 ? 8 : 13);
        // The other object is cloth, or metal when cloth is the case under test, so falling back
        // on its own material would land in a different range. For -1 the call passes 0, because
        // -1 would select the object's own cloth.
        for (int i = 0; i < 8; ++i)
            other->PlayFoleySound(0, c.flavour == -1 ? 0 : c.flavour);
        const std::vector<int> played = Played();
        // 8 plays through the object's own material and 8 through the flavour passed in.
        ASSERT_EQ(played.size(), 16u);
        for (int entry : played) {
            EXPECT_GE(entry, c.pickUp.first);
            EXPECT_LE(entry, c.pickUp.last);
        }
    }
}

TEST_F(FoleyTest, ADropPlaysTheSurfacesContactNoiseThenTheFoley)
{
    LoadAndLearn();
    TestZura* toy = Toy();
    const struct {
        int surface;
        // An empty range means no contact noise is expected; that holds for class 3 and for -5,
        // which is no class.
        Range contact;
    } cases[] = {{0, {77, 83}}, {1, {70, 76}}, {2, {70, 76}}, {3, {}}, {-5, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("surface " + std::to_string(c.surface));
        SetSurface(c.surface);
        for (int i = 0; i < 10; ++i) {
            ClearPlays();
            toy->PlayFoleySound(1, -1);
            const std::vector<int> played = Played();
            // A drop on surface 0 gives two sounds, one from 77 to 83 and then one from 26 to 27.
            // On surface 3 the foley is alone and is both first and last.
            ASSERT_EQ(played.size(), c.contact.None() ? 1u : 2u);
            if (!c.contact.None()) {
                EXPECT_GE(played[0], c.contact.first);
                EXPECT_LE(played[0], c.contact.last);
            }
            EXPECT_GE(played.back(), 26);
            EXPECT_LE(played.back(), 27);
        }
    }
    // Only a drop brings the contact noise.
    SetSurface(0);
    ClearPlays();
    // Kind 4 draws from the same foley range as a drop in this group, so the count is what tells
    // them apart.
    toy->PlayFoleySound(4, -1);
    EXPECT_EQ(Played().size(), 1u);
}

// The Bouncestar package's ball: a landing or a bounce plays the surface's
// contact noise and its own "ball.wav" together; a grab one foley.
TEST_F(FoleyTest, TheBouncestarPlaysTwoSoundsOnALandingAndOneOnAGrab)
{
    LoadAndLearn();
    // The package is copied into the sandbox before LoadAll runs, so that the toy is there to be
    // found.
    const std::filesystem::path toys = m_Sandbox.Program() / "Resource" / "Voda";
    std::filesystem::create_directories(toys);
    std::filesystem::copy_file(std::filesystem::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "Voda" /
                                   "Bouncestar.toy",
        toys / "Bouncestar.toy", std::filesystem::copy_options::overwrite_existing);
    DownloadInfo::LoadAll();
    std::unique_ptr<ToySprite> ball(XDownload::NewVoda("\\Resource\\Voda\\Bouncestar.toy", 0));
    ASSERT_NE(ball, nullptr);
    ball->InitToy(true, nullptr);
    ball->SetDrawPoint(XPoint(120, 120));
    SetSurface(0);
    // Both kinds are expected to give the same pair of sounds, in the same order.
    for (EFoleySound kind : {cFoleyDrop, cFoleyBounce}) {
        SCOPED_TRACE(kind);
        ClearPlays();
        ball->PlayFoleySound(kind, -1);
        const std::vector<int> played = Played();
        ASSERT_EQ(played.size(), 2u);
        EXPECT_GE(played[0], 77) << "the surface's contact noise first";
        EXPECT_LE(played[0], 83);
        // The ball's wave is not one of those learned from the global list, so it shows up as -1.
        EXPECT_EQ(played[1], -1) << "then its own sound, not the global list's";
    }
    ClearPlays();
    ball->PlayFoleySound(0, -1);
    EXPECT_EQ(Plays().size(), 1u);
    // The ball is destroyed before the toy list is emptied and the libraries are freed, so no
    // object from the package outlives what it came from.
    ball.reset();
    DownloadInfo::GetToyInfo().RemoveAll();
    XLibraryList::s_FreeDLLs();
}

TEST_F(FoleyTest, FoleyPlaysWithTheObjectsOwnSoundSettings)
{
    LoadAndLearn();
    SetSurface(3);
    TestZura* toy = Toy(8);
    // A reduced volume and a pan to one side, so that default settings would not pass. The log
    // holds device units, hence the conversion before comparing.
    toy->m_SoundFX = XSoundFX(60, -40, 0, false);
    toy->PlayFoleySound(0, -1);
    const std::vector<plat::AudioLogEntry> plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    const CDxSoundFX device = toy->m_SoundFX.ToDxSoundFX();
    EXPECT_EQ(plays[0].volume, device.GetVolume());
    EXPECT_EQ(plays[0].pan, device.GetPan());
}

TEST_F(FoleyTest, AFailedListLoadIsTriedAgainOnlyAfterAFolderChangeAndPlaysNothingMeanwhile)
{
    SetDsPrintHookForTesting(&CollectNote);
    // Each failed load leaves one note with this text, so counting the notes counts the attempts.
    const auto attempts = [] {
        return std::count_if(Notes().begin(), Notes().end(),
            [](const std::string& note) { return note.find("XSound class failed to init") != std::string::npos; });
    };
    SetSurface(0);
    TestZura* toy = Toy(10);
    // No list has been written, so this drop makes the first attempt and fails.
    toy->PlayFoleySound(1, -1);
    EXPECT_FALSE(ZuraSprite::s_SoundInit);
    // Every later noise takes the remembered failure: the disk is not
    // searched again.
    for (int i = 0; i < 5; ++i)
        toy->PlayFoleySound(0, -1);
    EXPECT_TRUE(Plays().empty());
    EXPECT_EQ(attempts(), 1);

    // The list put back: tried again once a watched folder changed.
    WriteList();
    // The list exists now, but no folder change has been noted, so the count of attempts stays at
    // 1.
    toy->PlayFoleySound(1, -1);
    EXPECT_FALSE(ZuraSprite::s_SoundInit);
    EXPECT_EQ(attempts(), 1);
    NoteFolderChange();
    toy->PlayFoleySound(1, -1);
    EXPECT_TRUE(ZuraSprite::s_SoundInit);
    EXPECT_EQ(Plays().size(), 2u); // the contact noise and the foley
}

TEST_F(FoleyTest, TheContactNoiseNeverLoadsTheList)
{
    WriteList();
    SetSurface(1);
    TestZura* toy = Toy();
    // The contact noise called on its own finds no list loaded, stays silent and leaves the flag
    // false.
    toy->PlaySurfaceContactSound();
    EXPECT_FALSE(ZuraSprite::s_SoundInit);
    EXPECT_TRUE(Plays().empty());

    // Kind 4 loads the list through the foley path; after that the same contact call is heard.
    toy->PlayFoleySound(4, -1);
    ASSERT_TRUE(ZuraSprite::s_SoundInit);
    ClearPlays();
    toy->PlaySurfaceContactSound();
    EXPECT_EQ(Plays().size(), 1u);
}

TEST_F(FoleyTest, EntriesPastAShortListPlayNothingAndLeaveANote)
{
    // Entries 0 to 39 exist, so a list this short still loads.
    WriteList(40);
    SetDsPrintHookForTesting(CollectNote);
    SetSurface(0);
    TestZura* toy = Toy(8);
    toy->PlayFoleySound(3, -1); // 50-57
    toy->PlayFoleySound(1, -1); // contact 77-83 and 29-31
    EXPECT_TRUE(ZuraSprite::s_SoundInit);
    // The first call picks from 50 to 57 and is refused. In the second the contact noise is
    // refused as well, but the foley from 29 to 31 is within the list and plays: one sound and two
    // notes.
    EXPECT_EQ(Plays().size(), 1u);
    int refused = 0;
    for (const std::string& note : Notes())
        refused += note.find("Bad sound number") != std::string::npos ? 1 : 0;
    EXPECT_EQ(refused, 2);
}

TEST_F(FoleyTest, OwnSoundsAreSilentBeforeTheFirstFrameAndStillGiveAHandle)
{
    WriteList(4);
    TestZura* toy = Toy();
    // The object loads a list of its own here, separate from the shared one that foley uses.
    ASSERT_TRUE(toy->XSoundInit("\\Art\\AutoBuild\\Sounds_Global.txt"));
    g_ShlGlobals->m_frameTick = 0;
    // Played at frame tick 0 as a loop: the sound does start and appears in the log, but with the
    // volume of setting 0 and not 80.
    DxSHandle before = toy->PlaySoundIndex(2, true, 80, 30, 0);
    g_ShlGlobals->m_frameTick = 1;
    DxSHandle after = toy->PlaySoundIndex(2, false, 80, 30, 0);
    EXPECT_TRUE(before.IsValid());
    EXPECT_TRUE(after.IsValid());

    const std::vector<plat::AudioLogEntry> plays = Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].volume, XSoundFX(0, 30, 0, true).ToDxSoundFX().GetVolume());
    EXPECT_TRUE(plays[0].looping);
    EXPECT_EQ(plays[1].volume, XSoundFX(80, 30, 0, false).ToDxSoundFX().GetVolume());
    EXPECT_EQ(plays[1].pan, XSoundFX(80, 30, 0, false).ToDxSoundFX().GetPan());
    // The object's own settings are not touched.
    EXPECT_EQ(toy->m_SoundFX.m_Volume, 100);

    // An index past the object's list plays nothing.
    ClearPlays();
    // The list has entries 0 to 3, so 4 is the first index past its end.
    EXPECT_FALSE(toy->PlaySoundIndex(4, false, 80, 0, 0).IsValid());
    EXPECT_FALSE(toy->PlaySoundIndex(-1, false, 80, 0, 0).IsValid());
    EXPECT_TRUE(Plays().empty());
}

TEST_F(FoleyTest, ChanceTestsAtTheirExtremesAndTheLabelKeepsItsFirstValue)
{
    TestZura* toy = Toy();
    // Repeated many times because one lucky draw would prove nothing. Values outside 0 to 100 act
    // like the nearer end: -20 like 0 and 250 like 100.
    for (int i = 0; i < 200; ++i) {
        ASSERT_FALSE(toy->percentChance(0));
        ASSERT_TRUE(toy->percentChance(100));
        ASSERT_FALSE(toy->percentChance(-20));
        ASSERT_TRUE(toy->percentChance(250));
    }

    // Without a table the labelled form tests the percent itself.
    EXPECT_TRUE(toy->percentChance(100, "jump"));
    EXPECT_FALSE(toy->percentChance(0, "jump"));

    StochasticsManager table;
    // With a table attached, the label's stored value decides and the percent passed in serves
    // merely as its first value.
    toy->m_Stochastics = &table;
    for (int i = 0; i < 50; ++i) {
        ASSERT_FALSE(toy->percentChance(0, "jump"));
        // Registered once: the later default does not replace it.
        ASSERT_FALSE(toy->percentChance(100, "jump"));
    }
    EXPECT_EQ(table.GetNumLabels(), 1);
    EXPECT_EQ(table.GetLabelValue("jump"), 0);
    ASSERT_TRUE(table.SetLabelValue(table.FindLabelByName("jump"), 100));
    // The table now holds 100 for this label, so the test succeeds although 0 is passed in.
    EXPECT_TRUE(toy->percentChance(0, "jump"));
    // A new label is registered with the percent given, which brings the count to 2.
    EXPECT_TRUE(toy->percentChance(100, "hop"));
    EXPECT_EQ(table.GetNumLabels(), 2);
    // The table is a local that ends with this test, while the toy is not destroyed here, so the
    // pointer is cleared first.
    toy->m_Stochastics = nullptr;
}

TEST_F(FoleyTest, TheGamesTeardownLetsGoOfTheListUntilTheNextFoley)
{
    WriteList();
    TestZura* toy = Toy();
    toy->PlayFoleySound(0, -1);
    ASSERT_TRUE(ZuraSprite::s_Sound.InitOK());
    // Dropping the shared data also clears the loaded flag, so the next foley does not rely on a
    // released list.
    DeleteGlobalFuzloData();
    EXPECT_FALSE(ZuraSprite::s_SoundInit);
    EXPECT_FALSE(ZuraSprite::s_Sound.InitOK());
    ClearPlays();
    // The list file is still on the disk and no failure is remembered, so this call loads it again
    // without a folder change.
    toy->PlayFoleySound(0, -1);
    EXPECT_EQ(Plays().size(), 1u);
}
