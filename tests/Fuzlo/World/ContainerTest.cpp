// Containers, cabinets and supply closets, on the starter furniture's art
// and the starter items' modules copied into a sandbox program folder (and
// copies of them under the first fill's file names).

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../Objects/GrabFixture.h"
#include "ContainerClicks.h"
#include "DamagedFilm.h"
#include "ModulePackEdit.h"

#include "Foundation/CDataFile.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XCursor.h"
#include "Graphics/XDrawPort.h"
#include "Objects/Banner.h"
#include "Objects/ToySprite.h"
#include "Platform/Files/ResourcePack.h"
#include "support/FoodPackages.h"
#include "support/PortPixels.h"
#include "Objects/ZuraInfo.h"
#include "World/SpriteCabinet.h"
#include "World/SpriteCloset.h"
#include "World/Sprite_Bi_State_Zura.h"
#include "World/Sprite_Tri_State_Button.h"

namespace fs = std::filesystem;
using containerclicks::Press;
using containerclicks::SpotCentre;

namespace {

// The starter content folder is set when the tests are built. The tests only copy from it; changed
// or damaged files are the copies in the sandbox program folder.
const fs::path cStarter = fs::path(CUBBIT_STARTER_CONTENT_DIR);
constexpr char cCabinetFilm[] = "\\Art\\Sprites\\Area\\Furniture\\Furniture_Cabinet.flm";
constexpr char cClosetFilm[] = "\\Art\\Sprites\\Area\\Furniture\\Furniture_Closet.flm";
constexpr char cButtonsFilm[] = "\\Art\\Sprites\\Area\\Furniture\\Furniture_Closet_Buttons.flm";
constexpr char cCaseSounds[] = "\\Art\\Sprites\\Case\\Sounds_Case.txt";
// The saved-value names carry the film's file name, so two cabinets on the same film read and
// write the same values. A test that needs fresh contents must delete both keys or use a film of
// another name.
constexpr char cRecordsKey[] = "C Furniture_Cabinet.flm's Sprites";
constexpr char cMaskKey[] = "C Furniture_Cabinet.flm's Sprites Mask";

// Three columns, two rows: spots 48 by 70 from the cupboard's corner.
constexpr int cLeft[] = {8, 56, 104, 8, 56, 104};
// Rows start at 10 and 95 and are 70 tall, which leaves a gap of 15 between 80 and 95. The columns
// touch: spot 0 ends at x 56, where spot 1 begins.
constexpr int cTop[] = {10, 10, 10, 95, 95, 95};
constexpr int cRight[] = {56, 104, 152, 56, 104, 152};
constexpr int cBottom[] = {80, 80, 80, 165, 165, 165};

// A door whose state the test sets.
class TestDoor : public Sprite_Bi_State_Zura {
public:
    // Apart from the name it is given nulls, zeros and false throughout; the tests work the door
    // through m_State alone. A new door starts shut, which several tests rely on by leaving the
    // state unset.
    TestDoor()
        : Sprite_Bi_State_Zura("Door", nullptr, nullptr, nullptr, nullptr, false, false, nullptr, nullptr, nullptr,
              nullptr, false, cZero, cZero, false, false, nullptr, nullptr)
    {
    }
    static constexpr int32_t cZero = 0;
};

// A closet of the kind the toys watcher refreshes.
class ToyCloset : public SpriteCloset {
public:
    using SpriteCloset::SpriteCloset;
    // The signal itself is still given by hand in the test, through SetVodaDiff; no watcher runs
    // there.
    bool GetIsToyCloset() const override { return true; }
};

// A container that records the spot hooks it is asked.
class HookContainer : public SpriteContainer {
public:
    using SpriteContainer::SpriteContainer;
    bool check_run_clicks_on_rect(const int& spot, XTPoint<int>&, bool& handled) override
    {
        // Setting handled and answering true ends the pass at the first spot offered, so one call
        // of RunClicks leaves at most one entry here.
        m_Presses.push_back(spot);
        handled = true;
        return true;
    }
    bool check_run_over_rect(const int& spot, XTPoint<int>&, bool&) override
    {
        // Kept in a list of its own, so that a test can tell a free mouse from a press at the same
        // point.
        m_Overs.push_back(spot);
        return true;
    }
    // Drawing and drops do nothing here, so a test on this class sees just the base's own
    // rectangles, drop answers and click pass.
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    bool MoveZuraInside(ZuraSprite&, ZuraSprite*) override { return false; }
    std::vector<int> m_Presses;
    std::vector<int> m_Overs;
};

// Each test gets the base fixture's room plus a sandbox holding the furniture films, the case
// sounds and four item modules. Helpers change the modules, build containers already placed in the
// room, and turn their contents or pixels into values that can be compared. Containers are made
// with new and handed to g_Oberon; some tests delete them early because that is what saves the
// contents.
class ContainerTest : public GrabTest {
protected:
    void SetUp() override
    {
        GrabTest::SetUp();
        const fs::path program = m_Sandbox.Program();
        // The folders must exist first, since copy_file does not make them and throws when the
        // target's folder is missing.
        fs::create_directories(program / "Art" / "Sprites" / "Area" / "Furniture");
        fs::create_directories(program / "Art" / "Sprites" / "Case");
        fs::create_directories(program / "Resource" / "Voda");
        for (const char* f : {"Furniture_Cabinet", "Furniture_Closet", "Furniture_Closet_Buttons"})
            for (const char* ext : {".flm", ".flh"})
                Copy(fs::path("Art") / "Sprites" / "Area" / "Furniture" / (std::string(f) + ext));
        Copy(fs::path("Art") / "Sprites" / "Case" / "Sounds_Case.txt");
        for (const char* toy : {"Plinkbell", "Wobbler", "Chirpet", "Nubbin"})
            Copy(fs::path("Resource") / "Voda" / (std::string(toy) + ".toy"));
        // The catalogue is read from the module files, so it has to come after the copies. A test
        // that changes the Voda folder later must load it again before a closet can list the
        // change.
        DownloadInfo::LoadAll();
        // The shown banner is a static that taking an item overwrites, so it is kept here and put
        // back in TearDown.
        m_SavedEvent = BannerAble::s_BEvent;
    }

    void TearDown() override
    {
        BannerAble::s_BEvent = m_SavedEvent;
        GrabTest::TearDown();
        // The catalogue and the loaded module libraries belong to the whole process and not to the
        // fixture. They are emptied here so that the next test starts from its own sandbox's
        // modules.
        DownloadInfo::GetToyInfo().RemoveAll();
        XLibraryList::s_FreeDLLs();
    }

    void Copy(const fs::path& relative)
    {
        // The same relative path is used on both sides. Overwriting matters to the test with
        // damaged films, which calls this again to get whole files back before each new damage.
        fs::copy_file(cStarter / relative, m_Sandbox.Program() / relative, fs::copy_options::overwrite_existing);
    }

    using EditResource = modulepack::EditResource;

    // A starter item's module installed under another file name: a module
    // of its own (its file-name and display strings renamed with it), its
    // resources passed through `edit` when one is given.
    void InstallAs(const char* toy, const std::string& name, const EditResource& edit = {})
    {
        // The copy is taken from the starter folder and not from the sandbox, so the same item can
        // be installed again under another name after its sandbox file was removed.
        const fs::path path = m_Sandbox.Program() / "Resource" / "Voda" / (name + ".toy");
        fs::copy_file(cStarter / "Resource" / "Voda" / (std::string(toy) + ".toy"), path,
            fs::copy_options::overwrite_existing);
        // The new name goes in before the caller's edit runs, so the edit sees the strings already
        // renamed. The catalogue is not read again here: a caller that needs the module listed
        // calls DownloadInfo::LoadAll afterwards.
        modulepack::Edit(path, [&](const plat::ResourceObject& entry, std::vector<uint8_t>& data) {
            // Only string resources identified by a number below 1002 are replaced, with the bytes
            // of the name and no terminator. Other strings keep the original item's text, which is
            // why a renamed Wobbler still shows the Wobbler's banner.
            if (!entry.type.isText && entry.type.number == plat::rt::String && entry.name.number < 1002)
                data.assign(name.begin(), name.end());
            // A false answer leaves the resource out of the rewritten module. With no edit given,
            // the empty function tests as false and everything is kept.
            return !edit || edit(entry, data);
        });
        // Two modules of the same items would shadow each other: the copy
        // replaces the original.
        fs::remove(m_Sandbox.Program() / "Resource" / "Voda" / (std::string(toy) + ".toy"));
    }

    // The first fill's modules of the variant: the built Lactobot, and
    // starter items renamed for the items no package makes yet.
    void InstallFirstFill(int variant = 1)
    {
        // A variant outside 0 to 2 installs nothing, so its cabinet has no items to find. Each
        // renamed item also takes its original out of the sandbox: after variant 1 there is no
        // Wobbler, but Chirpet is still there for tests that drop one.
        if (variant == 0) {
            foodpackages::Install(m_Sandbox.Program(), {"Lactobot"});
            InstallAs("Chirpet", "Veggies Food Bowl");
            InstallAs("Nubbin", "Banana Food Jar");
            InstallAs("Plinkbell", "Carrot Food Jar");
        } else if (variant == 1) {
            InstallAs("Wobbler", "Medicine Bottle");
        } else if (variant == 2) {
            InstallAs("Chirpet", "Sponge");
        }
        DownloadInfo::LoadAll();
    }

    // The four starter items and nothing else.
    void ResetVoda()
    {
        // This changes the files only. The catalogue still describes the old folder until the
        // caller loads it again, as InstallFirstFill does at its end.
        fs::remove_all(m_Sandbox.Program() / "Resource" / "Voda");
        fs::create_directories(m_Sandbox.Program() / "Resource" / "Voda");
        for (const char* toy : {"Plinkbell", "Wobbler", "Chirpet", "Nubbin"})
            Copy(fs::path("Resource") / "Voda" / (std::string(toy) + ".toy"));
    }

    // Makes a three by two cabinet and places it in the room. Without a door its spots can be used
    // at once. Saved values for the film win over the variant, so the variant decides the contents
    // only when there are no usable ones; -1 gives an empty cabinet.
    SpriteCabinet* MakeCabinet(int variant, const char* film = cCabinetFilm, Sprite_Bi_State_Zura* door = nullptr)
    {
        auto* cabinet = new SpriteCabinet(3, 2, film, cCaseSounds, cLeft, cTop, cRight, cBottom, 0xff, false, door,
            eSpriteContainerJustification_StandOnBottom, -1, nullptr);
        // The fill or the restoring of saved items happens in this call, so any modules and saved
        // values the test wants must be in place before it.
        cabinet->initialize_container(200, nullptr, variant);
        g_Oberon.MoveZuraToHere(*cabinet, -1);
        return cabinet;
    }

    // Nothing is listed yet when this returns. The list is built by the first RunAlways with the
    // door open or absent, so a test can still change the catalogue or the saved names in between.
    SpriteCloset* MakeCloset(int columns, int rows, int mask = 0x7, int second = 0, Sprite_Bi_State_Zura* door = nullptr)
    {
        auto* closet = new SpriteCloset(columns, rows, cButtonsFilm, cClosetFilm, cCaseSounds, cLeft, cTop, cRight,
            cBottom, mask, false, door, true, eSpriteContainerJustification_StandOnBottom, false, second, -1, nullptr);
        closet->initialize_container(201, nullptr);
        g_Oberon.MoveZuraToHere(*closet, -1);
        return closet;
    }

    // The pixels that `draw` leaves in a clean port of the room's size (640
    // by 480, all 0).
    static std::vector<unsigned char> Snapshot(const std::function<void(XDrawPort&)>& draw)
    {
        // The port is cleared by hand before drawing, so that any nonzero byte afterwards was put
        // there by the draw call.
        XDrawPort port;
        const XRect size(0, 0, 640, 480);
        port.XInitPort(&size, 8, false, false, false);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                testsupport::PortPixel(port, x, y) = 0;
        draw(port);
        std::vector<unsigned char> pixels(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                pixels[size_t(y) * 640 + size_t(x)] = testsupport::PortPixel(port, x, y);
        // The pixels are stored row by row, so the pixel (x, y) is at y * 640 + x; (2, 1) is at
        // 642.
        return pixels;
    }

    static std::vector<unsigned char> Drawn(SpriteContainer& c)
    {
        // The null rectangles ask for no restriction to a part of the container, so the result is
        // its whole picture in window coordinates.
        return Snapshot([&](XDrawPort& port) { c.Draw(nullptr, nullptr, &port, EStackDraw()); });
    }

    // How many pixels inside r are not 0.
    static int PaintedIn(const std::vector<unsigned char>& pixels, const XRect& r)
    {
        // A pixel drawn with colour 0 looks the same as an untouched one and is not counted. The
        // right and bottom edges are left out and the rectangle is cut to the room, so an empty
        // rectangle counts 0 and (0, 0, 640, 480) covers everything.
        int n = 0;
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, 480); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, 640); ++x)
                n += pixels[size_t(y) * 640 + size_t(x)] != 0 ? 1 : 0;
        return n;
    }

    static std::string Items(const SpriteCabinet& c)
    {
        // Each spot gives its item's module path, or "-" when free, followed by a bar. An empty
        // six-spot cabinet therefore reads "-|-|-|-|-|-|", and an item in the wrong spot changes
        // the text.
        std::string out;
        for (int s = 0; s < c.GetSpotCount(); ++s) {
            ZuraSprite* item = c.GetSpotItem(s);
            out += item != nullptr ? item->GetDName() : std::string("-");
            out += "|";
        }
        return out;
    }

    static std::vector<std::string> Listed(const SpriteCloset& c)
    {
        // Gives the file name after the last backslash, with "*" added when the entry carries the
        // new mark. A new Nubbin reads "Nubbin.toy*", and the same item after the next listing
        // reads "Nubbin.toy".
        std::vector<std::string> out;
        for (int i = 0; i < c.GetListedCount(); ++i)
        {
            const char* path = c.GetListedItem(i).itsDLLName;
            const char* slash = std::strrchr(path, '\\');
            out.push_back(std::string(slash != nullptr ? slash + 1 : path) + (c.GetNewMark(i) ? "*" : ""));
        }
        return out;
    }

    Banner m_SavedEvent;
};

// ---- the container base ----

TEST_F(ContainerTest, SpotsAreNumberedRowByRowWithTheirAwayOffsets)
{
    int rows[] = {5, 7};
    HookContainer plain(3, 2, cCabinetFilm, cCaseSounds, cLeft, cTop, cRight, cBottom, 1, false, nullptr,
        eSpriteContainerJustification_HangFromTop, -1, nullptr);
    HookContainer byRow(3, 2, cCabinetFilm, cCaseSounds, cLeft, cTop, cRight, cBottom, 1, false, nullptr,
        eSpriteContainerJustification_HangFromTop, -1, rows);
    EXPECT_EQ(plain.GetSpotCount(), 6);
    // With three columns, spot 4 is in row 4 / 3 = 1 and spot 2 is in row 0. Without a table the
    // offset is the row number itself; with the table {5, 7} it is the entry of that row, so spot
    // 4 gives 7.
    EXPECT_EQ(plain.get_away_frame_offset(4), 1);
    EXPECT_EQ(plain.get_away_frame_offset(2), 0);
    EXPECT_EQ(byRow.get_away_frame_offset(4), 7);
    EXPECT_EQ(byRow.get_away_frame_offset(0), 5);
}

TEST_F(ContainerTest, SpotsFollowTheAreaFrameAndTheClipOffset)
{
    // Set before the container is initialised, because its window rectangles are worked out there.
    g_ShlGlobals->m_clipOffset = XPoint(10, 0);
    auto* c = new HookContainer(3, 2, cCabinetFilm, cCaseSounds, cLeft, cTop, cRight, cBottom, 1, false, nullptr,
        eSpriteContainerJustification_HangFromTop, -1, nullptr);
    c->initialize_container(300, nullptr);
    // "EntireArea" stands at (430, 220) in the room.
    EXPECT_EQ(c->GetSpotBackgroundRect(1), XRect(486, 230, 534, 300));
    // Background rectangles are the spot plus the area's corner: 430 + 56 = 486 and 220 + 10 =
    // 230. Window rectangles also subtract the clip offset, 486 - 10 = 476. The drop test
    // rectangle is in window coordinates too, hence 420 where the area has 430.
    EXPECT_EQ(c->GetSpotWindowRect(1), XRect(476, 230, 524, 300));
    EXPECT_EQ(c->GetAreaRect().left, 430);
    EXPECT_EQ(c->GetContainerDropTestRect().left, 420);
    // The left and top edges belong to a rectangle and the right edge does not. As columns touch,
    // x 524 belongs to the next spot and a point is not claimed by two.
    EXPECT_TRUE(SpriteContainer::PointInRect(c->GetSpotWindowRect(1), XPoint(476, 230)));
    EXPECT_FALSE(SpriteContainer::PointInRect(c->GetSpotWindowRect(1), XPoint(524, 230)));
    EXPECT_EQ(c->GetClassID(), 219);
    g_ShlGlobals->m_clipOffset = XPoint(0, 0);
}

TEST_F(ContainerTest, PicturesStandOnTheSpotOrHangFromIt)
{
    HookContainer bottom(3, 2, cCabinetFilm, cCaseSounds, cLeft, cTop, cRight, cBottom, 1, false, nullptr,
        eSpriteContainerJustification_StandOnBottom, -1, nullptr);
    bottom.initialize_container(301, nullptr);
    HookContainer top(3, 2, cCabinetFilm, cCaseSounds, cLeft, cTop, cRight, cBottom, 1, false, nullptr,
        eSpriteContainerJustification_HangFromTop, -1, nullptr);
    top.initialize_container(302, nullptr);
    // Spot 0 is (438, 230, 486, 300): centre x 462.
    EXPECT_EQ(bottom.PlaceInSpot(XRect(0, 0, 21, 10), 0), XRect(452, 290, 473, 300));
    // The picture's own origin is ignored; only its size counts. It is 21 wide, so its left is 462
    // - 21 / 2 = 452 and its right 473. Hanging, it starts at the spot's top, 230 to 240;
    // standing, it ends at the spot's bottom, 290 to 300.
    EXPECT_EQ(top.PlaceInSpot(XRect(-5, 3, 16, 13), 0), XRect(452, 230, 473, 240));
}

TEST_F(ContainerTest, DropAnswers)
{
    TestDoor door;
    auto* c = new HookContainer(3, 2, cCabinetFilm, cCaseSounds, cLeft, cTop, cRight, cBottom, 0x4, false, &door,
        eSpriteContainerJustification_HangFromTop, -1, nullptr);
    c->initialize_container(303, nullptr);
    g_Oberon.MoveZuraToHere(*c, -1);
    const XRect area = c->GetContainerDropTestRect(); // (430, 220, 590, 400)
    const XPoint in(500, 300);
    // Each row changes one thing from the first, accepted one, so a wrong answer points at a
    // single condition. In the fifth, the item's 0x2 shares no bit with the container's mask 0x4.
    struct Case {
        const char* what;
        XPoint at;
        uint32_t flags;
        bool caseable;
        int doorState;
        EDrop answer;
    } cases[] = {
        {"inside, caseable", in, 0x4, true, 1, 2},
        {"left and top edges are inside", XPoint(area.left, area.top), 0x4, true, 1, 2},
        {"right edge is outside", XPoint(area.right, 300), 0x4, true, 1, 0},
        {"bottom edge is outside", XPoint(500, area.bottom), 0x4, true, 1, 0},
        {"kind bits that do not match", in, 0x2, true, 1, 0},
        {"not for the chest, in a room", in, 0x4, false, 1, 1},
        {"door shut", in, 0x4, true, 0, 0},
    };
    for (const Case& k : cases) {
        // The item is two pixels square around the point, so its centre is the point. At the left
        // edge, x 430, half of it hangs outside and it is still accepted; centred on the right
        // edge, x 590, it is refused.
        TestZura* item = Make("item", XRect(k.at.x - 1, k.at.y - 1, k.at.x + 1, k.at.y + 1), m_Room);
        item->GetLoadInfo().itsFlags = k.flags;
        item->SetCaseable(k.caseable);
        door.m_State = static_cast<e_bi_state_zura_states>(k.doorState);
        EXPECT_EQ(c->GetDropTest(*item), k.answer) << k.what;
    }
}

TEST_F(ContainerTest, OnlyANewPressOrAFreeMouseInsideReachesTheSpots)
{
    TestDoor door;
    door.m_State = e_bi_state_zura_non_default;
    auto* c = new HookContainer(3, 2, cCabinetFilm, cCaseSounds, cLeft, cTop, cRight, cBottom, 1, false, &door,
        eSpriteContainerJustification_HangFromTop, -1, nullptr);
    c->initialize_container(304, nullptr);
    CShlGlobals& shl = *g_ShlGlobals;
    // Entry 0 is this frame and entry 1 the last. MouseFrame leaves the last frame's button up, so
    // this version takes both, which is the only way to stage a button held down since before.
    auto run = [&](XPoint at, bool down, bool wasDown) {
        shl.m_mouseHistory[0] = at;
        shl.m_leftButtonHistory[0] = down;
        shl.m_leftButtonHistory[1] = wasDown;
        c->RunClicks();
    };
    run(XPoint(10, 10), true, false); // a press outside
    run(XPoint(500, 300), true, true); // held inside
    EXPECT_TRUE(c->m_Presses.empty());
    EXPECT_TRUE(c->m_Overs.empty());
    run(XPoint(500, 300), false, false);
    // The point (500, 300) lies in no spot, as spot 1 ends at y 300, yet the hook is asked about
    // spot 0. The base checks the area and offers the spots in order; whether the mouse is over
    // the spot is for the hook to decide.
    EXPECT_EQ(c->m_Overs, std::vector<int>{0});
    run(XPoint(500, 300), true, false);
    EXPECT_EQ(c->m_Presses, std::vector<int>{0});
    door.m_State = e_bi_state_zura_default;
    // The container is made the user stop first, so that the null expected at the end shows that a
    // pass with the door shut gives it up.
    ZuraSprite::SetUserStop(c);
    run(XPoint(500, 300), true, false);
    run(XPoint(500, 300), false, false);
    EXPECT_EQ(c->m_Presses.size(), 1u);
    EXPECT_EQ(c->m_Overs.size(), 1u);
    EXPECT_EQ(ZuraSprite::GetUserStop(), nullptr);
}

// ---- cabinets ----

TEST_F(ContainerTest, EachFillVariantPutsItsItemsInItsSpots)
{
    // Variant 7 has no fill of its own and must give an empty cabinet, not one of the other fills.
    struct Case {
        int variant;
        const char* items;
        const char* film;
    } cases[] = {
        {2, "\\Resource\\Voda\\Sponge.toy|-|-|-|-|-|", "C.flm"},
        {1, "\\Resource\\Voda\\Medicine Bottle.toy|-|-|-|-|-|", "B.flm"},
        {7, "-|-|-|-|-|-|", "D.flm"},
    };
    for (const Case& k : cases) {
        // Each its own film name, so that none finds another's saved values.
        const std::string film = std::string("\\Art\\Sprites\\Area\\Furniture\\") + k.film;
        for (const char* ext : {".flm", ".flh"})
            fs::copy_file(m_Sandbox.Program() / "Art/Sprites/Area/Furniture" / (std::string("Furniture_Cabinet") + ext),
                m_Sandbox.Program() / "Art/Sprites/Area/Furniture" / (fs::path(k.film).stem().string() + ext));
        // The modules of the case before must go. Otherwise the Sponge would stay installed and
        // the starter item it replaced would stay missing.
        ResetVoda();
        InstallFirstFill(k.variant);
        SpriteCabinet* cabinet = MakeCabinet(k.variant, film.c_str());
        EXPECT_EQ(Items(*cabinet), k.items) << k.variant;
        for (int s = 0; s < cabinet->GetSpotCount(); ++s) {
            if (ZuraSprite* item = cabinet->GetSpotItem(s)) {
                // An item on a shelf is hosted in "Limbo" and not in the room, although the
                // cabinet still holds a pointer to it.
                EXPECT_STREQ(item->GetInHostName(), "Limbo");
            }
        }
    }
}

TEST_F(ContainerTest, LeavingSavesAndComingBackRestoresTheSameItems)
{
    InstallFirstFill(0);
    SpriteCabinet* cabinet = MakeCabinet(0);
    ZuraSprite* jar = cabinet->GetSpotItem(4);
    ASSERT_NE(jar, nullptr);
    // The value is changed after the fill, so that finding 77 later proves that the item was
    // restored and not made afresh from the variant.
    jar->SetAdjValue(eAdjTasty, 77);
    const int16_t id = jar->GetSessionID();
    // Deleting the cabinet writes its contents and marks its items for deletion without freeing
    // them. The jar can therefore still be read on the next line, until FixShouldIBeDeleted runs.
    delete cabinet;
    EXPECT_TRUE(jar->GetShouldIBeDeleted());
    g_Oberon.FixShouldIBeDeleted();

    // Six records are more than the store keeps inline: a key file.
    std::vector<uint8_t> records(6 * ZuraInfo::cStreamSize);
    // There is one record for each of the six spots, free ones included, which fixes the size of
    // the saved value.
    ASSERT_TRUE(g_DataFile.GetInstData(cRecordsKey, records.data(), uint32_t(records.size()), cRegBinary, true));
    ASSERT_TRUE(fs::exists(m_Sandbox.Program() / "Resource" / "Keys"));

    // The same variant is passed as before, but the saved records take its place. The session
    // identifier checked below could not match if the jar had been filled in again.
    SpriteCabinet* again = MakeCabinet(0);
    EXPECT_EQ(Items(*again), "\\Resource\\Voda\\Lactobot.toy|-|\\Resource\\Voda\\Veggies Food Bowl.toy|-|"
                             "\\Resource\\Voda\\Banana Food Jar.toy|\\Resource\\Voda\\Carrot Food Jar.toy|");
    EXPECT_EQ(again->GetSpotItem(4)->GetSessionID(), id);
    EXPECT_EQ(again->GetSpotItem(4)->GetAdjValue(eAdjTasty), 77);
}

TEST_F(ContainerTest, AnEmptiedCabinetStaysEmptyAndATakenItemGoesToTheHand)
{
    InstallFirstFill();
    SpriteCabinet* cabinet = MakeCabinet(1);
    ZuraSprite* bottle = cabinet->GetSpotItem(0);
    ASSERT_NE(bottle, nullptr);
    // The press takes the item off the shelf and hangs it on the cursor sprite, and it counts as
    // being in the room again from then on.
    Press(*cabinet, SpotCentre(*cabinet, 0));
    EXPECT_EQ(cabinet->GetSpotItem(0), nullptr);
    EXPECT_EQ(bottle->GetGrabbing(), g_CursorSprite);
    EXPECT_TRUE(bottle->GetIsInHere());
    // Compares just the first 16 characters, the length of "Spin the Wobbler". The bottle is a
    // renamed Wobbler module, so its banner is still the Wobbler's.
    EXPECT_EQ(std::strncmp(BannerAble::s_BEvent.m_Text, "Spin the Wobbler", 16), 0);
    delete cabinet;
    SpriteCabinet* again = MakeCabinet(1);
    // Variant 1 would put a bottle in spot 0, so the empty result shows that saved emptiness is
    // kept apart from having no saved contents at all.
    EXPECT_EQ(Items(*again), "-|-|-|-|-|-|");
}

TEST_F(ContainerTest, ADropGoesOnTheFreeSpotUnderTheMouseOnly)
{
    InstallFirstFill();
    SpriteCabinet* cabinet = MakeCabinet(1); // spot 0 taken
    ToySprite* toy = XDownload::NewVoda("\\Resource\\Voda\\Chirpet.toy", 0);
    ASSERT_NE(toy, nullptr);
    toy->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*toy, -1);
    // The cabinet chooses the spot by the mouse position and not by where the toy stands, so the
    // three tries differ in the mouse alone: a taken spot, a point outside, and a free spot.
    g_ShlGlobals->m_mouseHistory[0] = SpotCentre(*cabinet, 0);
    EXPECT_FALSE(cabinet->MoveZuraInside(*toy, nullptr));
    g_ShlGlobals->m_mouseHistory[0] = XPoint(5, 5);
    EXPECT_FALSE(cabinet->MoveZuraInside(*toy, nullptr));
    g_ShlGlobals->m_mouseHistory[0] = SpotCentre(*cabinet, 5);
    EXPECT_TRUE(cabinet->MoveZuraInside(*toy, nullptr));
    EXPECT_EQ(cabinet->GetSpotItem(5), toy);
    EXPECT_STREQ(toy->GetInHostName(), "Limbo");
}

TEST_F(ContainerTest, AClosedDoorKeepsTheCabinetDirtyAndItsSpotsShut)
{
    InstallFirstFill();
    TestDoor door;
    SpriteCabinet* cabinet = MakeCabinet(1, cCabinetFilm, &door);
    // Cleared first, so that the flag seen afterwards can only have been set by Draw.
    cabinet->SetDirty(false);
    cabinet->Draw(nullptr, &cabinet->GetDrawRect(), nullptr, EStackDraw{});
    EXPECT_TRUE(cabinet->GetDirty());
    Press(*cabinet, SpotCentre(*cabinet, 0));
    // The same press would take the bottle if the door were open; here it must still be in spot 0.
    EXPECT_NE(cabinet->GetSpotItem(0), nullptr);
}

TEST_F(ContainerTest, InARoomShownShiftedTheyDrawWhereTheyShowInTheWindow)
{
    InstallFirstFill();
    TestDoor cabinetDoor;
    TestDoor closetDoor;
    cabinetDoor.m_State = closetDoor.m_State = e_bi_state_zura_non_default;
    SpriteCabinet* cabinet = MakeCabinet(1, cCabinetFilm, &cabinetDoor);
    SpriteCloset* closet = MakeCloset(3, 2, 0x2, 0, &closetDoor);
    // The closet lists its items in RunAlways, and without this its spots would be blank in both
    // pictures. The cabinet was filled when it was made.
    closet->RunAlways();
    for (SpriteContainer* c : {static_cast<SpriteContainer*>(cabinet), static_cast<SpriteContainer*>(closet)}) {
        const std::vector<unsigned char> unshifted = Drawn(*c);
        // The room shown 40 pixels further down its art: the frame and the
        // items all show 40 pixels higher in the window.
        g_ShlGlobals->m_clipOffset = XPoint(0, 40);
        // The stored rectangles hold window positions, so a changed clip offset has no effect
        // until they are worked out again. The offset and rectangles are put back below, because
        // the next container shares the offset.
        c->FixRects(true);
        const std::vector<unsigned char> shifted = Drawn(*c);
        g_ShlGlobals->m_clipOffset = XPoint(0, 0);
        c->FixRects(true);
        // Two blank pictures would also compare equal, so the first must have something in it.
        ASSERT_GT(PaintedIn(unshifted, XRect(0, 0, 640, 480)), 0);
        int wrong = 0;
        // The pixel now at row y must be the one that stood at row y + 40: row 100 is compared
        // with the earlier row 140. The last 40 rows have no earlier row to compare with and must
        // be 0.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                wrong += shifted[size_t(y) * 640 + size_t(x)] !=
                         (y + 40 < 480 ? unshifted[size_t(y + 40) * 640 + size_t(x)] : 0);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(ContainerTest, ShutDoorsShowTheClosedPictureAndMovingOnesNothing)
{
    InstallFirstFill();
    TestDoor cabinetDoor;
    TestDoor closetDoor;
    SpriteCabinet* cabinet = MakeCabinet(1, cCabinetFilm, &cabinetDoor);
    SpriteCloset* closet = MakeCloset(3, 2, 0x2, 0, &closetDoor);
    for (SpriteContainer* c : {static_cast<SpriteContainer*>(cabinet), static_cast<SpriteContainer*>(closet)}) {
        const XRect r = c->GetDrawRect();
        const int area = (r.right - r.left) * (r.bottom - r.top);
        Filmstrip& own = *c->GetFilmstrip();
        const int closed = own.GetCommentIndex("CabClosed");
        ASSERT_GE(closed, 0);
        // The counts below rely on this: the closed picture has to cover the container's whole
        // rectangle.
        ASSERT_EQ(own.GetBounds(closed), r);

        // Shut: exactly the closed picture, every pixel of it, nothing else.
        cabinetDoor.m_State = closetDoor.m_State = e_bi_state_zura_default;
        const std::vector<unsigned char> shut = Drawn(*c);
        EXPECT_EQ(PaintedIn(shut, r), area);
        // The number of painted pixels in the whole room equals the number inside the rectangle,
        // so none can lie outside it.
        EXPECT_EQ(PaintedIn(shut, XRect(0, 0, 640, 480)), area);
        const std::vector<unsigned char> picture = Snapshot([&](XDrawPort& port) {
            own.DrawFilmstripImage(closed, &port, &r, &r, ZuraSprite::cFilmstripTransparentIndex, false);
        });
        EXPECT_EQ(shut, picture);

        // Open: the open picture (another one) with the items.
        cabinetDoor.m_State = closetDoor.m_State = e_bi_state_zura_non_default;
        // A closet lists nothing while its door is shut, so it needs an open frame before its
        // items can be drawn.
        if (c == closet)
            closet->RunAlways();
        const std::vector<unsigned char> open = Drawn(*c);
        EXPECT_GT(PaintedIn(open, r), 0);
        EXPECT_NE(open, shut);

        // Between the two, while the door moves: nothing at all.
        cabinetDoor.m_State = closetDoor.m_State = static_cast<e_bi_state_zura_states>(2);
        // State 2 is neither the shut nor the open one. The container must stay dirty meanwhile,
        // so that it is drawn again once the door settles.
        EXPECT_EQ(PaintedIn(Drawn(*c), XRect(0, 0, 640, 480)), 0);
        EXPECT_TRUE(c->GetDirty());
    }
}

TEST_F(ContainerTest, DamagedSavedContents)
{
    InstallFirstFill();
    const std::vector<uint8_t> good = [&] {
        // Making a filled cabinet and deleting it at once is the way to get a genuine set of
        // records, which the cases below then damage.
        delete MakeCabinet(1);
        std::vector<uint8_t> bytes(6 * ZuraInfo::cStreamSize);
        // An EXPECT is used because an ASSERT returns without a value, which this lambda cannot do
        // as it gives back the bytes.
        EXPECT_TRUE(g_DataFile.GetInstData(cRecordsKey, bytes.data(), uint32_t(bytes.size()), cRegBinary, true));
        return bytes;
    }();
    // One byte for each spot, nonzero where it holds an item: here spot 0 alone.
    const uint8_t mask1[6] = {1, 0, 0, 0, 0, 0};
    auto record = [&](const std::string& path, bool terminated) {
        std::vector<uint8_t> bytes(good);
        // The path field is filled whole and the path then copied over its start without a
        // terminator. Zeros behind it end the string; with 'x' there is no end inside the field.
        std::memset(bytes.data(), terminated ? 0 : 'x', ZuraInfo::cPathSize);
        std::memcpy(bytes.data(), path.data(), path.size());
        return bytes;
    };
    // Two kinds of damage give two results. Records of the wrong size, or records without their
    // mask, count as nothing saved, so the first fill's bottle appears. Records of the right size
    // with a mask are believed, and a path that cannot be used just leaves its spot empty.
    struct Case {
        const char* what;
        std::vector<uint8_t> records;
        bool writeMask;
        const char* items;
    } cases[] = {
        {"a key file cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), true,
            "\\Resource\\Voda\\Medicine Bottle.toy|-|-|-|-|-|"},
        {"a key file a byte too long", [&] { auto b = good; b.push_back(0); return b; }(), true,
            "\\Resource\\Voda\\Medicine Bottle.toy|-|-|-|-|-|"},
        {"records without a mask", good, false, "\\Resource\\Voda\\Medicine Bottle.toy|-|-|-|-|-|"},
        {"an uninstalled module", record("\\Resource\\Voda\\Gone.toy", true), true, "-|-|-|-|-|-|"},
        {"an unterminated path", record("\\Resource\\Voda\\Wobbler.toy", false), true, "-|-|-|-|-|-|"},
        {"a good record", record("\\Resource\\Voda\\Chirpet.toy", true), true,
            "\\Resource\\Voda\\Chirpet.toy|-|-|-|-|-|"},
    };
    for (const Case& k : cases) {
        // Deleting the cabinet at the end of each round saves its contents again, so both keys are
        // cleared before the next case is written.
        g_DataFile.DelInstData(cRecordsKey);
        g_DataFile.DelInstData(cMaskKey);
        g_DataFile.SetInstData(cRecordsKey, k.records.data(), uint32_t(k.records.size()), cRegBinary);
        if (k.writeMask)
            g_DataFile.SetInstData(cMaskKey, mask1, sizeof mask1, cRegBinary);
        SpriteCabinet* cabinet = MakeCabinet(1);
        EXPECT_EQ(Items(*cabinet), k.items) << k.what;
        delete cabinet;
        g_Oberon.FixShouldIBeDeleted();
    }
    // A mask without records.
    g_DataFile.DelInstData(cRecordsKey);
    g_DataFile.SetInstData(cMaskKey, mask1, sizeof mask1, cRegBinary);
    SpriteCabinet* cabinet = MakeCabinet(1);
    EXPECT_EQ(Items(*cabinet), "\\Resource\\Voda\\Medicine Bottle.toy|-|-|-|-|-|");
}

TEST_F(ContainerTest, AFullRoomKeepsTheItemOnItsShelf)
{
    InstallFirstFill();
    SpriteCabinet* cabinet = MakeCabinet(1);
    // The room is filled to its limit with toys in the room itself; the bottle on the shelf is not
    // among them. Taking it would bring in one more.
    for (int i = 0; i < Oberon::cToyLimit; ++i) {
        ToySprite* toy = XDownload::NewVoda("\\Resource\\Voda\\Chirpet.toy", 0);
        ASSERT_NE(toy, nullptr);
        toy->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*toy, -1);
    }
    // The refused press may leave an error in this global, so its value is kept and put back for
    // the tests that follow.
    const ErrorType error = XApex::theirError;
    ZuraSprite* bottle = cabinet->GetSpotItem(0);
    Press(*cabinet, SpotCentre(*cabinet, 0));
    // The refusal must leave the item as it was: on its spot and not marked for deletion.
    EXPECT_EQ(cabinet->GetSpotItem(0), bottle);
    EXPECT_FALSE(bottle->GetShouldIBeDeleted());
    XApex::theirError = error;
}

// ---- supply closets ----

TEST_F(ContainerTest, NewItemsStandInTheMiddleWithTheirLabelsUntilTheNextListing)
{
    // Two of the four were seen before; the two new ones go between them.
    std::vector<char> names(2 * SpriteCloset::cNameSize, 0);
    std::strcpy(&names[0], "\\Resource\\Voda\\Plinkbell.toy");
    std::strcpy(&names[SpriteCloset::cNameSize], "\\Resource\\Voda\\Wobbler.toy");
    const int32_t two = 2;
    // The count and the names are two separate values, with the names in slots of cNameSize bytes.
    // They must be stored before the first listing, which reads them to decide what is new.
    g_DataFile.SetInstData(SpriteCloset::cListSizeKey, &two, 4, cRegBinary);
    g_DataFile.SetInstData(SpriteCloset::cNameInfoKey, names.data(), uint32_t(names.size()), cRegBinary);

    SpriteCloset* closet = MakeCloset(3, 1, 0x7);
    closet->RunAlways();
    const std::vector<std::string> listed = Listed(*closet);
    ASSERT_EQ(listed.size(), 4u);
    // An entry ending in 'y' is a plain ".toy" name and was seen before; '*' marks a new one. The
    // order is seen, new, new, seen.
    EXPECT_EQ(listed[0].back(), 'y');
    EXPECT_EQ(listed[1].back(), '*');
    EXPECT_EQ(listed[2].back(), '*');
    EXPECT_EQ(listed[3].back(), 'y');
    int32_t count = 0;
    ASSERT_TRUE(g_DataFile.GetInstData(SpriteCloset::cListSizeKey, &count, 4, cRegBinary, true));
    EXPECT_EQ(count, 4);
    // Four items in three columns need two rows, and one row shows at a time, so there are 2 - 1 +
    // 1 = 2 positions. In other tests one column with two visible rows gives 4 - 2 + 1 = 3, and a
    // list that fits gives 0.
    EXPECT_EQ(closet->GetScrollPositions(), 2);
    EXPECT_TRUE(g_ShlGlobals->m_cursorResetRequested);
    // The first listing added all four names to the saved ones, so listing again finds nothing new
    // and the marks go.
    closet->SetVodaDiff(true);
    closet->RunAlways();
    for (int i = 0; i < closet->GetListedCount(); ++i)
        EXPECT_FALSE(closet->GetNewMark(i)) << i;
}

TEST_F(ContainerTest, TheSystemWaitCursorShowsFromTheListingToTheFramesEnd)
{
    XCursor cursor;
    ASSERT_EQ(cursor.InitCursor(), eErrNone);
    XCursor* const saved = XCursor::theirCursor;
    // The global is pointed at a cursor local to this test, and must be put back before the test
    // ends so that it does not point at a destroyed object.
    XCursor::theirCursor = &cursor;
    SpriteCloset* closet = MakeCloset(3, 1, 0x7);
    // The cursor type and the reset request are both cleared before each frame, so that whatever
    // is seen afterwards was done by that RunAlways.
    cursor.JumpCutToCursor(0, false);
    g_ShlGlobals->m_cursorResetRequested = false;
    closet->RunAlways(); // the first open frame lists
    EXPECT_EQ(cursor.GetCurrentType(), cCursorWait);
    EXPECT_TRUE(g_ShlGlobals->m_cursorResetRequested); // the game frame's end resets it

    // An open frame with nothing to rebuild leaves the cursor alone; the
    // watcher's signal lists again, under the wait cursor.
    cursor.JumpCutToCursor(0, false);
    g_ShlGlobals->m_cursorResetRequested = false;
    closet->RunAlways();
    EXPECT_EQ(cursor.GetCurrentType(), 0);
    EXPECT_FALSE(g_ShlGlobals->m_cursorResetRequested);
    closet->SetVodaDiff(true);
    closet->RunAlways();
    EXPECT_EQ(cursor.GetCurrentType(), cCursorWait);
    EXPECT_TRUE(g_ShlGlobals->m_cursorResetRequested);
    XCursor::theirCursor = saved;
}

TEST_F(ContainerTest, ClothingAndUnlistedItemsStayOut)
{
    SpriteCloset* closet = MakeCloset(3, 2, 0x7);
    DownloadInfo& catalogue = DownloadInfo::GetToyInfo();
    for (int i = 0; i < catalogue.GetSize(); ++i) {
        // The catalogue entries are changed in memory before the closet's first listing. The flag
        // is added to the item's kind bits, so Chirpet still matches the mask 0x7 and is kept out
        // by the flag alone. Two of the four remain.
        if (std::strstr(catalogue[i].itsDLLName, "Wobbler") != nullptr)
            catalogue[i].itsClassID = cFirstClothingClassID;
        if (std::strstr(catalogue[i].itsDLLName, "Chirpet") != nullptr)
            catalogue[i].itsFlags |= SpriteCloset::cFlagNeverListed;
    }
    closet->RunAlways();
    const std::vector<std::string> listed = Listed(*closet);
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "Nubbin.toy*"), 1);
}

TEST_F(ContainerTest, DamagedSeenNames)
{
    const std::vector<char> oneName = [] {
        // The slot is filled with 'x' and not zeros, so behind the copied name and its terminator
        // there is rubbish that must not be read as part of it.
        std::vector<char> n(SpriteCloset::cNameSize, 'x');
        std::strcpy(n.data(), "\\Resource\\Voda\\Nubbin.toy");
        return n;
    }();
    std::vector<char> unterminated(SpriteCloset::cNameSize, 'x');
    // The field kept says how many saved names the closet goes on counting. A negative or huge
    // count is dropped to 0, while a small count is kept even when the stored names are too short
    // or absent.
    struct Case {
        const char* what;
        int32_t count;
        const std::vector<char>* names;
        int kept;
        bool nubbinNew;
    } cases[] = {
        {"a negative count", -3, &oneName, 0, true},
        {"a huge count", 0x7fffffff, &oneName, 0, true},
        {"names shorter than the count", 2, &oneName, 2, false},
        {"a count without names", 2, nullptr, 2, true},
        {"an unterminated name", 1, &unterminated, 1, true},
        {"a good name", 1, &oneName, 1, false},
    };
    for (const Case& k : cases) {
        g_DataFile.SetInstData(SpriteCloset::cListSizeKey, &k.count, 4, cRegBinary);
        // The names of the case before would otherwise still be there for the case that has a
        // count without names.
        g_DataFile.DelInstData(SpriteCloset::cNameInfoKey);
        if (k.names != nullptr)
            g_DataFile.SetInstData(SpriteCloset::cNameInfoKey, k.names->data(), uint32_t(k.names->size()), cRegBinary);
        SpriteCloset closet(3, 2, cButtonsFilm, cClosetFilm, cCaseSounds, cLeft, cTop, cRight, cBottom, 0x7, false,
            nullptr, false, eSpriteContainerJustification_StandOnBottom, false, 0, -1, nullptr);
        // Called directly, so this closet needs neither a room nor a frame and can live on the
        // stack.
        closet.LoadVodaData();
        int32_t count = 0;
        ASSERT_TRUE(g_DataFile.GetInstData(SpriteCloset::cListSizeKey, &count, 4, cRegBinary, true)) << k.what;
        const std::vector<std::string> listed = Listed(closet);
        // Every listed item not seen before joins the names.
        EXPECT_EQ(count, k.kept + int(listed.size()) - (k.nubbinNew ? 0 : 1)) << k.what;
        if (!k.nubbinNew) {
            EXPECT_NE(std::find(listed.begin(), listed.end(), "Nubbin.toy"), listed.end()) << k.what;
        }
    }
}

TEST_F(ContainerTest, AnItemWithoutItsAwayPictureKeepsItsPlaceAndShowsNothing)
{
    // The squeaky bird's module, installed with its away strip left out, or
    // with the strip's "AwayA" group renamed.
    auto isAway = [](const plat::ResourceObject& entry) {
        return entry.name.isText && entry.name.text.find("_Away") != std::string::npos;
    };
    struct Case {
        const char* what;
        const char* module;
        EditResource edit;
    } cases[] = {
        {"no picture", "Bare", [&](const plat::ResourceObject& e, std::vector<uint8_t>&) { return !isAway(e); }},
        {"no \"AwayA\"", "Plain",
            [&](const plat::ResourceObject& e, std::vector<uint8_t>& data) {
                if (isAway(e)) {
                    // The replacement "AwayZ" has the same length, so nothing in the strip's data
                    // moves. It also no longer matches, which lets the search start again from the
                    // same place without finding it twice.
                    const std::string from = "AwayA";
                    auto at = std::search(data.begin(), data.end(), from.begin(), from.end());
                    for (; at != data.end(); at = std::search(at, data.end(), from.begin(), from.end()))
                        *(at + 4) = 'Z';
                }
                return true;
            }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        InstallAs("Chirpet", k.module, k.edit);
        DownloadInfo::LoadAll();
        const std::string path = std::string("\\Resource\\Voda\\") + k.module + ".toy";

        // The closet lists it in its place, draws nothing in its spot, and
        // still hands out a copy at a press.
        SpriteCloset* closet = MakeCloset(3, 1, 0x4); // the bird and the ball
        closet->RunAlways();
        ASSERT_EQ(closet->GetListedCount(), 2);
        // The order of two new items is not assumed: the bird is looked for at index 0 and
        // otherwise taken to be at 1, which the next line confirms.
        const int bird = std::strcmp(closet->GetListedItem(0).itsDLLName, path.c_str()) == 0 ? 0 : 1;
        ASSERT_STREQ(closet->GetListedItem(bird).itsDLLName, path.c_str());
        closet->SetVodaDiff(true); // listed again: no new-item labels
        closet->RunAlways();
        const std::vector<unsigned char> drawn = Drawn(*closet);
        EXPECT_EQ(PaintedIn(drawn, closet->GetSpotWindowRect(bird)), 0);
        // The other item must show, or the empty spot before it would prove nothing.
        EXPECT_GT(PaintedIn(drawn, closet->GetSpotWindowRect(1 - bird)), 0);
        Press(*closet, SpotCentre(*closet, bird));
        EXPECT_EQ(closet->GetSpotCountdown(bird), SpriteCloset::cTakenFrames);
        ZuraSprite* held = ZuraSprite::GetUserGrab();
        ASSERT_NE(held, nullptr);
        // The copy is let go in steps: off the cursor, marked for deletion, and out of the static
        // grab pointer, which would otherwise still name it after it is freed.
        held->SetGrabbing(nullptr, nullptr);
        held->SetShouldIBeDeleted(true);
        ZuraSprite::SetUserGrab(nullptr);

        // The cabinet refuses an item without an away strip; one whose strip
        // has no "AwayA" goes on the shelf and shows nothing there.
        g_DataFile.DelInstData(cRecordsKey);
        g_DataFile.DelInstData(cMaskKey);
        SpriteCabinet* cabinet = MakeCabinet(-1);
        ToySprite* toy = XDownload::NewVoda(path.c_str(), 0);
        ASSERT_NE(toy, nullptr);
        toy->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*toy, -1);
        g_ShlGlobals->m_mouseHistory[0] = SpotCentre(*cabinet, 5);
        const bool taken = cabinet->MoveZuraInside(*toy, nullptr);
        // The first case has no strip and must be refused; the second has a strip without the
        // group and must be taken. Comparing with the strip pointer covers both.
        EXPECT_EQ(taken, toy->get_away_filmstrip() != nullptr);
        // The count covers the whole room: a cabinet without a door paints no frame of its own in
        // this case, so not even a taken item leaves a pixel.
        EXPECT_EQ(PaintedIn(Drawn(*cabinet), XRect(0, 0, 640, 480)), 0);

        delete cabinet;
        delete closet;
        g_Oberon.FixShouldIBeDeleted();
        // The next case's module takes the bird's place.
        fs::remove(m_Sandbox.Program() / "Resource" / "Voda" / (std::string(k.module) + ".toy"));
    }
}

// A damaged (not missing) art film leaves the cabinet and the closet
// without a picture, with empty rectangles and the error state clear:
// entering the room goes on.
TEST_F(ContainerTest, ADamagedArtFilmLeavesTheContainerWithoutAPicture)
{
    const fs::path furniture = m_Sandbox.Program() / "Art" / "Sprites" / "Area" / "Furniture";
    for (const damaged_film::Damage& d : damaged_film::Damages()) {
        SCOPED_TRACE(d.name);
        // The damage of the round before is still in the files, so whole copies are brought back
        // and each kind is tried by itself.
        for (const char* f : {"Furniture_Cabinet", "Furniture_Closet"})
            for (const char* ext : {".flm", ".flh"})
                Copy(fs::path("Art") / "Sprites" / "Area" / "Furniture" / (std::string(f) + ext));
        damaged_film::Apply(furniture / "Furniture_Cabinet.flm", d);
        damaged_film::Apply(furniture / "Furniture_Closet.flm", d);
        SpriteCabinet* cabinet = nullptr;
        SpriteCloset* closet = nullptr;
        ASSERT_NO_THROW(cabinet = MakeCabinet(-1));
        ASSERT_NO_THROW(closet = MakeCloset(3, 1));
        EXPECT_EQ(XApex::theirError, eErrNone);
        for (SpriteContainer* c : {static_cast<SpriteContainer*>(cabinet), static_cast<SpriteContainer*>(closet)}) {
            EXPECT_EQ(c->GetFilmstrip(), nullptr);
            EXPECT_EQ(PaintedIn(Drawn(*c), XRect(0, 0, 640, 480)), 0);
        }
        // A closet also runs each frame, so listing its items has to work without a film as well.
        ASSERT_NO_THROW(closet->RunAlways());
        delete cabinet;
        delete closet;
        g_Oberon.FixShouldIBeDeleted();
    }
}

// An item whose module has no banner table is handed out all the same; the
// banner shown before stays.
TEST_F(ContainerTest, AnItemWithoutBannersIsHandedOutAndTheShownBannerStays)
{
    // Leaves out the resources whose text name contains "BEvent" and keeps the rest, so the module
    // stays usable apart from its banners.
    InstallAs("Chirpet", "Quiet", [](const plat::ResourceObject& e, std::vector<uint8_t>&) {
        return !(e.name.isText && e.name.text.find("BEvent") != std::string::npos);
    });
    DownloadInfo::LoadAll();
    const std::string path = "\\Resource\\Voda\\Quiet.toy";
    SpriteCloset* closet = MakeCloset(3, 1, 0x4); // the bird and the ball
    closet->RunAlways();
    ASSERT_EQ(closet->GetListedCount(), 2);
    const int quiet = std::strcmp(closet->GetListedItem(0).itsDLLName, path.c_str()) == 0 ? 0 : 1;
    ASSERT_STREQ(closet->GetListedItem(quiet).itsDLLName, path.c_str());

    Banner shown;
    // A known text is put up beforehand; finding it unchanged shows that the press neither
    // replaced nor cleared the banner.
    std::snprintf(shown.m_Text, sizeof shown.m_Text, "%s", "shown before");
    BannerAble::s_BEvent = shown;
    Press(*closet, SpotCentre(*closet, quiet));
    ZuraSprite* held = ZuraSprite::GetUserGrab();
    ASSERT_NE(held, nullptr);
    EXPECT_STREQ(held->GetDName(), path.c_str());
    EXPECT_EQ(held->GetBEvent().GetSize(), 0);
    EXPECT_EQ(held->GetGrabbing(), g_CursorSprite);
    EXPECT_STREQ(BannerAble::s_BEvent.m_Text, "shown before");
    EXPECT_EQ(XApex::theirError, eErrNone);
    held->SetGrabbing(nullptr, nullptr);
    ZuraSprite::SetUserGrab(nullptr);
}

TEST_F(ContainerTest, TakingHandsOverANewCopyAndTheSpotRests)
{
    SpriteCloset* closet = MakeCloset(3, 1, 0x2);
    closet->RunAlways(); // Wobbler, Chirpet
    const XPoint spot0 = SpotCentre(*closet, 0);
    const int before = DownloadInfo::GetToyInfo().GetSize();
    Press(*closet, spot0);
    EXPECT_EQ(closet->GetSpotCountdown(0), SpriteCloset::cTakenFrames);
    EXPECT_FALSE(closet->GetNewMark(0));
    zqvector<ZuraSprite*> toys;
    // The closet keeps its entry and puts a new toy in the room, unlike a cabinet, which gives up
    // the item itself. The room is asked for its toys to find that copy.
    m_Room->GetHostList(toys, VodaMatch(), 0);
    ASSERT_EQ(toys.GetSize(), 1);
    EXPECT_STREQ(toys[0]->GetDName(), closet->GetListedItem(0).itsDLLName);
    EXPECT_EQ(toys[0]->GetGrabbing(), g_CursorSprite);
    // A second press within the countdown makes nothing.
    Press(*closet, spot0);
    toys.RemoveAll();
    m_Room->GetHostList(toys, VodaMatch(), 0);
    EXPECT_EQ(toys.GetSize(), 1);
    // The countdown set by the press has run out after cTakenFrames calls of RunAlways, and the
    // spot can be used again.
    for (int i = 0; i < SpriteCloset::cTakenFrames; ++i)
        closet->RunAlways();
    EXPECT_EQ(closet->GetSpotCountdown(0), 0);
    // Handing out a copy must leave the catalogue as it was, with no entry added or removed.
    EXPECT_EQ(DownloadInfo::GetToyInfo().GetSize(), before);

    // Put back: deleted at the end of the frame, its identifier kept.
    ZuraSprite* back = toys[0];
    back->SetGrabbing(nullptr, nullptr);
    const int16_t id = back->GetSessionID();
    // A returned toy is accepted and marked for deletion, as the closet can make another. Its
    // identifier is read beforehand to compare with the one the closet notes down.
    EXPECT_TRUE(closet->MoveZuraInside(*back, nullptr));
    EXPECT_TRUE(back->GetShouldIBeDeleted());
    ASSERT_EQ(closet->GetDeletedUniqueIDs().GetSize(), 1);
    EXPECT_EQ(closet->GetDeletedUniqueIDs()[0], id);
}

TEST_F(ContainerTest, AnItemAllowedOncePerRoomIsBlankWhileOneIsThere)
{
    SpriteCloset* closet = MakeCloset(3, 1, 0x4);
    closet->RunAlways(); // Chirpet, Nubbin
    const std::vector<std::string> listed = Listed(*closet);
    ASSERT_EQ(listed.size(), 2u);
    const int n = listed[0] == "Nubbin.toy*" ? 0 : 1;
    Press(*closet, SpotCentre(*closet, n));
    // The countdown is waited out, so that the second press can be stopped only by the toy already
    // in the room and not by the resting spot.
    for (int i = 0; i < SpriteCloset::cTakenFrames; ++i)
        closet->RunAlways();
    Press(*closet, SpotCentre(*closet, n));
    zqvector<ZuraSprite*> toys;
    m_Room->GetHostList(toys, VodaMatch(), cHostRecurse);
    EXPECT_EQ(toys.GetSize(), 1);
    LoadInfo nubbin = closet->GetListedItem(n);
    EXPECT_FALSE(closet->toy_can_be_instantiated(nubbin, const_cast<char*>("")));
    LoadInfo chirpet = closet->GetListedItem(1 - n);
    // The other item has no such limit and may still be made, which shows that the refusal depends
    // on the item and not on the closet.
    EXPECT_TRUE(closet->toy_can_be_instantiated(chirpet, const_cast<char*>("")));
}

TEST_F(ContainerTest, ScrollingStopsAtTheEndsAndAlwaysRestsTheSpots)
{
    SpriteCloset* closet = MakeCloset(1, 2, 0x7); // four items, one column
    closet->RunAlways();
    ASSERT_EQ(closet->GetScrollPositions(), 3);
    // The callbacks take an array of closets to scroll. The other nine entries are null and must
    // be passed over.
    void* data[10] = {closet};
    closet->SetDirty(false);
    SpriteCloset::s_f_up_button_callback_function(2, data);
    EXPECT_EQ(closet->GetFirstVisibleRow(), 0);
    // Five presses with two steps to go: the row stops at 2, the last of the three positions.
    for (int i = 0; i < 5; ++i)
        SpriteCloset::s_f_down_button_callback_function(2, data);
    EXPECT_EQ(closet->GetFirstVisibleRow(), 2);
    EXPECT_TRUE(closet->GetDirty());

    // Taken, then the top-row up button still rests the spot.
    Press(*closet, SpotCentre(*closet, 0));
    EXPECT_EQ(closet->GetSpotCountdown(0), SpriteCloset::cTakenFrames);
    SpriteCloset::s_f_up_button_callback_function(1, data);
    // The first argument decides: with 1 the callback leaves the countdown running, and with 2 it
    // acts and puts it back to 0.
    EXPECT_EQ(closet->GetSpotCountdown(0), SpriteCloset::cTakenFrames);
    SpriteCloset::s_f_up_button_callback_function(2, data);
    EXPECT_EQ(closet->GetSpotCountdown(0), 0);

    SpriteCloset* wide = MakeCloset(3, 2, 0x2); // two items: no scrolling
    wide->RunAlways();
    EXPECT_EQ(wide->GetScrollPositions(), 0);
    void* both[10] = {wide};
    SpriteCloset::s_f_down_button_callback_function(2, both);
    EXPECT_EQ(wide->GetFirstVisibleRow(), 0);
}

TEST_F(ContainerTest, OnePairOfButtonsScrollsTwoClosetsThroughItsDataWords)
{
    SpriteCloset* first = MakeCloset(1, 2, 0x7); // four items, one column
    SpriteCloset* second = MakeCloset(1, 2, 0x7);
    // Only the first closet makes buttons. The second is reached through entry 1 of their callback
    // data, so both closets answer to the same pair.
    first->initialize_buttons(nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0);
    first->get_up_button()->set_callback_data(1, second);
    first->get_down_button()->set_callback_data(1, second);
    const XPoint down(597, 165);
    const XPoint up(597, 45);
    Rest(XPoint(5, 5)); // both list their items
    ASSERT_EQ(first->GetScrollPositions(), 3);
    ASSERT_EQ(second->GetScrollPositions(), 3);
    // A click is one frame with the button down and one with it up; without the second, the next
    // press would not count as new. Two clicks take both closets from row 0 to row 2.
    for (int click = 0; click < 2; ++click) {
        Frame(down, true);
        Rest(down);
    }
    EXPECT_EQ(first->GetFirstVisibleRow(), 2);
    EXPECT_EQ(second->GetFirstVisibleRow(), 2);
    Frame(up, true);
    Rest(up);
    EXPECT_EQ(first->GetFirstVisibleRow(), 1);
    EXPECT_EQ(second->GetFirstVisibleRow(), 1);
}

TEST_F(ContainerTest, ClosetDropAnswers)
{
    SpriteCloset* closet = MakeCloset(3, 2, 0x2, 0x8);
    // An item passes when its kind matches either mask, 0x2 or 0x8. The last two rows differ in
    // saveable alone: an item not for the chest is still accepted when it is not saveable.
    struct Case {
        const char* what;
        uint32_t flags;
        bool caseable;
        bool saveable;
        EDrop answer;
    } cases[] = {
        {"the first mask", 0x2, true, true, 2},
        {"the second mask", 0x8, true, true, 2},
        {"neither mask", 0x4, true, true, 0},
        {"not for the chest but not saveable", 0x2, false, false, 2},
        {"not for the chest, saveable", 0x2, false, true, 1},
    };
    for (const Case& k : cases) {
        TestZura* item = Make("item", XRect(479, 99, 481, 101), m_Room);
        item->GetLoadInfo().itsFlags = k.flags;
        item->SetCaseable(k.caseable);
        item->SetSaveable(k.saveable);
        EXPECT_EQ(closet->GetDropTest(*item), k.answer) << k.what;
    }
}

TEST_F(ContainerTest, AModuleInstalledWhileOpenAppearsLabelledAfterTheSignal)
{
    // The bird is taken out before the first listing, so the Wobbler is the only installed item
    // that matches the mask 0x2.
    fs::remove(m_Sandbox.Program() / "Resource" / "Voda" / "Chirpet.toy");
    DownloadInfo::LoadAll();
    auto* closet = new ToyCloset(3, 2, cButtonsFilm, cClosetFilm, cCaseSounds, cLeft, cTop, cRight, cBottom, 0x2,
        false, nullptr, false, eSpriteContainerJustification_StandOnBottom, false, 0, -1, nullptr);
    closet->initialize_container(202, nullptr);
    g_Oberon.MoveZuraToHere(*closet, -1);
    closet->RunAlways();
    // Listed a second time so that the Wobbler loses its new mark; the star seen later can then
    // belong only to the added module.
    closet->SetVodaDiff(true);
    closet->RunAlways();
    ASSERT_EQ(Listed(*closet), (std::vector<std::string>{"Wobbler.toy"}));
    InstallAs("Chirpet", "Fresh");
    // An ordinary frame does not look at the folder, so the new file changes nothing until the
    // catalogue is loaded and the signal given.
    closet->RunAlways();
    EXPECT_EQ(closet->GetListedCount(), 1);
    // What the toys watcher does after a change of the folder: the
    // catalogue read again and the room's closets told to rebuild (the
    // watcher's tests show the marking).
    DownloadInfo::LoadAll();
    closet->SetVodaDiff(true);
    closet->RunAlways();
    EXPECT_EQ(Listed(*closet).size(), 2u);
    EXPECT_NE(std::find(Listed(*closet).begin(), Listed(*closet).end(), "Fresh.toy*"), Listed(*closet).end());
}

TEST_F(ContainerTest, ButtonsAreMadeOnceAndDrawnInFrontOfEachOther)
{
    TestDoor door;
    SpriteCloset* closet = MakeCloset(3, 2, 0x2, 0, &door);
    closet->initialize_buttons(nullptr, nullptr, 1, 1, 1, 1, 2, 2, 2, 2);
    Sprite_Tri_State_Button* up = closet->get_up_button();
    ASSERT_NE(up, nullptr);
    // A second call must keep the buttons already made; making new ones would leave the earlier
    // pair in the room.
    closet->initialize_buttons(nullptr, nullptr, 1, 1, 1, 1, 2, 2, 2, 2);
    EXPECT_EQ(closet->get_up_button(), up);
    // Each sprite names the one it is ordered against: the down button names the up button and the
    // closet names the down button, which makes one chain of three.
    EXPECT_EQ(closet->get_down_button()->GetZFixZura(), up);
    EXPECT_EQ(closet->GetZFixZura(), closet->get_down_button());
    // Shut: nothing is listed yet.
    closet->RunAlways();
    EXPECT_EQ(closet->GetListedCount(), 0);
    // The request to list stays pending behind the shut door, so the first frame with the door
    // open will carry it out.
    EXPECT_TRUE(closet->GetVodaDiff());
}

} // namespace
