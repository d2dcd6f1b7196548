// The three toy chest kinds: their shapes, swallowing, sounds by foley kind,
// the hippo's ear over its shut mouth, and their starter modules (whole and
// damaged). "Case Spot" is stored as (300, 300) before a chest is made.

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Foundation/CDataFile.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Items/Zeduzozad_Frog.h"
#include "Items/Zeduzozad_Hippo.h"
#include "Items/Zeduzozad_Red.h"
#include "Objects/Match.h"
#include "World/Sprite_Case.h"
#include "ItemsFixture.h"
#include "support/DamagedModules.h"
#include "support/PortPixels.h"

namespace fs = std::filesystem;

namespace items {
namespace {

// A chest kind recording the entries and foley kinds it plays.
template <class Kind>
class HeardChest : public Kind {
public:
    // The kind is noted before the real chest picks an entry for it; that pick then comes back
    // through PlaySoundIndex below, so one call can fill both lists.
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override
    {
        m_Foley.push_back(kind);
        Kind::PlayFoleySound(kind, flavor);
    }
    // Stops the call here and keeps only the index, so a chest built without its module can still
    // be asked for sounds. The method is const, which is why m_Sounds is mutable.
    DxSHandle PlaySoundIndex(int index, bool, int, int, int) const override
    {
        m_Sounds.push_back(index);
        return DxSHandle{};
    }
    std::vector<EFoleySound> m_Foley;
    mutable std::vector<int> m_Sounds;
};

// A toy that may go into the chest.
class ChestedToy : public ToySprite {
public:
    explicit ChestedToy(const XRect& rect)
    {
        PlaceDrawRect(rect);
        m_Caseable = true;
        SetPhysical(false);
    }
    // Draws nothing, so a toy never changes the pixels a test reads back.
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

// A hippo strip of 200 x 200 frames: the groups named, the mouth frames
// filled with colour 40, the ears a 20 x 20 square at (10, 10) in colour 77.
std::string HippoStrip(bool ears)
{
    std::string text = "canvas 200 200\n";
    // Each frame block belongs to the last group line before it, so the extra RestingA frame has
    // to be appended before the loop moves on to Open.
    for (const char* group : {"RestingA", "Open", "OpenFront", "GrabbedA", "DroppedA", "Chomp", "Belch"}) {
        text += std::string("group ") + group + "\nframe\nrect 0 0 200 200 40\nend\n";
        // A second frame of RestingA.
        if (std::string(group) == "RestingA")
            text += "frame\nrect 0 0 200 200 41\nend\n";
    }
    // The ears come last and in a colour of their own: a pixel of 77 can only be the ear, and 40
    // the chest's picture beneath it.
    if (ears)
        for (const char* group : {"GrabEar", "RestingEar"})
            text += std::string("group ") + group + "\nframe\nrect 10 10 30 30 77\nend\n";
    return text;
}

class ChestKindsTest : public ItemsTest {
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        const int32_t spot[2] = {300, 300};
        // Stored as the raw eight bytes of two 32-bit integers, x before y.
        g_DataFile.SetInstData(Sprite_Case::cSpotKey, spot, sizeof spot, cRegBinary);
    }

    void TearDown() override
    {
        // The chest pointer and the statics are let go while the world still stands. The libraries
        // are freed last, since a sprite made from a module needs that module's code until it has
        // been destroyed.
        g_Case = nullptr;
        Sprite_Case::ResetStatics();
        DownloadInfo::GetZedUzozadInfo().RemoveAll();
        ItemsTest::TearDown();
        XLibraryList::s_FreeDLLs();
    }

    // The chest made and set up as the idle step does, standing in the room
    // with its strip played out.
    template <class Kind>
    HeardChest<Kind>* MakeChest()
    {
        auto* chest = new HeardChest<Kind>;
        // MoveCase is handed no chest, so g_Case must already hold this one when it is called.
        g_Case = chest;
        chest->InitCase(0);
        g_Oberon.MoveCase();
        XRect r;
        // Ten updates are the limit, so a strip that never reports done cannot hang the test, and
        // a chest without a strip skips the loop.
        for (int i = 0; i < 10 && chest->GetFilmstrip() != nullptr && !chest->GetFilmstrip()->GetDone(); ++i)
            chest->GetFilmstrip()->Update(r);
        // Whatever setting up has played is dropped, so a test sees only the sounds it causes
        // itself.
        chest->m_Foley.clear();
        chest->m_Sounds.clear();
        return chest;
    }

    // The test strip for each kind (ears for the hippo only when asked).
    void WriteHippoStrip(bool ears)
    {
        // Folder and strip name go together: the hippo's strip ends up as
        // Art/Sprites/ZedUzozad/Hippo/Chest_H1.flm under the sandbox's program folder. All three
        // are written whichever chest a test makes.
        const std::pair<const char*, const char*> kinds[] = {{"Hippo", "Chest_H1"}, {"Frog", "Chest_H2"}, {"Red", "Chest_H3"}};
        for (const auto& [folder, file] : kinds) {
            const fs::path dir = m_Sandbox.Program() / "Art" / "Sprites" / "ZedUzozad" / folder;
            fs::create_directories(dir);
            filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(HippoStrip(ears && std::string(folder) == "Hippo"), dir),
                dir / (std::string(file) + ".flm"));
        }
    }

    void InstallChests()
    {
        const fs::path target = m_Sandbox.Program() / "Resource" / "ZedUzozad";
        fs::create_directories(target);
        const fs::path from = fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "ZedUzozad";
        for (const char* name : {"Frog.chest", "Hippo.chest", "Red.chest"})
            fs::copy_file(from / name, target / name, fs::copy_options::overwrite_existing);
        // Must follow the copying, so that the three modules are already in the folder when it is
        // searched.
        DownloadInfo::LoadAll();
    }

    static Sprite_Case* Idle()
    {
        // Each round lets the idle step act and then deletes the sprites it marked, so a replaced
        // chest is gone before the next round. The result is null when no chest could be made.
        for (int i = 0; i < 3; ++i) {
            Sprite_Case::do_idle_case_processing();
            g_Oberon.FixShouldIBeDeleted();
        }
        return g_Case.Get();
    }

    ChestedToy* Toy(XPoint at)
    {
        // The toy is a 20 x 20 square centred on the point: (300, 300) gives the rectangle (290,
        // 290, 310, 310).
        auto* toy = new ChestedToy(XRect(at.x - 10, at.y - 10, at.x + 10, at.y + 10));
        g_Oberon.AddZura(*toy);
        g_Oberon.MoveZuraToHere(*toy, -1);
        return toy;
    }
};

TEST_F(ChestKindsTest, EachKindHasItsSlotsAndOnlyTheFrogNarrowsItsClickRectangle)
{
    struct Row {
        Sprite_Case* chest;
        int slots;
        bool takesClosed;
        // Heights are measured down from the top of the draw rectangle; an inset is taken off the
        // left and the right side alike.
        int closedHeight, openHeight, closedInset, openInset;
    };
    WriteHippoStrip(true);
    std::vector<Row> rows;
    rows.push_back({MakeChest<Zeduzozad_Frog>(), 6, true, 120, 130, 20, 30});
    rows.push_back({MakeChest<Zeduzozad_Hippo>(), 9, true, 120, 170, 0, 0});
    rows.push_back({MakeChest<Zeduzozad_Red>(), 4, false, 60, 70, 0, 0});
    for (const Row& r : rows) {
        Sprite_Case& chest = *r.chest;
        SCOPED_TRACE(r.slots);
        EXPECT_EQ(chest.GetSlotCount(), r.slots);
        EXPECT_EQ(chest.GetTakesToysClosed(), r.takesClosed);
        // A draw rectangle of the test's own: the rectangles follow it.
        chest.SetDrawRect(XRect(100, 100, 300, 300));
        chest.FixRects(true);
        // For the frog this is (120, 100, 280, 220) closed and (130, 100, 270, 230) open; the red
        // chest keeps the full width and is 60 high closed.
        EXPECT_EQ(chest.GetClickRect(), XRect(100 + r.closedInset, 100, 300 - r.closedInset, 100 + r.closedHeight));
        // The new size shows in the click rectangle only after FixRects, so the two calls go
        // together.
        chest.SetSize(cCaseOpen);
        chest.FixRects(true);
        EXPECT_EQ(chest.GetClickRect(), XRect(100 + r.openInset, 100, 300 - r.openInset, 100 + r.openHeight));
        chest.SetSize(cCaseClosed);
    }
    // Samples from the slot tables: index 8 is the last of the hippo's nine slots and index 3 the
    // last of the red chest's four.
    EXPECT_EQ(Zeduzozad_Hippo::cSlotX[8], 140);
    EXPECT_EQ(Zeduzozad_Hippo::cSlotY[3], 188);
    EXPECT_EQ(Zeduzozad_Red::cSlotX[3], 102);
    EXPECT_EQ(Zeduzozad_Red::cSlotY[2], 109);
}

TEST_F(ChestKindsTest, AClosedRedChestRefusesADropAClosedFrogOrHippoSwallowsIt)
{
    WriteHippoStrip(true);
    // Wrapped in functions so that each chest is made only when its row is reached, with the
    // previous one already deleted.
    const auto frog = [this]() -> Sprite_Case* { return MakeChest<Zeduzozad_Frog>(); };
    const auto hippo = [this]() -> Sprite_Case* { return MakeChest<Zeduzozad_Hippo>(); };
    const auto red = [this]() -> Sprite_Case* { return MakeChest<Zeduzozad_Red>(); };
    const std::vector<std::pair<std::function<Sprite_Case*()>, bool>> rows = {{frog, true}, {hippo, true}, {red, false}};
    for (const auto& [make, swallows] : rows) {
        Sprite_Case* chest = make();
        ChestedToy* toy = Toy(chest->GetDrawPoint());
        const EDrop answer = chest->GetDropTest(*toy);
        // An answer of 2 means the chest takes the toy, and 1 that it does not.
        EXPECT_EQ(answer, swallows ? 2 : 1) << chest->GetSlotCount();
        if (answer == 2) {
            EXPECT_TRUE(chest->MoveZuraInside(*toy, g_CursorSprite));
        }
        // Checked for both outcomes: a swallowed toy has the chest as its host, a refused one must
        // not.
        EXPECT_EQ(toy->GetInHost() == chest, swallows);
        // g_Case lets go before the chest is deleted, so the next row starts without one.
        g_Case = nullptr;
        chest->SetShouldIBeDeleted(true);
        g_Oberon.FixShouldIBeDeleted();
    }
}

TEST_F(ChestKindsTest, EntriesByKindOverManySeededDraws)
{
    using Entries = std::map<EFoleySound, std::set<int>>;
    // The entries from first on, count of them: range(15, 6) is 15 to 20.
    auto range = [](int first, int count) {
        std::set<int> s;
        for (int i = 0; i < count; ++i)
            s.insert(first + i);
        return s;
    };
    struct Row {
        const char* kind;
        Entries expected;
    };
    // Within a kind the ranges join up without gaps: the frog's cover 0 to 20, the hippo's 0 to 25
    // and the red chest's 0 to 12. That makes 21, 26 and 13 entries, the sound counts expected of
    // the starter modules further down. The red chest has nothing for kind 5.
    const Row rows[] = {
        {"frog", {{0, range(15, 6)}, {1, range(15, 6)}, {5, range(10, 5)}, {6, range(5, 5)}, {7, range(0, 5)}}},
        {"hippo", {{0, range(17, 9)}, {1, range(17, 9)}, {5, range(11, 6)}, {6, range(6, 5)}, {7, range(0, 6)}}},
        {"red", {{0, range(11, 2)}, {1, range(4, 4)}, {5, {}}, {6, range(0, 4)}, {7, range(8, 3)}}},
    };
    HeardChest<Zeduzozad_Frog> frog;
    HeardChest<Zeduzozad_Hippo> hippo;
    HeardChest<Zeduzozad_Red> red;
    Sprite_Case* chests[] = {&frog, &hippo, &red};
    // Sprite_Case knows nothing of the recording, so the lists are kept beside the chests under
    // the same index.
    std::vector<int>* sounds[] = {&frog.m_Sounds, &hippo.m_Sounds, &red.m_Sounds};
    for (int k = 0; k < 3; ++k) {
        for (const auto& [kind, expected] : rows[k].expected) {
            // A fixed seed for each kind makes the draws repeatable. With at most nine entries to
            // choose from, 400 draws leave practically no chance of missing one.
            plat::SeedRandom(11 + kind);
            sounds[k]->clear();
            for (int i = 0; i < 400; ++i)
                chests[k]->PlayFoleySound(kind, 3);
            // Comparing whole sets checks both ways: no entry from outside the range was played,
            // and none inside it was left out.
            EXPECT_EQ(std::set<int>(sounds[k]->begin(), sounds[k]->end()), expected) << rows[k].kind << " kind " << kind;
        }
        // Kinds outside the table play nothing.
        sounds[k]->clear();
        for (EFoleySound kind : {2, 3, 4, 8})
            chests[k]->PlayFoleySound(kind, -1);
        EXPECT_TRUE(sounds[k]->empty()) << rows[k].kind;
    }
}

TEST_F(ChestKindsTest, TheHippoEarCoversOnlyTheFirstFramesOfItsTwoGroups)
{
    WriteHippoStrip(true);
    HeardChest<Zeduzozad_Hippo>* hippo = MakeChest<Zeduzozad_Hippo>();
    Filmstrip& strip = *hippo->GetFilmstrip();
    struct Row {
        const char* group;
        int offset;
        const char* ear;
    };
    // GetCommentIndex gives a group's first frame, so offset 1 is the second RestingA frame, which
    // must show no ear although its group has one.
    const Row rows[] = {{"RestingA", 0, "RestingEar"}, {"RestingA", 1, nullptr}, {"GrabbedA", 0, "GrabEar"},
        {"Chomp", 0, nullptr}, {"Belch", 0, nullptr}};
    for (const Row& r : rows) {
        // EarFrame answers for the frame the strip shows now, and gives -1 when no ear belongs to
        // it.
        strip.SetCurIndex(static_cast<short>(strip.GetCommentIndex(r.group) + r.offset));
        EXPECT_EQ(hippo->EarFrame(), r.ear != nullptr ? strip.GetCommentIndex(r.ear) : -1) << r.group << r.offset;
    }

    // Drawn closed over a toy sticking out of its mouth: the ear lies over
    // it, placed by the frames' offsets (10, 10 into the chest).
    strip.SetCurIndex(strip.GetCommentIndex("RestingA"));
    XDrawPort port;
    const XRect all(0, 0, 640, 480);
    port.XInitPort(&all, 8, false, false, false);
    hippo->Draw(&all, nullptr, &port, eStackDraw_Normal);
    const XRect& draw = hippo->GetDrawRect();
    // The ear covers 10 to 30 in both directions, so (15, 15) lies on it, while (50, 50) lies
    // clear of it and shows the resting frame.
    EXPECT_EQ(testsupport::PortPixel(port, draw.left + 15, draw.top + 15), 77);
    EXPECT_EQ(testsupport::PortPixel(port, draw.left + 50, draw.top + 50), 40);
}

TEST_F(ChestKindsTest, AHippoStripWithoutEarsDrawsNoEarAndWorksAsBefore)
{
    WriteHippoStrip(false);
    HeardChest<Zeduzozad_Hippo>* hippo = MakeChest<Zeduzozad_Hippo>();
    Filmstrip& strip = *hippo->GetFilmstrip();
    // These are the two groups whose first frames bring an ear when the strip has one.
    for (const char* group : {"RestingA", "GrabbedA"}) {
        strip.SetCurIndex(strip.GetCommentIndex(group));
        EXPECT_EQ(hippo->EarFrame(), -1) << group;
    }
    XDrawPort port;
    const XRect all(0, 0, 640, 480);
    port.XInitPort(&all, 8, false, false, false);
    hippo->Draw(&all, nullptr, &port, eStackDraw_Normal);
    // The same spot that showed 77 with ears now shows the resting frame's own colour.
    EXPECT_EQ(testsupport::PortPixel(port, hippo->GetDrawRect().left + 15, hippo->GetDrawRect().top + 15), 40);
    EXPECT_EQ(hippo->GetDropTest(*Toy(hippo->GetDrawPoint())), 2);
}

TEST_F(ChestKindsTest, TheStarterModulesMakeTheHippoAndTheRedChestWithTheirArtAndSounds)
{
    InstallChests();
    struct Row {
        const char* kind;
        int slots;
        uint32_t sounds;
        bool ears;
    };
    const Row rows[] = {{"Hippo", 9, 26, true}, {"Red", 4, 13, false}, {"Frog", 6, 21, false}};
    for (const Row& r : rows) {
        // Only the wanted kind is changed between rows; the idle step has to replace the chest
        // still standing from the row before.
        Sprite_Case::set_case_instance_type(r.kind);
        Sprite_Case* chest = Idle();
        ASSERT_NE(chest, nullptr) << r.kind;
        EXPECT_EQ(chest->GetSlotCount(), r.slots) << r.kind;
        EXPECT_EQ(chest->GetNumSounds(), r.sounds) << r.kind;
        const Filmstrip* strip = chest->GetFilmstrip();
        ASSERT_TRUE(strip != nullptr && strip->GetFilmstripLoaded()) << r.kind;
        for (const char* group : {"RestingA", "Open", "OpenFront", "GrabbedA", "DroppedA", "Chomp", "Belch"})
            EXPECT_GE(strip->GetCommentIndex(group), 0) << r.kind << " " << group;
        // Both ear groups have to be there to count as ears; one alone gives false.
        EXPECT_EQ(strip->GetCommentIndex("GrabEar") >= 0 && strip->GetCommentIndex("RestingEar") >= 0, r.ears) << r.kind;
    }
}

TEST_F(ChestKindsTest, DamagedHippoAndRedModulesMakeNoChestAndLoseNoToy)
{
    namespace dm = damaged_modules;
    InstallChests();
    for (const char* kind : {"Hippo", "Red"}) {
        const fs::path file = m_Sandbox.Program() / "Resource" / "ZedUzozad" / (std::string(kind) + ".chest");
        const dm::Bytes good = dm::ReadFile(file);
        std::vector<std::pair<std::string, dm::Bytes>> cases;
        // Half of the length ElfEnd reports, so the file breaks off inside the library itself and
        // not in anything that follows it.
        cases.push_back({"cut", dm::Bytes(good.begin(), good.begin() + std::ptrdiff_t(dm::ElfEnd(good) / 2))});
        for (const dm::Damage& d : dm::HeaderDamages(good))
            if (std::string(d.name) == "Signature" || std::string(d.name) == "SegmentOutside")
                cases.push_back({d.name, d.bytes});
        for (const auto& [what, bytes] : cases) {
            SCOPED_TRACE(std::string(kind) + " " + what);
            // Every case starts from a working chest with a toy inside, so that there is something
            // to lose when the change to the damaged kind fails.
            Sprite_Case::set_case_instance_type("Frog");
            Sprite_Case* frog = Idle();
            ASSERT_NE(frog, nullptr);
            ASSERT_TRUE(frog->MoveZuraInside(*Toy(XPoint(100, 100)), nullptr));
            // Removing the file first makes the damaged one a new file; writing over the old one
            // would change the bytes under any library still mapped from it.
            fs::remove(file);
            dm::WriteFile(file, bytes);
            Sprite_Case::set_case_instance_type(kind);
            ASSERT_NO_THROW(Idle());
            EXPECT_EQ(g_Case.Get(), nullptr);
            zqvector<ZuraSprite*> loose;
            // With no chest left to hold it, the frog's toy has to turn up in the room, and
            // nothing may stay behind in the parked list.
            m_Room->GetHostList(loose, VodaMatch(), 0);
            EXPECT_GE(loose.GetSize(), 1);
            EXPECT_EQ(Sprite_Case::GetParked().GetSize(), 0);
        }
    }
}

} // namespace
} // namespace items
