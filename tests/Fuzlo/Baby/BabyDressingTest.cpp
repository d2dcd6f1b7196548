// Garments dropped on babies in the dressing room, diapers that are dirty,
// the diaper bin and the dressing room's furniture, with the starter
// clothes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "BabyCareFixture.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "Items/Clot.h"
#include "Items/Sprite_Clot_Diaper.h"
#include "Items/Sprite_Clot_More.h"
#include "Items/Zeduzozad_Frog.h"
#include "Characters/MouseSprite.h"
#include "Objects/BannerSprite.h"
#include "Objects/SessionID.h"
#include "Figure/Linez.h"
#include "World/Area_Garbstow.h"
#include "World/RoomClosets.h"
#include "Platform/Backend.h"
#include "Platform/headless/HeadlessBackend.h"
#include "support/DamagedModules.h"

// Declared here because one test calls this factory directly, with a LoadInfo and a library list
// of its own, to check what each item index gives back.
extern "C" XDownload* Sprite_Clot_DiaperWhite_GetSprite(const LoadInfo* info, XLibraryList* list);

namespace {

using babycare::BabyCareTest;

// The helpers return raw pointers, so ownership lies with the test: it deletes the babies,
// garments and banners it asked for, or lets the room's deletion sweep free a garment that marked
// itself.
class BabyDressingTest : public BabyCareTest {
protected:
    void SetUp() override
    {
        BabyCareTest::SetUp();
        // The room's name is what makes it a dressing room: DropOnChrz puts nothing on while the
        // room is called "Room", as the first test shows, so every dressing test relies on this
        // line.
        m_Room->SetAreaName("Garbstow");
    }

    // Copies a built package of the content build into the sandbox and
    // lists the catalogue again.
    void Install(const char* folder, const char* file)
    {
        const std::filesystem::path to = m_Sandbox.Program() / "Resource" / folder;
        std::filesystem::create_directories(to);
        // Overwriting is allowed, so installing over a package already in the sandbox replaces it
        // instead of throwing.
        std::filesystem::copy_file(std::filesystem::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / folder / file,
            to / file, std::filesystem::copy_options::overwrite_existing);
        DownloadInfo::LoadAll();
    }

    // A starter figure folder ("FzlFiles/<folder>") copied into the sandbox.
    void CopyFigures(const char* folder)
    {
        const std::filesystem::path to = m_Sandbox.Program() / "FzlFiles" / folder;
        std::filesystem::create_directories(to);
        // The whole folder is copied over whatever is there, which also puts back the full content
        // of a file that a test has cut short.
        std::filesystem::copy(std::filesystem::path(CUBBIT_STARTER_CONTENT_DIR) / "FzlFiles" / folder, to,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }

    // A starter garment, initialised, lying in the room.
    static Sprite_Clot_Flat* Garment(const char* name)
    {
        // The item is initialised as a new one and put in the room before the cast. The result is
        // null both for an unknown name and for an item that is no Sprite_Clot_Flat, so callers
        // assert on it before use.
        ToySprite* item = BabySprite::MakeGarmentItem(name);
        EXPECT_NE(item, nullptr) << name;
        if (item == nullptr)
            return nullptr;
        item->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*item, -1);
        return dynamic_cast<Sprite_Clot_Flat*>(item);
    }

    // A starter baby standing in the room at the point.
    BabySprite* RoomBaby(const XPoint& at = XPoint(320, 300))
    {
        // The rectangle is 120 wide and 160 high around the point; the default point gives (260,
        // 220)-(380, 380). Babies made with the default therefore cover one another exactly, which
        // the tests about several babies under one point depend on.
        BabySprite* baby = Baby();
        g_Oberon.MoveZuraToHere(*baby, -1);
        // Not drawn yet: its picture's rectangle set by hand.
        baby->SetDrawRect(XRect(at.x - 60, at.y - 80, at.x + 60, at.y + 80));
        return baby;
    }

    // The world's banner sprite with four event rows, each row's text its
    // index; no banner pending.
    static BannerSprite* Banners()
    {
        // Because each row's text is its own index, the pending banner's m_Text tells which row
        // was chosen: "2" after a refused garment, "3" when the bin opens, and empty when nothing
        // was announced. The caller deletes the sprite.
        auto* banner = new BannerSprite;
        for (const char* text : {"0", "1", "2", "3"}) {
            Banner row = BannerAble::GetNoBanner();
            SafeStringCopy(row.m_Text, text, sizeof row.m_Text);
            row.m_Kind = 0;
            banner->GetBEvent().Append(row);
        }
        g_BannerSprite = banner;
        BannerAble::s_BEvent = BannerAble::GetNoBanner();
        return banner;
    }

    // Counts how often one event stands in a baby's own list. Tests clear the list first, so that
    // events left by the set-up are not counted.
    static int Events(BabySprite* baby, int event)
    {
        int n = 0;
        for (int32_t i = 0; i < baby->m_eventList.GetCount(); ++i)
            n += baby->m_eventList[i].GetEventName() == EventName(event) ? 1 : 0;
        return n;
    }
};

TEST_F(BabyDressingTest, AGarmentGoesOnOnlyInTheDressingRoom)
{
    ASSERT_EQ(g_Oberon.GetArea("Garbstow"), m_Room);
    BabySprite* baby = RoomBaby();
    Sprite_Clot_Flat* shirt = Garment("Stripetee");
    ASSERT_NE(shirt, nullptr);
    ASSERT_GT(shirt->GetBabyClothing().GetSize(), 0);
    EXPECT_EQ(shirt->GetItemName(), std::string("Stripetee"));
    EXPECT_FALSE(shirt->GetCaseable());
    EXPECT_FALSE(shirt->GetSaveable());
    EXPECT_FALSE(shirt->GetPhotable());
    EXPECT_TRUE(shirt->GetIsClot());

    // The same shirt and the same point are tried under both names, so the room's name is the one
    // thing that can explain the refusal here and the success further down.
    m_Room->SetAreaName("Room");
    EXPECT_FALSE(shirt->DropOnChrz(baby->GetDrawPoint()));
    EXPECT_FALSE(Wears(baby, eClothType_Shirt));
    m_Room->SetAreaName("Garbstow");
    // Outside every character nothing goes on.
    EXPECT_FALSE(shirt->DropOnChrz(XPoint(-500, -500)));
    // The earlier refusals must leave the shirt usable: this is the third drop of the same item,
    // and the one that sets its wearer.
    EXPECT_TRUE(shirt->DropOnChrz(baby->GetDrawPoint()));
    EXPECT_TRUE(Wears(baby, eClothType_Shirt));
    EXPECT_EQ(shirt->GetWearer(), baby);
    delete shirt;
    delete baby;
}

TEST_F(BabyDressingTest, ADiaperCleansTheBabyAndNamesItselfSocksNameThemselvesOthersLeaveTheRecord)
{
    // Each row gives the record expected after the drop. A diaper writes its own name and brings
    // the status from 1 to 0; socks write their name and leave the diaper fields; a cap leaves all
    // three as they were.
    struct Case {
        const char* garment;
        const char* diaper;
        const char* socks;
        int status;
    } cases[] = {{"Plainfold", "Plainfold", "", 0}, {"Toasties", "Old", "Toasties", 1}, {"Bobblecap", "Old", "", 1}};
    for (const Case& c : cases) {
        BabySprite* baby = RoomBaby();
        // The record starts with a name that belongs to none of the garments and with status 1, so
        // a field left alone can be told from one that was written with a default.
        SafeStringCopy(Record(baby).m_DiaperWorn, "Old", sizeof Record(baby).m_DiaperWorn);
        Record(baby).m_SocksWorn[0] = '\0';
        baby->SetDiaperStatus(EDiaperStatus(1));
        Sprite_Clot_Flat* item = Garment(c.garment);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->DropOnChrz(baby->GetDrawPoint())) << c.garment;
        EXPECT_STREQ(Record(baby).m_DiaperWorn, c.diaper) << c.garment;
        EXPECT_STREQ(Record(baby).m_SocksWorn, c.socks) << c.garment;
        EXPECT_EQ(baby->GetDiaperStatus(), EDiaperStatus(c.status)) << c.garment;
        delete item;
        delete baby;
    }
}

TEST_F(BabyDressingTest, ARefusingBabyPassesTheGarmentToTheNextOneUnderThePoint)
{
    BannerSprite* banners = Banners();
    BabySprite* first = RoomBaby();
    BabySprite* second = RoomBaby();
    // Both babies fill the same rectangle and the first was made earlier. Dressing it in the same
    // shirt beforehand makes it refuse, so the drop has to go on to the second.
    first->ForceFlatClothingOn("Stripetee", false);
    ASSERT_TRUE(Wears(first, eClothType_Shirt));
    ASSERT_FALSE(Wears(second, eClothType_Shirt));
    Sprite_Clot_Flat* shirt = Garment("Stripetee");
    ASSERT_NE(shirt, nullptr);
    // The drop still counts as a success although the first baby refused: the return value says
    // whether anybody took the garment.
    EXPECT_TRUE(shirt->DropOnChrz(second->GetDrawPoint()));
    EXPECT_TRUE(Wears(second, eClothType_Shirt));
    EXPECT_EQ(shirt->GetWearer(), second);
    EXPECT_STREQ(BannerAble::s_BEvent.m_Text, "2") << "the refusal is told";
    // The first baby in list order that takes it is dressed: the one that
    // refused the shirt takes socks; the ones after it are not tried.
    BabySprite* third = RoomBaby();
    // The pending banner still reads "2" from the refused shirt. It has to be cleared, or the
    // check that the socks cause no refusal would see the old text.
    BannerAble::s_BEvent = BannerAble::GetNoBanner();
    Sprite_Clot_Flat* socks = Garment("Toasties");
    ASSERT_NE(socks, nullptr);
    EXPECT_TRUE(socks->DropOnChrz(second->GetDrawPoint()));
    EXPECT_EQ(socks->GetWearer(), first);
    EXPECT_FALSE(Wears(third, eClothType_Socks));
    EXPECT_STREQ(BannerAble::s_BEvent.m_Text, "") << "no refusal";
    delete socks;
    delete shirt;
    delete first;
    delete second;
    delete third;
    delete banners;
}

// A mouse's figure is neither a dog's nor a cat's: it is dressed from the
// baby list, and no baby's record changes and no banner is shown.
TEST_F(BabyDressingTest, AMouseDressedTouchesNoRecordAndShowsNoBanner)
{
    // The figure files must be in the sandbox before InitMouseSprite, which needs them to give the
    // mouse the figure asserted below.
    CopyFigures("Mouse");
    BannerSprite* banners = Banners();
    // This baby covers x from 460 to 580, far from the drop at (150, 300), which lies inside the
    // mouse's rectangle (100, 250)-(200, 350). It is there so that a record exists that could be
    // changed by mistake.
    BabySprite* baby = RoomBaby(XPoint(520, 300));
    SafeStringCopy(Record(baby).m_DiaperWorn, "Old", sizeof Record(baby).m_DiaperWorn);
    baby->SetDiaperStatus(EDiaperStatus(1));
    auto* mouse = new MouseSprite;
    // The mouse is entered in the global list by hand, as nothing else in this test does so. The
    // slot must be emptied before the mouse is deleted, or the list would keep a pointer to freed
    // memory.
    g_MouseSprite.SetSize(1);
    g_MouseSprite[0] = mouse;
    mouse->InitMouseSprite(GetNewSessionID(200));
    ASSERT_NE(mouse->GetOrbel(), nullptr);
    g_Oberon.MoveZuraToHere(*mouse, -1);
    mouse->SetDrawRect(XRect(100, 250, 200, 350));
    for (const char* garment : {"Plainfold", "Toasties"}) {
        SCOPED_TRACE(garment);
        Sprite_Clot_Flat* item = Garment(garment);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->DropOnChrz(XPoint(150, 300)));
        EXPECT_EQ(item->GetWearer(), mouse);
        delete item;
    }
    EXPECT_STREQ(Record(baby).m_DiaperWorn, "Old");
    EXPECT_STREQ(Record(baby).m_SocksWorn, "");
    EXPECT_EQ(baby->GetDiaperStatus(), EDiaperStatus(1));
    EXPECT_STREQ(BannerAble::s_BEvent.m_Text, "");
    g_MouseSprite[0] = nullptr;
    delete mouse;
    delete baby;
    delete banners;
}

// Over the toy chest a garment dresses only a baby drawn in front of it.
TEST_F(BabyDressingTest, ABabyBehindTheToyChestIsNotDressedThroughIt)
{
    auto* chest = new Zeduzozad_Frog;
    g_Oberon.AddZura(*chest);
    g_Oberon.MoveZuraToHere(*chest, -1);
    chest->SetPhysical(false);
    // The chest covers the middle of the default baby's rectangle but not its top. The point (330,
    // 300) is inside both, while (320, 230) is on the baby and 30 pixels above the chest.
    chest->SetDrawRect(XRect(280, 260, 380, 360));
    g_Case = chest;
    const XPoint overChest(330, 300);
    const XPoint besideChest(320, 230);
    // Of the four combinations only the baby behind the chest, hit over the chest, stays
    // undressed. Being behind does not matter where the chest does not cover the point, and being
    // in front lifts the block.
    const struct {
        bool inFront;
        XPoint at;
        bool dressed;
    } cases[] = {{false, overChest, false}, {false, besideChest, true}, {true, overChest, true}};
    for (const auto& c : cases) {
        BabySprite* baby = RoomBaby();
        Sprite_Clot_Flat* shirt = Garment("Stripetee");
        ASSERT_NE(shirt, nullptr);
        // The order the room draws in, once everything is in it.
        chest->SetZOrdinal(10);
        // A higher ordinal is nearer the viewer: 11 puts the baby in front of the chest at 10, and
        // 9 puts it behind.
        baby->SetZOrdinal(c.inFront ? 11 : 9);
        EXPECT_EQ(shirt->DropOnChrz(c.at), c.dressed) << c.inFront << " " << c.at.y;
        EXPECT_EQ(Wears(baby, eClothType_Shirt), c.dressed) << c.inFront << " " << c.at.y;
        delete shirt;
        delete baby;
    }
    // The global pointer is cleared before the chest is deleted, so nothing that asks for the toy
    // chest afterwards reaches a freed object.
    g_Case = nullptr;
    delete chest;
}

TEST_F(BabyDressingTest, APutOnGarmentTellsOnlyItsWearerAndLeavesTheRoom)
{
    BabySprite* baby = RoomBaby();
    BabySprite* other = RoomBaby();
    // The second baby is moved to the upper right, clear of the first, so it is in the room but
    // not under the drop. An event sent to the whole room would show up in its list.
    other->SetDrawRect(XRect(540, 20, 660, 180));
    baby->m_eventList.Clear();
    other->m_eventList.Clear();
    Sprite_Clot_Flat* shirt = Garment("Stripetee");
    ASSERT_NE(shirt, nullptr);
    shirt->SetDrawPoint(baby->GetDrawPoint());
    // RunClicksDropped tries to dress whoever stands at the garment's draw point. On success it
    // marks the garment for deletion instead of freeing it, so the pointer may still be read until
    // the sweep below.
    shirt->RunClicksDropped(nullptr, nullptr);
    EXPECT_TRUE(shirt->GetShouldIBeDeleted());
    EXPECT_EQ(Events(baby, 15), 1);
    EXPECT_EQ(Events(other, 15), 0);
    // Gone once the frame ends.
    const XTSmartPtr<ZuraSprite*> item(shirt);
    // The sweep frees the marked shirt and the smart pointer turns null with it. That is why this
    // test has no delete for the shirt; adding one would free it twice.
    g_Oberon.FixShouldIBeDeleted();
    EXPECT_EQ(item.Get(), nullptr);
    // Dropped where nobody stands, a garment falls like a toy.
    Sprite_Clot_Flat* cap = Garment("Bobblecap");
    ASSERT_NE(cap, nullptr);
    // The point (600, 400) lies outside both babies: the first ends at x 380 and the second at y
    // 180.
    cap->SetDrawPoint(XPoint(600, 400));
    cap->RunClicksDropped(nullptr, nullptr);
    EXPECT_FALSE(cap->GetShouldIBeDeleted());
    delete cap;
    delete baby;
    delete other;
}

TEST_F(BabyDressingTest, ADirtyDiaperIsRefusedShowsItsDirtyGroupsAndTheBinTakesIt)
{
    BabySprite* baby = RoomBaby();
    auto* diaper = dynamic_cast<Sprite_Clot_Diaper*>(Garment("Plainfold"));
    ASSERT_NE(diaper, nullptr);
    EXPECT_TRUE(diaper->is_diaper());
    diaper->set_dirty(true);
    // The drop is aimed at a baby in the dressing room that wears no diaper, so the dirt is the
    // reason left for refusing.
    EXPECT_FALSE(diaper->DropOnChrz(baby->GetDrawPoint()));
    EXPECT_FALSE(Wears(baby, eClothType_Diaper));
    EXPECT_STREQ(diaper->GrabbedGroup(), "GrabbedDirty");
    ASSERT_NE(diaper->GetFilmstrip(), nullptr);
    // Being picked up has to start the dirty animation, so the strip's current index is compared
    // with the index of the group that GrabbedGroup names.
    diaper->RunClicksGrabbed(nullptr);
    Filmstrip* strip = diaper->GetFilmstrip();
    EXPECT_EQ(strip->GetCurIndex(), strip->GetCommentIndex("GrabbedDirty"));

    // The bin, where the art is missing, placed by hand.
    auto* bin = new DiaperGenie;
    bin->Init(1500, nullptr, "Garbstow\\Missing.flm", nullptr);
    g_Oberon.MoveZuraToHere(*bin, -1);
    bin->SetDrawRect(XRect(6, 314, 48, 338));
    // The picture ends at y 338. A dirty diaper at y 400 is 62 below it and inside the reach of
    // 90, which gives 2; at y 440 it is 102 below, which gives 0.
    diaper->SetDrawPoint(XPoint(27, 400));
    EXPECT_EQ(bin->GetDropTest(*diaper), 2) << "within 90 below the picture";
    diaper->SetDrawPoint(XPoint(27, 440));
    EXPECT_EQ(bin->GetDropTest(*diaper), 0);
    // This point is inside the picture itself. Clean, the diaper gets 1 here instead of the 2 that
    // a dirty one got, so the two answers tell landing on the bin from going into it.
    diaper->SetDrawPoint(XPoint(27, 330));
    diaper->set_dirty(false);
    EXPECT_EQ(bin->GetDropTest(*diaper), 1) << "a clean diaper lands";
    diaper->set_dirty(true);
    // The bin is set open by hand, so that its return to the default state shows that taking the
    // diaper shut it.
    bin->m_State = e_bi_state_zura_non_default;
    EXPECT_TRUE(bin->MoveZuraInside(*diaper, nullptr));
    EXPECT_TRUE(diaper->GetShouldIBeDeleted());
    EXPECT_EQ(bin->GetState(), e_bi_state_zura_default);
    delete bin;
    // The diaper is marked for deletion, but no sweep runs in this test, so it still has to be
    // deleted here.
    delete diaper;
    delete baby;
}

// A new press of the left button at the point, for the next click pass.
void PressAt(const XPoint& point)
{
    // Entry 0 is the present state and entry 1 the one before it; down now and up before reads as
    // a new press. No frame runs here to move the history on, so a test calls this again before
    // every click it wants to count.
    g_ShlGlobals->m_leftButtonHistory[0] = true;
    g_ShlGlobals->m_leftButtonHistory[1] = false;
    g_ShlGlobals->m_mouseHistory[0] = point;
    ZuraSprite::SetUserStop(nullptr);
}

// A bin that counts the sounds it plays.
class CountingBin : public DiaperGenie {
public:
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override
    {
        // The count is taken before the call is passed on, so the bin still behaves as a
        // DiaperGenie and a sound is counted even if nothing can be heard.
        ++m_Sounds;
        DiaperGenie::PlayFoleySound(kind, flavor);
    }
    int m_Sounds = 0;
};

TEST_F(BabyDressingTest, TheBinOpensUnderAHeldDirtyDiaperOnlyAndAClickTogglesIt)
{
    BannerSprite* banners = Banners();
    auto* bin = new CountingBin;
    bin->Init(1500, nullptr, "Garbstow\\Missing.flm", nullptr);
    g_Oberon.MoveZuraToHere(*bin, -1);
    bin->SetDrawRect(XRect(6, 314, 48, 338));
    bin->FixRects(false);
    // The rectangle is set once more after FixRects, so that the draw rectangle holds these
    // numbers whatever that call worked out for a bin without art.
    bin->SetDrawRect(XRect(6, 314, 48, 338));
    auto* diaper = dynamic_cast<Sprite_Clot_Diaper*>(Garment("Plainfold"));
    ASSERT_NE(diaper, nullptr);
    diaper->SetDrawPoint(XPoint(27, 360));
    // The diaper counts as held in the hand and the button history is up, so a change of the bin's
    // state in the loop comes from the held diaper and not from a click.
    ZuraSprite::SetUserGrab(diaper);
    g_ShlGlobals->m_leftButtonHistory[0] = false;
    // The clean pass has to come first: the bin stays open once opened, and its sounds and banner
    // are not reset between passes. Clean leaves it shut and silent with no banner; dirty opens it
    // with one sound and row "3".
    for (bool dirty : {false, true}) {
        diaper->set_dirty(dirty);
        bin->RunClicks();
        EXPECT_EQ(bin->GetState(), dirty ? e_bi_state_zura_non_default : e_bi_state_zura_default) << dirty;
        EXPECT_EQ(bin->m_Sounds, dirty ? 1 : 0) << dirty;
        EXPECT_STREQ(BannerAble::s_BEvent.m_Text, dirty ? "3" : "") << dirty;
    }
    // Held there on, it opened once.
    bin->RunClicks();
    EXPECT_EQ(bin->m_Sounds, 1);
    // Carried away again, it stays open.
    diaper->SetDrawPoint(XPoint(600, 600));
    bin->RunClicks();
    EXPECT_EQ(bin->GetState(), e_bi_state_zura_non_default);
    // The hand must be empty before the clicks below, otherwise the bin would still be judging the
    // held diaper.
    ZuraSprite::SetUserGrab(nullptr);

    // With the hand empty a click below the picture, within four heights,
    // shuts it and opens it again.
    PressAt(XPoint(20, 420));
    bin->FixRects(false);
    bin->SetDrawRect(XRect(6, 314, 48, 338));
    bin->RunClicks();
    EXPECT_EQ(bin->GetState(), e_bi_state_zura_non_default) << "below the click rectangle";
    // The press at y 420 was 82 pixels below the picture and changed nothing. This one, at y 330,
    // is between 314 and 338, so it shuts the bin, and the next press at the same place opens it
    // again.
    PressAt(XPoint(20, 330));
    bin->RunClicks();
    EXPECT_EQ(bin->GetState(), e_bi_state_zura_default);
    PressAt(XPoint(20, 330));
    bin->RunClicks();
    EXPECT_EQ(bin->GetState(), e_bi_state_zura_non_default);
    g_ShlGlobals->m_leftButtonHistory[0] = false;
    delete bin;
    delete diaper;
    delete banners;
}

TEST_F(BabyDressingTest, TheCabinetDoorsOpenAnywhereAndShutOnlyAtTheirSides)
{
    auto* doors = new Medicine_Cabinet_Doors;
    doors->Init(1501, nullptr, "Garbstow\\Missing.flm", nullptr);
    g_Oberon.MoveZuraToHere(*doors, -1);
    // 70 wide: each side strip is 10 pixels.
    doors->SetDrawRect(XRect(100, 200, 170, 260));
    // The steps build on each other, starting from shut doors. 135 opens them and, pressed again,
    // leaves them open; 111 is just past the left strip (100 to 110), so they stay open; 109 is
    // inside it and shuts them. Then 101 opens them, since shut doors open anywhere, and 160, the
    // start of the right strip, shuts them.
    struct Step {
        int x;
        e_bi_state_zura_states after;
    } steps[] = {{135, e_bi_state_zura_non_default}, {135, e_bi_state_zura_non_default},
        {111, e_bi_state_zura_non_default}, {109, e_bi_state_zura_default}, {101, e_bi_state_zura_non_default},
        {160, e_bi_state_zura_default}};
    for (const Step& step : steps) {
        PressAt(XPoint(step.x, 230));
        doors->RunClicks();
        EXPECT_EQ(doors->GetState(), step.after) << step.x;
    }
    g_ShlGlobals->m_leftButtonHistory[0] = false;
    ZuraSprite::SetUserStop(nullptr);
    delete doors;
}

TEST_F(BabyDressingTest, TheShortsGoOnAsPantsTheBubbleSuitGoingAndTheDiaperComingOff)
{
    Install("Clothes", "Wavetrunk.clo");
    BabySprite* baby = RoomBaby();
    // The diaper and the bubble suit are put on and asserted first, so that their absence after
    // the drop is the work of the shorts.
    baby->ForceADiaperOnIfNeeded();
    ASSERT_TRUE(Wears(baby, eClothType_Diaper));
    baby->CreateBubbleSuit();
    ASSERT_NE(baby->m_bubbleSuit.Get(), nullptr);
    Sprite_Clot_Flat* shorts = Garment("Wavetrunk");
    ASSERT_NE(shorts, nullptr);
    EXPECT_EQ(shorts->GetAdjValue(eAdjFriction), 40);
    EXPECT_EQ(shorts->GetAdjValue(eAdjVoda), 16);
    EXPECT_TRUE(shorts->DropOnChrz(baby->GetDrawPoint()));
    EXPECT_EQ(baby->m_bubbleSuit.Get(), nullptr);
    EXPECT_TRUE(Wears(baby, eClothType_Pants));
    EXPECT_FALSE(Wears(baby, eClothType_Diaper));
    delete shorts;
    delete baby;
}

TEST_F(BabyDressingTest, TheBouncestarsFrictionIsRareOnlyFromTheRareDrawsAndItsHoldMarkStays)
{
    Install("Voda", "Bouncestar.toy");
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        // A fixed seed for each ball makes the whole run repeatable: the set of values seen is the
        // same every time, so the checks after the loop do not fail by chance.
        plat::SeedRandom(seed);
        std::unique_ptr<ToySprite> ball(XDownload::NewVoda("\\Resource\\Voda\\Bouncestar.toy", 0));
        ASSERT_NE(ball, nullptr);
        ball->InitToy(true, nullptr);
        const int friction = ball->GetAdjValue(eAdjFriction);
        EXPECT_TRUE(friction == 1 || friction == 2 || friction == 33 || friction == 99) << friction;
        seen.insert(friction);
        EXPECT_EQ(ball->m_holdAtSecondHand, 1);
        // The mark is wiped and the ball set up as a reloaded one (false). The mark must be set
        // again, while the friction must keep the value drawn when the ball was new.
        ball->m_holdAtSecondHand = 0;
        ball->InitToyExtraCode(false, nullptr);
        EXPECT_EQ(ball->m_holdAtSecondHand, 1) << "a reloaded ball";
        EXPECT_EQ(ball->GetAdjValue(eAdjFriction), friction);
    }
    // Over 300 runs the common values and at least one rare one show.
    EXPECT_TRUE(seen.count(1) && seen.count(2));
    // One of the two rare values is enough here. The spans in the next test give 33 two draws in a
    // hundred and 99 one, so about six and three of them can be expected in 300 balls.
    EXPECT_TRUE(seen.count(33) || seen.count(99));
}

// The friction is the eleventh draw of a new ball, after the nine spread
// adjectives: replaying the generator gives its first draw, and each span
// of that draw allows only its own values.
TEST_F(BabyDressingTest, TheBouncestarsFrictionFollowsItsFirstDraw)
{
    Install("Voda", "Bouncestar.toy");
    std::unique_ptr<ToySprite> ball(XDownload::NewVoda("\\Resource\\Voda\\Bouncestar.toy", 0));
    ASSERT_NE(ball, nullptr);
    ball->InitToy(true, nullptr);
    // The spans cover 0 to 99 without gap or overlap, so a draw belongs to one row. A draw of 3,
    // for example, must give friction 33, while 50 may give 1 or 2, which a further draw decides.
    struct Row {
        int low, high; // the first draw mod 100
        std::set<int> allowed;
        std::set<int> seen;
    } rows[] = {{0, 1, {1}, {}}, {2, 3, {33}, {}}, {4, 4, {99}, {}}, {5, 99, {1, 2}, {}}};
    for (uint32_t seed = 1; seed <= 2000; ++seed) {
        plat::SeedRandom(seed);
        // Passing true makes the same ball draw its values afresh, so one object serves all 2000
        // seeds.
        ball->InitToyExtraCode(true, nullptr);
        const int friction = ball->GetAdjValue(eAdjFriction);
        // Seeding again with the same number restarts the same sequence. Nine draws are thrown
        // away for the spread adjectives and the tenth is the one sorted into a span. If a new
        // ball draws more or fewer numbers before its friction, this count must change with it.
        plat::SeedRandom(seed);
        for (int spread = 0; spread < 9; ++spread)
            RandomDraw();
        const int d = RandomDraw() % 100;
        for (Row& row : rows) {
            if (d < row.low || d > row.high)
                continue;
            EXPECT_TRUE(row.allowed.count(friction)) << "seed " << seed << ", draw " << d << ": " << friction;
            // The values are collected for each span because the check above would also pass for a
            // span that no seed reached. Comparing seen with allowed at the end rules that out.
            row.seen.insert(friction);
        }
    }
    // Every span was drawn, and the common one gave both of its values.
    for (const Row& row : rows)
        EXPECT_EQ(row.seen, row.allowed) << row.low;
}

TEST_F(BabyDressingTest, ADiaperSetsItsAdjectivesOnlyWhenNewAndItsEntriesAnswerByIndex)
{
    Sprite_Clot_DiaperWhite diaper;
    // A reload must not write the adjectives, since it would overwrite saved ones. Here nothing
    // was set before, so the friction still reads -1.
    diaper.InitToyExtraCode(false, nullptr);
    EXPECT_EQ(diaper.GetAdjValue(eAdjFriction), -1);
    diaper.InitToyExtraCode(true, nullptr);
    EXPECT_EQ(diaper.GetAdjValue(eAdjFriction), 40);
    EXPECT_EQ(diaper.GetAdjValue(eAdjVoda), 16);
    // The softness is checked as a range, 90 to 100, unlike the two fixed values above it.
    EXPECT_GE(diaper.GetAdjValue(eAdjSoft), 90);
    EXPECT_LE(diaper.GetAdjValue(eAdjSoft), 100);

    // Index 0 gives the toy itself; 2 and 4 give objects that are not toys; 5 and -1 are outside
    // the entries and give null.
    struct Case {
        int index;
        bool made;
        bool toy;
    } cases[] = {{0, true, true}, {2, true, false}, {4, true, false}, {5, false, false}, {-1, false, false}};
    for (const Case& c : cases) {
        LoadInfo info(-1, "White");
        info.itsItemIndex = c.index;
        // The list passes to the object that is made and goes with it. When nothing is made it
        // still belongs to the caller, which is why it is deleted here in that case alone.
        auto* list = new XLibraryListSmall(nullptr, nullptr);
        XDownload* made = Sprite_Clot_DiaperWhite_GetSprite(&info, list);
        EXPECT_EQ(made != nullptr, c.made) << c.index;
        EXPECT_EQ(dynamic_cast<ToySprite*>(made) != nullptr, c.toy) << c.index;
        if (made == nullptr)
            delete list;
        delete made;
    }
}

TEST_F(BabyDressingTest, AFigureGarmentWearsItsDogPieceOnTheMannequinAndDressesLikeAFlatOne)
{
    // The mannequin's figure in the sandbox, then the Pawcap package.
    CopyFigures("Clothes");
    Install("Clothes", "Pawcap.clo");
    BabySprite* baby = RoomBaby();
    // This garment is a figure toy, not a Sprite_Clot_Flat, so it is made and cast here instead of
    // through the Garment helper.
    auto* cap = dynamic_cast<Sprite_Clot_More*>(BabySprite::MakeGarmentItem("Pawcap"));
    ASSERT_NE(cap, nullptr);
    cap->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*cap, -1);
    EXPECT_TRUE(cap->GetIsClot());
    EXPECT_FALSE(cap->GetCaseable());
    EXPECT_FALSE(cap->GetSaveable());
    EXPECT_FALSE(cap->GetPhotable());
    ASSERT_GT(cap->GetDogClothing().GetSize(), 0);
    ASSERT_NE(cap->GetFigureDescription(), nullptr) << "the mannequin loads";
    ASSERT_NE(cap->GetFigureDescription()->GetClothing(), nullptr);
    EXPECT_TRUE(cap->GetFigureDescription()->GetClothing()->IsBeingWorn(eClothType_Hat, false))
        << "the mannequin wears the dog piece";
    // Both results start at -1, so the zeros checked below must have been written by the call.
    int ball = -1;
    int offset = -1;
    cap->GetFreeBallToAttachTo(E3DToyAttach(2), 7, &ball, &offset);
    EXPECT_EQ(ball, 0);
    EXPECT_EQ(offset, 0);

    // Dropped where nobody stands it falls as a figure toy; on the baby it
    // goes on and leaves.
    cap->SetDrawPoint(XPoint(700, 420));
    cap->RunClicksDropped(nullptr, nullptr);
    EXPECT_FALSE(cap->GetShouldIBeDeleted());
    baby->m_eventList.Clear();
    cap->SetDrawPoint(baby->GetDrawPoint());
    cap->RunClicksDropped(nullptr, nullptr);
    EXPECT_TRUE(cap->GetShouldIBeDeleted());
    EXPECT_TRUE(Wears(baby, eClothType_Hat));
    EXPECT_EQ(Events(baby, 15), 1);
    delete cap;

    // Without the mannequin's files the item stands bare and still dresses.
    std::filesystem::remove_all(m_Sandbox.Program() / "FzlFiles" / "Clothes");
    // The baby's clothing comes from the package and the mannequin from the figure folder, so with
    // the folder gone the figure is null while the clothing list is still filled.
    auto* bare = dynamic_cast<Sprite_Clot_More*>(BabySprite::MakeGarmentItem("Pawcap"));
    ASSERT_NE(bare, nullptr);
    bare->InitToy(true, nullptr);
    EXPECT_EQ(bare->GetFigureDescription(), nullptr);
    EXPECT_GT(bare->GetBabyClothing().GetSize(), 0);
    delete bare;
    delete baby;
}

// The dressing room's packages with a resource left out or their pack
// damaged: a package whose item table no longer reads is refused and makes
// nothing; otherwise the item is made and used without its strip or sound
// list, and without its clothing text it never goes on.
TEST_F(BabyDressingTest, ThePackagesWithoutAStripSoundsOrClothingTextOrWithADamagedPackDoNoHarm)
{
    using damaged_modules::IsEntry;
    // The edit runs on each entry of the pack: returning false leaves the entry out, returning
    // true keeps it with whatever the edit did to its bytes. The two flags say whether the item
    // must fail to be made and, for a garment, whether it may go on a baby.
    struct Damage {
        const char* name;
        std::function<bool(const plat::ResourceObject&, std::vector<uint8_t>&)> edit;
        bool refused;
        bool dresses;
    };
    const Damage damages[] = {
        {"no strips",
            [](const plat::ResourceObject& e, std::vector<uint8_t>&) {
                return !(e.type.isText && (e.type.text == "FLM" || e.type.text == "FLH"));
            },
            false, true},
        {"no sound list", [](const plat::ResourceObject& e, std::vector<uint8_t>&) {
             return !IsEntry(e, "TXT", "Sounds_Ball_S1");
         },
            false, true},
        {"no clothing text",
            [](const plat::ResourceObject& e, std::vector<uint8_t>&) { return !(e.type.isText && e.type.text == "CLZ"); },
            false, false},
        {"damaged pack",
            [](const plat::ResourceObject&, std::vector<uint8_t>& data) {
                // Every entry loses its second half, the item table included, so the package must
                // be refused as a whole and no item made.
                data.resize(data.size() / 2);
                return true;
            },
            true, false},
    };
    struct Package {
        const char* folder;
        const char* name;
        bool garment;
    } packages[] = {{"Clothes", "Magewrap", true}, {"Clothes", "Wavetrunk", true}, {"Voda", "Bouncestar", false}};
    for (const Package& p : packages) {
        for (const Damage& d : damages) {
            SCOPED_TRACE(std::string(p.name) + ": " + d.name);
            const std::string file = std::string(p.name) + (p.garment ? ".clo" : ".toy");
            // The damaged copy has the place and name of a proper install, so it is found by the
            // ordinary catalogue and loader.
            const std::filesystem::path to = m_Sandbox.Program() / "Resource" / p.folder / file;
            std::filesystem::create_directories(to.parent_path());
            ASSERT_EQ(damaged_modules::CopyWithEditedPack(
                          std::filesystem::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / p.folder / file, to, d.edit),
                "");
            // The catalogue must be listed again before an item is made, so that it describes this
            // damaged copy. The world is counted after that, so the comparison at the end of the
            // round covers just the item and the baby.
            DownloadInfo::LoadAll();
            const int before = WorldCount();
            ToySprite* item = p.garment ? BabySprite::MakeGarmentItem(p.name)
                                        : XDownload::NewVoda(("\\Resource\\Voda\\" + file).c_str(), 0);
            EXPECT_EQ(item == nullptr, d.refused);
            if (item != nullptr) {
                item->InitToy(true, nullptr);
                g_Oberon.MoveZuraToHere(*item, -1);
                item->SetDrawPoint(XPoint(320, 300));
                // A few updates and one sound take the item through the code that uses its strip
                // and its sound list, the resources some of these packages lack. The round passes
                // if nothing breaks.
                for (int frame = 0; frame < 3; ++frame)
                    item->RunUpdate();
                item->PlayFoleySound(1, -1);
                if (p.garment) {
                    BabySprite* baby = RoomBaby();
                    EXPECT_EQ(dynamic_cast<Clot*>(item)->DropOnChrz(baby->GetDrawPoint()), d.dresses);
                    delete baby;
                }
                delete item;
            }
            EXPECT_EQ(WorldCount(), before) << "nothing half made is left";
            // The clean-up has an order: the item is already deleted, then the file goes, the
            // catalogue is listed without it and the loaded libraries are released. Otherwise the
            // next round could meet the package of this one.
            std::filesystem::remove(to);
            DownloadInfo::LoadAll();
            XLibraryList::s_FreeDLLs();
        }
    }
}

TEST_F(BabyDressingTest, TheDressingRoomBuildsAndTakesDownItsFurnitureWithArtMissing)
{
    auto* room = new Area_Garbstow;
    // The name differs from that of the fixture's room, so a lookup of "Garbstow" still finds
    // m_Room while both rooms exist.
    room->SetAreaName("Garbstow2");
    // Three visits on one room show that the furniture can be built again after it was taken down,
    // with nothing left over from the visit before.
    for (int visit = 0; visit < 3; ++visit) {
        room->InitTempZura();
        EXPECT_NE(g_change_room_garbstow, nullptr);
        EXPECT_NE(g_change_room_medicine_closet, nullptr);
        // With the art missing both sides are null. The closet must have the same door pointer as
        // the room, whatever that is, and not one of its own.
        EXPECT_EQ(g_change_room_medicine_closet->GetDoor(), room->GetCabinetDoors());
        ASSERT_NE(g_change_room_garbstow->get_up_button(), nullptr);
        EXPECT_EQ(room->GetMirror(), nullptr) << "decorations without art are left unmade";
        EXPECT_EQ(room->GetDiaperGenie(), nullptr);
        EXPECT_EQ(room->GetCabinetDoors(), nullptr);
        room->AdjustClipping(800, 500);
        EXPECT_EQ(g_ShlGlobals->m_clipOffset, XPoint(0, 0));
        // Taking the furniture down must clear every global checked below, because code outside
        // the room can reach the closets through them and would otherwise find freed objects.
        room->KillTempZura();
        EXPECT_EQ(g_change_room_garbstow, nullptr);
        EXPECT_EQ(g_change_room_bottom_garbstow, nullptr);
        EXPECT_EQ(g_change_room_socks_closet, nullptr);
        EXPECT_EQ(g_change_room_medicine_closet, nullptr);
        EXPECT_EQ(g_change_room_diaper_closet, nullptr);
        EXPECT_EQ(g_change_room_misc_closet, nullptr);
        EXPECT_EQ(room->GetDiaperGenie(), nullptr);
        EXPECT_EQ(room->GetMirror(), nullptr);
    }
    delete room;
}

} // namespace

// A mannequin file cut short leaves the figure garment bare and says so
// once, naming the file, in a warning box and on the standard error; the
// game goes on and the file stays as it was.
TEST_F(BabyDressingTest, ACutMannequinFileIsToldOnceNamingItAndTheGarmentStaysBare)
{
    Install("Clothes", "Pawcap.clo");
    for (const char* file : {"Clothes.lnz", "Clothes0.bdt"}) {
        SCOPED_TRACE(file);
        // A full set of figure files is copied for each round, so that one file is damaged at a
        // time and the message can be tied to it.
        CopyFigures("Clothes");
        const std::filesystem::path path = m_Sandbox.Program() / "FzlFiles" / "Clothes" / file;
        // Cut in the middle of a line.
        std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2 + 1);
        std::string cut;
        {
            // The bytes are read in binary mode and kept, to be compared with the file after the
            // garments have tried to load it.
            std::ifstream in(path, std::ios::binary);
            cut.assign(std::istreambuf_iterator<char>(in), {});
        }
        ASSERT_NE(cut.back(), '\n');
        auto& backend = dynamic_cast<plat::HeadlessBackend&>(plat::CurrentBackend());
        // The message log belongs to the backend and may already hold entries, so its length is
        // noted and only later boxes are looked at.
        const size_t shown = backend.MessageBoxLog().size();
        const int before = WorldCount();
        ::testing::internal::CaptureStderr();
        // The second garment meets the same damaged file again. It must stay bare like the first
        // but add no second box or line.
        for (int made = 0; made < 2; ++made) {
            auto* cap = dynamic_cast<Sprite_Clot_More*>(BabySprite::MakeGarmentItem("Pawcap"));
            ASSERT_NE(cap, nullptr);
            EXPECT_NO_THROW(cap->InitToy(true, nullptr));
            EXPECT_EQ(cap->GetFigureDescription(), nullptr);
            EXPECT_GT(cap->GetBabyClothing().GetSize(), 0);
            delete cap;
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        int boxes = 0;
        for (size_t i = shown; i < backend.MessageBoxLog().size(); ++i) {
            const plat::MessageBoxRecord& box = backend.MessageBoxLog()[i];
            const bool names = box.text.find(std::string("\\FzlFiles\\Clothes\\") + file) != std::string::npos;
            boxes += names ? 1 : 0;
            if (names)
                EXPECT_NE(box.text.find("Data Corruption"), std::string::npos) << box.text;
        }
        EXPECT_EQ(boxes, 1) << "one box for the two garments";
        // The count of boxes naming the file does not show boxes about something else; the length
        // of the log does, and it may grow by one in all.
        EXPECT_EQ(backend.MessageBoxLog().size(), shown + 1);
        const std::string line = std::string("Cubbit: a damaged file was left out (error 9): Data Corruption File = ");
        // Searching backwards from position 0 tests whether the output begins with this text.
        // Together with the single newline counted below, it shows that the warning is one line
        // with nothing before it.
        EXPECT_EQ(err.rfind(line, 0), 0u) << err;
        EXPECT_NE(err.find(file), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // The loader's error has to be cleared once it was reported, or the next load would start
        // with the old one still set.
        EXPECT_EQ(XApex::theirError, eErrNone);
        EXPECT_EQ(WorldCount(), before);
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), cut) << "the file is left as it was";
        // The stream is closed before the folder is removed, since Windows does not delete a file
        // that is still open.
        in.close();
        std::filesystem::remove_all(m_Sandbox.Program() / "FzlFiles" / "Clothes");
        // The record of warnings already given outlives the garments. It is wiped so that the next
        // round, and tests after this one, are told of their own damaged files.
        XDownload::ForgetSkippedModuleWarnings();
    }
}
