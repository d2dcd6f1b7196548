// The chew toy, the bone, the small items' one-line answers and the
// clothing item record.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "Figure/Linez.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Items/Clot.h"
#include "Items/Sprite_Bask.h"
#include "Items/Sprite_Bone.h"
#include "Items/Sprite_Chew.h"
#include "Items/Sprite_Clot_Diaper.h"
#include "Items/Sprite_Clot_Flat.h"
#include "Items/Sprite_Clot_More.h"
#include "Items/Sprite_Danc.h"
#include "Items/Sprite_Dirt.h"
#include "Items/Sprite_Hole.h"
#include "Items/Sprite_Milk.h"
#include "Items/Sprite_PBru.h"
#include "Items/Sprite_PCan.h"
#include "Items/Sprite_Pict.h"
#include "ItemsFixture.h"
#include "support/DamagedModules.h"

namespace fs = std::filesystem;

// Copying a record would share the descriptions its lists own.
static_assert(!std::is_copy_constructible_v<Clot> && !std::is_copy_assignable_v<Clot>);
// A class whose base cannot be copied gets no implicit copying of its own, so the ban reaches the
// item classes; one is checked for construction and another for assignment.
static_assert(!std::is_copy_constructible_v<Sprite_Clot_Flat> && !std::is_copy_assignable_v<Sprite_Clot_Diaper>);

namespace items {
namespace {

// Notes each sound asked for instead of playing it; the base class is deliberately not called, so
// the list is the full record.
class HeardChew : public Sprite_Chew {
public:
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override
    {
        m_Foley.push_back({kind, flavor});
    }
    std::vector<std::pair<EFoleySound, EFlavor>> m_Foley;
};

using SmallItemsTest = ItemsTest;

TEST_F(SmallItemsTest, AChewToyUsedTwiceInAFramePushesItsUseOnceAndNoRestingGroup)
{
    HeardChew chew;
    GiveStrip(chew, {{"RestingA", 1, XRect(0, 0, 40, 40)}, {"UsedA", 3, XRect(0, 0, 40, 40)}});
    Filmstrip& strip = *chew.GetFilmstrip();
    // The strip must be idle at the start, as otherwise the frames collected below could include
    // some left from an earlier group.
    ASSERT_TRUE(strip.GetDone());
    chew.SetUsed(nullptr);
    // No strip update comes between the two calls, so the second finds the first use still pending
    // and must add neither sound nor frames.
    chew.SetUsed(nullptr);
    EXPECT_EQ(chew.m_Foley, (std::vector<std::pair<EFoleySound, EFlavor>>{{5, -1}}));
    std::vector<int> frames;
    XRect r;
    // Update returns false once the strip has nothing more to play; the limit of 10 ends the loop
    // should a group repeat.
    while (strip.Update(r) && frames.size() < 10)
        frames.push_back(strip.GetCurIndex());
    // Frame 0 is RestingA and frames 1 to 3 are UsedA, so a second push would show as a repeated
    // 1, 2, 3 and a resting group as a trailing 0.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3})) << "UsedA alone, no RestingA after it";

    // Without "UsedA" the squeak still sounds once the strip is idle.
    HeardChew plain;
    GiveStrip(plain, {{"RestingA", 1, XRect(0, 0, 40, 40)}});
    plain.SetUsed(nullptr);
    EXPECT_EQ(plain.m_Foley.size(), 1u);
    // With no group to push, the strip stays idle: the sound does not depend on the animation
    // being there.
    EXPECT_TRUE(plain.GetFilmstrip()->GetDone());
}

TEST_F(SmallItemsTest, WhereTheChewToyAndTheBoneMayGo)
{
    Sprite_Chew chew;
    Sprite_Bone bone;
    struct Row {
        // A reference, so that the rows look at the sprites above without copying them.
        const ZuraSprite& item;
        bool tub;
    };
    for (const Row& r : {Row{chew, true}, Row{bone, false}}) {
        EXPECT_TRUE(r.item.GetBaskable());
        EXPECT_TRUE(r.item.GetCaseable());
        EXPECT_TRUE(r.item.GetHoleable());
        EXPECT_TRUE(r.item.GetPresable());
        // The tub is the one place where the two differ: it takes the chew toy but not the bone.
        EXPECT_EQ(r.item.GetTubbable(), r.tub);
    }
    EXPECT_EQ(chew.GetGrabCurs(), 5);
    EXPECT_EQ(bone.m_MouthBall, 2);
    EXPECT_EQ(bone.m_HandBall, 4);
}

// For kind 1 the answer depends on the ball the other holder has: with none (-1) it is ball 4
// turned -64, with 4 taken it is ball 2 turned 64, and with 2 taken it is ball 4 again.
TEST_F(SmallItemsTest, ASecondHolderOfTheBoneTakesTheFreeEnd)
{
    Sprite_Bone bone;
    // Asked three times with kind 1, each time with the ball written
    // before as the other holder's.
    int other = -1;
    std::vector<std::pair<int, int>> answers;
    for (int i = 0; i < 3; ++i) {
        // Neither -7 is a possible answer here, so an output the call left unwritten would show.
        int ball = -7;
        int turn = -7;
        bone.GetFreeBallToAttachTo(1, other, &ball, &turn);
        answers.push_back({ball, turn});
        // The ball just given out becomes the other holder's in the next round, which makes the
        // answers alternate.
        other = ball;
    }
    EXPECT_EQ(answers, (std::vector<std::pair<int, int>>{{4, -64}, {2, 64}, {4, -64}}));
    // For the other kinds the other holder does not count: even with ball 4 taken the answer is
    // ball 3 with no turn.
    for (E3DToyAttach kind : {0, 2, 3}) {
        int ball = -7;
        int turn = -7;
        bone.GetFreeBallToAttachTo(kind, 4, &ball, &turn);
        EXPECT_EQ(ball, 3) << kind;
        EXPECT_EQ(turn, 0) << kind;
    }
}

TEST_F(SmallItemsTest, TheBoneRestsRoughlyLevelOrRoughlyUpsideDown)
{
    Sprite_Bone bone;
    // With true the x and y turns are exactly 0; the random spread is used only with false.
    EXPECT_EQ(bone.GetRestingX(true), 0);
    EXPECT_EQ(bone.GetRestingY(true), 0);
    // A fixed generator makes the counts below the same in every run.
    plat::SeedRandom(3);
    int level = 0;
    int upsideDown = 0;
    for (int i = 0; i < 2000; ++i) {
        for (int turn : {bone.GetRestingX(false), bone.GetRestingY(false)}) {
            const bool isLevel = turn >= -8 && turn <= 8;
            // Angles run to 256 for a full turn, so 128 is upside down and the band around it
            // wraps: 8 less gives 120, while 8 more gives 136, which is written as -120. That is
            // why it takes two ranges.
            const bool isUpsideDown = (turn >= 120 && turn <= 128) || (turn >= -127 && turn <= -120);
            ASSERT_TRUE(isLevel || isUpsideDown) << turn;
            level += isLevel ? 1 : 0;
            upsideDown += isUpsideDown ? 1 : 0;
        }
        // The z turn stays near level for either argument, so unlike x and y it has no upside-down
        // case.
        const int z = bone.GetRestingZ(i % 2 == 0);
        ASSERT_TRUE(z >= -8 && z <= 8) << z;
    }
    // Even odds: both happen about as often.
    EXPECT_GT(level, 1600);
    EXPECT_GT(upsideDown, 1600);
}

TEST_F(SmallItemsTest, TheSmallItemsOneLineAnswers)
{
    Sprite_Dirt dirt;
    Sprite_Hole hole;
    EXPECT_EQ(dirt.GetClassID(), 209);
    EXPECT_EQ(hole.GetClassID(), 215);
    // Script tokens resolve to no sprite for the dirt; the first token and a later one are tried.
    EXPECT_EQ(dirt.GetSpritePtrFromGenericType(EScriptSpriteToken(0)), nullptr);
    EXPECT_EQ(dirt.GetSpritePtrFromGenericType(EScriptSpriteToken(3)), nullptr);

    struct SizeRow {
        int size;
        bool room;
    };
    // Room starts at exactly 80: 79 has none and 80 has some. The hole goes by its size setting
    // here, not by what lies in it.
    for (const SizeRow& r : {SizeRow{0, false}, SizeRow{79, false}, SizeRow{80, true}, SizeRow{81, true}}) {
        hole.SetAdjValue(eAdjSize, r.size);
        EXPECT_EQ(hole.GetMoreRoom(), r.room) << r.size;
    }

    // The paint can has room only while empty.
    auto* can = new Sprite_PCan;
    can->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*can, -1);
    EXPECT_TRUE(can->GetMoreRoom());
    TestZura* inside = Make("inside", XRect(0, 0, 10, 10), nullptr);
    // One sprite inside is enough to fill the can, whatever its size.
    g_Oberon.MoveZuraToHost(*inside, *can, -1);
    EXPECT_FALSE(can->GetMoreRoom());

    Sprite_PBru brush;
    // Brush and can get different colours, so an answer taken from the wrong one would not match.
    brush.m_Color = 12;
    EXPECT_EQ(brush.GetColor(), 12);
    can->m_Color = 5;
    EXPECT_EQ(can->GetColor(), 5);
    Sprite_Pict frame;
    std::strcpy(frame.m_PictName, "Sunset.bmp");
    // Both sides are character pointers, so gtest compares addresses: the call has to return the
    // field itself, not a copy with the same text.
    EXPECT_EQ(frame.GetPictName(), frame.m_PictName);
    // The factory makes nothing, so the dancer starts without a partner sprite and the getter can
    // be seen to return null first and then whatever the field holds.
    struct BareDancer : Sprite_Danc {
        ToySprite* NewPPom() override { return nullptr; }
    } dancer;
    EXPECT_EQ(dancer.GetPPom(), nullptr);
    dancer.m_PPom = inside;
    EXPECT_EQ(dancer.GetPPom(), inside);

    // The bottle is held and rests a quarter turn round.
    Sprite_Milk milk;
    EXPECT_EQ(milk.GetGrabbedZ(), 64);
    EXPECT_EQ(milk.GetRestingZ(true), 64);
    EXPECT_EQ(milk.GetRestingZ(false), 64);
}

TEST_F(SmallItemsTest, ANewClothingRecordIsEmptyUntilItsItemIsSetUp)
{
    Sprite_Clot_Flat flat;
    Sprite_Clot_More more;
    Sprite_Clot_Diaper diaper;
    // The casts give the three records one common type, which the braced list needs; the checks
    // then run through the base class alone.
    for (const Clot* record : {static_cast<const Clot*>(&flat), static_cast<const Clot*>(&more),
             static_cast<const Clot*>(&diaper)}) {
        EXPECT_EQ(record->GetDogClothing().GetSize(), 0);
        EXPECT_EQ(record->GetCatClothing().GetSize(), 0);
        EXPECT_EQ(record->GetBabyClothing().GetSize(), 0);
        EXPECT_STREQ(record->GetItemName(), "");
        EXPECT_EQ(record->GetWearer(), nullptr);
        // The starting value of this point is (300, 300) and not zero, so code that looks for an
        // unset record must not test it against (0, 0).
        EXPECT_EQ(record->GetHoldMagic(), XPoint(300, 300));
    }
    EXPECT_FALSE(diaper.is_dirty());
    // The flag starts clear and is set by hand here, with no InitClot before it, so the refusal
    // below is seen on a record that has no clothing at all.
    diaper.set_dirty(true);
    EXPECT_TRUE(diaper.is_dirty());
    // Dirty, it is never put on, wherever it is dropped.
    EXPECT_FALSE(diaper.DropOnChrz(XPoint(0, 0)));
}

TEST_F(SmallItemsTest, TheRecordReadsItsDescriptionsAndCutsALongName)
{
    // The description goes into the sandbox's program folder, under a folder of its own name,
    // which is where InitClot finds it from the name given as its first argument.
    const fs::path dir = m_Sandbox.Program() / "Art" / "Sprites" / "Voda" / "Magewrap";
    fs::create_directories(dir);
    fs::copy_file(fs::path(CUBBIT_CONTENT_DIR) / "clothes" / "Magewrap" / "Magewrap.clz",
        dir / "Magewrap.clz", fs::copy_options::overwrite_existing);
    struct Row {
        std::string name;
        std::string kept;
    };
    // The longest name that is kept whole. One of 128 characters loses its last, and one of 300
    // keeps its first 127.
    const std::string exact(127, 'n');
    const Row rows[] = {{"Magewrap", "Magewrap"}, {exact, exact}, {exact + "x", exact}, {std::string(300, 'q'), std::string(127, 'q')}};
    for (const Row& r : rows) {
        Sprite_Clot_Flat item;
        // Only the third argument changes from row to row. The first one, which finds the
        // description, stays the same, so the lists fill even when the item's name is cut.
        item.InitClot("Magewrap", "", r.name.c_str(), nullptr);
        EXPECT_EQ(std::string(item.GetItemName()), r.kept) << r.name.size();
        EXPECT_GT(item.GetBabyClothing().GetSize(), 0);
    }
    // A damaged description leaves the lists empty.
    std::ofstream(dir / "Magewrap.clz") << "[Add Clothing]\nBroken\n100 130\n";
    // A new record, so that empty lists cannot be mistaken for ones an earlier load had filled.
    Sprite_Clot_Flat damaged;
    damaged.InitClot("Magewrap", "", "Magewrap", nullptr);
    EXPECT_EQ(damaged.GetBabyClothing().GetSize(), 0);
    EXPECT_EQ(damaged.GetDogClothing().GetSize(), 0);
    EXPECT_EQ(damaged.GetCatClothing().GetSize(), 0);
}

} // namespace
} // namespace items

namespace items {
namespace {

// The starter modules of the basket, the chew toy and the bone, copied into
// the program folder (the bone with its figure) and listed.
class ContainerModulesTest : public ItemsTest {
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        const fs::path built(CUBBIT_STARTER_CONTENT_DIR);
        const fs::path voda = m_Sandbox.Program() / "Resource" / "Voda";
        fs::create_directories(voda);
        for (const char* name : {"Basket.toy", "Chew Toy.toy", "Bone.toy"})
            fs::copy_file(built / "Resource" / "Voda" / name, voda / name, fs::copy_options::overwrite_existing);
        fs::create_directories(m_Sandbox.Program() / "FzlFiles" / "Bone");
        fs::copy(built / "FzlFiles" / "Bone", m_Sandbox.Program() / "FzlFiles" / "Bone",
            fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Must follow the copying, because the list is built from the modules found in the program
        // folder at this moment.
        DownloadInfo::LoadAll();
    }

    void TearDown() override
    {
        // The toy list is shared and outlives the fixture, so it is emptied here, or the next test
        // would still see these modules.
        DownloadInfo::GetToyInfo().RemoveAll();
        ItemsTest::TearDown();
        // Comes last because the toys' code lives in these libraries; unloading them sooner would
        // take it away while the base class is still tidying up.
        XLibraryList::s_FreeDLLs();
    }

    // Loads a module's toy, sets it up as a new one and brings it into the scene. Returns null if
    // the module gives no toy, so callers have to check before using it.
    static ToySprite* Made(const char* path)
    {
        ToySprite* toy = XDownload::NewVoda(path, 0);
        if (toy != nullptr) {
            toy->InitToy(true, nullptr);
            g_Oberon.MoveZuraToHere(*toy, -1);
        }
        return toy;
    }
};

TEST_F(ContainerModulesTest, ThePlayroomClosetListsThemAndTheirArtHoldsWhatTheClassesUse)
{
    const struct {
        const char* path;
        int16_t classID;
    } cases[] = {{"\\Resource\\Voda\\Basket.toy", 10060}, {"\\Resource\\Voda\\Chew Toy.toy", 10010},
        {"\\Resource\\Voda\\Bone.toy", 10011}};
    DownloadInfo& toys = DownloadInfo::GetToyInfo();
    for (const auto& c : cases) {
        // Stays null if no entry has this path, and the ASSERT after the loop then stops the test
        // before the record is read.
        const LoadInfo* record = nullptr;
        for (int i = 0; i < toys.GetSize(); ++i)
            if (std::string(toys[i].itsDLLName) == c.path)
                record = &toys[i];
        ASSERT_NE(record, nullptr) << c.path;
        EXPECT_EQ(record->itsClassID, c.classID) << c.path;
        EXPECT_NE(record->itsFlags & 0x1000u, 0u) << c.path << ": the playroom's toy closet";
    }

    // The cast gives null both when no toy was made and when it is of another class, so the one
    // ASSERT below covers the two failures.
    auto* basket = dynamic_cast<Sprite_Bask*>(Made(cases[0].path));
    ASSERT_NE(basket, nullptr);
    Filmstrip& strip = *basket->GetFilmstrip();
    ASSERT_GE(strip.GetCommentIndex("TakeOutA"), 0);
    for (const char* group : {"GrabbedA", "RestingA", "DroppedA"}) {
        // Position and group name are set together, so that the basket sees a strip that is really
        // in this group.
        strip.SetCurIndex(strip.GetCommentIndex(group));
        strip.SetCurrentGroup(group);
        // The front layer is found by name: while GrabbedA plays, it is the frame marked
        // GrabbedAFront.
        EXPECT_EQ(basket->FrontLayerFrame(), strip.GetCommentIndex((std::string(group) + "Front").c_str())) << group;
    }
    EXPECT_GT(basket->GetAdjValue(eAdjSize), 0);

    auto* chew = dynamic_cast<Sprite_Chew*>(Made(cases[1].path));
    ASSERT_NE(chew, nullptr);
    EXPECT_GE(chew->GetFilmstrip()->GetCommentIndex("UsedA"), 0);
    EXPECT_EQ(chew->GetAdjValue(eAdjChew), 95);

    auto* bone = dynamic_cast<Sprite_Bone*>(Made(cases[2].path));
    ASSERT_NE(bone, nullptr);
    ASSERT_NE(bone->GetFigureDescription(), nullptr) << "the bone's figure loaded";
    // Balls are numbered from 0, so the figure needs more balls than the hand ball's number for
    // that ball to exist.
    EXPECT_GT(bone->GetFigureDescription()->GetNumRealOrbel(), Sprite_Bone::cHandBall);
}

TEST_F(ContainerModulesTest, ADamagedBasketModuleMakesNoBasket)
{
    namespace dm = damaged_modules;
    const fs::path file = m_Sandbox.Program() / "Resource" / "Voda" / "Basket.toy";
    // Read before the first damaged file is written, since every case, and the cut pack at the
    // end, is made from these intact bytes.
    const dm::Bytes good = dm::ReadFile(file);
    std::vector<std::pair<std::string, dm::Bytes>> cases;
    // Half of the program part alone, so the loader meets a library that ends in the middle of its
    // code.
    cases.push_back({"cut", dm::Bytes(good.begin(), good.begin() + std::ptrdiff_t(dm::ElfEnd(good) / 2))});
    for (const dm::Damage& d : dm::HeaderDamages(good))
        cases.push_back({d.name, d.bytes});
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // A library that stays loaded could be handed out again, and the damaged file would then
        // never be opened.
        XLibraryList::s_FreeDLLs();
        // Removing the file first makes the write create a new one, so no bytes are changed
        // underneath a library that may still be mapped.
        fs::remove(file);
        dm::WriteFile(file, bytes);
        ToySprite* made = nullptr;
        // Damage has to end in a null toy, not in an exception: the caller is told by the return
        // value alone.
        ASSERT_NO_THROW(made = XDownload::NewVoda("\\Resource\\Voda\\Basket.toy", 0));
        // Clears any error the failed load has left, so that it does not carry over into the next
        // case.
        XApex::ClearError();
        EXPECT_EQ(made, nullptr);
    }
    // Its code whole but its pack cut short: a basket without its art, which
    // draws no front layer.
    XLibraryList::s_FreeDLLs();
    fs::remove(file);
    // The pack lies behind the program part, so dropping the last 7 bytes harms the art and leaves
    // the code complete.
    dm::WriteFile(file, dm::Bytes(good.begin(), good.end() - 7));
    ToySprite* bare = nullptr;
    ASSERT_NO_THROW(bare = Made("\\Resource\\Voda\\Basket.toy"));
    XApex::ClearError();
    // Getting no toy is accepted as well; but if a basket is made, it must answer -1, meaning no
    // front layer, and not look for a frame in art it lacks.
    if (auto* basket = dynamic_cast<Sprite_Bask*>(bare)) {
        EXPECT_EQ(basket->FrontLayerFrame(), -1);
    }
}

} // namespace
} // namespace items
