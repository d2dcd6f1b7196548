// The house's closets: each class's configuration, which of them the toys
// watcher refreshes, and the drop and redraw rules of the diaper closet, the
// book shelf, the clothing closets and the kitchen closet, on small strips
// written into the sandbox under every closet's art path.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "Fuzlo/Objects/GrabFixture.h"
#include "filmstrip/FilmstripWriter.h"

#include "Graphics/Filmstrip.h"
#include "Items/Sprite_Clot_Diaper.h"
#include "World/Area_Kitchen.h"
#include "World/RoomArt.h"
#include "World/RoomClosets.h"
#include "World/Sprite_Bi_State_Zura.h"
#include "World/Sprite_Case.h"

namespace fs = std::filesystem;

namespace {

// Every closet's art: its open frame at (100, 100) to (300, 300).
constexpr char cRoomClosetStrip[] = R"(canvas 640 480
group EntireArea
frame
rect 100 100 300 300 40
end
group NewLabel
frame
rect 0 0 8 8 41
end
)";

// An item picture strip: one frame before "AwayA", then `n` frames in it.
std::string ClosetAwayStrip(int n)
{
    // "AwayFirst" takes frame 0, so the frames of "AwayA" begin at 1. With n = 2 they are 1 and 2,
    // and with n = 5 they run from 1 to 5. A picture index counted from the strip's start instead
    // of the group's would therefore show up as off by one.
    std::string s = "canvas 64 64\ngroup AwayFirst\nframe\nrect 0 0 4 4 30\nend\ngroup AwayA\n";
    for (int i = 0; i < n; ++i)
        s += "frame\nrect 0 0 8 8 " + std::to_string(31 + i) + "\nend\n";
    return s;
}

// Paths relative to "\Art\Sprites\Area\". Each must hold exactly one backslash, because SetUp
// splits it there into folder and file name. A closet class added to the table below needs its art
// listed here before Place can put it in a room.
constexpr const char* cRoomClosetArt[] = {
    "Attic\\Attic_Closet.flm", "Garbstow\\Changeroom_Garbstow_Bottom.flm", "Garbstow\\Changeroom_Garbstow.flm",
    "Garbstow\\Changeroom_DiaperClos.flm", "Garbstow\\Changeroom_MedCab.flm", "Garbstow\\Changeroom_MiscClos.flm",
    "Garbstow\\Changeroom_Socks_Closet.flm", "FamilyRoom\\Family_Room_Closet.flm", "Kitchen\\Kitchen_Closet.flm",
    "Nursery\\Nursery_Closet.flm", "Playroom\\Playroom_Closet.flm"};

// Twenty cells of 10 x 10 pixels, enough for every closet.
constexpr int cCellLeft[20] = {};
constexpr int cCellTop[20] = {};
// The largest grid in the configuration table is the record cabinet's, 10 columns by 2 rows, which
// uses all twenty entries. The constructors take bare pointers and get no length, so a larger grid
// needs longer arrays. With the zero lefts and tops, every cell is the same rectangle, (0, 0) to
// (10, 10).
constexpr int cCellRight[20] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
constexpr int cCellBottom[20] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};

// A door with no film names, leaders or callback, for the closets whose constructor asks for one.
// The tests use it only for its presence and its m_State.
class ClosetDoor : public Sprite_Bi_State_Zura {
public:
    ClosetDoor()
        : Sprite_Bi_State_Zura("Door", nullptr, nullptr, nullptr, nullptr, false, false, nullptr, nullptr, nullptr,
              nullptr, false, cZero, cZero, false, false, nullptr, nullptr)
    {
    }
    // Static, so it already has its value when the base constructor's arguments are evaluated; an
    // ordinary member would not be initialised yet.
    static constexpr int32_t cZero = 0;
};

// A chest that loads no art.
class ClosetTestChest : public Sprite_Case {
public:
    ClosetTestChest() : Sprite_Case(0, nullptr, nullptr, 0, 0, false) {}
    void load_case_art() override {}
};

// What the closet base keeps to itself, read back.
template <class Closet>
class Peek : public Closet {
public:
    using Closet::Closet;
    // The base is a template parameter, so its members are found only through "this->"; a bare
    // m_SecondMask would not compile.
    uint32_t SecondMask() const { return this->m_SecondMask; }
    bool HasButtons() const { return this->m_HasButtons; }
    bool DrawsOpenFrame() const { return this->m_DrawsOpenFrame; }
    const char* ButtonsFilm() const { return this->m_ButtonsFilm; }
    // The closet keeps ownership of the array, so the pointer is good only while the closet lives.
    const int32_t* RowOffsets() const { return this->m_RowAwayOffsets.get(); }
};

// A copy of one closet's settings that outlives the closet, with the texts held as std::string so
// that they compare by content. It is filled by position, both in ReadConfig and in the expected
// rows, so a field that is moved or inserted must be moved or inserted in all of them.
struct ClosetConfig {
    int columns;
    int rows;
    std::string art;
    std::string buttons;
    uint32_t kind;
    bool clothes;
    bool door;
    bool hasButtons;
    ESpriteContainerJustificationType justification;
    bool openFrame;
    // The closet's second mask. The value 0x702000 in the table is the union of the kinds of the
    // tops (0x2000), bottoms (0x100000), socks (0x200000) and misc (0x400000) closets. The diaper
    // kind, 0x800000, is not in it, and the diaper closet's own second mask is 0.
    uint32_t putAway;
    // In the table the closets of one column expect 0 and those of several columns expect -1.
    int awayOffset;
    bool toyCloset;
};

// Builds the closet with whichever constructor its class has: four arrays and a door reference,
// four arrays and a door pointer, or the arrays alone. The choice is made at compile time, so a
// branch that does not fit the class is never instantiated. The door must not be null, since the
// reference form dereferences it. The closet is neither initialised nor placed in a room, so
// everything read here was set by construction.
template <class Closet>
ClosetConfig ReadConfig(Sprite_Bi_State_Zura* door)
{
    SpriteCloset* made = nullptr;
    if constexpr (std::is_constructible_v<Closet, const int*, const int*, const int*, const int*,
                      Sprite_Bi_State_Zura&>)
        made = new Peek<Closet>(cCellLeft, cCellTop, cCellRight, cCellBottom, *door);
    else if constexpr (std::is_constructible_v<Closet, const int*, const int*, const int*, const int*,
                           Sprite_Bi_State_Zura*>)
        made = new Peek<Closet>(cCellLeft, cCellTop, cCellRight, cCellBottom, door);
    else
        made = new Peek<Closet>(cCellLeft, cCellTop, cCellRight, cCellBottom);
    // The cast down is valid because each branch above creates exactly a Peek<Closet>.
    const auto& c = static_cast<const Peek<Closet>&>(*made);
    // The texts are copied before the delete below. Copying needs a non-null pointer, so a closet
    // without a buttons film must hold an empty text, as the bottoms and socks rows expect.
    ClosetConfig out{c.GetColumns(), c.GetRows(), c.GetArtFilm(), c.ButtonsFilm(), c.GetAcceptMask(),
        c.GetIsClothesContainer(), c.GetDoor() != nullptr, c.HasButtons(), c.GetJustification(), c.DrawsOpenFrame(),
        c.SecondMask(), c.GetFixedAwayOffset(), c.GetIsToyCloset()};
    // Settings common to all the closets, checked here instead of being repeated in every row.
    // They have to be EXPECT checks: the ASSERT forms return without a value and do not compile in
    // a function that returns one.
    EXPECT_EQ(c.GetClassID(), 219);
    EXPECT_STREQ(c.GetSoundList(), "\\Art\\Sprites\\Case\\Sounds_Case.txt");
    EXPECT_FALSE(c.GetSaveable());
    EXPECT_FALSE(c.GetGrabable());
    delete made;
    return out;
}

class RoomClosetsTest : public GrabTest {
protected:
    void SetUp() override
    {
        GrabTest::SetUp();
        const fs::path area = m_Sandbox.Program() / "Art" / "Sprites" / "Area";
        for (const char* art : cRoomClosetArt) {
            std::string relative = art;
            // For "Attic\Attic_Closet.flm" the backslash is at 5, giving the folder "Attic" and
            // the file "Attic_Closet.flm". Splitting by hand keeps this independent of what the
            // platform's path class treats as a separator.
            const size_t slash = relative.find('\\');
            const fs::path dir = area / relative.substr(0, slash);
            // Six of the strips share "Garbstow"; create_directories accepts a folder that already
            // exists.
            fs::create_directories(dir);
            filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(cRoomClosetStrip, dir),
                dir / relative.substr(slash + 1));
        }
    }

    // Creates a closet, initialises it, moves it into the current room and then fixes its
    // rectangles. The closet class is named by the caller and the door types are deduced. Doors
    // bind as non-const references, so a door passed by pointer must be a named variable, not
    // "&door".
    template <class Closet, class... Door>
    Closet* Place(Door&... door)
    {
        auto* closet = new Closet(cCellLeft, cCellTop, cCellRight, cCellBottom, door...);
        closet->initialize_container(GetNewSessionID(1000), nullptr);
        g_Oberon.MoveZuraToHere(*closet, -1);
        closet->FixRects(true);
        return closet;
    }

    // An object of the kind bits whose draw point is the point.
    template <class T = TestZura>
    T* Item(uint32_t kind, XPoint at)
    {
        T* item;
        // TestZura objects come from the fixture's Make, while other classes are added to the
        // world and hosted in the room by hand. Both get a 2 x 2 rectangle centred on the point:
        // (200, 200) gives (199, 199) to (201, 201).
        if constexpr (std::is_same_v<T, TestZura>) {
            item = Make("item", XRect(at.x - 1, at.y - 1, at.x + 1, at.y + 1), m_Room);
        } else {
            item = new T;
            g_Oberon.AddZura(*item);
            g_Oberon.MoveZuraToHost(*item, *m_Room, -1);
            item->SetDrawRect(XRect(at.x - 1, at.y - 1, at.x + 1, at.y + 1));
        }
        item->GetLoadInfo().itsFlags = kind;
        // Every item is caseable, so the drop answers in these tests differ by kind, position or
        // dirt and not by this flag.
        item->SetCaseable(true);
        return item;
    }
};

TEST_F(RoomClosetsTest, EachClassCarriesItsConfiguration)
{
    // One door serves all the rows. The classes that take no door ignore it, which is why only the
    // medicine cabinet and the kitchen closet expect one.
    ClosetDoor door;
    constexpr auto stand = eSpriteContainerJustification_StandOnBottom;
    constexpr auto hang = eSpriteContainerJustification_HangFromTop;
    const std::string a = "\\Art\\Sprites\\Area\\";
    const std::string g = a + "Garbstow\\";
    struct Row {
        const char* name;
        ClosetConfig got;
        ClosetConfig want;
    } rows[] = {
        {"attic", ReadConfig<SpriteAtticStorageCloset>(&door),
            {3, 3, a + "Attic\\Attic_Closet.flm", a + "Attic\\Attic_Closet_Buttons.flm", 0x40000, false, false, true,
                stand, false, 0, -1, true}},
        {"bottoms", ReadConfig<SpriteChangeroomBottomGarbstow>(&door),
            {1, 4, g + "Changeroom_Garbstow_Bottom.flm", "", 0x100000, true, false, false, hang, true, 0x702000, 0,
                false}},
        {"tops", ReadConfig<SpriteChangeroomGarbstow>(&door),
            {1, 4, g + "Changeroom_Garbstow.flm", g + "Changeroom_Garbstow_Buttons.flm", 0x2000, true, false, true,
                hang, true, 0x702000, 0, false}},
        {"diapers", ReadConfig<SpriteChangeroomDiaperCloset>(&door),
            {1, 3, g + "Changeroom_DiaperClos.flm", g + "Changeroom_DiaperClos_Buttons.flm", 0x800000, true, false,
                true, stand, false, 0, 0, false}},
        {"medicine", ReadConfig<SpriteChangeRoomMedicineCabinet>(&door),
            {1, 3, g + "Changeroom_MedCab.flm", g + "Changeroom_MedCab_Buttons.flm", 0x4000, false, true, true, stand,
                true, 0, 0, true}},
        {"misc", ReadConfig<SpriteChangeroomMiscCloset>(&door),
            {3, 5, g + "Changeroom_MiscClos.flm", g + "Changeroom_MiscClos_Buttons.flm", 0x400000, true, false, true,
                stand, false, 0x702000, -1, false}},
        {"socks", ReadConfig<SpriteChangeroomSocksCloset>(&door),
            {1, 4, g + "Changeroom_Socks_Closet.flm", "", 0x200000, true, false, false, stand, false, 0x702000, 0,
                false}},
        {"records", ReadConfig<SpriteFamilyRoomRecordCabinet>(&door),
            {10, 2, a + "FamilyRoom\\Family_Room_Closet.flm", a + "FamilyRoom\\Family_Room_Closet_Buttons.flm",
                0x20000, false, false, true, stand, false, 0, -1, false}},
        {"kitchen", ReadConfig<SpriteKitchenFoodCloset>(&door),
            {3, 2, a + "Kitchen\\Kitchen_Closet.flm", a + "Kitchen\\Kitchen_Closet_Buttons.flm", 0x8000, false, true,
                true, stand, true, 0, -1, true}},
        {"books", ReadConfig<SpriteNurseryBookShelf>(&door),
            {1, 7, a + "Nursery\\Nursery_Closet.flm", a + "Nursery\\Nursery_Closet_Buttons.flm", 0x10000, false,
                false, true, stand, false, 0, 0, true}},
        {"playroom", ReadConfig<SpritePlayroomToyCloset>(&door),
            {3, 4, a + "Playroom\\Playroom_Closet.flm", a + "Playroom\\Playroom_Closet_Buttons.flm", 0x1000, false,
                false, true, stand, false, 0, -1, true}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.got.columns, r.want.columns);
        EXPECT_EQ(r.got.rows, r.want.rows);
        EXPECT_EQ(r.got.art, r.want.art);
        EXPECT_EQ(r.got.buttons, r.want.buttons);
        EXPECT_EQ(r.got.kind, r.want.kind);
        EXPECT_EQ(r.got.clothes, r.want.clothes);
        EXPECT_EQ(r.got.door, r.want.door);
        EXPECT_EQ(r.got.hasButtons, r.want.hasButtons);
        EXPECT_EQ(r.got.justification, r.want.justification);
        EXPECT_EQ(r.got.openFrame, r.want.openFrame);
        EXPECT_EQ(r.got.putAway, r.want.putAway);
        EXPECT_EQ(r.got.awayOffset, r.want.awayOffset);
        EXPECT_EQ(r.got.toyCloset, r.want.toyCloset);
    }

    Peek<SpriteChangeroomMiscCloset> misc(cCellLeft, cCellTop, cCellRight, cCellBottom);
    ASSERT_NE(misc.RowOffsets(), nullptr);
    // Five rows share three offsets: the top two use 0, the middle one 1 and the bottom two 2.
    const int byRow[] = {0, 0, 1, 2, 2};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(misc.RowOffsets()[row], byRow[row]) << row;
}

TEST_F(RoomClosetsTest, TheDiaperClosetTakesCleanDiapersAndLetsDirtyOnesFallThrough)
{
    auto* closet = Place<SpriteChangeroomDiaperCloset>();
    const XPoint inside(200, 200);
    auto* clean = Item<Sprite_Clot_Diaper>(0x800000, inside);
    // In these tests 2 means the closet takes the object and 0 that it does not.
    EXPECT_EQ(closet->GetDropTest(*clean), 2);
    auto* dirty = Item<Sprite_Clot_Diaper>(0x800000, inside);
    dirty->set_dirty(true);
    EXPECT_EQ(closet->GetDropTest(*dirty), 0);
    // What lies below gets the drop: a catcher under the closet.
    PlayZura* below = MakePlay("below", XRect(150, 150, 250, 250), m_Room);
    // The catcher answers 1, which is neither of the closet's answers, so the result below can
    // only be its own.
    below->m_DropAnswer = 1;
    g_Oberon.MoveZuraToHost(*closet, *m_Room, -1);
    EXPECT_EQ(below->GetDropTest(*dirty), 1);
    // Another object of the kind is clean: not a diaper at all.
    EXPECT_EQ(closet->GetDropTest(*Item(0x800000, inside)), 2);
    EXPECT_EQ(closet->GetDropTest(*Item(0x800000, XPoint(50, 50))), 0);
}

TEST_F(RoomClosetsTest, TheBookShelfTakesBooksWithinItsGrownMargins)
{
    auto* shelf = Place<SpriteNurseryBookShelf>();
    const XRect grown = shelf->GetContainerDropTestRect();
    // The open frame, (100, 100) to (300, 300), grown by 30 at the left and right and by 50 at the
    // top and bottom: 100 - 30 = 70, 100 - 50 = 50, 300 + 30 = 330, 300 + 50 = 350.
    EXPECT_EQ(grown, XRect(70, 50, 330, 350));
    // Each pair straddles one edge while the other coordinate stays at 200. The left and top edges
    // belong to the rectangle, and the right and bottom ones do not: 70 is in, 330 is out.
    struct Case {
        XPoint at;
        EDrop answer;
    } cases[] = {
        {XPoint(70, 200), 2}, {XPoint(69, 200), 0}, {XPoint(329, 200), 2}, {XPoint(330, 200), 0},
        {XPoint(200, 50), 2}, {XPoint(200, 49), 0}, {XPoint(200, 349), 2}, {XPoint(200, 350), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shelf->GetDropTest(*Item(0x10000, c.at)), c.answer) << c.at.x << "," << c.at.y;
}

TEST_F(RoomClosetsTest, ClothingClosetsTakeEveryClothingKindButNotToysAndNoClosetTakesTheChest)
{
    auto* socks = Place<SpriteChangeroomSocksCloset>();
    const XPoint inside(200, 200);
    // The socks closet's own kind is 0x200000, yet it takes 0x2000 because that bit is in its
    // second mask, 0x702000. The playroom's kind, 0x1000, is in neither mask.
    EXPECT_EQ(socks->GetDropTest(*Item(0x2000, inside)), 2);
    EXPECT_EQ(socks->GetDropTest(*Item(0x1000, inside)), 0);

    auto* chest = new ClosetTestChest;
    g_Oberon.AddZura(*chest);
    g_Oberon.MoveZuraToHost(*chest, *m_Room, -1);
    chest->SetDrawRect(XRect(199, 199, 201, 201));
    // With every kind bit set, no closet's accept mask can be the reason the chest is refused.
    chest->GetLoadInfo().itsFlags = 0xffffffff;
    g_Case = chest;
    ClosetDoor door;
    door.m_State = e_bi_state_zura_non_default;
    // Place needs a named pointer here, and the medicine cabinet's constructor takes a pointer
    // where the kitchen closet's takes a reference.
    Sprite_Bi_State_Zura* cabinetDoor = &door;
    SpriteCloset* all[] = {socks, Place<SpriteAtticStorageCloset>(), Place<SpriteChangeroomDiaperCloset>(),
        Place<SpriteChangeRoomMedicineCabinet>(cabinetDoor), Place<SpriteChangeroomMiscCloset>(),
        Place<SpriteKitchenFoodCloset>(door), Place<SpriteNurseryBookShelf>(), Place<SpritePlayroomToyCloset>()};
    for (SpriteCloset* closet : all)
        EXPECT_EQ(closet->GetDropTest(*chest), 0) << closet->GetArtFilm();
    // g_Case is global, so it is cleared before the test ends. The checks above are EXPECTs, so a
    // failure still reaches this line.
    g_Case = nullptr;
}

TEST_F(RoomClosetsTest, TheKitchenClosetRedrawsTheKitchenRoomFirstOnlyInAKitchenRoom)
{
    ClosetDoor door;
    auto* closet = Place<SpriteKitchenFoodCloset>(door);
    // In "Room": only itself.
    closet->SetDirty(true);
    closet->SetDirty(XRect(0, 0, 5, 5), true);

    auto* kitchen = new Area_Kitchen;
    kitchen->SetAreaName("Kitchen");
    kitchen->RealInitArea();
    EXPECT_TRUE(kitchen->GetHasCockroaches());
    g_Oberon.MoveZuraToHost(*closet, *kitchen, -1);
    // Only the increase is checked, so calls made while the room was set up or the closet moved in
    // do not matter.
    const int before = kitchen->GetDirtyHackCalls();
    closet->SetDirty(true);
    EXPECT_EQ(kitchen->GetDirtyHackCalls(), before + 1);
    // The rectangle overload must make the call too, and it does so with false as well as with
    // true.
    closet->SetDirty(XRect(0, 0, 5, 5), false);
    EXPECT_EQ(kitchen->GetDirtyHackCalls(), before + 2);

    // A kitchen room of another name, and a plain room named "Kitchen",
    // get no call.
    kitchen->SetAreaName("Pantry");
    closet->SetDirty(true);
    EXPECT_EQ(kitchen->GetDirtyHackCalls(), before + 2);
    // The room's class and its name must both match; here the name is right and the class is not.
    auto* plain = new DownloadArea;
    plain->SetAreaName("Kitchen");
    plain->RealInitArea();
    g_Oberon.MoveZuraToHost(*closet, *plain, -1);
    closet->SetDirty(true);
    closet->SetDirty(XRect(0, 0, 5, 5), true);
    EXPECT_EQ(kitchen->GetDirtyHackCalls(), before + 2);
}

TEST_F(RoomClosetsTest, KitchenPicturesShowTheFrameTwoAfterTheFirstAwayFrameOrTheLast)
{
    ClosetDoor door;
    auto* closet = Place<SpriteKitchenFoodCloset>(door);
    const fs::path dir = m_Sandbox.Program() / "Art";
    // The two lengths cover both outcomes. With 5 frames the first away frame is 1 and 1 + 2 = 3
    // exists, so 3 is shown. With 2 frames the last index is 2, so the result stops there.
    for (int n : {5, 2}) {
        const fs::path file = dir / ("Away" + std::to_string(n) + ".flm");
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(ClosetAwayStrip(n), dir), file);
        Filmstrip* strip = roomart::LoadStrip(nullptr, ("\\Art\\Away" + std::to_string(n) + ".flm").c_str());
        ASSERT_NE(strip, nullptr);
        for (int spot = 0; spot < closet->GetSpotCount(); ++spot) {
            // The offset stays 2 for every spot and either strip; the limit to the last frame is
            // applied only in GetAwayFrame.
            EXPECT_EQ(closet->get_away_frame_offset(spot), 2);
            EXPECT_EQ(closet->GetAwayFrame(strip, spot), n == 5 ? 3 : 2) << n << " frames, spot " << spot;
        }
        delete strip;
    }
}

} // namespace
