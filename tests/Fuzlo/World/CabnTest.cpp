// The cabinet with doors and shelf spots, over a strip written into the
// sandbox: the open cabinet "DoorA" at (10, 40)-(310, 300), the hot spots
// "OpenA" (140, 150)-(180, 190) and "ShutA" (280, 40)-(310, 300), and a
// shelf "VodaA" of 95 by 61 pixels at (100, 100).

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../Objects/GrabFixture.h"

#include "Foundation/CDataFile.h"
#include "DamagedFilm.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Objects/ToySprite.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"
#include "World/Sprite_Cabn.h"
#include "filmstrip/FilmstripWriter.h"

namespace fs = std::filesystem;

namespace {

// Four groups of one frame each, with the corners given as left, top, right, bottom. The last
// number is the fill colour, and the values 30 to 33 differ so that a pixel read back tells which
// group was drawn.
constexpr char cCabnStrip[] = R"(canvas 320 320
group DoorA
frame
rect 10 40 310 300 30
end
group OpenA
frame
rect 140 150 180 190 31
end
group ShutA
frame
rect 280 40 310 300 32
end
group VodaA
frame
rect 100 100 195 161 33
end
)";

// An away strip of `frames` "AwayA" pictures.
std::string AwayStrip(int frames)
{
    // The pictures are 10, 11, 12... pixels wide, so no two in a strip have the same size. The
    // count is what matters to the tests: it sets which away offsets the film can answer, 0 to
    // frames - 1.
    std::string s = "canvas 20 20\ngroup AwayA\n";
    for (int i = 0; i < frames; ++i)
        s += "frame\nrect 0 0 " + std::to_string(10 + i) + " 10 40\nend\n";
    return s;
}

constexpr char cFilm[] = "\\Art\\Sprites\\Area\\Cabn.flm";

// Shared by all tests of the fixture because the print hook is a plain function pointer and cannot
// carry a test object. SetUp empties it; a test that counts lines per case has to empty it again
// itself.
std::vector<std::string> g_Traces;
void KeepTrace(const char* text)
{
    g_Traces.emplace_back(text);
}

// A cabinet that records the sounds it plays.
class RecordingCabn : public Sprite_Cabn {
public:
    // Notes the index and returns an empty handle instead of passing the call on to the base
    // class, so the tests can check which sound was chosen from a random range.
    DxSHandle PlaySoundIndex(int index, bool, int, int, int) const override
    {
        m_Played.push_back(index);
        return DxSHandle();
    }
    // Indices in the order played. It is mutable because the overridden PlaySoundIndex is const.
    mutable std::vector<int> m_Played;
};

// A shelf item: a toy that records where it is placed and what it answers
// to the pairing questions.
class ShelfItem : public KindZura {
public:
    // Caseable is the condition for going on a shelf that DropAnswers switches off and on again,
    // so it starts true here.
    ShelfItem(std::string name, const XRect& rect, std::vector<std::string>* log) : KindZura(std::move(name), rect, log)
    {
        m_Caseable = true;
        SetPhysical(false);
    }
    bool GetIsVoda() const override { return true; }
    // The box's side of the lid pairing: false by default, so an item takes nothing inside unless
    // the test sets m_Room.
    bool GetMoreRoom() const override { return m_Room; }
    // Only records the placement and leaves the item's own rectangle alone. A test that needs the
    // item to really lie on its spot must place it there itself.
    void MoveAwayFrameTo(int offset, XRect& spot, XPoint& shift) override
    {
        m_AwayOffset = offset;
        m_Spot = spot;
        m_Shift = shift;
    }
    void PutStuffInShelf() override { ++m_Shelved; }
    bool m_Room = false;
    // -99 is an offset that none of the tests expects, so an item that was not placed cannot pass
    // for one that was.
    int m_AwayOffset = -99;
    XRect m_Spot;
    XPoint m_Shift;
    // Counts the calls, which tells an item standing on a spot of its own (1) from one that went
    // into another item (0).
    int m_Shelved = 0;
};

class CabnTest : public GrabTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the strip is written into its sandbox. The strip has
        // to be there before a test calls MakeCabn, which loads it by the path in cFilm.
        GrabTest::SetUp();
        const fs::path dir = m_Sandbox.Program() / "Art" / "Sprites" / "Area";
        fs::create_directories(dir);
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(cCabnStrip, dir), dir / "Cabn.flm");
        g_Traces.clear();
        SetDsPrintHookForTesting(KeepTrace);
    }

    void TearDown() override
    {
        // The hook goes before the base class tears down, so nothing printed from there on reaches
        // g_Traces. The toy list is static and outlives the test, so it is emptied for the next
        // one.
        SetDsPrintHookForTesting(nullptr);
        GrabTest::TearDown();
        DownloadInfo::GetToyInfo().RemoveAll();
        XLibraryList::s_FreeDLLs();
    }

    // The name and the identifier together form the key under which the openness is saved. Two
    // calls with the defaults therefore make the same cabinet as far as saved state goes, and a
    // different id makes another. Without saved state the cabinet starts shut.
    RecordingCabn* MakeCabn(int columns = 3, int rows = 2, short id = 300, const char* name = "Cupboard")
    {
        auto* cabn = new RecordingCabn;
        cabn->InitCabn(id, name, 0, nullptr, cFilm, columns, rows, nullptr);
        g_Oberon.MoveZuraToHere(*cabn, -1);
        return cabn;
    }

    RecordingCabn* MakeOpenCabn(int columns = 3, int rows = 2)
    {
        RecordingCabn* cabn = MakeCabn(columns, rows);
        cabn->SetHostOpen(eOpen_Clicks);
        return cabn;
    }

    // The item is 10 by 10 pixels around the point and stands in the room, so a refused item can
    // be recognised by its host still being m_Room.
    ShelfItem* MakeItem(const char* name, XPoint at)
    {
        ShelfItem* item = Make<ShelfItem>(name, XRect(at.x - 5, at.y - 5, at.x + 5, at.y + 5), m_Room);
        return item;
    }

    // Integer division rounds halves down for these positive coordinates: spot 4 spans 131 to 162,
    // which gives x = 146.
    static XPoint Centre(const XRect& r) { return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

    // A new press at the point through the world's frame.
    void Press(XPoint at)
    {
        // The rest before the press makes it a new one; a button already held down from elsewhere
        // does not work the hot spots. The rest after it ends the press, so use Rest and Frame
        // directly when an item must stay grabbed.
        Rest(at);
        Frame(at, true);
        Rest(at);
    }

    // Returns the cabinet's events in order and checks on the way that none of them names a second
    // sprite.
    std::vector<EventName> CabinetEvents(ZuraSprite* cabn) const
    {
        std::vector<EventName> out;
        for (const auto& [event, other] : Events(cabn)) {
            EXPECT_EQ(other, g_EmptySprite);
            out.push_back(event);
        }
        return out;
    }
};

} // namespace

// Spots are numbered from the top left, row by row. With 3 columns and 2 rows the 95 by 61 shelf
// gives 95 / 3 = 31 by 61 / 2 = 30 pixels a spot; the 2 columns and 1 row left over at the right
// and bottom belong to no spot. Spot 4 is row 1, column 1, so it starts at (100 + 31, 100 + 30).
TEST_F(CabnTest, TheSpotsDivideTheShelfRowByRowEachRowWithItsAwayFrame)
{
    RecordingCabn* cabn = MakeOpenCabn();
    EXPECT_EQ(cabn->GetClassID(), 217);
    EXPECT_EQ(cabn->GetDrawRect(), XRect(10, 40, 310, 300));
    EXPECT_EQ(cabn->GetShelfRect(), XRect(100, 100, 195, 161));
    ASSERT_EQ(cabn->GetNumSpots(), 6);
    EXPECT_EQ(cabn->GetSpotWidth(), 31);
    EXPECT_EQ(cabn->GetSpotHeight(), 30);
    EXPECT_EQ(cabn->GetSpotRect(4), XRect(131, 130, 162, 160));
    EXPECT_EQ(cabn->GetSpotOffset(4).y, -5);

    ShelfItem* lower = MakeItem("lower", Centre(cabn->GetSpotRect(4)));
    ShelfItem* upper = MakeItem("upper", Centre(cabn->GetSpotRect(1)));
    ASSERT_TRUE(cabn->MoveZuraInside(*lower, nullptr));
    ASSERT_TRUE(cabn->MoveZuraInside(*upper, nullptr));
    EXPECT_EQ(cabn->GetSpotItem(4), lower);
    // Of two rows the lower one gets away offset 4 and the upper one 3, whatever the column.
    EXPECT_EQ(lower->m_AwayOffset, 4);
    EXPECT_EQ(lower->m_Spot, cabn->GetSpotRect(4));
    // The sideways shift may differ from one placement to the next, so only its bounds are
    // checked, both of them included.
    EXPECT_GE(lower->m_Shift.x, -3);
    EXPECT_LE(lower->m_Shift.x, 2);
    EXPECT_EQ(lower->m_Shelved, 1);
    EXPECT_EQ(cabn->GetSpotItem(1), upper);
    EXPECT_EQ(upper->m_AwayOffset, 3);

    // Moving the cabinet moves the shelf, the spots and the items on them.
    cabn->SetDrawPoint(XPoint(cabn->GetDrawPoint().x + 20, cabn->GetDrawPoint().y + 10));
    // m_Spot is written only by MoveAwayFrameTo, so its new value shows that the item was placed
    // again after the move: 131 + 20 = 151 and 130 + 10 = 140.
    cabn->FixRects(false);
    EXPECT_EQ(cabn->GetShelfRect(), XRect(120, 110, 215, 171));
    EXPECT_EQ(lower->m_Spot, XRect(151, 140, 182, 170));
}

TEST_F(CabnTest, AnAwayOffsetOutsideTheItemsPicturesTakesTheFirst)
{
    const fs::path dir = m_Sandbox.Program() / "Art" / "Sprites" / "Area";
    filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(AwayStrip(5), dir), dir / "Away5.flm");
    filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(AwayStrip(2), dir), dir / "Away2.flm");
    // The film of five has pictures 0 to 4 and the film of two has 0 and 1, so the same row can be
    // in range for one toy and out of range for the other.
    ToySprite five;
    five.m_AwayFilmstrip = new Filmstrip(nullptr);
    five.m_AwayFilmstrip->LoadFilmstrip("\\Art\\Sprites\\Area\\Away5.flm");
    ToySprite two;
    two.m_AwayFilmstrip = new Filmstrip(nullptr);
    two.m_AwayFilmstrip->LoadFilmstrip("\\Art\\Sprites\\Area\\Away2.flm");
    ShelfItem plain("plain", XRect(), nullptr);

    // The expected row offset is 5 - rows + row, which gives the bottom row 4 for any number of
    // rows. With 7 rows the top row gets 5 - 7 + 0 = -2, so the toy with five pictures falls back
    // to 0 while the plain item keeps -2. With 2 rows, spot 4 is row 1 and gets 4, which is past
    // the end of the film of two, so that toy takes 0.
    struct Case {
        int columns, rows, spot, five, two, plain;
    };
    // The row's offset stands while the item has that picture; rows above
    // the first picture and past the last take the first. An item without
    // away pictures gets the row's offset as it is.
    for (const Case c : {Case{3, 2, 4, 4, 0, 4}, Case{3, 2, 0, 3, 0, 3}, Case{1, 5, 0, 0, 0, 0}, Case{1, 5, 1, 1, 1, 1},
             Case{1, 7, 0, 0, 0, -2}, Case{1, 7, 2, 0, 0, 0}, Case{1, 7, 6, 4, 0, 4}, Case{2, 1, 1, 4, 0, 4}}) {
        RecordingCabn* cabn = MakeCabn(c.columns, c.rows);
        EXPECT_EQ(cabn->AwayOffsetFor(five, c.spot), c.five) << c.rows << " rows, spot " << c.spot;
        EXPECT_EQ(cabn->AwayOffsetFor(two, c.spot), c.two) << c.rows << " rows, spot " << c.spot;
        EXPECT_EQ(cabn->AwayOffsetFor(plain, c.spot), c.plain) << c.rows << " rows, spot " << c.spot;
        delete cabn;
    }
}

// The answers are 0 when the cabinet does not concern the item, 1 when the item stops against it,
// and 2 when it may go onto the shelf. Each step changes one condition and puts it back, so every
// answer has a single cause.
TEST_F(CabnTest, DropAnswers)
{
    RecordingCabn* cabn = MakeCabn();
    const XPoint shelf(120, 120);
    // Inside the cabinet's picture, but outside the shelf and both hot spots.
    const XPoint door(30, 200);
    ShelfItem* item = MakeItem("item", shelf);

    // Shut: over the cabinet the item stops, even over the shelf.
    EXPECT_EQ(cabn->GetDropTest(*item), 1);
    cabn->SetHostOpen(eOpen_Clicks);
    EXPECT_EQ(cabn->GetDropTest(*item), 2);
    item->SetDrawPoint(door);
    EXPECT_EQ(cabn->GetDropTest(*item), 1);
    item->SetDrawPoint(XPoint(400, 200));
    EXPECT_EQ(cabn->GetDropTest(*item), 0);

    // Not for the toy chest, or holding a character: it only stops here.
    item->SetDrawPoint(shelf);
    item->m_Caseable = false;
    EXPECT_EQ(cabn->GetDropTest(*item), 1);
    item->m_Caseable = true;
    KindZura* baby = Make<KindZura>("baby", XRect(0, 0, 4, 4), nullptr);
    baby->m_Chrz = true;
    g_Oberon.MoveZuraToHost(*baby, *item, -1);
    EXPECT_EQ(cabn->GetDropTest(*item), 1);
    // The character is taken out again, so that it cannot be the reason for the last answer.
    g_Oberon.MoveZuraToHere(*baby, -1);

    // A cabinet that stands in no room stops nothing.
    cabn->SetHostOpen(eOpen_Closed);
    TestZura* holder = MakeHost("holder", XRect(0, 0, 10, 10), m_Room, eOpen_Full);
    // The item still lies over the shelf, where the shut cabinet answered 1 at the start. The 0
    // therefore comes from the cabinet's host, not from its position.
    g_Oberon.MoveZuraToHost(*cabn, *holder, -1);
    EXPECT_EQ(cabn->GetDropTest(*item), 0);
}

// Lower means the lower spot number, not the place on the screen. The centres of spots 0 and 3 are
// (115, 115) and (115, 145), so an item at (115, 130) is 15 pixels from both and goes to spot 0,
// the upper one.
TEST_F(CabnTest, TheNearestFreeSpotTakesTheItemTheLowerOnATie)
{
    RecordingCabn* cabn = MakeOpenCabn();
    // Halfway between the centres of spots 0 and 3, one above the other.
    const XPoint c0 = Centre(cabn->GetSpotRect(0));
    const XPoint c3 = Centre(cabn->GetSpotRect(3));
    const XPoint between(c0.x, (c0.y + c3.y) / 2);
    // Guards the set-up: if the shelf's size changes and the distances are no longer equal, the
    // test stops here instead of checking something that is not a tie.
    ASSERT_EQ(between.y - c0.y, c3.y - between.y);

    ShelfItem* first = MakeItem("first", between);
    ShelfItem* second = MakeItem("second", between);
    ShelfItem* third = MakeItem("third", Centre(cabn->GetSpotRect(5)));
    ASSERT_TRUE(cabn->MoveZuraInside(*first, nullptr));
    // Dropped at the same point, but spot 0 is taken now, so the other spot at 15 pixels is the
    // nearest free one.
    ASSERT_TRUE(cabn->MoveZuraInside(*second, nullptr));
    ASSERT_TRUE(cabn->MoveZuraInside(*third, nullptr));
    EXPECT_EQ(cabn->GetSpotItem(0), first);
    EXPECT_EQ(cabn->GetSpotItem(3), second);
    EXPECT_EQ(cabn->GetSpotItem(5), third);
    EXPECT_EQ(first->GetInHost(), static_cast<Host*>(cabn));
}

// The pairing works by kind numbers: the box names the lid's kind in m_LivesAround and the lid
// names the box's in m_LivesInside. It goes before the search for the nearest spot, in both
// directions: the lid dropped second, and the box dropped second.
TEST_F(CabnTest, ALidGoesIntoItsBoxAndABoxTakesItsLidAndItsSpot)
{
    constexpr int cBoxKind = 40;
    constexpr int cLidKind = 41;
    RecordingCabn* cabn = MakeOpenCabn();

    ShelfItem* box = MakeItem("box", Centre(cabn->GetSpotRect(2)));
    box->SetAdjValue(eAdjVoda, cBoxKind);
    box->m_LivesAround = cLidKind;
    box->m_Room = true;
    ASSERT_TRUE(cabn->MoveZuraInside(*box, nullptr));
    ASSERT_EQ(cabn->GetSpotItem(2), box);

    // Dropped next to the box (nearer spot 1), the lid goes into the box.
    ShelfItem* lid = MakeItem("lid", Centre(cabn->GetSpotRect(1)));
    lid->SetAdjValue(eAdjVoda, cLidKind);
    lid->m_LivesInside = cBoxKind;
    EXPECT_TRUE(cabn->MoveZuraInside(*lid, nullptr));
    EXPECT_EQ(lid->GetInHost(), static_cast<Host*>(box));
    // Spot 1 was free and nearest, and it stays empty because the lid is inside the box and uses
    // no spot. For the same reason PutStuffInShelf is not called for it.
    EXPECT_EQ(cabn->GetSpotItem(1), nullptr);
    EXPECT_EQ(lid->m_Shelved, 0);

    // A box without room takes no lid: the lid gets a spot of its own.
    ShelfItem* fullBox = MakeItem("fullBox", Centre(cabn->GetSpotRect(5)));
    fullBox->SetAdjValue(eAdjVoda, cBoxKind);
    // The first box leaves the shelf, so the only box the lid can meet there is the one without
    // room. The lid is still inside the first box and has to be taken out separately.
    g_Oberon.MoveZuraToHere(*box, -1);
    ASSERT_TRUE(cabn->MoveZuraInside(*fullBox, nullptr));
    g_Oberon.MoveZuraToHere(*lid, -1);
    lid->SetDrawPoint(Centre(cabn->GetSpotRect(4)));
    ASSERT_TRUE(cabn->MoveZuraInside(*lid, nullptr));
    EXPECT_EQ(cabn->GetSpotItem(4), lid);

    // The box dropped near the lid takes it inside and stands in its spot.
    box->SetDrawPoint(Centre(cabn->GetSpotRect(3)));
    // Spot 3 is free and directly under the box, yet the box ends up in spot 4, where the lid
    // stood.
    ASSERT_TRUE(cabn->MoveZuraInside(*box, g_CursorSprite));
    EXPECT_EQ(lid->GetInHost(), static_cast<Host*>(box));
    EXPECT_EQ(cabn->GetSpotItem(4), box);
    EXPECT_EQ(cabn->GetSpotItem(3), nullptr);
    // The box had offset 3 in spot 2 of the upper row, so 4 shows that it was placed anew in the
    // lower row.
    EXPECT_EQ(box->m_AwayOffset, 4);
}

// One column and one row make the whole shelf a single spot, so the second item finds it taken. In
// both refusals the item keeps its host; only the one coming from a basket also gets a speed.
TEST_F(CabnTest, AFullCabinetRefusesAndABasketLikeHoldersItemIsThrownOff)
{
    RecordingCabn* cabn = MakeOpenCabn(1, 1);
    ShelfItem* first = MakeItem("first", Centre(cabn->GetSpotRect(0)));
    ASSERT_TRUE(cabn->MoveZuraInside(*first, nullptr));

    ShelfItem* dropped = MakeItem("dropped", Centre(cabn->GetSpotRect(0)));
    EXPECT_FALSE(cabn->MoveZuraInside(*dropped, g_CursorSprite));
    EXPECT_EQ(dropped->GetInHost(), static_cast<Host*>(m_Room));
    EXPECT_EQ(dropped->GetSpeed(), 0.0);
    // Counted before the second attempt, so exactly one line belongs to the one refusal so far.
    EXPECT_EQ(std::count(g_Traces.begin(), g_Traces.end(), "ShelfSprite::MoveZuraInside() - No available spot!"), 1);

    KindZura* basket = Make<KindZura>("basket", XRect(0, 0, 10, 10), m_Room);
    basket->m_Basket = true;
    EXPECT_FALSE(cabn->MoveZuraInside(*dropped, basket));
    EXPECT_EQ(dropped->GetSpeed(), 30.0);
    EXPECT_EQ(dropped->GetInHost(), static_cast<Host*>(m_Room));
}

TEST_F(CabnTest, ACabinetWithoutAColumnOrARowHasNoSpotsAndRefusesEverything)
{
    struct Case {
        int columns, rows;
    };
    // Zero and negative counts, in either direction. A product alone would not catch them all, and
    // the spot size must not be divided by a zero count.
    for (const Case c : {Case{0, 2}, Case{3, 0}, Case{-1, 4}, Case{2, -3}}) {
        g_Traces.clear();
        RecordingCabn* cabn = MakeOpenCabn(c.columns, c.rows);
        EXPECT_EQ(cabn->GetNumSpots(), 0);
        EXPECT_EQ(cabn->GetSpotWidth(), 0);
        ShelfItem* item = MakeItem("item", XPoint(120, 120));
        // The drop test looks at the shelf rectangle and not at the spots, so it still answers 2.
        // The refusal comes only from MoveZuraInside, and the caller must be ready for that.
        EXPECT_EQ(cabn->GetDropTest(*item), 2);
        EXPECT_FALSE(cabn->MoveZuraInside(*item, nullptr));
        EXPECT_EQ(item->GetInHost(), static_cast<Host*>(m_Room));
        EXPECT_GE(g_Traces.size(), 2u) << c.columns << " by " << c.rows;
        delete cabn;
        delete item;
    }
}

// A damaged (not missing) film: no picture, nothing drawn, the error state
// clear; entering the room goes on.
TEST_F(CabnTest, ADamagedFilmLeavesACabinetWithoutAPicture)
{
    const fs::path dir = m_Sandbox.Program() / "Art" / "Sprites" / "Area";
    for (const damaged_film::Damage& d : damaged_film::Damages()) {
        SCOPED_TRACE(d.name);
        // Written afresh for each kind of damage, so that the damages do not pile up in one file.
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(cCabnStrip, dir), dir / "Cabn.flm");
        damaged_film::Apply(dir / "Cabn.flm", d);
        RecordingCabn* cabn = nullptr;
        // The cabinet has to be open, because a shut one draws nothing and Draw would not get as
        // far as the absent picture.
        ASSERT_NO_THROW(cabn = MakeOpenCabn());
        EXPECT_EQ(XApex::theirError, eErrNone);
        EXPECT_EQ(cabn->GetFilmstrip(), nullptr);
        XDrawPort port;
        const XRect all(0, 0, 300, 300);
        port.XInitPort(&all, 8, false, false, false);
        cabn->Draw(&all, &all, &port, eStackDraw_Normal);
        delete cabn;
    }
}

// Each hot spot works in one state only. Opening plays one of the sounds 0 to 3 and shutting one
// of 4 to 6; the choice is random, so the test checks the range and the number of sounds.
TEST_F(CabnTest, TheHotSpotsOpenAndShutItWithSoundsAndEvents)
{
    RecordingCabn* cabn = MakeCabn();
    plat::SeedRandom(7);
    ASSERT_FALSE(cabn->GetIsOpen());

    // Shut: the shut hot spot does nothing; the open one opens.
    Press(Centre(cabn->GetShutRect()));
    EXPECT_FALSE(cabn->GetIsOpen());
    EXPECT_TRUE(cabn->m_Played.empty());
    Press(Centre(cabn->GetOpenRect()));
    EXPECT_EQ(cabn->GetHostOpen(), eOpen_Clicks);
    ASSERT_EQ(cabn->m_Played.size(), 1u);
    EXPECT_GE(cabn->m_Played[0], 0);
    EXPECT_LE(cabn->m_Played[0], 3);

    // Open: a press that began elsewhere, or one while holding an object,
    // does nothing.
    const XPoint shut = Centre(cabn->GetShutRect());
    // The button goes down at (5, 5), outside the cabinet, and is still down when the cursor
    // reaches the shut spot, so this is no new press there.
    Frame(XPoint(5, 5), true);
    Frame(shut, true);
    EXPECT_TRUE(cabn->GetIsOpen());
    Rest(shut);
    ShelfItem* held = MakeItem("held", XPoint(500, 400));
    held->SetGrabbing(g_CursorSprite, nullptr);
    ASSERT_EQ(ZuraSprite::GetUserGrab(), held);
    // This press is new, since a rest came before it; the held item alone keeps the cabinet open.
    // The rest that follows lets go of the item.
    Frame(shut, true);
    EXPECT_TRUE(cabn->GetIsOpen());
    Rest(shut);
    ASSERT_EQ(ZuraSprite::GetUserGrab(), nullptr);
    // The item was let go with the cursor on the shut spot, so it is moved away to leave the next
    // press to the cabinet.
    held->SetDrawPoint(XPoint(500, 400));

    Frame(shut, true);
    EXPECT_EQ(cabn->GetHostOpen(), eOpen_Closed);
    ASSERT_EQ(cabn->m_Played.size(), 2u);
    EXPECT_GE(cabn->m_Played[1], 4);
    EXPECT_LE(cabn->m_Played[1], 6);
    // The order counts: the noise comes before the shutting.
    EXPECT_EQ(CabinetEvents(cabn), (std::vector<EventName>{eEvent_MadeNoise, eEvent_CabinetShut}));

    // Only the kinds 0 and 1 sound.
    cabn->PlayFoleySound(2, -1);
    EXPECT_EQ(cabn->m_Played.size(), 2u);
}

// Announcing depends on who sets the item down: with a null mover there is no event, and with the
// cursor the item gets eEvent_IntoCase naming it. The sound, 7 or 8, also needs the drop sound
// flag, which is off at first.
TEST_F(CabnTest, AnItemSetDownBySomeoneIsAnnouncedAndSoundsWithTheFlag)
{
    RecordingCabn* cabn = MakeOpenCabn();
    ShelfItem* quiet = MakeItem("quiet", Centre(cabn->GetSpotRect(0)));
    ASSERT_TRUE(cabn->MoveZuraInside(*quiet, nullptr));
    ShelfItem* held = MakeItem("held", Centre(cabn->GetSpotRect(1)));
    ASSERT_TRUE(cabn->MoveZuraInside(*held, g_CursorSprite));
    EXPECT_TRUE(cabn->m_Played.empty());
    EXPECT_TRUE(Events(quiet).empty());
    EXPECT_EQ(Events(held), (std::vector<std::pair<EventName, ZuraSprite*>>{{eEvent_IntoCase, g_CursorSprite}}));

    cabn->SetDoDropSound(true);
    ShelfItem* loud = MakeItem("loud", Centre(cabn->GetSpotRect(2)));
    ASSERT_TRUE(cabn->MoveZuraInside(*loud, g_CursorSprite));
    ASSERT_EQ(cabn->m_Played.size(), 1u);
    EXPECT_TRUE(cabn->m_Played[0] == 7 || cabn->m_Played[0] == 8);
}

TEST_F(CabnTest, AnItemOnAShelfGetsClicksOnlyWhileTheCabinetIsOpen)
{
    RecordingCabn* cabn = MakeOpenCabn();
    ShelfItem* item = MakeItem("item", Centre(cabn->GetSpotRect(3)));
    ASSERT_TRUE(cabn->MoveZuraInside(*item, nullptr));
    // MoveAwayFrameTo of ShelfItem only records the spot, so the item is laid over it by hand for
    // the presses to hit.
    item->PlaceRect(cabn->GetSpotRect(3));
    EXPECT_EQ(item->GetCleanUpOrder(), 0);

    cabn->SetHostOpen(eOpen_Closed);
    // The centre of spot 3, (115, 145), lies outside the open hot spot, so this press does not
    // open the cabinet either.
    Press(Centre(cabn->GetSpotRect(3)));
    EXPECT_EQ(item->GetGrabbing(), nullptr);

    cabn->SetHostOpen(eOpen_Clicks);
    Rest(Centre(cabn->GetSpotRect(3)));
    // No rest afterwards, as that would release the grab before it can be checked.
    Frame(Centre(cabn->GetSpotRect(3)), true);
    EXPECT_EQ(item->GetGrabbing(), g_CursorSprite);
    // Grabbing the item moves it out of the cabinet and into the room at once.
    EXPECT_EQ(item->GetInHost(), static_cast<Host*>(m_Room));
    // Taking an item out does not shut the cabinet.
    EXPECT_TRUE(cabn->GetIsOpen());
}

// Deleting the cabinet leaves its openness and contents behind under its name and identifier. A
// cabinet with identifier 301 finds neither, and deleting it does not disturb what is kept for
// 300.
TEST_F(CabnTest, TheOpennessComesBackForTheSameNameAndIdentifier)
{
    fs::create_directories(m_Sandbox.Program() / "Resource" / "Voda");
    fs::copy_file(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "Voda" / "Wobbler.toy",
        m_Sandbox.Program() / "Resource" / "Voda" / "Wobbler.toy");
    // The toy file must be in the sandbox before this call, or InitFillVoda would not find the toy
    // by its name.
    DownloadInfo::LoadAll();

    // Contents are saved once start-up has finished.
    g_ShlGlobals->m_started = true;
    RecordingCabn* cabn = MakeOpenCabn();
    ToySprite* toy = cabn->InitFillVoda("Wobbler", 0, Centre(cabn->GetSpotRect(5)));
    ASSERT_NE(toy, nullptr);
    ASSERT_EQ(cabn->GetSpotItem(5), toy);
    // Kept before the cabinet goes, because the toy pointer must not be used afterwards. The toy
    // that comes back is recognised by this number and by its file name.
    const int16_t toyID = toy->GetSessionID();
    delete cabn;
    g_Oberon.FixShouldIBeDeleted();

    RecordingCabn* other = MakeCabn(3, 2, 301);
    EXPECT_FALSE(other->GetIsOpen());
    EXPECT_EQ(other->GetSpotItem(5), nullptr);
    delete other;

    RecordingCabn* again = MakeCabn();
    EXPECT_TRUE(again->GetIsOpen());
    ZuraSprite* back = again->GetSpotItem(5);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSessionID(), toyID);
    EXPECT_STREQ(back->GetDName(), "\\Resource\\Voda\\Wobbler.toy");
}

TEST_F(CabnTest, ASavedOpennessOtherThanOpenCountsAsClosed)
{
    // The name, a space and the identifier of MakeCabn's defaults; it has to match them exactly
    // for the cabinet to find the value.
    const std::string key = "Cupboard 300's Openness";
    struct Case {
        std::vector<uint8_t> bytes;
        bool open;
    };
    // The value is four bytes, lowest first, and only 2 means open. {2, 0, 0, 0x80} has the right
    // low byte but is 0x80000002 as a whole, so it counts as closed. The last two cases begin with
    // a 2 as well but have the wrong length, 2 and 6 bytes.
    const std::vector<Case> cases = {
        {{2, 0, 0, 0}, true},
        {{0, 0, 0, 0}, false},
        {{1, 0, 0, 0}, false},
        {{3, 0, 0, 0}, false},
        {{0xff, 0xff, 0xff, 0xff}, false},
        {{2, 0, 0, 0x80}, false},
        {{2, 0}, false},
        {{2, 0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        // Written before the cabinet is made, since it takes its openness from there while being
        // set up.
        g_DataFile.SetInstData(key.c_str(), c.bytes.data(), uint32_t(c.bytes.size()), cRegBinary);
        RecordingCabn* cabn = MakeCabn();
        EXPECT_EQ(cabn->GetIsOpen(), c.open) << c.bytes.size() << " bytes, first " << int(c.bytes[0]);
        cabn->SetHostOpen(eOpen_Closed);
        delete cabn;
    }
}

TEST_F(CabnTest, ItDrawsOnlyWhileOpen)
{
    RecordingCabn* cabn = MakeCabn();
    XDrawPort port;
    const XRect all(0, 0, 320, 320);
    port.XInitPort(&all, 8, false, false, false);
    // (50, 50): the port's rows run bottom-up.
    uint8_t* pixel = port.GetBits() + (319 - 50) * port.GetRowBytes() + 50;
    *pixel = 0;
    // The point lies in the door picture but outside the shelf and the hot spots, so the only
    // colour the open cabinet can put there is DoorA's 30. The pixel is set to 0 first, so the
    // shut cabinet's drawing must leave it as it is.
    cabn->Draw(&all, &cabn->GetDrawRect(), &port, eStackDraw_Normal);
    EXPECT_EQ(*pixel, 0);
    cabn->SetHostOpen(eOpen_Clicks);
    cabn->Draw(&all, &cabn->GetDrawRect(), &port, eStackDraw_Normal);
    EXPECT_EQ(*pixel, 30);
}
