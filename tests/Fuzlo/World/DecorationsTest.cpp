// Two-state decorations (clicks, sounds, leaders, stains, the saved state,
// drops) and the passive and animated room art.

#include "RoomArtFixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/CDataFile.h"
#include "Graphics/Filmstrip.h"
#include "Items/Sprite_Stain.h"
#include "World/Sprite_Dumb_Zura.h"

namespace {

// The middle of the test door, which is drawn at (20, 30)-(60, 90).
constexpr XPoint cOnDecoDoor(40, 60);
constexpr XPoint cOnPane(220, 40);

// Keeps the states in the order they were reported, so a test sees repeated or missing calls as
// well as the last value.
struct StateLog {
    std::vector<int> states;
};

// The data pointer is the one given to MakeDecoration. It must point to a StateLog that is still
// alive whenever the decoration changes its state.
void RecordState(e_bi_state_zura_states& state, void* data)
{
    static_cast<StateLog*>(data)->states.push_back(state);
}

class DecorationsTest : public RoomArtTest {
protected:
    // The stain is put into the room at once, because a decoration that opens looks for the stains
    // lying over it there.
    Sprite_Stain* PutStain(const XPoint& at)
    {
        auto* stain = new Sprite_Stain;
        stain->InitStain(GetNewSessionID(4000), at, true, 153, 0);
        g_Oberon.MoveZuraToHere(*stain, -1);
        return stain;
    }

    // Builds the key from the class's own format string, so the tests read and write the very
    // entry the decoration uses. The area comes before the name.
    static std::string StateKey(const char* area, const char* name)
    {
        char key[512];
        std::snprintf(key, sizeof key, Sprite_Bi_State_Zura::s_c_sprite_bi_state_zura_state_key, area, name);
        return key;
    }
};

TEST_F(DecorationsTest, ClicksOpenAndShutWithTheirSoundsCallbackAndWindowRecord)
{
    StateLog log;
    // Two records make index 1, which the door is given below, the last valid one.
    m_Room->GetWindowFrames().SetSize(2);
    RecordingDecoration* door = MakeDecoration("Door", true, false, 0, 0, nullptr, nullptr, &RecordState, &log);
    door->SetWindowRecordIndex(1);
    EXPECT_EQ(door->GetClassID(), 217);
    EXPECT_TRUE(door->is_bi_state_zura());
    EXPECT_EQ(door->GetDrawRect(), XRect(20, 30, 60, 90));
    // A shut door paints nothing at all, since the room's background already shows it shut. Open,
    // it fills its whole rectangle, 40 by 60 pixels.
    EXPECT_EQ(Painted(*door), 0);

    Rest(cOnDecoDoor);
    // The press as the door's click pass sees it, before the frame's end
    // lets go of the claim.
    CShlGlobals& shl = *g_ShlGlobals;
    // Shifting first keeps the released button from Rest as the older entry. The newest entry, at
    // index 0, then holds the press, and the difference between the two is what makes it a click.
    shl.ShiftMouseHistory();
    shl.m_mouseHistory[0] = cOnDecoDoor;
    shl.m_leftButtonHistory[0] = true;
    door->RunClicks();
    EXPECT_EQ(door->GetState(), e_bi_state_zura_non_default);
    EXPECT_EQ(ZuraSprite::GetUserStop(), door);
    // Done by hand here because RunClicks was called outside a frame. A claim left standing would
    // keep the door from taking the clicks that follow.
    ZuraSprite::SetUserStop(nullptr);
    EXPECT_EQ(log.states, std::vector<int>{1});
    EXPECT_EQ(door->m_Hooks, std::vector<int>{1});
    ASSERT_EQ(door->m_Played.size(), 1u);
    // The sound is one of several, so the test checks a range: 0 to 3 on opening, and 4 to 6 on
    // shutting further down.
    EXPECT_GE(door->m_Played[0], 0);
    EXPECT_LE(door->m_Played[0], 3);
    EXPECT_EQ(door->m_Volumes[0], 100);
    EXPECT_EQ(m_Room->GetWindowFrames()[1].m_Flag, 1);
    EXPECT_EQ(Painted(*door), 40 * 60);

    // Holding the button is no new click.
    Frame(cOnDecoDoor, true);
    EXPECT_EQ(door->GetState(), e_bi_state_zura_non_default);

    // The button has to come up once before the next press counts as a new click.
    Rest(cOnDecoDoor);
    Frame(cOnDecoDoor, true);
    EXPECT_EQ(door->GetState(), e_bi_state_zura_default);
    ASSERT_EQ(door->m_Played.size(), 2u);
    EXPECT_GE(door->m_Played[1], 4);
    EXPECT_LE(door->m_Played[1], 6);
    EXPECT_EQ(log.states, (std::vector<int>{1, 0}));
    EXPECT_EQ(m_Room->GetWindowFrames()[1].m_Flag, 0);
    EXPECT_EQ(Painted(*door), 0);
}

TEST_F(DecorationsTest, ClicksAreIgnoredWhenClaimedHeldOrNotClickable)
{
    RecordingDecoration* still = MakeDecoration("Door", false);
    Click(cOnDecoDoor);
    EXPECT_EQ(still->GetState(), e_bi_state_zura_default);
    // Marks the door and lets Run remove it, so that it does not lie under the next door, which is
    // placed at the same point.
    still->SetShouldIBeDeleted(true);
    g_Oberon.Run();

    RecordingDecoration* door = MakeDecoration("Door", true);
    // An out-of-range window record is left alone.
    door->SetWindowRecordIndex(5);
    // The toy is far from the door. Holding something is enough to make the door ignore the click,
    // wherever the held object is.
    PlayZura* toy = MakePlay("Toy", XRect(0, 200, 10, 210), m_Room);
    Rest(cOnDecoDoor);
    ZuraSprite::SetUserGrab(toy);
    Frame(cOnDecoDoor, true);
    EXPECT_EQ(door->GetState(), e_bi_state_zura_default);
    ZuraSprite::SetUserGrab(nullptr);

    // Two doors over each other: the first to take the click claims it.
    RecordingDecoration* behind = MakeDecoration("Door", true);
    Click(cOnDecoDoor);
    // The two start in the same state, so differing states mean that exactly one of them changed.
    // Which one lies in front does not matter here.
    EXPECT_NE(door->GetState(), behind->GetState());
    EXPECT_EQ(door->m_Played.size() + behind->m_Played.size(), 1u);
}

TEST_F(DecorationsTest, FollowerWithTwoLeadersPlaysItsGroupsOnRealChanges)
{
    StateLog log;
    RecordingDecoration* sash = MakeDecoration("Door", true);
    RecordingDecoration* other = MakeDecoration("Door", false);
    // The pane has two leaders and is not clickable itself. It looks at their states during the
    // frame and is open as long as at least one of them is.
    RecordingDecoration* pane = MakeDecoration("Pane", false, false, 0, 0, sash, other, &RecordState, &log);
    Filmstrip& strip = *pane->GetFilmstrip();
    const short openFirst = strip.GetCommentIndex("PaneOpen");
    const short shutFirst = strip.GetCommentIndex("PaneShut");
    Rest(cOnPane);
    EXPECT_EQ(Painted(*pane), 0);

    // Set directly, so the sash goes through no click or sound of its own and the pane reacts to
    // the state alone.
    sash->m_State = e_bi_state_zura_non_default;
    Rest(cOnPane);
    EXPECT_EQ(pane->GetState(), e_bi_state_zura_non_default);
    EXPECT_TRUE(pane->GetFollowed());
    // The group starts on its first frame in the same update that notices the change.
    EXPECT_EQ(strip.GetCurIndex(), openFirst);
    // A second leader opening is no change for a pane that is already open. The log at the end
    // shows it, with a single 1 before the 0.
    other->m_State = e_bi_state_zura_non_default;
    Rest(cOnPane);
    Rest(cOnPane);
    EXPECT_EQ(strip.GetCurIndex(), openFirst + 1);
    // The last leader to close shuts it.
    sash->m_State = e_bi_state_zura_default;
    Rest(cOnPane);
    EXPECT_EQ(pane->GetState(), e_bi_state_zura_non_default);
    other->m_State = e_bi_state_zura_default;
    Rest(cOnPane);
    EXPECT_EQ(pane->GetState(), e_bi_state_zura_default);
    EXPECT_EQ(strip.GetCurIndex(), shutFirst);
    EXPECT_EQ(log.states, (std::vector<int>{1, 0}));
    EXPECT_EQ(pane->m_Hooks, (std::vector<int>{1, 0}));
    // The change is shown by the frame groups alone; the follower makes no sound.
    EXPECT_TRUE(pane->m_Played.empty());
    // Once followed it keeps drawing its current frame while shut.
    EXPECT_GT(Painted(*pane), 0);
}

TEST_F(DecorationsTest, StainsRideADrawerOrHideBehindADoor)
{
    // The last two numbers are how far stains are carried, here 0 across and 40 down. The stain at
    // (30, 40) lies on the drawer and goes to (30, 80), while the one at (100, 40) is past the
    // right edge at 60 and stays.
    RecordingDecoration* drawer = MakeDecoration("Door", true, false, 0, 40);
    Sprite_Stain* on = PutStain(XPoint(30, 40));
    Sprite_Stain* off = PutStain(XPoint(100, 40));
    EXPECT_TRUE(drawer->causes_non_default_external_sprite_transition());
    Click(cOnDecoDoor);
    EXPECT_EQ(on->GetDrawPoint(), XPoint(30, 80));
    EXPECT_EQ(off->GetDrawPoint(), XPoint(100, 40));
    // Shutting takes the same distance back, so a stain ends exactly where it started and does not
    // creep with repeated clicks.
    Click(cOnDecoDoor);
    EXPECT_EQ(on->GetDrawPoint(), XPoint(30, 40));
    EXPECT_EQ(off->GetDrawPoint(), XPoint(100, 40));
    drawer->SetShouldIBeDeleted(true);
    g_Oberon.Run();

    // A shift of -1 across is no distance: it means that the stains over the door are hidden while
    // it is open. They keep their place and are drawn again when it shuts.
    RecordingDecoration* door = MakeDecoration("Door", true, false, -1, 0);
    Click(cOnDecoDoor);
    EXPECT_FALSE(on->get_draw_myself());
    EXPECT_TRUE(off->get_draw_myself());
    EXPECT_EQ(on->GetDrawPoint(), XPoint(30, 40));
    Click(cOnDecoDoor);
    EXPECT_TRUE(on->get_draw_myself());
    EXPECT_EQ(door->GetState(), e_bi_state_zura_default);
}

TEST_F(DecorationsTest, SavedStateIsKeptPerRoomAndDamagedValuesReadAsShut)
{
    RecordingDecoration* door = MakeDecoration("Door", true, true);
    Click(cOnDecoDoor);
    // The state is written when the decoration is deleted, so the entry can be read only after
    // this.
    delete door;
    const std::string key = StateKey("Room", "Door");
    unsigned char bytes[4] = {};
    ASSERT_TRUE(g_DataFile.GetInstData(key.c_str(), bytes, sizeof bytes, cRegBinary, true));
    // The state is stored as a four-byte number with the low byte first, so open is a 1 in the
    // first byte.
    EXPECT_EQ(bytes[0], 1);

    RecordingDecoration* again = MakeDecoration("Door", true, true);
    EXPECT_EQ(again->GetState(), e_bi_state_zura_non_default);
    // Restoring moves nothing and calls nobody.
    EXPECT_TRUE(again->m_Hooks.empty());
    // Keeps the deletion from writing the state again, so the stored entry stays under the test's
    // control.
    again->m_SaveState = false;
    delete again;

    // Another room keeps its own door.
    EXPECT_FALSE(g_DataFile.GetInstData(StateKey("Kitchen", "Door").c_str(), bytes, sizeof bytes, cRegBinary, true));

    // The lengths are given explicitly because the values contain zero bytes, which would end a
    // plain string early. All four bytes count, so 01 00 00 01 is not 1 and reads as shut. An
    // entry that is too long is refused whole, while a short one is filled up with zeros: 01 00
    // still reads as 1, open.
    const struct {
        std::string bytes;
        e_bi_state_zura_states want;
    } cases[] = {
        {std::string("\x02\x00\x00\x00", 4), e_bi_state_zura_default},
        {std::string("\xff\xff\xff\xff", 4), e_bi_state_zura_default},
        {std::string("\x01\x00\x00\x01", 4), e_bi_state_zura_default},
        {std::string("\x01\x00\x00\x00\x00", 5), e_bi_state_zura_default},
        {std::string("\x01\x00", 2), e_bi_state_zura_non_default},
    };
    for (const auto& c : cases) {
        g_DataFile.SetInstData(key.c_str(), c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), cRegBinary);
        RecordingDecoration* d = MakeDecoration("Door", false, true);
        EXPECT_EQ(d->GetState(), c.want) << c.bytes.size();
        d->m_SaveState = false;
        delete d;
    }
}

TEST_F(DecorationsTest, CatchesDropsOverItWhileInAnArea)
{
    RecordingDecoration* door = MakeDecoration("Door", true);
    PlayZura* toy = MakePlay("Toy", XRect(30, 50, 40, 60), m_Room);
    EXPECT_EQ(door->GetDropTest(*toy), 1);
    // The toy now begins at x 60, the door's right edge, which no longer belongs to the door.
    toy->PlaceRect(XRect(60, 50, 70, 60));
    EXPECT_EQ(door->GetDropTest(*toy), 0);
    toy->PlaceRect(XRect(30, 50, 40, 60));
    door->m_CatchesDrops = false;
    EXPECT_EQ(door->GetDropTest(*toy), 0);
    door->m_CatchesDrops = true;
    // Outside an area the door catches nothing, though neither its rectangle nor the toy has
    // moved. It is then deleted by hand, as no room holds it any more.
    g_Oberon.RemZura(*door);
    EXPECT_EQ(door->GetDropTest(*toy), 0);
    delete door;
}

TEST_F(DecorationsTest, BadNamesAndArtFindNoFrame)
{
    const std::string longName(300, 'd');
    const std::string longGroup(100, 'g');
    auto* d = new RecordingDecoration(longName.c_str(), nullptr, nullptr, nullptr, nullptr, true, true,
                                      longGroup.c_str(), nullptr, nullptr, nullptr, false, 0, 0, true, false,
                                      nullptr, nullptr);
    // Names are cut to 127 characters and group names to 63, and a group given as null becomes an
    // empty name.
    EXPECT_EQ(std::string(d->get_name()), longName.substr(0, 127));
    EXPECT_EQ(std::string(d->m_OnGroups[0]), longGroup.substr(0, 63));
    EXPECT_STREQ(d->m_OnGroups[1], "");
    d->Init(GetNewSessionID(1000), nullptr, "Test.flm", nullptr);
    // The film loads, but no frame has this name, so the decoration gets a default rectangle of 10
    // by 10 at the origin.
    EXPECT_EQ(d->GetDrawRect(), XRect(0, 0, 10, 10));
    delete d;

    auto* missing = new RecordingDecoration("Door", nullptr, nullptr, nullptr, nullptr, true, true, nullptr,
                                            nullptr, nullptr, nullptr, false, 0, 0, true, false, nullptr, nullptr);
    // Both the film and the sound list are missing. The decoration must still enter the room, take
    // a click and be drawn without either.
    missing->Init(GetNewSessionID(1000), nullptr, "Nowhere.flm", "\\Art\\Sprites\\Area\\NoSounds.txt");
    EXPECT_EQ(missing->GetFilmstrip(), nullptr);
    g_Oberon.MoveZuraToHere(*missing, -1);
    Click(XPoint(5, 5));
    EXPECT_EQ(Painted(*missing), 0);
}

// ---- passive and animated room art ----

TEST_F(DecorationsTest, PassiveDecorationSitsOnItsFrameAndFollowsTheView)
{
    auto* clock = new Sprite_Dumb_Zura("Clock");
    clock->Init(GetNewSessionID(1000), nullptr, "Test.flm");
    g_Oberon.MoveZuraToHere(*clock, -1);
    // The same number as a two-state decoration returns, so the class ID alone cannot tell the two
    // kinds apart.
    EXPECT_EQ(clock->GetClassID(), 217);
    EXPECT_EQ(clock->GetAddY(), -50000);
    EXPECT_EQ(clock->GetDrawRect(), XRect(150, 150, 170, 180));
    EXPECT_EQ(Painted(*clock), 20 * 30);
    // The offset is subtracted from the frame's place: 150 - (-4) = 154 across and 150 - 6 = 144
    // down. FixRects has to run before the new view shows in the rectangle.
    g_ShlGlobals->m_clipOffset = XPoint(-4, 6);
    clock->FixRects(false);
    EXPECT_EQ(clock->GetDrawRect(), XRect(154, 144, 174, 174));

    auto* none = new Sprite_Dumb_Zura("Nothing");
    none->Init(GetNewSessionID(1000), nullptr, "Test.flm");
    EXPECT_EQ(none->GetDrawRect(), XRect(0, 0, 10, 10));
    delete none;
}

TEST_F(DecorationsTest, AnimatedDecorationStartsOnItsFrameAndKeepsToItsPlacement)
{
    auto* mobile = new Sprite_Smart_Zura_Prop("Mobile", "MobilePlace");
    mobile->Init(GetNewSessionID(1000), nullptr, "Test.flm", "MobileA");
    g_Oberon.MoveZuraToHere(*mobile, -1);
    Filmstrip& strip = *mobile->GetFilmstrip();
    EXPECT_EQ(strip.GetCurIndex(), strip.GetCommentIndex("MobileA"));
    // Before its first update it still has the rectangle of its start frame; from then on it has
    // the larger one of "MobilePlace".
    EXPECT_EQ(mobile->GetDrawRect(), XRect(250, 200, 260, 210));
    // Nothing pushes its frames: it swings through its start group by itself,
    // a new frame on every update, round and round, inside its placement.
    const short first = strip.GetCommentIndex("MobileA");
    std::vector<short> shown;
    for (int i = 0; i < 5; ++i) {
        Rest(XPoint(255, 205));
        shown.push_back(strip.GetCurIndex());
        EXPECT_EQ(mobile->GetDrawRect(), XRect(240, 190, 280, 230)) << i;
    }
    // Init already put the strip on the first frame, so the first update shows the second. The
    // group has two frames and wraps round after that.
    EXPECT_EQ(shown, (std::vector<short>{short(first + 1), first, short(first + 1), first, short(first + 1)}));

    // Without its start frame it stands still on the first frame.
    auto* still = new Sprite_Smart_Zura_Prop("Still", "MobilePlace");
    still->Init(GetNewSessionID(1000), nullptr, "Test.flm", "NoSuchFrame");
    g_Oberon.MoveZuraToHere(*still, -1);
    const short before = still->GetFilmstrip()->GetCurIndex();
    for (int i = 0; i < 3; ++i)
        Rest(XPoint(255, 205));
    EXPECT_EQ(still->GetFilmstrip()->GetCurIndex(), before);

    // Neither kind is ever picked up.
    auto* clock = new Sprite_Dumb_Zura("Clock");
    clock->Init(GetNewSessionID(1000), nullptr, "Test.flm");
    g_Oberon.MoveZuraToHere(*clock, -1);
    // One point on the mobile and one on the clock. The second Frame drags by 20 with the button
    // held, which would move anything that had been picked up.
    for (XPoint p : {XPoint(255, 205), XPoint(160, 160)}) {
        Rest(p);
        Frame(p, true);
        Frame(XPoint(p.x + 20, p.y + 20), true);
        EXPECT_EQ(ZuraSprite::GetUserGrab(), nullptr);
        Rest(p);
    }
    EXPECT_EQ(clock->GetDrawRect(), XRect(150, 150, 170, 180));
    EXPECT_FALSE(mobile->GetGrabable());
}

} // namespace

namespace {

// The starter furniture of the demo room, as the room sets it up.
class StarterFurnitureTest : public DecorationsTest {
protected:
    void SetUp() override
    {
        // Creates the sandbox that the furniture is copied into, so it has to run before the paths
        // are built.
        DecorationsTest::SetUp();
        const std::filesystem::path from =
            std::filesystem::path(CUBBIT_STARTER_CONTENT_DIR) / "Art" / "Sprites" / "Area" / "Furniture";
        const std::filesystem::path to = m_Sandbox.Program() / "Art" / "Sprites" / "Area" / "Furniture";
        std::filesystem::create_directories(to);
        std::filesystem::copy(from, to,
            std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    }

    // Two of the flags depend on whether there is a leader, so a follower such as the pane is set
    // up differently from a piece that stands alone. Stains are carried straight down by ty, 24
    // for the drawer and 0 for the others.
    RecordingDecoration* Furniture(const char* name, const char* film, Sprite_Bi_State_Zura* leader, bool animated,
                                   int32_t ty, const char* openGroup = nullptr, const char* shutGroup = nullptr)
    {
        auto* d = new RecordingDecoration(name, nullptr, nullptr, leader, nullptr, animated, leader == nullptr,
                                          openGroup, nullptr, shutGroup, nullptr, true, 0, ty, leader != nullptr,
                                          false, nullptr, nullptr);
        d->Init(GetNewSessionID(1000), nullptr, film, "\\Art\\Sprites\\Area\\Furniture\\Sounds_Door.txt");
        g_Oberon.MoveZuraToHere(*d, -1);
        return d;
    }
};

TEST_F(StarterFurnitureTest, DoorLoopsOpenPaneFollowsSashAndDrawerCarriesStains)
{
    RecordingDecoration* door = Furniture("Door", "Furniture\\Door.flm", nullptr, true, 0);
    RecordingDecoration* sash = Furniture("Sash", "Furniture\\Window.flm", nullptr, false, 0);
    // Made after the sash, whose pointer it needs as its leader. Both use the same film but
    // different frames.
    RecordingDecoration* pane = Furniture("Pane", "Furniture\\Window.flm", sash, false, 0, "PaneOpen", "PaneShut");
    RecordingDecoration* drawer = Furniture("Drawer", "Furniture\\Drawer.flm", nullptr, false, 24);
    for (RecordingDecoration* d : {door, sash, pane, drawer})
        ASSERT_NE(d->GetFilmstrip(), nullptr) << d->get_name();
    Sprite_Stain* onDrawer = PutStain(XPoint(200, 330));

    Click(XPoint(60, 300));
    EXPECT_EQ(door->GetState(), e_bi_state_zura_non_default);
    EXPECT_EQ(door->m_Played.size(), 1u);
    Filmstrip& doorStrip = *door->GetFilmstrip();
    const short open = doorStrip.GetCommentIndex("Door_State1");
    std::vector<short> seen;
    // The pointer rests away from the furniture while the open door animates. The test asks only
    // that both frames turn up within six updates, not in which order.
    for (int i = 0; i < 6; ++i) {
        Rest(XPoint(600, 50));
        seen.push_back(doorStrip.GetCurIndex());
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), open), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), short(open + 1)), seen.end());
    EXPECT_EQ(door->GetDrawRect().left, 24);

    Click(XPoint(200, 170));
    // Gives the pane time to notice the sash and play "PaneOpen" to its end, after which it stands
    // on its open frame.
    for (int i = 0; i < 5; ++i)
        Rest(XPoint(600, 50));
    EXPECT_EQ(pane->GetState(), e_bi_state_zura_non_default);
    EXPECT_EQ(pane->GetDrawRect(), pane->GetFilmstrip()->GetBounds("Pane_State1"));
    EXPECT_GT(Painted(*pane), 0);

    Click(XPoint(200, 330));
    EXPECT_EQ(drawer->GetState(), e_bi_state_zura_non_default);
    // The stain was put at y 330 and the drawer carries it 24 down, to 354.
    EXPECT_EQ(onDrawer->GetDrawPoint(), XPoint(200, 354));

    // Leaving the room writes every state; entering again restores them.
    delete door;
    delete sash;
    RecordingDecoration* again = Furniture("Door", "Furniture\\Door.flm", nullptr, true, 0);
    EXPECT_EQ(again->GetState(), e_bi_state_zura_non_default);
    RecordingDecoration* sashAgain = Furniture("Sash", "Furniture\\Window.flm", nullptr, false, 0);
    EXPECT_EQ(sashAgain->GetState(), e_bi_state_zura_non_default);
}

TEST_F(StarterFurnitureTest, ClockAndMobileStandWhereTheRoomLeavesThem)
{
    auto* clock = new Sprite_Dumb_Zura("Clock");
    clock->Init(GetNewSessionID(1000), nullptr, "Furniture\\Clock.flm");
    EXPECT_EQ(clock->GetDrawRect(), XRect(290, 105, 330, 145));
    auto* mobile = new Sprite_Smart_Zura_Prop("Mobile", "MobilePlace");
    mobile->Init(GetNewSessionID(1000), nullptr, "Furniture\\Mobile.flm", "MobileA");
    // The clock has its place straight after Init, but the mobile needs this call to go from its
    // start frame to its placement.
    mobile->FixRects(false);
    EXPECT_EQ(mobile->GetDrawRect(), XRect(270, 0, 350, 70));
    // Every swinging frame starts at the placement frame's corner.
    Filmstrip& strip = *mobile->GetFilmstrip();
    const short first = strip.GetCommentIndex("MobileA");
    for (int i = 0; i < strip.GetCommentCount(first); ++i) {
        // Only the top left corner is compared, so the frames may differ in size, but one that
        // began elsewhere would make the mobile jump as it swings.
        const XRect b = strip.GetBounds(first + i);
        EXPECT_EQ(XPoint(b.left, b.top), XPoint(270, 0)) << i;
    }
    // Neither was put into the room, so the test deletes them itself.
    delete clock;
    delete mobile;
}

} // namespace
