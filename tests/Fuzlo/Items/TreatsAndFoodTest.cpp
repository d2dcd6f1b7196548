// Food and crumbs, the food containers' spoonfuls and timed emptying, the
// treat box and its treats, and the feeding bottle: on fixture items, and
// on the Crunchbin, Biskpot and Lactobot packages as the game loads them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Items/Sprite_Crum.h"
#include "Items/Sprite_Food.h"
#include "Items/Sprite_Food_Container.h"
#include "Items/Sprite_Milk_X1.h"
#include "Items/Sprite_TBox.h"
#include "Items/Sprite_Trea.h"
#include "Items/TreatPackage.h"
#include "ItemsFixture.h"
#include "Objects/Match.h"
#include "Platform/System/Random.h"
#include "World/Sprite_Case.h"
#include "support/DamagedModules.h"

namespace fs = std::filesystem;

namespace items {
namespace {

// Tests food, crumbs, food containers, treat boxes and the bottle in two ways. The first half uses
// small subclasses that load no resources, count or record the calls they get, and can be told to
// fail. The second half copies three packages and the bottle's figure into the sandbox, loads the
// catalogue and makes items from it, whole or damaged. Items moved into g_Oberon belong to the
// world and are removed by marking them, not by delete. Many checks read the result straight after
// a move, because a treat box refills during the move and not in a later frame.
const fs::path cStarter = fs::path(CUBBIT_STARTER_CONTENT_DIR);

// ---- fixture items ----

class TestCrumb : public Sprite_Crum {
public:
    // The variant belongs to the base class, so it cannot stand in the initialiser list and is set
    // in the body, still before InitToy runs.
    explicit TestCrumb(int variant = 0) { m_Variant = variant; }
    // With nothing loaded the item has no strip of its own; a test that needs frames hands one
    // over with GiveStrip.
    void InitToyResources() override {}
};

class TestFood : public Sprite_Food {
public:
    void InitToyResources() override {}
    Sprite_Crum* NewNewCrum() override { return m_Gives ? new TestCrumb : nullptr; }
    bool m_Gives = true;
};

class TestTreat : public Sprite_Trea {
public:
    TestTreat() { SetAdjValue(eAdjVoda, cItemType); }
    void InitToyResources() override {}
};

// A treat box whose treats the test counts; it can be told to make none.
class TestTreatBox : public Sprite_TBox {
public:
    void InitToyResources() override {}
    // The request is counted before the failure is decided, so a box that gets nothing still
    // counts as having asked. Null is the answer a box must cope with when no treat can be made.
    Sprite_Trea* NewNewTrea() override
    {
        ++m_Asked;
        ++s_AskedOfAll;
        return m_Fails ? nullptr : new TestTreat;
    }
    // Takes the place of the real foley, so a box stays silent in tests and the order of its
    // sounds can be compared.
    void PlayFoleySound(EFoleySound kind, EFlavor) override { m_Foley.push_back(kind); }
    int m_Asked = 0;
    // Asked of every box, counted past the boxes' own deletion.
    static inline int s_AskedOfAll = 0;
    // Has to be set before InitToy to leave a box empty from the start, because a new box asks for
    // its first treat while it is set up.
    bool m_Fails = false;
    std::vector<EFoleySound> m_Foley;
};

// A food container that counts its hooks.
class TestContainer : public Sprite_Food_Container {
public:
    void InitToyResources() override {}
    void on_first_blob_taken() override { ++m_First; }
    void on_last_blob_taken() override { ++m_Last; }
    int m_First = 0;
    int m_Last = 0;
};

// A toy chest without art.
class TestChest : public Sprite_Case {
public:
    // Static, so both arrays exist before the base constructor receives their addresses and for as
    // long as the chest lives. Their length of 1 matches the count passed first to Sprite_Case.
    static constexpr int cXs[1] = {40};
    static constexpr int cYs[1] = {40};
    TestChest() : Sprite_Case(1, cXs, cYs, 100, 90, true) {}
    void load_case_art() override {}
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class TreatsAndFoodTest : public ItemsTest {
protected:
    void TearDown() override
    {
        // The order matters. Items from a package run code that lives in its module, so the
        // fixture's own teardown comes first and the libraries are freed last.
        ItemsTest::TearDown();
        DownloadInfo::GetToyInfo().RemoveAll();
        XLibraryList::s_FreeDLLs();
    }

    // A new treat box lying in the room at the rectangle.
    TestTreatBox* Box(const XRect& rect = XRect(100, 100, 144, 140))
    {
        auto* box = new TestTreatBox;
        box->InitToy(true, nullptr);
        box->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*box, -1);
        box->SetDrawRect(rect);
        box->FixRects(true);
        return box;
    }

    static std::vector<ZuraSprite*> Inside(const Host& host)
    {
        // The contents are copied into a plain vector, so a list taken before a move stays as it
        // was when the box refills. The vector does not own the sprites.
        zqvector<ZuraSprite*> list;
        host.GetHostList(list, Match(), 0);
        std::vector<ZuraSprite*> out;
        for (int32_t i = 0; i < list.GetSize(); ++i)
            out.push_back(list[i]);
        return out;
    }

    // The packages and the bottle's figure in the program folder.
    void InstallPackages(const damaged_modules::PackEdit& edit = nullptr, const char* damaged = nullptr)
    {
        const fs::path voda = m_Sandbox.Program() / "Resource" / "Voda";
        fs::create_directories(voda);
        for (const char* name : {"Crunchbin", "Biskpot", "Lactobot"}) {
            const fs::path from = cStarter / "Resource" / "Voda" / (std::string(name) + ".toy");
            const fs::path to = voda / (std::string(name) + ".toy");
            // Some tests install more than once, and copy_file throws when the target is already
            // there.
            fs::remove(to);
            // Only the named package is edited, the other two are copied whole. Without a name the
            // edit has no effect.
            if (edit && damaged != nullptr && std::string(damaged) == name)
                ASSERT_EQ(damaged_modules::CopyWithEditedPack(from, to, edit), "");
            else
                fs::copy_file(from, to);
        }
        const fs::path milk = m_Sandbox.Program() / "FzlFiles" / "Milk";
        fs::create_directories(milk);
        fs::copy(cStarter / "FzlFiles" / "Milk", milk,
            fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        DownloadInfo::LoadAll();
    }

    // The food a treat lends to what a baby makes of it: its colour and
    // the three food pictures in their order and weights.
    static void ExpectTreatFood(const ZuraSprite& treat)
    {
        EXPECT_EQ(treat.m_FoodColor, 184);
        const std::pair<const char*, int> lent[] = {{"\\art\\sprites\\voda\\bowl_d1\\peas.bmp", 30},
            {"\\art\\sprites\\voda\\bowl_d1\\yuchveg.bmp", 10},
            {"\\art\\sprites\\voda\\bowl_d1\\carrots.bmp", 10}};
        // Stops here on a wrong count, since the loop below indexes three entries. They are
        // compared place by place, so the same three in another order fail too.
        ASSERT_EQ(treat.m_LentTextures.GetSize(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_STREQ(treat.m_LentTextures[i].name, lent[i].first) << i;
            EXPECT_EQ(treat.m_LentTextures[i].weight, lent[i].second) << i;
        }
    }

    // An item of a package made as a closet makes it, lying in the room.
    ToySprite* MakeFrom(const char* package, int index, const XPoint& at)
    {
        // Does what a closet does: build the object by path and index, then set it up as new. If
        // the set-up fails the answer is null, and it is passed on before anything is placed.
        ToySprite* toy = ToySprite::InitNewToy(
            XDownload::NewVoda((std::string("\\Resource\\Voda\\") + package + ".toy").c_str(), index), true, nullptr);
        if (toy == nullptr)
            return nullptr;
        g_Oberon.MoveZuraToHere(*toy, -1);
        toy->SetPhysical(false);
        toy->SetDrawPoint(at);
        toy->FixRects(true);
        return toy;
    }
};

// ---- food and crumbs ----

TEST_F(TreatsAndFoodTest, ACrumbPlaysTheGroupsOfItsVariantWhateverItIsHanded)
{
    for (int variant = 0; variant < Sprite_Crum::cVariants; ++variant) {
        auto* crumb = new TestCrumb(variant);
        crumb->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*crumb, -1);
        // Only variants 0 and 5 have groups in this strip. Variants 1 to 4 look for letters B to E
        // and find none, which is why the index is checked below only when the group exists.
        GiveStrip(*crumb,
            {{"GrabbedA", 1, XRect(0, 0, 4, 4)}, {"GrabbedF", 1, XRect(0, 0, 4, 4)}, {"DroppedA", 1, XRect(0, 0, 4, 4)},
                {"DroppedF", 1, XRect(0, 0, 4, 4)}, {"RestingA", 1, XRect(0, 0, 4, 4)},
                {"RestingF", 1, XRect(0, 0, 4, 4)}});
        Filmstrip* strip = crumb->GetFilmstrip();
        // Variant 0 gives A and variant 5 gives F.
        const char letter = static_cast<char>('A' + variant);
        crumb->RunClicksGrabbed("GrabbedA");
        const short grabbed = strip->GetCommentIndex((std::string("Grabbed") + letter).c_str());
        if (grabbed >= 0) {
            EXPECT_EQ(strip->GetCurIndex(), grabbed) << variant;
        }
        crumb->RunClicksDropped("DroppedA", "RestingA");
        EXPECT_FALSE(crumb->GetSaveable()) << "crumbs are never saved";
        EXPECT_TRUE(crumb->GetHoleable() && crumb->GetSBoxable() && crumb->GetTBoxable());
    }
    // Variant 5 plays the F groups, never the A ones it is handed.
    auto* crumb = new TestCrumb(5);
    crumb->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*crumb, -1);
    // Both groups are in the strip, so a crumb that followed the name it was handed would show
    // GrabbedA and fail, not merely find nothing.
    GiveStrip(*crumb, {{"GrabbedA", 1, XRect(0, 0, 4, 4)}, {"GrabbedF", 1, XRect(0, 0, 4, 4)}});
    crumb->RunClicksGrabbed("GrabbedA");
    EXPECT_EQ(crumb->GetFilmstrip()->GetCurIndex(), crumb->GetFilmstrip()->GetCommentIndex("GrabbedF"));
}

TEST_F(TreatsAndFoodTest, AFoodGivesACrumbAtItsDrawPointOrNothing)
{
    auto* food = new TestFood;
    food->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*food, -1);
    // The middle of this rectangle is (220, 210), the point where the crumb is expected below.
    food->SetDrawRect(XRect(200, 200, 240, 220));
    EXPECT_TRUE(food->GetBaskable() && food->GetCaseable() && food->GetHoleable() && food->GetPresable());

    // Counted after the food itself was added, so any difference comes from the crumb alone.
    const int before = g_Oberon.GetFastList().GetSize();
    food->m_Gives = false;
    EXPECT_EQ(food->GetNewCrum(), nullptr);
    EXPECT_EQ(g_Oberon.GetFastList().GetSize(), before) << "no sprite made";

    food->m_Gives = true;
    Sprite_Crum* crumb = food->GetNewCrum();
    ASSERT_NE(crumb, nullptr);
    EXPECT_EQ(crumb->GetDrawPoint(), XPoint(220, 210));
    EXPECT_EQ(g_Oberon.GetFastList().GetSize(), before + 1) << "a new toy of the world, for the caller to place";
}

// ---- food containers ----

TEST_F(TreatsAndFoodTest, TheFirstAndLastSpoonfulsAreAnnounced)
{
    struct Case {
        int count;
        int first, last;
    };
    // With one spoonful in all, the first take is announced as the first and not as the last as
    // well. With none, neither hook is called.
    for (const Case c : {Case{10, 1, 1}, Case{1, 1, 0}, Case{2, 1, 1}, Case{0, 0, 0}}) {
        TestContainer jar;
        jar.m_capacity = c.count;
        // Two takes more than there is food. For a count of 10 that is 12 takes, and the taken
        // count must stop at 10.
        for (int i = 0; i < c.count + 2; ++i)
            jar.on_grab_food();
        EXPECT_EQ(jar.m_spoonfulsTaken, c.count) << "a spoonful beyond the count changes nothing";
        EXPECT_EQ(jar.m_First, c.first) << c.count;
        EXPECT_EQ(jar.m_Last, c.last) << c.count;
    }
}

TEST_F(TreatsAndFoodTest, TimedEmptyingRunsFastDuringARushAndNeverWhileHeldOrWithoutATotal)
{
    // A fixed seed makes the drawn waits the same on each run.
    plat::SeedRandom(11);
    TestContainer bowl;
    bowl.m_rushBiteBase = 10;
    bowl.m_rushBiteRange = 5;
    bowl.m_biteBase = 100;
    bowl.m_biteRange = 20;
    bowl.m_countdownActive = true;
    bowl.m_totalPortions = 8;
    bowl.m_portionsLeft = 8;
    bowl.m_rush = 2;
    bowl.m_biteTimer = 0;
    std::vector<int> waits;
    for (int step = 0; step < 4; ++step) {
        // A timer at 0 means a bite is due, so each call eats one portion and draws the next wait.
        // Setting the timer back to 0 by hand skips the waiting, so four steps are four bites.
        bowl.RunAlways();
        waits.push_back(bowl.m_biteTimer);
        bowl.m_biteTimer = 0;
    }
    EXPECT_EQ(bowl.m_portionsLeft, 4);
    // Four of eight portions are gone, which is 50 in a hundred.
    EXPECT_EQ(bowl.m_eatenSize, 50);
    // The rush of 2 is used up by the first two bites. Their waits are 10 plus up to 4, and the
    // next two are 100 plus up to 19.
    EXPECT_EQ(bowl.m_rush, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(waits[i], 10);
        EXPECT_LT(waits[i], 15) << "fast while the rush runs";
    }
    for (int i = 2; i < 4; ++i) {
        EXPECT_GE(waits[i], 100);
        EXPECT_LT(waits[i], 120) << "slow after it";
    }

    // Held: neither the timer nor the food moves.
    bowl.m_biteTimer = 3;
    bowl.SetGrabbing(g_CursorSprite, nullptr);
    bowl.RunAlways();
    EXPECT_EQ(bowl.m_biteTimer, 3);
    EXPECT_EQ(bowl.m_portionsLeft, 4);
    bowl.SetGrabbing(nullptr, nullptr);

    // A total of 0 never empties and never divides.
    bowl.m_totalPortions = 0;
    bowl.m_biteTimer = 0;
    bowl.RunAlways();
    EXPECT_EQ(bowl.m_portionsLeft, 4);
    EXPECT_EQ(bowl.m_eatenSize, 50);
}

// ---- treat boxes ----

TEST_F(TreatsAndFoodTest, ABoxAlwaysHoldsOneTreatAndATreatPutBackVanishes)
{
    TestTreatBox* box = Box();
    ASSERT_EQ(Inside(*box).size(), 1u);
    EXPECT_EQ(box->m_Foley, std::vector<EFoleySound>{cFoleyDrop});
    ZuraSprite* first = Inside(*box)[0];
    // The box spans 100 to 144 across, so its middle is 122. The strip for treats runs from 100 to
    // 125, and its middle rounds down to 112.
    EXPECT_EQ(first->GetDrawPoint(), XPoint(122, 112)) << "centred in the top 25 pixels";
    EXPECT_EQ(first->GetGrabRect(), XRect(100, 100, 144, 125));

    // Taken out: another at once, with one sound.
    box->m_Foley.clear();
    // Moving the treat into the room is itself what sets off the refill; no frame runs before the
    // checks.
    g_Oberon.MoveZuraToHere(*first, -1);
    ASSERT_EQ(Inside(*box).size(), 1u);
    EXPECT_NE(Inside(*box)[0], first);
    EXPECT_EQ(box->m_Foley, std::vector<EFoleySound>{cFoleyDrop});

    // Put back by the hand: deleted; the box keeps its own.
    ZuraSprite* own = Inside(*box)[0];
    // The strip ends at 125, so y 130 misses it although it is still within the box's picture,
    // which reaches 140. At y 110 the treat is over the strip, and 2 means the box will take it.
    first->SetDrawPoint(XPoint(120, 130));
    EXPECT_EQ(box->GetDropTest(*first), 0) << "below the box rectangle";
    first->SetDrawPoint(XPoint(120, 110));
    EXPECT_EQ(box->GetDropTest(*first), 2);
    EXPECT_TRUE(box->MoveZuraInside(*first, g_CursorSprite));
    EXPECT_TRUE(first->GetShouldIBeDeleted());
    EXPECT_EQ(Inside(*box), std::vector<ZuraSprite*>{own});
    // One request when the box was made and one when the treat was taken out. Putting a treat back
    // asks for none.
    EXPECT_EQ(box->m_Asked, 2);
}

TEST_F(TreatsAndFoodTest, ACrumbDroppedInSitsCentredAndOtherToysStopOnTheBox)
{
    TestTreatBox* box = Box();
    auto* crumb = new TestCrumb;
    crumb->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*crumb, -1);
    // The crumb's middle is (106, 106), over the strip but off its centre, so the later (122, 112)
    // shows that the box moved it.
    crumb->SetDrawRect(XRect(104, 104, 108, 108));
    ASSERT_EQ(box->GetDropTest(*crumb), 2) << "TBoxable";
    EXPECT_TRUE(box->MoveZuraInside(*crumb, g_CursorSprite));
    EXPECT_EQ(crumb->GetInHost(), static_cast<Host*>(box));
    EXPECT_EQ(crumb->GetDrawPoint(), XPoint(122, 112));
    EXPECT_FALSE(crumb->GetShouldIBeDeleted());

    auto* toy = new TestTreat;
    // Switched off to turn a treat into a toy the box will not take in. The drop test then gives 1
    // in place of 2.
    toy->m_TBoxable = false;
    toy->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*toy, -1);
    toy->SetDrawPoint(XPoint(110, 105));
    EXPECT_EQ(box->GetDropTest(*toy), 1) << "stops on a box lying in a room";
    toy->SetDrawPoint(XPoint(110, 130));
    EXPECT_EQ(box->GetDropTest(*toy), 0) << "below the box rectangle";
}

TEST_F(TreatsAndFoodTest, TheBoxRectangleIsShorterInTheToyChest)
{
    TestTreatBox* box = Box(XRect(300, 200, 340, 260));
    EXPECT_EQ(box->GetBoxRect(), XRect(300, 200, 340, 225));
    auto* chest = new TestChest;
    g_Case = chest;
    chest->InitHost(eOpen_Full, false, 0);
    g_Oberon.AddZura(*chest);
    g_Oberon.MoveZuraToHost(*box, *chest, -1);
    // The move into the chest may have changed the rectangle, so it is set again and both
    // measurements start from the same one. The strip is 25 high in the room, ending at 225, and
    // 20 high here, ending at 220.
    box->SetDrawRect(XRect(300, 200, 340, 260));
    box->FixRects(true);
    EXPECT_EQ(box->GetBoxRect(), XRect(300, 200, 340, 220));
    // The chest goes with this test's world, so the global must not keep pointing at it.
    g_Case = nullptr;
}

TEST_F(TreatsAndFoodTest, ABoxWhoseTreatFailsStaysEmptyUntilTheNextTake)
{
    auto* box = new TestTreatBox;
    box->m_Fails = true;
    box->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*box, -1);
    EXPECT_TRUE(Inside(*box).empty());
    EXPECT_TRUE(box->m_Foley.empty()) << "no sound for nothing";
    box->m_Fails = false;
    // An empty box has no treat whose removal could start a refill, so the request is made
    // directly.
    box->GetNewTrea();
    EXPECT_EQ(Inside(*box).size(), 1u);
}

TEST_F(TreatsAndFoodTest, NoBoxRefillsWhileItOrTheWorldIsTakenDown)
{
    std::vector<TestTreatBox*> boxes;
    for (int i = 0; i < 4; ++i)
        boxes.push_back(Box(XRect(100 + 60 * i, 100, 144 + 60 * i, 140)));
    // One inside another's host, as in a closet, and one in the toy chest.
    g_Oberon.MoveZuraToHost(*boxes[2], *boxes[1], -1);
    auto* chest = new TestChest;
    g_Case = chest;
    chest->InitHost(eOpen_Full, false, 0);
    g_Oberon.AddZura(*chest);
    g_Oberon.MoveZuraToHost(*boxes[3], *chest, -1);

    TestTreatBox* marked = boxes[0];
    ZuraSprite* treat = Inside(*marked)[0];
    // Marked before its treat is moved; in the other order the move would make a second treat and
    // the count would be 2.
    marked->SetShouldIBeDeleted(true);
    g_Oberon.MoveZuraToHere(*treat, -1);
    EXPECT_EQ(marked->m_Asked, 1) << "a box being deleted makes none";

    // The static counter runs on from earlier tests, so it is compared with a value noted here and
    // not with a fixed number. The boxes' own counters cannot be read after KillOberon, as the
    // boxes are gone by then.
    const int asked = TestTreatBox::s_AskedOfAll;
    g_Oberon.KillOberon();
    g_Case = nullptr;
    EXPECT_EQ(TestTreatBox::s_AskedOfAll, asked) << "nothing refilled while the world goes";
}

// ---- the feeding bottle ----

TEST_F(TreatsAndFoodTest, TheBottleIsHeldAtBallZeroAndAttachedBySide)
{
    InstallPackages();
    auto* bottle = new Sprite_Milk_X1;
    bottle->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*bottle, -1);
    bottle->SetDrawRect(XRect(200, 200, 240, 260));
    ASSERT_NE(bottle->GetOrbel(), nullptr);
    EXPECT_EQ(bottle->GetHoldPoint(),
        bottle->GetOrbel()->GetBallPoint(bottle->GetCurBallState(), bottle->GetDrawRect(), Sprite_Milk::cHoldBall));

    struct Attach {
        int kind, side, ball, offset;
    };
    for (const Attach a : {Attach{1, 2, 1, 64}, Attach{1, 1, 2, -64}, Attach{1, 0, 2, -64}, Attach{0, 2, 0, 0},
             Attach{2, 2, 0, 0}}) {
        // No case expects -9, so an output the call leaves unset is caught.
        int ball = -9;
        int offset = -9;
        bottle->GetFreeBallToAttachTo(a.kind, a.side, &ball, &offset);
        EXPECT_EQ(ball, a.ball) << a.kind << " " << a.side;
        EXPECT_EQ(offset, a.offset) << a.kind << " " << a.side;
    }
    // The answer comes from the bottle's own rectangle and not from the one passed in: 220 is its
    // middle across, and 238 lies 22 above its bottom at 260.
    EXPECT_EQ(bottle->GetCorrectLedgeSitPoint(XRect(0, 0, 5, 5)), XPoint(220, 238));
    EXPECT_EQ(bottle->GetGrabbedZ(), 64);
    EXPECT_EQ(bottle->GetRestingZ(false), 64);
    EXPECT_TRUE(bottle->GetTubbable());
    EXPECT_EQ(bottle->GetWordConceptIndex(), eWordConceptIndex_lactobot);
    EXPECT_EQ(bottle->m_holdAtSecondHand, 1);
}

TEST_F(TreatsAndFoodTest, TheLactobotGetsItsFigureBackOnReloadAndKeepsItsAdjectives)
{
    InstallPackages();
    auto* bottle = new Sprite_Milk_X1;
    // Set before InitToy, so that a set-up writing the adjectives of a new bottle would overwrite
    // the 42.
    bottle->SetAdjValue(eAdjMass, 42);
    bottle->InitToy(false, nullptr);
    EXPECT_NE(bottle->GetFigureDescription(), nullptr);
    EXPECT_EQ(bottle->GetAdjValue(eAdjMass), 42);
    EXPECT_EQ(bottle->GetAdjValue(eAdjFlavor), -1) << "adjectives only when new";
    EXPECT_TRUE(bottle->GetIsSuckleable());
    // This bottle was never moved into the world, so the test deletes it itself.
    delete bottle;

    // Without its figure the bottle is not set up and not added.
    fs::remove_all(m_Sandbox.Program() / "FzlFiles" / "Milk");
    const int before = g_Oberon.GetFastList().GetSize();
    EXPECT_EQ(ToySprite::InitNewToy(new Sprite_Milk_X1, true, nullptr), nullptr);
    EXPECT_EQ(g_Oberon.GetFastList().GetSize(), before);
    // The catalogue was loaded while the figure was still there, so the record exists and only the
    // making of the item fails.
    EXPECT_EQ(MakeFrom("Lactobot", 0, XPoint(100, 100)), nullptr) << "the catalogue goes on";
}

TEST_F(TreatsAndFoodTest, TheLactobotsSoundsByKind)
{
    InstallPackages();
    class HeardMilk : public Sprite_Milk_X1 {
    public:
        DxSHandle PlaySoundIndex(int index, bool, int, int, int) const override
        {
            m_Sounds.push_back(index);
            return DxSHandle{};
        }
        mutable std::vector<int> m_Sounds;
    };
    const struct {
        EFoleySound kind;
        int low, high;
    } cases[] = {{0, 0, 2}, {1, 3, 5}, {4, 3, 5}, {5, 6, 6}};
    for (const auto& c : cases) {
        std::set<int> heard;
        for (int i = 0; i < 40; ++i) {
            // A fresh bottle for each play, so its list must hold exactly one sound and no earlier
            // one.
            HeardMilk milk;
            milk.PlayFoleySound(c.kind, -1);
            ASSERT_EQ(milk.m_Sounds.size(), 1u);
            heard.insert(milk.m_Sounds[0]);
        }
        // A set is kept in order, so its first and last entries are the lowest and highest index
        // heard. Both ends of the range must turn up within the 40 plays.
        EXPECT_EQ(*heard.begin(), c.low) << c.kind;
        EXPECT_EQ(*heard.rbegin(), c.high) << c.kind;
    }
}

// ---- the packages ----

TEST_F(TreatsAndFoodTest, TheCrunchbinGivesItsFourCrackersAtRandomWithTheirFood)
{
    InstallPackages();
    plat::SeedRandom(3);
    ToySprite* box = MakeFrom("Crunchbin", 0, XPoint(300, 300));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetAdjValue(eAdjVoda), 53);
    std::set<std::string> kinds;
    // Each turn examines the cracker that the previous turn's removal brought in. Forty turns,
    // with the seed fixed above, are enough to meet all four kinds.
    for (int take = 0; take < 40; ++take) {
        const std::vector<ZuraSprite*> in = Inside(*box);
        ASSERT_EQ(in.size(), 1u) << take;
        auto* cracker = dynamic_cast<Sprite_Trea*>(in[0]);
        ASSERT_NE(cracker, nullptr);
        kinds.insert(cracker->GetSName());
        ExpectTreatFood(*cracker);
        if (take == 0) {
            EXPECT_EQ(cracker->GetWordConceptIndex(), eWordConceptIndex_cracker);
            EXPECT_EQ(cracker->GetAdjValue(eAdjEdible), 100);
            EXPECT_NE(cracker->GetFilmstrip(), nullptr) << "its strip from the package";
        }
        // The move comes first because it is what makes the box refill. The mark then lets the
        // taken cracker go and not stay in the room.
        g_Oberon.MoveZuraToHere(*cracker, -1);
        cracker->SetShouldIBeDeleted(true);
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"Elephant Cracker", "Rhino Cracker", "Tiger Cracker", "Zebra Cracker"}));

    // A box come back with its room keeps its adjectives and makes itself
    // a new cracker, of a kind chosen again.
    kinds.clear();
    for (int reload = 0; reload < 12; ++reload) {
        ToySprite* again = XDownload::NewVoda("\\Resource\\Voda\\Crunchbin.toy", 0);
        ASSERT_NE(again, nullptr);
        // Set before the set-up, as with the bottle, so that a reload that wrote the adjectives
        // afresh would lose it.
        again->SetAdjValue(eAdjMass, 42);
        ASSERT_EQ(ToySprite::InitNewToy(again, false, nullptr), again);
        EXPECT_EQ(again->GetAdjValue(eAdjMass), 42);
        const std::vector<ZuraSprite*> in = Inside(*again);
        ASSERT_EQ(in.size(), 1u) << reload;
        kinds.insert(in[0]->GetSName());
        again->SetShouldIBeDeleted(true);
    }
    // More than one kind is enough to show that the choice is made again. Twelve reloads are too
    // few to demand all four: with an even choice a given kind stays away about three times in a
    // hundred.
    EXPECT_GT(kinds.size(), 1u);
}

TEST_F(TreatsAndFoodTest, TheBiskpotsLidOpensByItsTopAndOnlyAnOpenJarGivesItsCookie)
{
    InstallPackages();
    ToySprite* jar = MakeFrom("Biskpot", 0, XPoint(300, 300));
    ASSERT_NE(jar, nullptr);
    auto* box = dynamic_cast<Sprite_TBox*>(jar);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(Inside(*jar).size(), 1u);
    ZuraSprite* cookie = Inside(*jar)[0];
    EXPECT_EQ(cookie->GetHoldMagic(), XPoint(315, 308));
    ExpectTreatFood(*cookie);
    // Its first frame gives the jar its size.
    jar->RunAlways();
    jar->RunUpdate();
    // A copy of the shut jar's rectangle. The later clicks are aimed by it, even after the jar has
    // opened and its rectangle may have changed.
    const XRect r = jar->GetDrawRect();
    ASSERT_GT(r.bottom - r.top, 20);
    const int h = r.bottom - r.top;
    const auto press = [&](int y) {
        CShlGlobals& shl = *g_ShlGlobals;
        // Makes a fresh click: entry 0 is the present state and entry 1 the one before, so down
        // now and up before reads as just pressed. Clearing the user stop first lets the test see
        // whether the jar claimed the click.
        shl.ShiftMouseHistory();
        shl.m_leftButtonHistory[0] = true;
        shl.m_leftButtonHistory[1] = false;
        shl.m_mouseHistory[0] = XPoint((r.left + r.right) / 2, y);
        ZuraSprite::SetUserStop(nullptr);
        // The jar's passes of a frame.
        jar->RunClicks();
        jar->RunAlways();
        jar->RunUpdate();
    };

    // Shut: nothing inside can be reached; the lower half is the grab area.
    EXPECT_FALSE(xrect::Inside(xrect::Centre(cookie->GetGrabRect()), box->GetBoxRect()));
    EXPECT_EQ(jar->GetGrabRect(), XRect(r.left, r.bottom - h / 2, r.right, r.bottom));
    cookie->SetDrawPoint(XPoint((r.left + r.right) / 2, r.top + 2));
    EXPECT_NE(box->GetDropTest(*cookie), 2) << "a shut jar takes nothing in";

    // A click on the upper half opens it and is no grab.
    press(r.top + h / 4);
    EXPECT_EQ(ZuraSprite::GetUserStop(), jar);
    EXPECT_EQ(jar->GetGrabbing(), nullptr);
    // Read again, since the open jar may have another size. For a height of 60 the opening starts
    // 20 below the top and is 18 high, ending at 38.
    const XRect o = jar->GetDrawRect();
    const int oh = o.bottom - o.top;
    EXPECT_EQ(box->GetBoxRect(), XRect(o.left, o.top + oh / 3, o.right, o.top + oh / 3 + 3 * oh / 10));
    // This point lies in the lower half, which was the grab area while the jar was shut.
    EXPECT_FALSE(xrect::Inside(XPoint(r.left + 1, r.bottom - 2), jar->GetGrabRect())) << "open: not grabbed";

    // Open: a click below the top third leaves it open; one in the top third shuts it.
    press(o.top + oh / 2);
    EXPECT_NE(box->GetBoxRect().bottom, box->GetBoxRect().top);
    press(o.top + 1);
    EXPECT_EQ(ZuraSprite::GetUserStop(), jar);
    EXPECT_EQ(box->GetBoxRect().bottom, box->GetBoxRect().top);

    // Opened again and picked up: shut.
    press(r.top + 1);
    // Has to stop here if the jar did not open, or the check after the pick-up would pass on a jar
    // that was shut all along.
    ASSERT_NE(box->GetBoxRect().bottom, box->GetBoxRect().top);
    jar->SetGrabbing(g_CursorSprite, nullptr);
    jar->RunAlways();
    jar->RunUpdate();
    EXPECT_EQ(box->GetBoxRect().bottom, box->GetBoxRect().top);
    jar->SetGrabbing(nullptr, nullptr);
    // The user stop is static and would otherwise carry over into the next test.
    ZuraSprite::SetUserStop(nullptr);
}

// The boxes' handling sounds: the Crunchbin's six (landing 0 to 3, grabbing
// 4 and 5) and the Biskpot's twelve (landing 0 to 7, grabbing 8 to 11); the
// surface's contact sound comes before a landing one; other kinds are the
// global foley's.
TEST_F(TreatsAndFoodTest, TheBoxesPlayTheirSoundsByKind)
{
    // Both overrides write to one list, so the order of contact sound and box sound can be read
    // from it. The -1 cannot be mistaken for an index of the sound list.
    class HeardBox : public TestTreatBox {
    public:
        DxSHandle PlaySoundIndex(int index, bool, int, int, int) const override
        {
            m_Heard.push_back(index);
            return DxSHandle{};
        }
        void PlaySurfaceContactSound() override { m_Heard.push_back(-1); }
        mutable std::vector<int> m_Heard;
    };
    struct Case {
        int firstGrab, grabs, drops;
        EFoleySound kind;
        int low, high;
        bool surface;
    };
    // Landing sounds run from 0 to drops - 1, and grabbing ones from firstGrab to firstGrab +
    // grabs - 1. With 4, 2 and 4 that is 0 to 3 and 4 to 5; with 8, 4 and 8 it is 0 to 7 and 8 to
    // 11.
    for (const Case c : {Case{4, 2, 4, 0, 4, 5, false}, Case{4, 2, 4, 1, 0, 3, true}, Case{4, 2, 4, 4, 0, 3, true},
             Case{8, 4, 8, 0, 8, 11, false}, Case{8, 4, 8, 1, 0, 7, true}}) {
        std::set<int> heard;
        for (int i = 0; i < 80; ++i) {
            HeardBox box;
            ASSERT_TRUE(treatpackage::PlayBoxFoley(box, c.kind, c.firstGrab, c.grabs, c.drops));
            ASSERT_EQ(box.m_Heard.size(), c.surface ? 2u : 1u);
            if (c.surface) {
                EXPECT_EQ(box.m_Heard[0], -1) << "the surface first";
            }
            // The last entry is the box's own sound, whether or not a surface sound came before
            // it.
            heard.insert(box.m_Heard.back());
        }
        EXPECT_EQ(*heard.begin(), c.low) << c.firstGrab << " " << c.kind;
        EXPECT_EQ(*heard.rbegin(), c.high) << c.firstGrab << " " << c.kind;
    }
    HeardBox box;
    // False tells the caller that this kind is not handled here, and nothing may have been played
    // by then.
    EXPECT_FALSE(treatpackage::PlayBoxFoley(box, 2, 4, 2, 4));
    EXPECT_TRUE(box.m_Heard.empty());
}

TEST_F(TreatsAndFoodTest, DamagedPackagesMakeNothingHalfMade)
{
    struct Case {
        const char* package;
        const char* type;
        const char* name;
    };
    for (const Case c : {Case{"Crunchbin", "FLM", "Cracker_X2"}, Case{"Crunchbin", "TXT", "Sounds_Crunchbin_X1"},
             Case{"Biskpot", "TXT", "VoiceRec_Biskpot_X1"}, Case{"Biskpot", "FLM", "Biskpot_X1"},
             Case{"Lactobot", "TXT", "Sounds_Milk_X1"}, Case{"Lactobot", "FLM", "Milk_X1_Away"}}) {
        InstallPackages(
            [&](const plat::ResourceObject& entry, std::vector<uint8_t>&) {
                // The edit is asked about each entry of the pack; false drops it, so just the one
                // named entry goes missing.
                return !damaged_modules::IsEntry(entry, c.type, c.name);
            },
            c.package);
        // The Crunchbin picks its cracker at random, so one try could easily miss the kind whose
        // strip is gone.
        for (int i = 0; i < 8; ++i) {
            ToySprite* made = MakeFrom(c.package, 0, XPoint(200, 200));
            ASSERT_NE(made, nullptr) << c.package << " without " << c.name;
            made->SetShouldIBeDeleted(true);
        }
        // Lets the marked items go while their module is still loaded. Only then are the catalogue
        // and the libraries released, ready for the next round to replace the files.
        g_Oberon.Run();
        DownloadInfo::GetToyInfo().RemoveAll();
        XLibraryList::s_FreeDLLs();
    }

    // A pack overwritten in its middle: the package is refused or comes
    // whole, a box with its one treat.
    for (const char* package : {"Crunchbin", "Biskpot", "Lactobot"}) {
        SCOPED_TRACE(package);
        InstallPackages();
        const fs::path module = m_Sandbox.Program() / "Resource" / "Voda" / (std::string(package) + ".toy");
        damaged_modules::Bytes bytes = damaged_modules::ReadFile(module);
        const size_t packStart = damaged_modules::ElfEnd(bytes);
        // The pack must be longer than 200 bytes, so that the 64 overwritten from its middle stay
        // inside the file. In a pack of 1000 bytes they are bytes 500 to 563.
        ASSERT_LT(packStart + 200, bytes.size());
        std::fill_n(bytes.begin() + std::ptrdiff_t(packStart + (bytes.size() - packStart) / 2), 64, uint8_t(0xFF));
        // The old file is removed and a new one written, not changed in place, so a library still
        // loaded from the old one keeps its contents.
        fs::remove(module);
        damaged_modules::WriteFile(module, bytes);
        DownloadInfo::LoadAll();
        if (ToySprite* made = MakeFrom(package, 0, XPoint(200, 200))) {
            // The bottle is no treat box and is only made and deleted here. Getting no item at all
            // is also accepted for each of the three.
            if (dynamic_cast<Sprite_TBox*>(made) != nullptr) {
                EXPECT_EQ(Inside(*made).size(), 1u);
            }
            made->SetShouldIBeDeleted(true);
        }
        g_Oberon.Run();
        DownloadInfo::GetToyInfo().RemoveAll();
        XLibraryList::s_FreeDLLs();
    }
}

} // namespace
} // namespace items
