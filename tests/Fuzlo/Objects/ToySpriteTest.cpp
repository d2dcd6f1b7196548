// The toy base: its fixed initialisation (logged by the fixture add-on
// Hooks.toy, built on its own), art by resource name (the starter toy
// Plinkbell.toy of the program folder, and damaged copies of it), default
// film-strip groups, the pending event banner, temperature and steam, and
// away pictures.

#include <climits>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ObjectsFixture.h"

#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Objects/SteamSprite.h"
#include "Objects/ToySprite.h"
#include "Platform/Files/ResourcePack.h"
#include "Sound/CDxSound.h"

namespace fs = std::filesystem;

namespace {

// The add-on is a built module, while the starter content is data; both are only sources to copy
// from. The tests install copies in the sandbox, so damaging or deleting one never touches these
// files.
const fs::path cHooks = fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "objects" / "Hooks.toy";
const fs::path cStarter = fs::path(CUBBIT_STARTER_CONTENT_DIR);
const fs::path cPlinkbell = cStarter / "Resource" / "Voda" / "Plinkbell.toy";
// Catalogue paths start at the program folder and use backslashes, so this one names the file that
// the fixture puts under Resource/Voda of the sandbox.
constexpr char cPlinkbellPath[] = "\\Resource\\Voda\\Plinkbell.toy";
constexpr char cHooksPath[] = "\\Resource\\Voda\\Hooks.toy";

// The log sits behind a function because the print hook is a plain function pointer and can carry
// no state of its own. The vector is built on first use and shared by all tests, so it has to be
// cleared before a test reads it.
std::vector<std::string>& Lines()
{
    static std::vector<std::string> s_Lines;
    return s_Lines;
}

void KeepLine(const char* text)
{
    Lines().emplace_back(text);
}

// Counts whole lines that match exactly, for messages that must appear a given number of times.
// Use Noted when only a part of the line is known.
int CountLines(const std::string& text)
{
    int n = 0;
    for (const std::string& line : Lines())
        n += line == text ? 1 : 0;
    return n;
}

// A substring search: the loaders' messages hold more than the file name or phrase a test looks
// for.
bool Noted(const std::string& part)
{
    for (const std::string& line : Lines())
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

// A toy of the program itself (no module): it gets no named art.
class PlainToy : public ToySprite {
public:
    // The rectangle is set before InitToy runs, so the toy already has a place when it is
    // initialised and moved into the room.
    explicit PlainToy(const XRect& rect) { PlaceDrawRect(rect); }
};

// Each test gets a sandboxed program folder holding just the steam and sound files copied here; a
// test adds the modules it needs and then loads the catalogue. Program-wide state that the tests
// change (the print hook, the pending banner, the cursor sprite, the catalogue, the loaded
// modules) is put back in TearDown.
class ToySpriteTest : public ObjectsTest {
protected:
    // The base goes first because the sandbox paths come from it. The log is cleared before the
    // hook is set, so a test sees no line from an earlier test or from the base's own set-up.
    void SetUp() override
    {
        ObjectsTest::SetUp();
        m_Voda = m_Sandbox.Program() / "Resource" / "Voda";
        fs::create_directories(m_Voda);
        // The steam's art and sound list come from the program folder.
        const fs::path steam = m_Sandbox.Program() / "Art" / "Sprites" / "Steam";
        fs::create_directories(steam);
        // The strip comes as a pair of files, and both are copied so that steam can show frames in
        // the tests that run it.
        for (const char* file : {"SteamLines.flm", "SteamLines.flh"})
            fs::copy_file(cStarter / "Art" / "Sprites" / "Steam" / file, steam / file);
        const fs::path bar = m_Sandbox.Program() / "Art" / "Sprites" / "FontBar";
        fs::create_directories(bar);
        fs::copy_file(cStarter / "Art" / "Sprites" / "FontBar" / "Sounds_FontBar.txt", bar / "Sounds_FontBar.txt");
        Lines().clear();
        SetDsPrintHookForTesting(&KeepLine);
        // The pending banner is one static shared by every toy, and a grab overwrites it. The copy
        // lets TearDown restore it.
        m_SavedEvent = BannerAble::s_BEvent;
    }

    // The order matters. The cursor pointer is cleared before the base tears down the world, since
    // a test may have aimed it at a sprite of the room. Modules are freed last, because a toy made
    // by a module needs that module's code until it has been destroyed.
    void TearDown() override
    {
        SetDsPrintHookForTesting(nullptr);
        BannerAble::s_BEvent = m_SavedEvent;
        g_CursorSprite = nullptr;
        ObjectsTest::TearDown();
        DownloadInfo::GetToyInfo().RemoveAll();
        XLibraryList::s_FreeDLLs();
    }

    // The starter toy, optionally with its pack changed by `edit`, which
    // sees every entry and may drop (false) or rewrite it.
    using PackEdit = std::function<bool(const plat::ResourceObject&, std::vector<uint8_t>&)>;
    // `name` renames the copy (its file and strings 1000 and 1001), so that
    // each copy is a module of its own.
    void InstallPlinkbell(const PackEdit& edit = nullptr, const std::string& name = "Plinkbell")
    {
        const fs::path path = m_Voda / (name + ".toy");
        // Copying throws when the target already exists, so a name can be installed once per test
        // unless the file is removed first.
        fs::copy_file(cPlinkbell, path);
        // Without an edit the copy stays byte for byte the starter toy, and its strings are not
        // renamed even if another name was given.
        if (!edit)
            return;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_EQ(plat::ReadPackFromFile(path.string(), bytes, error), plat::PackFile::Found) << error;
        plat::ResourcePack pack;
        ASSERT_TRUE(pack.Parse(bytes, error)) << error;
        plat::ResourcePackWriter writer;
        // The pack is rebuilt entry by entry, so anything the edit refuses is simply absent from
        // the new one. A failed assertion in this loop leaves only this helper; the calling test
        // still goes on.
        for (const plat::ResourceObject& entry : pack.Entries()) {
            std::vector<uint8_t> data(pack.Data(entry), pack.Data(entry) + entry.size);
            // The renaming comes before the edit, which therefore sees the new bytes. String 1002,
            // the art tag, is above the limit and stays as it was, so a renamed copy still asks
            // for the Plinkbell_X1 art.
            if (!entry.type.isText && entry.type.number == plat::rt::String && entry.name.number < 1002)
                data.assign(name.begin(), name.end());
            if (edit(entry, data)) {
                ASSERT_TRUE(writer.Add(entry.type, entry.name, std::move(data), error)) << error;
            }
        }
        ASSERT_TRUE(plat::AttachPackToFile(path.string(), writer.Build(), error)) << error;
    }

    // Made from the catalogue and initialised as a new item.
    ToySprite* MakeFromCatalogue(const char* path, int item = 0)
    {
        // The catalogue is loaded here, so the module has to be in the sandbox before this call.
        DownloadInfo::LoadAll();
        ToySprite* toy = XDownload::NewVoda(path, item);
        // An item that is not a toy gives null, which is passed on unchanged; callers assert on it
        // before using the toy.
        if (toy != nullptr) {
            // A new toy is initialised with no host and only then moved into the current room, the
            // same order MakePlain uses.
            toy->InitToy(true, nullptr);
            g_Oberon.MoveZuraToHere(*toy, -1);
        }
        return toy;
    }

    PlainToy* MakePlain(const XRect& rect = XRect(100, 100, 120, 120))
    {
        auto* toy = new PlainToy(rect);
        toy->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*toy, -1);
        return toy;
    }

    // One film-strip step of the toy, as a frame gives it.
    static short Step(ToySprite& toy)
    {
        // The strip moves only when a step is due, so the flag is raised by hand in place of the
        // frame timing. The returned index can be compared directly with GroupOf.
        toy.m_FilmstripStepDue = true;
        toy.UpdateFilmstripAndRect();
        return toy.GetFilmstrip()->GetCurIndex();
    }

    static short GroupOf(const ToySprite& toy, const char* group)
    {
        // A group is found by the comment on its first frame, so the result is a frame index. The
        // tests take 0 or more to mean that the strip has the group.
        return toy.GetFilmstrip()->GetCommentIndex(group);
    }

    // Frames of heating or cooling, as the world runs them.
    static void Frames(ToySprite& toy, int n)
    {
        // This runs the toy alone. A steam sprite it has started does not play its strip here; a
        // test that needs that runs the steam's own RunAlways and RunUpdate.
        for (int i = 0; i < n; ++i)
            toy.RunAlways();
    }

    fs::path m_Voda;
    Banner m_SavedEvent;
};

// ---- initialisation ----

TEST_F(ToySpriteTest, InitToyRunsItsElevenStepsInOrderThroughTheHooksOfAModule)
{
    fs::copy_file(cHooks, m_Voda / "Hooks.toy");
    DownloadInfo::LoadAll();
    // A toy made new (no host yet) and one rebuilt into its room run the
    // same steps; only what the extra code is told differs.
    const struct {
        // The flag handed to InitToy; the inRoom field beside it decides whether the room or null
        // is passed as the host.
        bool fresh;
        bool inRoom;
        const char* extra;
    } cases[] = {
        {false, true, "InitToyExtraCode fresh=0 host=1 added=0"},
        {true, false, "InitToyExtraCode fresh=1 host=0 added=0"},
    };
    for (const auto& c : cases) {
        // Cleared per case, so the steps compared below belong to one toy only.
        Lines().clear();
        ToySprite* toy = XDownload::NewVoda(cHooksPath, 0);
        ASSERT_NE(toy, nullptr);
        toy->InitToy(c.fresh, c.inRoom ? m_Room : nullptr);

        std::vector<std::string> steps;
        // Only lines that begin with the marker count, and its five characters are cut off: "step
        // InitToyResources" becomes "InitToyResources". Loader messages in the same log are
        // skipped.
        for (const std::string& line : Lines())
            if (line.rfind("step ", 0) == 0)
                steps.push_back(line.substr(5));
        // Comparing the whole list at once catches a missing step, an extra one and a changed
        // order alike.
        EXPECT_EQ(steps, (std::vector<std::string>{
                             "pre_init_zura_sprite",
                             "InitZuraSprite type=6",
                             "pre_init_toy_resources addY=0 zNow=1",
                             "InitToyResources",
                             c.extra,
                             "pre_init_toy_host_stuff added=1",
                             "InitToyHostStuff",
                             "post_init_toy_host_stuff",
                             "FixRects all=0",
                         }))
            << "fresh=" << c.fresh;
        // The module's answers reach the program through the table's slots.
        EXPECT_TRUE(toy->GetDontBringToScreenSaver());
        EXPECT_TRUE(toy->is_song_record());
        // Its art tag names art it does not carry: the loaders said so, and
        // the toy goes on without it.
        EXPECT_EQ(toy->GetFilmstrip(), nullptr);
        EXPECT_EQ(toy->get_away_filmstrip(), nullptr);
        EXPECT_TRUE(Noted("Hooks_X1.flm"));
    }
}

TEST_F(ToySpriteTest, NewVodaGivesNullForAnObjectThatIsNotAToy)
{
    fs::copy_file(cHooks, m_Voda / "Hooks.toy");
    InstallPlinkbell();
    DownloadInfo::LoadAll();
    // Making an object may enter it in the world's list before its kind is known. The size is
    // compared afterwards to show that a refused object is not left behind there.
    const int before = g_Oberon.GetFastList().GetSize();
    EXPECT_EQ(XDownload::NewVoda(cHooksPath, 1), nullptr);
    // The starter toy's unused entries make a bare object.
    EXPECT_EQ(XDownload::NewVoda(cPlinkbellPath, 1), nullptr);
    EXPECT_EQ(g_Oberon.GetFastList().GetSize(), before);
}

TEST_F(ToySpriteTest, ResourcePathsAreBuiltFromTheNameAndRefusedWhenUnsafe)
{
    // All four buffers are of the size the function expects; it is given no lengths of its own.
    char strip[ToySprite::cPathSize];
    char away[ToySprite::cPathSize];
    char sounds[ToySprite::cPathSize];
    char banners[ToySprite::cPathSize];
    ASSERT_TRUE(ToySprite::MakeResourcePaths("Plinkbell_X1", strip, away, sounds, banners));
    EXPECT_STREQ(strip, "\\Art\\Sprites\\Voda\\Plinkbell_X1\\Plinkbell_X1.flm");
    EXPECT_STREQ(away, "\\Art\\Sprites\\Voda\\Plinkbell_X1\\Plinkbell_X1_Away.flm");
    EXPECT_STREQ(sounds, "\\Art\\Sprites\\Voda\\Plinkbell_X1\\Sounds_Plinkbell_X1.txt");
    EXPECT_STREQ(banners, "\\Art\\Sprites\\Voda\\Plinkbell_X1\\BEvent_Plinkbell_X1.txt");

    // The longest path is the sound list's: 30 characters and the name
    // twice, within 255.
    const struct {
        // For the limit: 112 characters give 30 + 2 * 112 = 254, which fits, while 113 give 256,
        // which does not. Names are also refused for a separator, a colon or two dots in a row,
        // even inside a word as in "a..b".
        std::string name;
        bool ok;
    } cases[] = {
        {"", false},
        {"..", false},
        {"a..b", false},
        {"..\\..\\Save", false},
        {"Sub/Dir", false},
        {"C:Toy", false},
        {std::string(112, 'n'), true},
        {std::string(113, 'n'), false},
        {std::string(255, 'n'), false},
    };
    for (const auto& c : cases) {
        // The buffer is filled with text that has no terminator, so the empty string expected
        // after a refusal can only come from the call itself.
        std::memset(strip, 'x', sizeof strip);
        EXPECT_EQ(ToySprite::MakeResourcePaths(c.name.c_str(), strip, away, sounds, banners), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_STREQ(strip, "") << c.name;
        }
    }
}

// ---- the starter toy ----

TEST_F(ToySpriteTest, TheStarterToyBringsItsArtSoundsAndBannerFromItsOwnModule)
{
    InstallPlinkbell();
    ToySprite* toy = MakeFromCatalogue(cPlinkbellPath);
    ASSERT_NE(toy, nullptr);
    EXPECT_GE(GroupOf(*toy, "GrabbedA"), 0);
    EXPECT_GE(GroupOf(*toy, "DroppedA"), 0);
    EXPECT_GE(GroupOf(*toy, "RestingA"), 0);
    // Initialising a toy does not play a group: the strip still stands on its first frame.
    EXPECT_EQ(toy->GetFilmstrip()->GetCurIndex(), 0);
    ASSERT_NE(toy->get_away_filmstrip(), nullptr);
    EXPECT_GE(toy->get_away_filmstrip()->GetCommentIndex("AwayA"), 0);
    EXPECT_NE(std::strstr(toy->GetRoot(), "Plinkbell"), nullptr) << toy->GetRoot();
    ASSERT_EQ(toy->GetBEvent().GetSize(), 1);
    // Only the first 18 characters, the length of "Ring the Plinkbell", are compared, so the rest
    // of the banner's wording may change.
    EXPECT_EQ(std::strncmp(toy->GetBEvent(0).m_Text, "Ring the Plinkbell", 18), 0);
    // Its adjectives are its own class's.
    EXPECT_EQ(toy->GetAdjValue(eAdjType), 6);
    EXPECT_NE(toy->GetAdjValue(eAdjNiceNoisy), -1);
    // Nothing in the program folder was needed.
    EXPECT_FALSE(fs::exists(m_Sandbox.Program() / "Art" / "Sprites" / "Voda"));
}

// Copies of the starter toy with parts of its pack missing or damaged: each
// toy is made, gets what is left, and says what it could not load.
TEST_F(ToySpriteTest, DamagedCopiesOfTheStarterToyLoseOnlyWhatIsDamaged)
{
    // Matches an entry whose type and name are both text, ignoring case, so the spelling used in
    // the pack does not matter.
    auto is = [](const plat::ResourceObject& e, const char* type, const char* name) {
        return e.type.isText && strcasecmp(e.type.text.c_str(), type) == 0 && e.name.isText
            && strcasecmp(e.name.text.c_str(), name) == 0;
    };
    // String 1002 is the art tag, the name from which the paths of the strip, away strip, sound
    // list and banner table are built. Losing it loses them all, which is why the tag cases expect
    // neither strip and no banner.
    auto tag = [](const plat::ResourceObject& e) { return !e.type.isText && e.type.number == plat::rt::String && e.name.number == 1002; };
    // Writes the bare characters without a terminator, as the renaming in InstallPlinkbell does.
    auto setTag = [](std::vector<uint8_t>& data, const std::string& text) { data.assign(text.begin(), text.end()); };
    const struct {
        const char* what;
        PackEdit edit;
        // What must survive: whether the main and away strips are there, then the number of
        // banners, and last a piece of the message that must be logged.
        bool main, away;
        int banners;
        const char* note;
    } cases[] = {
        {"no art tag", [&](const plat::ResourceObject& e, std::vector<uint8_t>&) { return !tag(e); }, false, false, 0,
            "no usable resource name"},
        {"a tag of 255 characters",
            [&](const plat::ResourceObject& e, std::vector<uint8_t>& d) {
                // Edits that rewrite an entry still return true; false would drop it from the
                // pack.
                if (tag(e))
                    setTag(d, std::string(255, 'P'));
                return true;
            },
            false, false, 0, "no usable resource name"},
        {"a tag that climbs out of the art folder",
            [&](const plat::ResourceObject& e, std::vector<uint8_t>& d) {
                if (tag(e))
                    setTag(d, "..\\..\\..\\Plinkbell_X1");
                return true;
            },
            false, false, 0, "no usable resource name"},
        {"no main strip",
            [&](const plat::ResourceObject& e, std::vector<uint8_t>&) {
                // Both halves of the main strip are dropped here. The next case drops only the
                // header of the away strip, which is enough to lose that strip.
                return !is(e, "FLH", "PLINKBELL_X1") && !is(e, "FLM", "PLINKBELL_X1");
            },
            false, true, 1, "Plinkbell_X1.flm"},
        {"no away strip",
            [&](const plat::ResourceObject& e, std::vector<uint8_t>&) { return !is(e, "FLH", "PLINKBELL_X1_AWAY"); },
            true, false, 1, "Plinkbell_X1_Away.flm"},
        {"a damaged strip header",
            [&](const plat::ResourceObject& e, std::vector<uint8_t>& d) {
                // The header is kept but cut to a third of its length, so the entry is found and
                // it is the reading of it that has to fail. The away strip and the banner are
                // separate entries and still load.
                if (is(e, "FLH", "PLINKBELL_X1"))
                    d.resize(d.size() / 3);
                return true;
            },
            false, true, 1, "Plinkbell_X1.flm"},
        {"no banner table",
            [&](const plat::ResourceObject& e, std::vector<uint8_t>&) { return !is(e, "TXT", "BEVENT_PLINKBELL_X1"); },
            true, true, 0, "banner"},
    };
    int copy = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lines().clear();
        // The catalogue is emptied so that the load in MakeFromCatalogue does not add to the
        // entries of the previous copy.
        DownloadInfo::GetToyInfo().RemoveAll();
        // Numbered names, Plinkcopy1 and so on, give every case its own file and its own module.
        const std::string name = "Plinkcopy" + std::to_string(++copy);
        InstallPlinkbell(c.edit, name);
        ToySprite* toy = MakeFromCatalogue(("\\Resource\\Voda\\" + name + ".toy").c_str());
        ASSERT_NE(toy, nullptr);
        EXPECT_EQ(toy->GetFilmstrip() != nullptr, c.main);
        EXPECT_EQ(toy->get_away_filmstrip() != nullptr, c.away);
        EXPECT_EQ(toy->GetBEvent().GetSize(), c.banners);
        EXPECT_TRUE(Noted(c.note));
        // It still takes part in a frame, picked up and put down.
        toy->RunClicksGrabbed(nullptr);
        toy->RunClicksDropped(nullptr, nullptr);
        toy->RunAlways();
        toy->RunUpdate();
        // The toy goes before its module is freed, because its destructor is code inside that
        // module. The file is removed last.
        delete toy;
        XLibraryList::s_FreeDLLs();
        // The next copy has the same class identifier.
        fs::remove(m_Voda / (name + ".toy"));
    }
}

TEST_F(ToySpriteTest, AModuleWithADamagedPackMakesNoToy)
{
    InstallPlinkbell();
    std::string error;
    const std::vector<uint8_t> junk(64, 0xA5);
    // Only the pack is replaced, with bytes that do not parse. The catalogue load must get past
    // the file, and asking for its first item must give null.
    ASSERT_TRUE(plat::AttachPackToFile((m_Voda / "Plinkbell.toy").string(), junk, error)) << error;
    DownloadInfo::LoadAll();
    EXPECT_EQ(XDownload::NewVoda(cPlinkbellPath, 0), nullptr);
}

// ---- default groups and the pending banner ----

TEST_F(ToySpriteTest, GrabAndDropPlayTheDefaultGroupsAndAGrabPostsTheFirstBanner)
{
    InstallPlinkbell();
    ToySprite* toy = MakeFromCatalogue(cPlinkbellPath);
    ASSERT_NE(toy, nullptr);
    ASSERT_NE(toy->GetFilmstrip(), nullptr);

    // Null asks for the default group; a name, as at the end of this test, asks for that group
    // instead.
    toy->RunClicksGrabbed(nullptr);
    // The grab took its first step at once.
    EXPECT_EQ(toy->GetFilmstrip()->GetCurIndex(), GroupOf(*toy, "GrabbedA"));
    EXPECT_STREQ(BannerAble::s_BEvent.m_Text, toy->GetBEvent(0).m_Text);

    toy->RunClicksDropped(nullptr, nullptr);
    // Unlike the grab, the drop is checked after a step of its own: the first one shows the start
    // of the drop group.
    EXPECT_EQ(Step(*toy), GroupOf(*toy, "DroppedA"));
    short last = -1;
    // Ten steps are enough to run through the drop group and settle on the resting one.
    for (int i = 0; i < 10; ++i)
        last = Step(*toy);
    EXPECT_EQ(last, GroupOf(*toy, "RestingA"));

    // Named groups win over the defaults.
    toy->RunClicksGrabbed("RestingA");
    EXPECT_EQ(toy->GetFilmstrip()->GetCurIndex(), GroupOf(*toy, "RestingA"));
}

TEST_F(ToySpriteTest, AGrabWithNoEventBannersLeavesThePendingBannerAlone)
{
    PlainToy* toy = MakePlain();
    // A marker text that no banner table supplies. A plain toy has no banners, so the grab has
    // nothing to post and must leave the marker, not blank it.
    std::strcpy(BannerAble::s_BEvent.m_Text, "pending");
    toy->RunClicksGrabbed(nullptr);
    EXPECT_STREQ(BannerAble::s_BEvent.m_Text, "pending");
}

TEST_F(ToySpriteTest, NoDefaultGroupsForAFigureItemOrWithTheFlagClearedAndAFigureIsKeptInTheRoom)
{
    InstallPlinkbell();
    ToySprite* toy = MakeFromCatalogue(cPlinkbellPath);
    ASSERT_NE(toy, nullptr);
    // The index to hold on to: each later check expects the strip not to have moved from it.
    const short rest = Step(*toy);

    toy->m_PlayFrameGroups = false;
    toy->RunClicksGrabbed(nullptr);
    EXPECT_EQ(toy->GetFilmstrip()->GetCurIndex(), rest);
    toy->m_PlayFrameGroups = true;

    // A value of 100 for this adjective makes the toy a figure item, for which the default groups
    // are not played although the flag is set again.
    toy->SetAdjValue(eAdj3D, 100);
    toy->RunClicksGrabbed(nullptr);
    EXPECT_EQ(toy->GetFilmstrip()->GetCurIndex(), rest);
    // Dropped far outside the room, a figure item is clipped back into it.
    toy->SetDrawRect(XRect(-500, -500, -470, -460));
    toy->RunClicksDropped(nullptr, nullptr);
    const XRect r = toy->GetDrawRect();
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_EQ(toy->GetFilmstrip()->GetCurIndex(), rest);
}

TEST_F(ToySpriteTest, HostChangesPlayTheGrabbedOrRestingGroupByWhoHoldsTheToy)
{
    InstallPlinkbell();
    ToySprite* toy = MakeFromCatalogue(cPlinkbellPath);
    ASSERT_NE(toy, nullptr);
    // The three sprites differ only in role: the one the program knows as its cursor, some other
    // holder, and the one that shifts the toy.
    TestZura* cursor = Make("cursor", XRect(0, 0, 4, 4), m_Room);
    TestZura* hand = Make("hand", XRect(0, 0, 4, 4), m_Room);
    TestZura* leader = Make("leader", XRect(0, 0, 4, 4), m_Room);
    g_CursorSprite = cursor;
    const short grabbed = GroupOf(*toy, "GrabbedA");
    const short resting = GroupOf(*toy, "RestingA");

    const struct {
        const char* what;
        ZuraSprite* holder;
        bool shifted;
        short group;
    } cases[] = {
        {"no holder", nullptr, false, resting},
        {"the cursor", cursor, false, grabbed},
        {"another holder", hand, false, resting},
        {"another holder that shifts it", hand, true, grabbed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Holder and shifting are set directly and the host hook is called by hand, so the toy
        // never really leaves the room and each case starts from the same place.
        toy->m_Grabbing = c.holder;
        toy->SetShifting(c.shifted ? leader : nullptr);
        toy->RemInHostExtraCode(*m_Room, nullptr, nullptr);
        // The hook only chooses the group; the step brings its first frame into view.
        EXPECT_EQ(Step(*toy), c.group);
    }
    toy->m_Grabbing = nullptr;
    toy->SetShifting(nullptr);

    // A figure item plays nothing on leaving a host.
    toy->SetAdjValue(eAdj3D, 100);
    // Clears what the last case left playing and returns to frame 0, so any group started by the
    // next call would show as a changed index.
    toy->GetFilmstrip()->Reset(false);
    toy->GetFilmstrip()->SetCurIndex(0);
    toy->RemInHostExtraCode(*m_Room, nullptr, nullptr);
    EXPECT_EQ(toy->GetFilmstrip()->GetCurIndex(), 0);
    // The figure setting is undone here, since the checks below need the grab to play its default
    // group.
    toy->SetAdjValue(eAdj3D, -1);

    // Entering a host steps the strip once unless the host is fully open.
    TestZura* box = MakeHost("box", XRect(0, 0, 50, 50), m_Room, eOpen_Closed);
    // A grab steps the strip only if a step is due, so the flag is raised first. It is raised
    // again below, so that the following step depends on the host alone.
    toy->m_FilmstripStepDue = true;
    toy->RunClicksGrabbed(nullptr);
    const short before = toy->GetFilmstrip()->GetCurIndex();
    toy->m_FilmstripStepDue = true;
    // The room is fully open, so the strip stays put and the step remains due; the closed box
    // entered next then uses it and moves the strip by exactly one frame.
    toy->AddInHostExtraCode(*m_Room);
    EXPECT_EQ(toy->GetFilmstrip()->GetCurIndex(), before);
    toy->AddInHostExtraCode(*box);
    EXPECT_EQ(toy->GetFilmstrip()->GetCurIndex(), before + 1);
}

// ---- temperature and steam ----

TEST_F(ToySpriteTest, TemperatureFollowsItsDeltaWithinZeroToAHundred)
{
    PlainToy* toy = MakePlain();
    // Heating adds the delta on every frame: 30 frames give 30, and 100 more would give 130 but
    // stop at 100.
    toy->set_temperature_delta(1);
    Frames(*toy, 30);
    EXPECT_EQ(toy->get_temperature(), 30);
    Frames(*toy, 100);
    EXPECT_EQ(toy->get_temperature(), 100);

    // Cooling takes a step on about one frame in five.
    toy->set_temperature_delta(-1);
    // Fifty frames make about ten steps of one degree, so roughly 90 is expected. The bounds are
    // wide because the steps fall by chance. The 2000 frames after that give about 400 steps where
    // 100 are enough.
    Frames(*toy, 50);
    EXPECT_GT(toy->get_temperature(), 70);
    EXPECT_LT(toy->get_temperature(), 100);
    Frames(*toy, 2000);
    EXPECT_EQ(toy->get_temperature(), 0);

    // Deltas of any size stay in range.
    toy->set_temperature_delta(INT_MAX);
    // The second frame is the telling one: the toy is already at 100, and adding INT_MAX to that
    // would overflow an int.
    Frames(*toy, 2);
    EXPECT_EQ(toy->get_temperature(), 100);
    toy->set_temperature_delta(INT_MIN);
    // One cooling step is enough to reach 0, but it comes only on some frames, hence the 200.
    Frames(*toy, 200);
    EXPECT_EQ(toy->get_temperature(), 0);
}

TEST_F(ToySpriteTest, SteamStartsOnceLoopsWhileHotAndGoesAfterItsStopGroup)
{
    PlainToy* toy = MakePlain();
    toy->set_temperature_delta(1);
    // Steam starts at 50 degrees. With a delta of 1 the 49th frame is the last without it and the
    // 50th creates it.
    Frames(*toy, 49);
    EXPECT_EQ(toy->get_steam_sprite(), nullptr);
    Frames(*toy, 1);
    SteamSprite* steam = toy->get_steam_sprite();
    ASSERT_NE(steam, nullptr);
    EXPECT_EQ(steam->GetInHostArea(), m_Room);
    EXPECT_EQ(steam->GetToy(), toy);
    Filmstrip* strip = steam->GetFilmstrip();
    ASSERT_NE(strip, nullptr);
    // The checks below rely on the groups lying in the strip in this order: an index from loop up
    // to stop is looping, one from stop onwards is stopping.
    const short start = strip->GetCommentIndex("Start");
    const short loop = strip->GetCommentIndex("Loop");
    const short stop = strip->GetCommentIndex("Stop");

    // Hot: the strip plays its start and then loops.
    bool looped = false;
    // The toy goes on heating, from 50 to 90, while the steam is run by hand to play its strip.
    for (int i = 0; i < 40; ++i) {
        toy->RunAlways();
        steam->RunAlways();
        steam->RunUpdate();
        looped = looped || (strip->GetCurIndex() >= loop && strip->GetCurIndex() < stop);
        ASSERT_GE(strip->GetCurIndex(), start);
    }
    EXPECT_TRUE(looped);
    EXPECT_EQ(toy->get_steam_sprite(), steam);
    // The toy stays hot for all those frames, yet the message appears once: a toy that already has
    // steam does not start it again.
    EXPECT_EQ(CountLines("Starting to Steam"), 1);
    // Tied in front of its toy, its bottom on the toy's top.
    EXPECT_EQ(steam->GetZFixZura(), toy);
    EXPECT_EQ(steam->GetZFixType(), eZFix_DirectlyInFront);

    // Cooled below 50: the stop group plays, then the steam goes to Limbo.
    toy->set_temperature_delta(-60);
    bool stopped = false;
    for (int i = 0; i < 400 && toy->get_steam_sprite() != nullptr; ++i) {
        toy->RunAlways();
        // The toy may let go of its steam inside its own RunAlways; the steam is then not run any
        // more.
        if (toy->get_steam_sprite() == nullptr)
            break;
        steam->RunAlways();
        steam->RunUpdate();
        stopped = stopped || strip->GetCurIndex() >= stop;
    }
    EXPECT_EQ(CountLines("Stopping Steam"), 1);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(toy->get_steam_sprite(), nullptr);
    // The steam is marked for deletion and moved, not deleted on the spot, which is why the
    // pointer can still be read here.
    EXPECT_TRUE(steam->GetShouldIBeDeleted());
    EXPECT_EQ(steam->GetInHostArea(), m_Limbo);
    EXPECT_EQ(CountLines("Starting to Steam"), 1);
}

TEST_F(ToySpriteTest, TheToyChestOrACabinetRemovesTheSteamAtOnce)
{
    // Both ways of putting a toy away must behave the same, so one body runs through a pointer to
    // each method.
    const std::vector<void (ToySprite::*)()> puts{&ToySprite::on_add_to_toy_chest, &ToySprite::on_add_to_cabinet};
    for (auto put : puts) {
        PlainToy* toy = MakePlain();
        toy->set_temperature_delta(5);
        // Twelve frames of 5 give 60 degrees, past the 50 at which steam starts.
        Frames(*toy, 12);
        SteamSprite* steam = toy->get_steam_sprite();
        ASSERT_NE(steam, nullptr);
        (toy->*put)();
        EXPECT_EQ(toy->get_steam_sprite(), nullptr);
        // The heat goes together with the steam. A toy left at 60 would still be hot enough to
        // start steaming again.
        EXPECT_EQ(toy->get_temperature(), 0);
        EXPECT_TRUE(steam->GetShouldIBeDeleted());
        EXPECT_EQ(steam->GetInHostArea(), m_Limbo);
        // Without steam it does nothing.
        toy->set_temperature_delta(0);
        (toy->*put)();
        EXPECT_EQ(toy->get_temperature(), 0);
    }
}

// Add-ons may call it on any toy: without steam it does nothing, on a toy
// that never steamed and on one whose steam has already gone.
TEST_F(ToySpriteTest, KillingSteamThatIsNotThereDoesNothing)
{
    PlainToy* cold = MakePlain();
    ASSERT_EQ(cold->get_steam_sprite(), nullptr);
    cold->kill_steam_immediately();
    EXPECT_EQ(cold->get_steam_sprite(), nullptr);

    PlainToy* hot = MakePlain();
    hot->set_temperature_delta(5);
    Frames(*hot, 12);
    ASSERT_NE(hot->get_steam_sprite(), nullptr);
    hot->kill_steam_immediately();
    EXPECT_EQ(hot->get_steam_sprite(), nullptr);
    // The second call meets a toy whose steam pointer has already been cleared, and must leave it
    // so.
    hot->kill_steam_immediately();
    EXPECT_EQ(hot->get_steam_sprite(), nullptr);
    EXPECT_EQ(hot->get_temperature(), 0);
}

TEST_F(ToySpriteTest, SteamFollowsItsToyIntoAnotherAreaOnTheNextFrame)
{
    auto* other = new DownloadArea;
    other->SetAreaName("Other");
    other->RealInitArea();
    PlainToy* toy = MakePlain();
    // A delta of 50 reaches the steaming point in a single frame.
    toy->set_temperature_delta(50);
    Frames(*toy, 1);
    SteamSprite* steam = toy->get_steam_sprite();
    ASSERT_NE(steam, nullptr);
    g_Oberon.MoveZuraToHost(*toy, *other, -1);
    // Moving the toy does not move its steam with it; the toy fetches it in its next RunAlways. In
    // between, the two are in different areas.
    EXPECT_EQ(steam->GetInHostArea(), m_Room);
    Frames(*toy, 1);
    EXPECT_EQ(steam->GetInHostArea(), other);
    EXPECT_EQ(toy->get_steam_sprite(), steam);
}

TEST_F(ToySpriteTest, SteamSitsCentredOnItsToysTopEdge)
{
    // The width is odd on purpose: the centre is (100 + 141) / 2 = 120 after rounding down, and
    // 320 after the move to 300..341.
    PlainToy* toy = MakePlain(XRect(100, 200, 141, 240));
    toy->set_temperature_delta(50);
    Frames(*toy, 1);
    SteamSprite* steam = toy->get_steam_sprite();
    ASSERT_NE(steam, nullptr);
    steam->FixRects(false);
    const XRect s = steam->GetDrawRect();
    // The strip's art has its own offset from the bottom left. Taking it off the steam's bottom
    // edge gives the point that has to lie on the toy's top, 200 here and 250 after the move.
    const XPoint offset = steam->GetFilmstrip()->get_current_frame_offset_point(eFilmStripOffset_BottomLeft, "Start");
    EXPECT_EQ((s.left + s.right) / 2, 120);
    EXPECT_EQ(s.bottom - offset.y, 200);
    // The toy moves; the steam follows at its next fixing.
    toy->SetDrawRect(XRect(300, 250, 341, 290));
    steam->FixRects(false);
    EXPECT_EQ((steam->GetDrawRect().left + steam->GetDrawRect().right) / 2, 320);
    EXPECT_EQ(steam->GetDrawRect().bottom - offset.y, 250);
}

// ---- away pictures ----

TEST_F(ToySpriteTest, AnAwayFrameIsPlacedOnItsSpot)
{
    PlainToy* toy = MakePlain();
    toy->m_AwayFilmstrip = new Filmstrip;
    // An empty strip with frames of 20 by 10, so the placements below can be worked out by hand.
    toy->m_AwayFilmstrip->LoadEmptyFilmstrip(XSize(20, 10));
    // The frame is centred across the spot with its bottom on the spot's bottom: for 100..200 the
    // centre is 150, so the left is 140. The shift is added, then the frame is held within the
    // sides: 140 + 60 = 200 is pulled back to 180. When the spot is narrower than the frame the
    // left edge wins, giving 100..120 for a spot of 100..110.
    const struct {
        const char* what;
        XRect spot;
        XPoint shift;
        XRect placed;
    } cases[] = {
        {"a wide spot", XRect(100, 100, 200, 150), XPoint(0, 0), XRect(140, 140, 160, 150)},
        {"a shift", XRect(100, 100, 200, 150), XPoint(5, -3), XRect(145, 137, 165, 147)},
        {"a shift past the right edge", XRect(100, 100, 200, 150), XPoint(60, 0), XRect(180, 140, 200, 150)},
        {"a narrow spot", XRect(100, 100, 110, 150), XPoint(0, 0), XRect(100, 140, 120, 150)},
        {"a narrow spot shifted left", XRect(100, 100, 110, 150), XPoint(-30, 0), XRect(100, 140, 120, 150)},
    };
    for (const auto& c : cases) {
        XRect spot = c.spot;
        XPoint shift = c.shift;
        toy->MoreAwayFrameTo(0, spot, shift);
        EXPECT_EQ(toy->GetDrawRect(), c.placed) << c.what;
    }
}

TEST_F(ToySpriteTest, AwayPicturesAreDrawnOnlyForAFrameOfTheStrip)
{
    InstallPlinkbell();
    ToySprite* toy = MakeFromCatalogue(cPlinkbellPath);
    ASSERT_NE(toy, nullptr);
    XDrawPort port;
    const XRect size(0, 0, 200, 200);
    port.XInitPort(&size, 8, false, false, false);
    // Blanks the port, draws, and counts the bytes that are no longer zero. At 8 bits a pixel is
    // one byte, but a row may be longer than 200, so rows are addressed through GetRowBytes.
    auto painted = [&] {
        std::memset(port.GetBits(), 0, size_t(port.GetRowBytes()) * 200);
        toy->DrawAwayFrameTo(&port);
        int n = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                n += port.GetBits()[y * port.GetRowBytes() + x] != 0 ? 1 : 0;
        return n;
    };
    XRect spot(50, 50, 150, 150);
    XPoint none(0, 0);
    // This call counts its offset from the "AwayA" group, while MoreAwayFrameTo below takes an
    // index into the strip.
    toy->MoveAwayFrameTo(0, spot, none);
    const XRect placed = toy->GetDrawRect();
    EXPECT_EQ(placed.bottom, 150);
    EXPECT_GT(painted(), 0);

    // An index past the strip's frames: the rectangle stays, nothing drawn.
    for (int offset : {1, 5000, -1, INT_MAX}) {
        // Even an offset of 1 lies past the end for this strip. INT_MAX also tests the addition to
        // the group's index, which must not wrap round to a valid frame. A refused frame cancels
        // the drawing too, so the earlier picture is not painted again.
        toy->MoveAwayFrameTo(offset, spot, none);
        EXPECT_EQ(toy->GetDrawRect(), placed) << offset;
        EXPECT_EQ(painted(), 0) << offset;
    }
    XRect elsewhere(0, 0, 10, 10);
    toy->MoreAwayFrameTo(-3, elsewhere, none);
    EXPECT_EQ(toy->GetDrawRect(), placed);

    // A strip without "AwayA".
    delete toy->m_AwayFilmstrip;
    toy->m_AwayFilmstrip = new Filmstrip;
    toy->m_AwayFilmstrip->LoadEmptyFilmstrip(XSize(20, 10));
    // Offset 0 was fine for the starter strip; here there is no group to count from, so the toy
    // keeps its place and draws nothing.
    toy->MoveAwayFrameTo(0, elsewhere, none);
    EXPECT_EQ(toy->GetDrawRect(), placed);
    EXPECT_EQ(painted(), 0);
}

} // namespace
