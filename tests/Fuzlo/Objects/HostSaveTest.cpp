// Saving what a host holds and rebuilding it at the next start: the records
// written, the program-end path through the world's teardown, containers
// with their own contents, stains, letter magnets and holes, large values in
// ".lkv" files, and a table of damaged stores. Every saved store a test
// reads or damages was written by the game's own save.
//
// The add-ons are the fixture modules Blocks.toy (item 0 a toy) and
// Hamper.toy (item 0 a hamper that holds objects, item 1 a letter magnet);
// the starter film strips of the stain and the magnet are copied into the
// program folder.

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Characters/CharacterSprite.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Items/Sprite_Fridgeling.h"
#include "Items/Sprite_Hole.h"
#include "Items/Sprite_Stain.h"
#include "ObjectsFixture.h"
#include "Objects/SessionID.h"
#include "Objects/ToySprite.h"
#include "Objects/ZuraInfo.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/Settings/SettingsStore.h"
#include "Sound/CDxSound.h"
#include "support/TestChest.h"

namespace fs = std::filesystem;

namespace {

const fs::path cModules = fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "objects";
constexpr char cSavedBlocks[] = "\\Resource\\Voda\\Blocks.toy";
constexpr char cHamper[] = "\\Resource\\Voda\\Hamper.toy";

// Counts the engine's debug notes while it lives.
class DebugNotes {
public:
    DebugNotes()
    {
        Count() = 0;
        SetDsPrintHookForTesting([](const char*) { ++Count(); });
    }
    ~DebugNotes() { SetDsPrintHookForTesting(nullptr); }
    DebugNotes(const DebugNotes&) = delete;
    DebugNotes& operator=(const DebugNotes&) = delete;
    static int& Count()
    {
        static int count = 0;
        return count;
    }
};

// A room with diggable ground: it makes a hole object where asked.
class DiggableRoom : public DownloadArea {
public:
    Sprite_Hole* MakeHoleHere(const XPoint& point) override
    {
        auto* hole = new Sprite_Hole;
        hole->SetSName("Hole");
        hole->SetDrawRect(XRect(point.x - 5, point.y - 5, point.x + 5, point.y + 5));
        g_Oberon.AddZura(*hole);
        g_Oberon.MoveZuraToHost(*hole, *this, -1);
        return hole;
    }
};

// A character that may hold an object.
class Holder : public CharacterSprite {
public:
    Holder(const std::string&, const XRect& rect, std::vector<std::string>*) { PlaceDrawRect(rect); }
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    zqvector<XBrain> m_Brains;
};

class HostSaveTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        g_ShlGlobals->m_started = true;
        const fs::path voda = m_Sandbox.Program() / "Resource" / "Voda";
        fs::create_directories(voda);
        fs::copy_file(cModules / "Blocks.toy", voda / "Blocks.toy");
        fs::copy_file(cModules / "Hamper.toy", voda / "Hamper.toy");
        const fs::path built(CUBBIT_STARTER_CONTENT_DIR);
        for (const char* name : {"Art/palette.bmp", "Art/pal.out", "Art/Sprites/Stain/Splat_X1.flm",
                 "Art/Sprites/Stain/Splat_X1.flh", "Art/Sprites/Fridgeling/Fridgeling.flm",
                 "Art/Sprites/Fridgeling/Fridgeling.flh"}) {
            fs::create_directories((m_Sandbox.Program() / name).parent_path());
            fs::copy_file(built / name, m_Sandbox.Program() / name);
        }
        DownloadInfo::LoadAll();
        Host::DamagedSave earlier;
        while (Host::TakeDamagedSaveNotice(earlier)) {
        }
    }

    Area* NewRoom() override { return new DiggableRoom; }

    // The records file kept aside for the notice the load left, with its
    // bytes (empty when no file was kept); the file then goes, so that the
    // next case's is the first again. Told once.
    static std::string KeptAside(const char* hostName)
    {
        Host::DamagedSave notice;
        if (!Host::TakeDamagedSaveNotice(notice))
            return "";
        EXPECT_EQ(notice.host, hostName);
        EXPECT_EQ(fs::path(notice.aside).filename(), Host::ZuraInfoKey(hostName) + ".lkv.corrupt");
        std::ifstream in(notice.aside, std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(fs::status(notice.aside).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);
        fs::remove(notice.aside);
        EXPECT_FALSE(Host::TakeDamagedSaveNotice(notice));
        return bytes;
    }

    void TearDown() override
    {
        ObjectsTest::TearDown();
        DownloadInfo::GetToyInfo().RemoveAll();
        XLibraryList::s_FreeDLLs();
    }

    // The program ends (every host saves what it holds as the world goes)
    // and starts again: setting the room up loads its contents.
    void Restart()
    {
        g_ShlGlobals->m_shuttingDown = true;
        g_Oberon.KillOberon();
        g_ShlGlobals->m_shuttingDown = false;
        XLibraryList::s_FreeDLLs();
        BuildWorld();
    }

    static ToySprite* NewToy(const char* module, int item)
    {
        ToySprite* toy = XDownload::NewVoda(module, item);
        EXPECT_NE(toy, nullptr);
        toy->InitToy(true, nullptr);
        // A new object of the world takes a free identifier.
        if (toy->GetSessionID() < 100)
            toy->SetSessionID(GetNewSessionID(100));
        return toy;
    }

    // A toy of the module centred on the point inside the host.
    static ToySprite* Put(const char* module, int item, Host* host, const XPoint& at)
    {
        ToySprite* toy = NewToy(module, item);
        toy->SetDrawRect(XRect(0, 0, 20, 20));
        toy->SetDrawPoint(at);
        host->MoveZuraInside(*toy, nullptr);
        return toy;
    }

    static Sprite_Stain* PutStain(Host* host, const XPoint& at, bool onFloor, int color, int splat)
    {
        auto* stain = new Sprite_Stain;
        stain->InitStain(GetNewSessionID(4000), at, onFloor, color, splat);
        host->MoveZuraInside(*stain, nullptr);
        return stain;
    }

    // The saved records of a host, as the store holds them.
    static std::vector<ZuraInfo> Saved(const char* hostName)
    {
        std::vector<ZuraInfo> records;
        uint8_t count[4];
        if (!Host::ReadExactValue(Host::ListSizeKey(hostName), count, sizeof count))
            return records;
        std::vector<uint8_t> bytes(size_t(plat::LoadLE<int32_t>(count)) * ZuraInfo::cStreamSize);
        EXPECT_TRUE(Host::ReadExactValue(Host::ZuraInfoKey(hostName), bytes.data(), uint32_t(bytes.size())));
        EXPECT_TRUE(StreamInZuraInfos(bytes, bytes.size() / ZuraInfo::cStreamSize, records));
        return records;
    }

    // Either key is there (the records read as a value the store holds
    // itself, which a few records are).
    static bool HasKeys(const char* hostName)
    {
        uint8_t count[4];
        std::vector<uint8_t> inline_(CDataFile::cMaxInlineSize);
        return Host::ReadExactValue(Host::ListSizeKey(hostName), count, sizeof count) ||
               g_DataFile.GetInstData(Host::ZuraInfoKey(hostName).c_str(), inline_.data(),
                   uint32_t(inline_.size()), cRegBinary, true);
    }

    // Writes records and a count under the host's keys as the save would.
    static void Store(const char* hostName, const std::vector<ZuraInfo>& records, int32_t count)
    {
        const std::vector<uint8_t> bytes = StreamOutZuraInfos(records);
        g_DataFile.SetInstData(Host::ZuraInfoKey(hostName).c_str(), bytes.data(), uint32_t(bytes.size()), cRegBinary);
        g_DataFile.SetInstZQInt(Host::ListSizeKey(hostName).c_str(), count);
    }

    // Every object of the room goes.
    void ClearRoom()
    {
        for (ZuraSprite* zura : List(*m_Room, 0))
            delete zura;
        m_Room->FixZOrder(true);
    }

    size_t Live(const Host& host) const { return List(host, 0).size(); }

    template <class T>
    std::vector<T*> InRoom() const
    {
        std::vector<T*> found;
        for (ZuraSprite* zura : List(*m_Room, 0)) {
            if (auto* t = dynamic_cast<T*>(zura))
                found.push_back(t);
        }
        return found;
    }
};

TEST_F(HostSaveTest, RoomKeepsExactlyItsToyAndStain)
{
    ToySprite* toy = Put(cSavedBlocks, 0, m_Room, XPoint(100, 120));
    toy->SetAdjValue(eAdjVoda, 7);
    toy->SetAdjValue(static_cast<EAdj>(38), 55);
    Sprite_Stain* stain = PutStain(m_Room, XPoint(300, 400), true, 60, 1);
    auto* character = Make<Holder>("baby", XRect(0, 0, 10, 10), m_Room);
    ToySprite* unsaved = Put(cSavedBlocks, 0, m_Room, XPoint(50, 50));
    unsaved->AddLoadFlag(static_cast<ELoadFlag>(0x200));
    (void)character;

    m_Room->save_contained_sprites(true);
    const std::vector<ZuraInfo> saved = Saved("Room");
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_STREQ(saved[0].m_DLLName, cSavedBlocks);
    EXPECT_EQ(saved[0].m_ItemIndex, 0);
    EXPECT_EQ(saved[0].m_SessionID, toy->GetSessionID());
    EXPECT_EQ(saved[0].m_Kind, 7);
    EXPECT_EQ(saved[0].m_DrawRect, toy->GetDrawRect());
    EXPECT_EQ(saved[0].m_Adj[38], 55);
    EXPECT_EQ(saved[1].m_Kind, 29);
    EXPECT_STREQ(saved[1].m_ItemName, "Stain");
    EXPECT_EQ(saved[1].m_Extra[0], 60);
    EXPECT_EQ(saved[1].m_Extra[1], 1);
    EXPECT_EQ(saved[1].m_Extra[2], 1);
    EXPECT_EQ(saved[1].m_Extra[3], 1);

    // Both come back at the next start, and nothing else does.
    const int16_t toyID = toy->GetSessionID();
    const XRect toyRect = toy->GetDrawRect();
    const XPoint stainAt = stain->GetDrawPoint();
    Restart();
    ASSERT_EQ(InRoom<ToySprite>().size(), 1u);
    EXPECT_EQ(InRoom<ToySprite>()[0]->GetSessionID(), toyID);
    EXPECT_EQ(InRoom<ToySprite>()[0]->GetDrawRect(), toyRect);
    EXPECT_EQ(InRoom<ToySprite>()[0]->GetAdjValue(static_cast<EAdj>(38)), 55);
    ASSERT_EQ(InRoom<Sprite_Stain>().size(), 1u);
    EXPECT_EQ(InRoom<Sprite_Stain>()[0]->GetDrawPoint(), stainAt);
    EXPECT_EQ(Live(*m_Room), 2u);
}

TEST_F(HostSaveTest, EmptyOrForgottenContentsDeleteBothKeys)
{
    ToySprite* toy = Put(cSavedBlocks, 0, m_Room, XPoint(100, 100));
    m_Room->save_contained_sprites(true);
    ASSERT_TRUE(HasKeys("Room"));
    // Forgetting deletes them while the room still holds the toy.
    m_Room->save_contained_sprites(false);
    EXPECT_FALSE(HasKeys("Room"));

    m_Room->save_contained_sprites(true);
    ASSERT_TRUE(HasKeys("Room"));
    delete toy;
    m_Room->save_contained_sprites(true);
    EXPECT_FALSE(HasKeys("Room"));
}

TEST_F(HostSaveTest, ToyHeldByACharacterInsideGoesToTheCurrentRoomFirst)
{
    ToySprite* hamper = Put(cHamper, 0, m_Room, XPoint(200, 200));
    auto* holder = Make<Holder>("baby", XRect(0, 0, 10, 10), hamper);
    ToySprite* held = Put(cSavedBlocks, 0, hamper, XPoint(10, 10));
    holder->SetControlSprite(held, static_cast<EShiftMode>(0), static_cast<EStackMode>(0), -1, -1);

    hamper->save_contained_sprites(true);
    EXPECT_EQ(holder->GetControlSprite(), nullptr);
    EXPECT_EQ(held->GetInHost(), m_Room);
    // The hamper kept nothing; the room keeps the hamper and the toy.
    EXPECT_FALSE(HasKeys(hamper->GetHostName()));
    m_Room->save_contained_sprites(true);
    EXPECT_EQ(Saved("Room").size(), 2u);
}

TEST_F(HostSaveTest, HamperComesBackWithItsOwnToys)
{
    ToySprite* hamper = Put(cHamper, 0, m_Room, XPoint(200, 200));
    const int16_t hamperID = hamper->GetSessionID();
    ToySprite* a = Put(cSavedBlocks, 0, hamper, XPoint(190, 195));
    ToySprite* b = Put(cSavedBlocks, 0, hamper, XPoint(210, 205));
    const int16_t ids[] = {a->GetSessionID(), b->GetSessionID()};
    const std::string hamperName = hamper->GetHostName();

    Restart();
    ASSERT_EQ(InRoom<ToySprite>().size(), 1u);
    ToySprite* back = InRoom<ToySprite>()[0];
    EXPECT_EQ(back->GetSessionID(), hamperID);
    EXPECT_EQ(back->GetHostName(), hamperName);
    const std::vector<ZuraSprite*> inside = Contents(*back);
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0]->GetSessionID(), ids[0]);
    EXPECT_EQ(inside[1]->GetSessionID(), ids[1]);
    EXPECT_EQ(inside[1]->GetDrawPoint(), XPoint(210, 205));
    EXPECT_NE(dynamic_cast<ToySprite*>(inside[0]), nullptr);
}

TEST_F(HostSaveTest, AChestRestoredWithMoreToysThanSlotsLeavesTheRestInTheRoom)
{
    for (int i = 0; i < 3; ++i)
        Put(cSavedBlocks, 0, m_Room, XPoint(100 + 40 * i, 100));
    m_Room->save_contained_sprites(true);
    const std::vector<ZuraInfo> records = Saved("Room");
    ASSERT_EQ(records.size(), 3u);
    ClearRoom();
    // A chest of two slots whose saved contents hold three toys.
    Sprite_Case* chest = testsupport::MakeTestChest(*m_Room, cCaseOpen);
    Store(chest->GetHostName(), records, 3);
    chest->load_contained_sprites();
    const std::vector<ZuraSprite*> inside = Contents(*chest);
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0]->GetSessionID(), records[0].m_SessionID);
    EXPECT_EQ(inside[1]->GetSessionID(), records[1].m_SessionID);
    EXPECT_EQ(chest->get_number_of_empty_slots(), 0);
    std::vector<int16_t> loose;
    for (ToySprite* toy : InRoom<ToySprite>()) {
        if (toy != chest)
            loose.push_back(toy->GetSessionID());
    }
    EXPECT_EQ(loose, std::vector<int16_t>{records[2].m_SessionID});
    g_Case = nullptr;
    Sprite_Case::ResetStatics();
}

TEST_F(HostSaveTest, StainComesBackNewAtItsCentreWithItsLook)
{
    Sprite_Stain* stain = PutStain(m_Room, XPoint(320, 240), false, 60, 2);
    stain->SetSessionID(4321);
    const XPoint at = stain->GetDrawPoint();

    Restart();
    ASSERT_EQ(InRoom<Sprite_Stain>().size(), 1u);
    Sprite_Stain* back = InRoom<Sprite_Stain>()[0];
    EXPECT_GE(back->GetSessionID(), 4000);
    EXPECT_NE(back->GetSessionID(), 4321);
    EXPECT_EQ(back->GetDrawPoint(), at);
    EXPECT_EQ(back->m_FoodColor, 60);
    EXPECT_FALSE(back->m_OnFloor);
    EXPECT_EQ(back->m_StainKind, 2);
    EXPECT_EQ(back->GetAdjValue(eAdjVoda), 29);
    EXPECT_EQ(back->GetAddY(), Sprite_Stain::cStainAddY);
    ASSERT_NE(back->GetFilmstrip(), nullptr);
    // The drip of kind 2 comes back on its final picture, without dripping.
    back->RunUpdate();
    EXPECT_EQ(back->GetFilmstrip()->GetCurIndex(), back->GetFilmstrip()->GetCommentIndex("AnimDrip3Last"));
}

// Every kind of stain, on the wall and on the floor, lies where it lay after
// two restarts: its picture need not be centred on its point, and the
// stain must not creep at every start.
TEST_F(HostSaveTest, EveryStainKindComesBackWhereItLay)
{
    std::map<std::pair<bool, int>, XRect> lay;
    for (const bool onFloor : {false, true}) {
        for (int kind = 0; kind < (onFloor ? Sprite_Stain::cFloorKinds : Sprite_Stain::cWallKinds); ++kind) {
            Sprite_Stain* stain = PutStain(m_Room, XPoint(60 + 50 * kind, onFloor ? 400 : 200), onFloor, 60, kind);
            stain->RunUpdate();
            lay[{onFloor, kind}] = stain->GetDrawRect();
        }
    }
    for (int start = 0; start < 2; ++start) {
        Restart();
        for (Sprite_Stain* back : InRoom<Sprite_Stain>())
            back->RunUpdate();
    }
    ASSERT_EQ(InRoom<Sprite_Stain>().size(), lay.size());
    for (Sprite_Stain* back : InRoom<Sprite_Stain>())
        EXPECT_EQ(back->GetDrawRect(), (lay[{back->m_OnFloor, back->m_StainKind}]))
            << (back->m_OnFloor ? "floor " : "wall ") << back->m_StainKind;
}

// A hidden stain is saved hidden and comes back hidden; a saved stain with
// a colour whose run leaves the palette or a flag other than 0 and 1 is
// skipped, the rest of the room loaded.
TEST_F(HostSaveTest, StainsComeBackHiddenAndBadStainRecordsAreSkipped)
{
    Sprite_Stain* hidden = PutStain(m_Room, XPoint(100, 100), true, 60, 1);
    hidden->set_draw_myself(false);
    m_Room->save_contained_sprites(true);
    std::vector<ZuraInfo> good = Saved("Room");
    ASSERT_EQ(good.size(), 1u);
    EXPECT_EQ(good[0].m_Extra[0], 60);
    EXPECT_EQ(good[0].m_Extra[1], 1);
    EXPECT_EQ(good[0].m_Extra[2], 0);
    EXPECT_EQ(good[0].m_Extra[3], 1);
    Restart();
    ASSERT_EQ(InRoom<Sprite_Stain>().size(), 1u);
    EXPECT_FALSE(InRoom<Sprite_Stain>()[0]->get_draw_myself());

    const struct {
        int word;
        int32_t value;
        bool loads;
    } cases[] = {{0, -1, false}, {0, 247, false}, {0, 246, true}, {0, 0, true}, {1, 2, false}, {1, -1, false},
        {2, 5, false}, {2, 1, true}, {3, 99, true}};
    for (const auto& c : cases) {
        std::vector<ZuraInfo> records = good;
        records[0].m_Extra[c.word] = c.value;
        std::vector<uint8_t> written = StreamOutZuraInfos(records);
        g_DataFile.SetInstData(Host::ZuraInfoKey("Room").c_str(), written.data(), uint32_t(written.size()), cRegBinary);
        g_DataFile.SetInstZQInt(Host::ListSizeKey("Room").c_str(), 1);
        for (Sprite_Stain* s : InRoom<Sprite_Stain>())
            s->SetShouldIBeDeleted(true);
        g_Oberon.Run();
        m_Room->load_contained_sprites();
        EXPECT_EQ(InRoom<Sprite_Stain>().size(), c.loads ? 1u : 0u) << c.word << " = " << c.value;
    }
}

TEST_F(HostSaveTest, StuckMagnetComesBackFixedAtItsPointShowingStuck)
{
    auto* magnet = dynamic_cast<Sprite_Fridgeling*>(Put(cHamper, 1, m_Room, XPoint(400, 100)));
    ASSERT_NE(magnet, nullptr);
    magnet->m_Stuck = true;
    magnet->m_Letter = static_cast<EFridgelingLetterType>(4);
    auto* loose = dynamic_cast<Sprite_Fridgeling*>(Put(cHamper, 1, m_Room, XPoint(100, 300)));
    ASSERT_NE(loose, nullptr);
    const std::vector<ZuraInfo> saved = (m_Room->save_contained_sprites(true), Saved("Room"));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].m_Kind, 33);
    EXPECT_EQ(saved[0].m_Extra[0], 1);
    EXPECT_EQ(saved[0].m_Extra[1], 4);
    EXPECT_EQ(saved[0].m_Extra[2], 400);
    EXPECT_EQ(saved[0].m_Extra[3], 100);

    Restart();
    const std::vector<Sprite_Fridgeling*> back = InRoom<Sprite_Fridgeling>();
    ASSERT_EQ(back.size(), 2u);
    Sprite_Fridgeling* stuck = back[0]->m_Stuck ? back[0] : back[1];
    Sprite_Fridgeling* free = back[0]->m_Stuck ? back[1] : back[0];
    ASSERT_TRUE(stuck->m_Stuck);
    EXPECT_FALSE(stuck->GetPhysical());
    EXPECT_EQ(stuck->GetDrawPoint(), XPoint(400, 100));
    EXPECT_EQ(stuck->m_Letter, 4);
    EXPECT_EQ(stuck->m_PlacementDelay, 3);
    EXPECT_EQ(stuck->m_StoredPoint, XPoint(400, 100));
    Filmstrip* strip = stuck->GetFilmstrip();
    ASSERT_NE(strip, nullptr);
    XRect r;
    ASSERT_TRUE(strip->Update(r));
    EXPECT_EQ(strip->GetCurIndex(), strip->GetCommentIndex("Stuck"));
    EXPECT_FALSE(free->m_Stuck);
    EXPECT_TRUE(free->GetPhysical());
    EXPECT_EQ(free->m_PlacementDelay, 0);
}

TEST_F(HostSaveTest, HoleRecordDigsAHoleOnlyInARoom)
{
    ToySprite* marker = Put(cSavedBlocks, 0, m_Room, XPoint(0, 0));
    marker->SetSName("Hole");
    marker->SetDrawRect(XRect(101, 50, 150, 71)); // centre (125, 60)
    m_Room->save_contained_sprites(true);
    const std::vector<ZuraInfo> saved = Saved("Room");
    ASSERT_EQ(saved.size(), 1u);

    Restart();
    const std::vector<Sprite_Hole*> holes = InRoom<Sprite_Hole>();
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_EQ(holes[0]->GetDrawPoint(), XPoint(125, 60));
    // The hole is the room's only toy: the record made no block.
    const std::vector<ToySprite*> toys = InRoom<ToySprite>();
    ASSERT_EQ(toys.size(), 1u);
    EXPECT_EQ(toys[0], holes[0]);

    // The same record in a hamper's store is ignored; so is "hole".
    ToySprite* hamper = Put(cHamper, 0, m_Room, XPoint(300, 300));
    std::vector<ZuraInfo> records = saved;
    records.push_back(saved[0]);
    std::strcpy(records[1].m_ItemName, "hole");
    Store(hamper->GetHostName(), records, 2);
    hamper->load_contained_sprites();
    ASSERT_EQ(Contents(*hamper).size(), 1u);
    EXPECT_EQ(dynamic_cast<Sprite_Hole*>(Contents(*hamper)[0]), nullptr);
}

TEST_F(HostSaveTest, ManyRecordsGoToALargeValueFileAndComeBack)
{
    for (int i = 0; i < 4; ++i)
        Put(cSavedBlocks, 0, m_Room, XPoint(50 + 60 * i, 100));
    m_Room->save_contained_sprites(true);
    bool lkv = false;
    const fs::path keys = m_Sandbox.Program() / "Resource" / "Keys";
    if (fs::exists(keys)) {
        for (const auto& entry : fs::directory_iterator(keys))
            lkv = lkv || (entry.path().extension() == ".lkv" && fs::file_size(entry.path()) == 4 * 736);
    }
    EXPECT_TRUE(lkv);
    Restart();
    EXPECT_EQ(InRoom<ToySprite>().size(), 4u);
}

TEST_F(HostSaveTest, MoreRecordsThanALoadTakesSaveTheFirstOnesAndSaySo)
{
    const int32_t over = 2;
    for (int32_t i = 0; i < Host::cMaxSavedRecords + over; ++i)
        PutStain(m_Room, XPoint(10 + i % 600, 10 + i / 600 * 50), true, 60, 1);
    static std::vector<std::string> s_Notes;
    s_Notes.clear();
    SetDsPrintHookForTesting([](const char* text) { s_Notes.emplace_back(text); });
    m_Room->save_contained_sprites(true);
    SetDsPrintHookForTesting(nullptr);

    EXPECT_EQ(Saved("Room").size(), size_t(Host::cMaxSavedRecords));
    const std::string said = "Host Room - 4098 objects are more than can be saved: the first 4096 are saved, 2 are not";
    EXPECT_NE(std::find(s_Notes.begin(), s_Notes.end(), said), s_Notes.end())
        << (s_Notes.empty() ? std::string("no note") : s_Notes.back());
}

TEST_F(HostSaveTest, NothingIsSavedDuringStartUpOrAsTheScreenSaver)
{
    for (bool saver : {false, true}) {
        SCOPED_TRACE(saver);
        Put(cSavedBlocks, 0, m_Room, XPoint(100, 100));
        m_Room->save_contained_sprites(true);
        const std::vector<ZuraInfo> before = Saved("Room");
        Put(cSavedBlocks, 0, m_Room, XPoint(200, 100));
        g_ShlGlobals->m_started = saver;
        g_SSvGlobals->m_screenSaverMode = saver;
        m_Room->save_contained_sprites(true);
        m_Room->save_contained_sprites(false);
        g_ShlGlobals->m_started = true;
        g_SSvGlobals->m_screenSaverMode = false;
        EXPECT_EQ(Saved("Room").size(), before.size());
    }
}

// A record naming a module the catalogue does not list never loads it, even
// when the file lies in the add-on folder.
TEST_F(HostSaveTest, RecordsLoadOnlyCataloguedModules)
{
    Put(cSavedBlocks, 0, m_Room, XPoint(100, 100));
    m_Room->save_contained_sprites(true);
    std::vector<ZuraInfo> records = Saved("Room");
    fs::copy_file(cModules / "Blocks.toy", m_Sandbox.Program() / "Resource" / "Voda" / "Stray.toy");
    for (const char* path : {"\\Resource\\Voda\\Stray.toy", "\\Resource\\Voda\\..\\..\\Blocks.toy",
             "\\Resource\\Other\\Blocks.toy"}) {
        SCOPED_TRACE(path);
        ClearRoom();
        std::vector<ZuraInfo> named = records;
        std::strcpy(named[0].m_DLLName, path);
        Store("Room", named, 1);
        m_Room->load_contained_sprites();
        EXPECT_TRUE(Live(*m_Room) == 0);
    }
}

// Each damage of a store written by the game: what still loads.
TEST_F(HostSaveTest, DamagedStoresLoadOnlyWhatIsSound)
{
    ToySprite* toy = Put(cSavedBlocks, 0, m_Room, XPoint(100, 100));
    PutStain(m_Room, XPoint(300, 300), true, 60, 1);
    auto* magnet = dynamic_cast<Sprite_Fridgeling*>(Put(cHamper, 1, m_Room, XPoint(500, 100)));
    ASSERT_NE(magnet, nullptr);
    magnet->m_Stuck = true;
    (void)toy;
    m_Room->save_contained_sprites(true);
    const std::vector<ZuraInfo> good = Saved("Room");
    ASSERT_EQ(good.size(), 3u);

    struct Case {
        const char* what;
        size_t loaded;   // objects back in the room
        int32_t count;   // the stored count
        int byteChange;  // bytes cut from (-) or added to (+) the stored records
        void (*damage)(std::vector<ZuraInfo>&);
        bool keptAside;  // the records file is kept aside and the keys go
    };
    const auto none = [](std::vector<ZuraInfo>&) {};
    const Case cases[] = {
        {"sound", 3, 3, 0, none, false},
        {"negative count", 0, -3, 0, none, true},
        {"huge count", 0, INT_MAX, 0, none, true},
        {"count above the cap", 0, 4097, 0, none, true},
        {"count too small", 0, 2, 0, none, true},
        {"count too large", 0, 4, 0, none, true},
        {"truncated", 0, 3, -1, none, true},
        {"records of another size", 0, 3, 3, none, true},
        // A module the catalogue does not list (any more): not damage.
        {"names without a terminator", 2, 3, 0,
            [](std::vector<ZuraInfo>& r) {
                std::memset(r[0].m_DLLName, 'A', sizeof r[0].m_DLLName);
                std::memset(r[0].m_ItemName, 'B', sizeof r[0].m_ItemName);
            },
            false},
        {"unknown kind", 3, 3, 0, [](std::vector<ZuraInfo>& r) { r[0].m_Kind = 12345; }, false},
        // A stain whose colour leaves the palette is skipped; a kind out of
        // range shows nothing but loads.
        {"splat and colour out of range", 2, 3, 0,
            [](std::vector<ZuraInfo>& r) {
                r[1].m_Extra[3] = 77;
                r[1].m_Extra[0] = -9;
            },
            false},
        // A magnet shows one of five letters and is stuck or not: anything
        // else is skipped, the records kept aside.
        {"magnet letter 9", 2, 3, 0, [](std::vector<ZuraInfo>& r) { r[2].m_Extra[1] = 9; }, true},
        {"magnet letter -1", 2, 3, 0, [](std::vector<ZuraInfo>& r) { r[2].m_Extra[1] = -1; }, true},
        {"magnet stuck word 7", 2, 3, 0, [](std::vector<ZuraInfo>& r) { r[2].m_Extra[0] = 7; }, true},
        {"reversed rectangle", 2, 3, 0, [](std::vector<ZuraInfo>& r) { r[0].m_DrawRect = XRect(50, 50, 10, 10); },
            true},
        {"rectangle far outside", 2, 3, 0,
            [](std::vector<ZuraInfo>& r) { r[1].m_DrawRect = XRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX); }, true},
        {"magnet point far outside", 2, 3, 0, [](std::vector<ZuraInfo>& r) { r[2].m_Extra[2] = INT_MIN; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearRoom();
        std::vector<ZuraInfo> records = good;
        c.damage(records);
        std::vector<uint8_t> written = StreamOutZuraInfos(records);
        written.resize(size_t(int64_t(written.size()) + c.byteChange));
        g_DataFile.SetInstData(Host::ZuraInfoKey("Room").c_str(), written.data(), uint32_t(written.size()), cRegBinary);
        g_DataFile.SetInstZQInt(Host::ListSizeKey("Room").c_str(), c.count);
        DebugNotes notes;
        m_Room->load_contained_sprites();
        EXPECT_EQ(Live(*m_Room), c.loaded);
        for (ZuraSprite* zura : List(*m_Room, 0)) {
            if (auto* stain = dynamic_cast<Sprite_Stain*>(zura)) {
                EXPECT_GE(stain->m_StainKind, 0);
                EXPECT_LT(stain->m_StainKind, Sprite_Stain::cWallKinds);
            }
            if (auto* m = dynamic_cast<Sprite_Fridgeling*>(zura)) {
                EXPECT_GE(m->m_Letter, 0);
                EXPECT_LT(m->m_Letter, eNumFridgelingLetters);
            }
        }
        if (c.loaded < 3) {
            EXPECT_GT(DebugNotes::Count(), 0);
        }
        // Damaged records survive, byte for byte, beside the keys, which go:
        // the room starts as new and the next save cannot overwrite them.
        const std::string kept = KeptAside("Room");
        EXPECT_EQ(kept, c.keptAside ? std::string(written.begin(), written.end()) : "");
        EXPECT_EQ(HasKeys("Room"), !c.keptAside);
    }
}

// A short list lives in the store itself rather than in a file: damaged,
// it is kept aside there, under a name of its own, as the file is.
TEST_F(HostSaveTest, DamagedShortListsAreKeptAsideInTheStore)
{
    Put(cSavedBlocks, 0, m_Room, XPoint(100, 100));
    PutStain(m_Room, XPoint(300, 300), true, 60, 1);
    m_Room->save_contained_sprites(true);
    const std::vector<ZuraInfo> good = Saved("Room");
    ASSERT_EQ(good.size(), 2u);
    ASSERT_LE(good.size() * ZuraInfo::cStreamSize, CDataFile::cMaxInlineSize);
    const std::string infoKey = Host::ZuraInfoKey("Room");

    struct Case {
        const char* what;
        int32_t count;
        int byteChange;
        bool reversedRect;
        size_t loaded;
    };
    const Case cases[] = {
        {"negative count", -2, 0, false, 0},
        {"count too large", 3, 0, false, 0},
        {"truncated", 2, -1, false, 0},
        {"one record damaged", 2, 0, true, 1},
    };
    int kept = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearRoom();
        std::vector<ZuraInfo> records = good;
        if (c.reversedRect)
            records[0].m_DrawRect = XRect(50, 50, 10, 10);
        std::vector<uint8_t> written = StreamOutZuraInfos(records);
        written.resize(size_t(int64_t(written.size()) + c.byteChange));
        g_DataFile.SetInstData(infoKey.c_str(), written.data(), uint32_t(written.size()), cRegBinary);
        g_DataFile.SetInstZQInt(Host::ListSizeKey("Room").c_str(), c.count);
        m_Room->load_contained_sprites();
        EXPECT_EQ(Live(*m_Room), c.loaded);

        // Told once, naming the store file and the value's new name; each
        // damage keeps its own copy, none replacing an earlier one.
        std::string asideName = infoKey + ".corrupt";
        if (kept > 0)
            asideName += "." + std::to_string(kept);
        ++kept;
        Host::DamagedSave notice;
        ASSERT_TRUE(Host::TakeDamagedSaveNotice(notice));
        EXPECT_EQ(notice.host, "Room");
        EXPECT_EQ(notice.aside, plat::SettingsFilePath() + ", value \"" + asideName + "\"");
        EXPECT_FALSE(Host::TakeDamagedSaveNotice(notice));
        EXPECT_FALSE(HasKeys("Room"));

        // The room saves again as the program ends: the damaged bytes stay.
        m_Room->save_contained_sprites(true);
        uint32_t size = 0;
        ASSERT_TRUE(g_DataFile.GetInstDataSize(asideName.c_str(), size, true));
        std::vector<uint8_t> bytes(size);
        ASSERT_TRUE(g_DataFile.GetInstData(asideName.c_str(), bytes.data(), size, cRegBinary, true));
        EXPECT_EQ(bytes, written);
    }
}

// A large value whose ".lkv" file is missing, short or garbage.
TEST_F(HostSaveTest, DamagedLargeValueFilesLoadNothingAndAreKeptAside)
{
    for (int i = 0; i < 3; ++i)
        Put(cSavedBlocks, 0, m_Room, XPoint(50 + 60 * i, 100));
    m_Room->save_contained_sprites(true);
    fs::path file;
    for (const auto& entry : fs::directory_iterator(m_Sandbox.Program() / "Resource" / "Keys"))
        file = entry.path();
    ASSERT_EQ(file.extension(), ".lkv");
    const std::string original = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();

    struct Case {
        const char* what;
        std::string bytes; // empty: no file
        size_t loaded;
    };
    std::string garbage(original.size(), '\xA5');
    const Case cases[] = {
        {"missing", "", 0},
        {"short", original.substr(0, original.size() - 10), 0},
        {"longer", original + "xx", 0},
        {"garbage of the right size", garbage, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The room saved whole, then its file damaged.
        ClearRoom();
        for (int i = 0; i < 3; ++i)
            Put(cSavedBlocks, 0, m_Room, XPoint(50 + 60 * i, 100));
        m_Room->save_contained_sprites(true);
        ClearRoom();
        fs::remove(file);
        if (!c.bytes.empty())
            std::ofstream(file, std::ios::binary) << c.bytes;
        m_Room->load_contained_sprites();
        EXPECT_EQ(Live(*m_Room), c.loaded);
        // The damaged file is kept aside whole (a missing one has nothing to
        // keep) and the room starts as new.
        EXPECT_EQ(KeptAside("Room"), c.bytes);
        EXPECT_EQ(HasKeys("Room"), c.bytes.empty());
    }
}

} // namespace

// ---- the record's byte form ----

TEST(ZuraInfoTest, StreamsFieldByFieldWithZeroPaddingAndTerminatedNames)
{
    ZuraInfo info;
    std::memset(info.m_ItemName, 'x', sizeof info.m_ItemName); // no terminator
    std::strcpy(info.m_DLLName, "\\Resource\\Voda\\Ball.toy");
    info.m_DLLName[30] = 'j'; // junk after the terminator
    info.m_ItemIndex = 0x01020304;
    info.m_SessionID = -2;
    info.m_DrawRect = XRect(-1, 2, 300, 400);
    info.m_Adj[0] = 11;
    info.m_Adj[38] = -1;
    info.m_Kind = 33;
    info.m_Extra[7] = 0x7F000001;

    std::vector<uint8_t> bytes;
    info.StreamOut(bytes);
    ASSERT_EQ(bytes.size(), 736u);
    EXPECT_EQ(bytes[22], 'y');
    EXPECT_EQ(bytes[23], 0);
    EXPECT_EQ(bytes[30], 0);
    EXPECT_EQ(bytes[260 + 258], 'x');
    EXPECT_EQ(bytes[260 + 259], 0);
    EXPECT_EQ(plat::LoadLE<int32_t>(&bytes[520]), 0x01020304);
    EXPECT_EQ(plat::LoadLE<int16_t>(&bytes[524]), -2);
    EXPECT_EQ(bytes[526], 0);
    EXPECT_EQ(bytes[527], 0);
    EXPECT_EQ(plat::LoadLE<int32_t>(&bytes[528]), -1);
    EXPECT_EQ(plat::LoadLE<int32_t>(&bytes[540]), 400);
    EXPECT_EQ(plat::LoadLE<int32_t>(&bytes[544]), 11);
    EXPECT_EQ(plat::LoadLE<int32_t>(&bytes[696]), -1);
    EXPECT_EQ(plat::LoadLE<int32_t>(&bytes[700]), 33);
    EXPECT_EQ(plat::LoadLE<int32_t>(&bytes[732]), 0x7F000001);

    // Read back, padding ignored, names forced to end.
    bytes[526] = 0xEE;
    std::memset(bytes.data(), 'p', 260);
    ZuraInfo back;
    ASSERT_TRUE(back.StreamIn(bytes));
    EXPECT_EQ(std::strlen(back.m_DLLName), 259u);
    EXPECT_EQ(std::strlen(back.m_ItemName), 259u);
    EXPECT_EQ(back.m_SessionID, -2);
    EXPECT_EQ(back.m_DrawRect, XRect(-1, 2, 300, 400));
    EXPECT_EQ(back.m_Extra[7], 0x7F000001);
    bytes.pop_back();
    EXPECT_FALSE(ZuraInfo().StreamIn(bytes));
}

TEST(ZuraInfoTest, CentreAndSanityAreSafeAtTheLimits)
{
    ZuraInfo info;
    info.m_DrawRect = XRect(INT_MAX - 1, INT_MIN, INT_MAX, INT_MIN + 1);
    EXPECT_EQ(info.GetCenter(), XPoint(INT_MAX - 1, INT_MIN + 1)); // halves toward zero
    EXPECT_FALSE(info.HasSaneRect());
    info.m_DrawRect = XRect(-3, -3, 0, 0);
    EXPECT_EQ(info.GetCenter(), XPoint(-1, -1));
    EXPECT_TRUE(info.HasSaneRect());
    std::vector<ZuraInfo> out;
    EXPECT_FALSE(StreamInZuraInfos(std::vector<uint8_t>(736), SIZE_MAX, out));
    EXPECT_FALSE(StreamInZuraInfos(std::vector<uint8_t>(737), 1, out));
    EXPECT_TRUE(out.empty());
}

// A toy's record keeps its look (its strip's frame) in words 4 to 7, marked
// in word 7, and the toy comes back showing that frame where it showed it. A
// damaged look (a frame the strip does not have, turns out of range under
// the figure's mark, another mark) is left out: the toy comes back as a
// record without a look (an older save) brings it.
TEST_F(HostSaveTest, ADamagedLookInAToysRecordIsLeftOut)
{
    // The letter magnet's strip, on a toy of another kind (the magnet's own
    // words are its letter and place).
    ToySprite* toy = Put(cHamper, 1, m_Room, XPoint(100, 120));
    toy->SetAdjValue(eAdjVoda, 7);
    ASSERT_NE(toy->GetFilmstrip(), nullptr);
    ASSERT_GT(toy->GetFilmstrip()->GetNumFrames(), 1);
    toy->GetFilmstrip()->SetCurIndex(1);
    m_Room->save_contained_sprites(true);
    const std::vector<ZuraInfo> good = Saved("Room");
    ASSERT_EQ(good.size(), 1u);
    EXPECT_EQ(good[0].m_Extra[7], 0x4D415246) << "a film strip's frame";
    EXPECT_EQ(good[0].m_Extra[4], toy->GetFilmstrip()->GetCurIndex());
    const XRect lay = toy->GetDrawRect();
    // Sound, it shows the same frame.
    Restart();
    ASSERT_EQ(InRoom<ToySprite>().size(), 1u);
    ASSERT_NE(InRoom<ToySprite>()[0]->GetFilmstrip(), nullptr);
    EXPECT_EQ(InRoom<ToySprite>()[0]->GetFilmstrip()->GetCurIndex(), 1);
    EXPECT_EQ(InRoom<ToySprite>()[0]->GetDrawRect(), lay);

    constexpr int32_t cFrame = 0x4D415246;
    constexpr int32_t cPose = 0x45534F50;
    const struct {
        int32_t tag;
        int32_t word4;
        int32_t word5;
    } cases[] = {{0, 0, 0}, {cFrame, -1, 0}, {cFrame, 0x7FFFFFFF, 0}, {cFrame, 40000, 0}, {cPose, -1, 0},
        {cPose, 1 << 27, 0}, {cPose, 0x1FF, 0}, {cPose, 0, -5}, {12345, 99, 99}};
    XRect withoutLook;
    for (const auto& c : cases) {
        std::vector<ZuraInfo> records = good;
        records[0].m_Extra[7] = c.tag;
        records[0].m_Extra[4] = c.word4;
        records[0].m_Extra[5] = c.word5;
        Store("Room", records, 1);
        for (ToySprite* t : InRoom<ToySprite>())
            t->SetShouldIBeDeleted(true);
        g_Oberon.Run();
        m_Room->load_contained_sprites();
        const std::vector<ToySprite*> back = InRoom<ToySprite>();
        ASSERT_EQ(back.size(), 1u) << c.tag << " " << c.word4 << " " << c.word5;
        if (c.tag == 0)
            withoutLook = back[0]->GetDrawRect();
        EXPECT_EQ(back[0]->GetDrawRect(), withoutLook) << c.tag << " " << c.word4 << " " << c.word5;
        if (back[0]->GetFilmstrip() != nullptr) {
            const int frame = back[0]->GetFilmstrip()->GetCurIndex();
            EXPECT_TRUE(frame >= 0 && frame < std::max(1, back[0]->GetFilmstrip()->GetNumFrames()));
        }
    }
}

// ---- an item whose module fails ----

#include "Platform/headless/HeadlessBackend.h"
#include "support/DamagedModules.h"

namespace {

// A saved item whose module was replaced by one that is not the game's
// (making it raises the loader's error 10): the player is told once, the
// item is left out, and the rest of the room comes back; nothing ends.
TEST_F(HostSaveTest, ASavedItemWhoseModuleFailsIsToldAndTheRestOfTheRoomComesBack)
{
    Put(cHamper, 0, m_Room, XPoint(300, 200));
    const int16_t block = Put(cSavedBlocks, 0, m_Room, XPoint(100, 100))->GetSessionID();
    m_Room->save_contained_sprites(true);
    ASSERT_EQ(Saved("Room").size(), 2u);
    ClearRoom();
    XLibraryList::s_FreeDLLs();
    const fs::path hamper = m_Sandbox.Program() / "Resource" / "Voda" / "Hamper.toy";
    ASSERT_EQ(damaged_modules::WriteForeignModuleWithPack(
                  fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "addons" / "Stray.so", cModules / "Hamper.toy", hamper),
        "");
    const auto& boxes = dynamic_cast<plat::HeadlessBackend&>(plat::CurrentBackend()).MessageBoxLog();
    const size_t shown = boxes.size();

    ASSERT_NO_THROW(m_Room->load_contained_sprites());
    ASSERT_EQ(InRoom<ToySprite>().size(), 1u);
    EXPECT_EQ(InRoom<ToySprite>()[0]->GetSessionID(), block);
    ASSERT_EQ(boxes.size(), shown + 1);
    EXPECT_NE(boxes.back().text.find("Hamper.toy"), std::string::npos);
    EXPECT_EQ(XApex::theirError, eErrNone);
}

} // namespace
