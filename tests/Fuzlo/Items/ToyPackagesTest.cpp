// The pillow, present, seed-box and toy-car packages as the game loads them
// from the toy folder: their catalogue records, the present making its lid
// and the seed box its seeds through the catalogue, the present's and the lid's sounds by
// foley kind, the car and the pillows made from their modules, and damaged
// copies of each package, which leave items without art or sounds but
// never stop a frame; the starter picture books' page turns and pictures.

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Items/Sprite_Picture_Book_Base.h"
#include "Items/Sprite_Pill.h"
#include "Items/Sprite_SBox.h"
#include "Items/Sprite_Seed.h"
#include "Foundation/PathUtil.h"
#include "World/RoomArt.h"
#include "PackagesFixture.h"
#include "Sprite_Auto_R1.h"
#include "SurpriseItems.h"
#include "support/DamagedModules.h"

namespace fs = std::filesystem;

namespace items {
namespace {

// Tests five toy packages as the game would meet them: install them by name, load the catalogue,
// then make items by path and index and look at the live objects. That order is needed, because an
// item is made from its catalogue record and the records come from the installed folder. Time
// passes only when a test calls Frames, so marked deletions, driving and drawing are checked after
// it. The sound test alone needs no package and plays items built on the stack. The parameterised
// suite at the end repeats the full install with one kind of damage applied to all five packages.
constexpr char cSurprise[] = "\\Resource\\Voda\\Surprise.toy";
constexpr char cZoomlet[] = "\\Resource\\Voda\\Zoomlet.toy";
constexpr char cSnowcush[] = "\\Resource\\Voda\\Snowcush.toy";
constexpr char cSkycush[] = "\\Resource\\Voda\\Skycush.toy";
constexpr char cPipbox[] = "\\Resource\\Voda\\Pipbox.toy";
// Bare names for Install, where the constants above are the catalogue paths for MakeItem. The two
// must agree: "Pipbox" here becomes "\\Resource\\Voda\\Pipbox.toy" there.
const char* const cPackages[] = {"Surprise", "Zoomlet", "Snowcush", "Skycush", "Pipbox"};

class ToyPackagesTest : public items::PackagesTest {
protected:

    // The same edit goes to each of the five installs, so one damage hits every package alike. The
    // catalogue is loaded once, after the last file is in place.
    void InstallAll(const damaged_modules::PackEdit& edit = nullptr)
    {
        for (const char* name : cPackages)
            Install(name, edit);
        DownloadInfo::LoadAll();
    }
};

TEST_F(ToyPackagesTest, TheCatalogueListsEachItemWithItsIdAndCloset)
{
    InstallAll();
    const struct {
        const char* path;
        int index;
        int16_t classID;
        uint32_t flags;
    } cases[] = {{cSurprise, 0, 10058, 0x3}, {cSurprise, 1, 10059, 0x1}, {cZoomlet, 0, 10000, 0x1083},
        {cSnowcush, 0, 10054, 0x40003}, {cSkycush, 0, 10053, 0x40003}, {cPipbox, 0, 10124, 0x1000},
        {cPipbox, 1, 10125, 0x1}};
    DownloadInfo& toys = DownloadInfo::GetToyInfo();
    for (const auto& c : cases) {
        const LoadInfo* record = nullptr;
        // Surprise and Pipbox each list two items under one path, so the index has to match as
        // well. The std::string makes this a comparison of characters; without it two pointers
        // would be compared.
        for (int i = 0; i < toys.GetSize(); ++i)
            if (std::string(toys[i].itsDLLName) == c.path && toys[i].itsItemIndex == c.index)
                record = &toys[i];
        ASSERT_NE(record, nullptr) << c.path << " " << c.index;
        EXPECT_EQ(record->itsClassID, c.classID) << c.path;
        EXPECT_EQ(record->itsFlags, c.flags) << c.path;
    }
}

TEST_F(ToyPackagesTest, ThePresentMakesItsLidThroughTheCatalogueOnceInItsLife)
{
    InstallAll();
    // A dynamic_cast of null gives null, so the one assertion below covers both an item that was
    // not made and one of the wrong class.
    auto* present = dynamic_cast<Sprite_Pres*>(MakeItem(cSurprise, 0, XPoint(300, 300)));
    ASSERT_NE(present, nullptr);
    EXPECT_EQ(present->GetAdjValue(eAdjVoda), Sprite_Pres::cBoxKind);
    EXPECT_NE(present->GetAdjValue(eAdjBounce), 20) << "the package sets no bounce on the present";
    const std::vector<ZuraSprite*> inside = Members(*present);
    ASSERT_EQ(inside.size(), 1u);
    auto* lid = dynamic_cast<Sprite_PLid*>(inside[0]);
    ASSERT_NE(lid, nullptr);
    // The lid bears the present's own path with index 1, the second Surprise record. That ties it
    // to the catalogue and not to a bare new inside the present.
    EXPECT_STREQ(lid->GetDName(), cSurprise);
    EXPECT_EQ(lid->GetDIndex(), 1);
    EXPECT_EQ(lid->GetAdjValue(eAdjVoda), Sprite_Pres::cLidKind);
    EXPECT_EQ(lid->GetAdjValue(eAdjBounce), 20);
    EXPECT_NE(lid->GetFilmstrip(), nullptr) << "the lid's art from the present's folder";
    EXPECT_EQ(present->GetHostOpen(), eOpen_Closed);

    // The lid taken off; setting the host up again fills nothing.
    g_Oberon.MoveZuraToHere(*lid, -1);
    // The present is empty now and was already filled once while it was made. If the fill depended
    // on being empty instead of on having run before, a second lid would appear here.
    present->InitFillOnce();
    EXPECT_TRUE(Members(*present).empty());
    Frames(5);

    // The present's away strip is carried, the lid's is not.
    LoadInfo record(-1, "Surprise");
    SafeStringCopy(record.itsDLLName, cSurprise, sizeof record.itsDLLName);
    record.itsItemIndex = 0;
    // Only the path and the item index are set by hand on the record. The caller owns the strip
    // that comes back, hence the delete; for the lid the answer is null and there is nothing to
    // free.
    Filmstrip* away = roomart::LoadItemPicture(record);
    EXPECT_NE(away, nullptr);
    delete away;
    record.itsItemIndex = 1;
    EXPECT_EQ(roomart::LoadItemPicture(record), nullptr);
}

// The seed box from the playroom's closet holds a seed of its own package
// (item 1, with the growth tables' groups in its strip); taken out, another
// comes; the same item made again as a reloaded one is a planted seed.
TEST_F(ToyPackagesTest, TheSeedBoxHandsOutSeedsOfItsPackageAndAReloadedSeedIsPlanted)
{
    InstallAll();
    auto* box = dynamic_cast<Sprite_SBox*>(MakeItem(cPipbox, 0, XPoint(300, 400)));
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->GetFilmstrip(), nullptr);
    EXPECT_NE(box->get_away_filmstrip(), nullptr);
    std::vector<ZuraSprite*> inside = Members(*box);
    ASSERT_EQ(inside.size(), 1u);
    auto* seed = dynamic_cast<Sprite_Seed*>(inside[0]);
    ASSERT_NE(seed, nullptr);
    EXPECT_STREQ(seed->GetDName(), cPipbox);
    EXPECT_EQ(seed->GetDIndex(), 1);
    EXPECT_EQ(seed->GetAdjValue(eAdjVoda), Sprite_Seed::cSeedKind);
    EXPECT_TRUE(seed->GetLoose());
    EXPECT_FALSE(seed->GetSaveable());
    ASSERT_NE(seed->GetFilmstrip(), nullptr);
    // Each table has one group name for every pair of kind and stage. GetCommentIndex answers
    // below 0 for a group the strip lacks, so a single missing name fails and is printed.
    for (const char* const* table : {Sprite_Seed::c_UsedGroups, Sprite_Seed::c_GrowthGroups, Sprite_Seed::c_PlantedGroups})
        for (int i = 0; i < Sprite_Seed::cKinds * Sprite_Seed::cStages; ++i)
            EXPECT_GE(seed->GetFilmstrip()->GetCommentIndex(table[i]), 0) << table[i];

    // No frame runs between this move and the count below, so the refill has to happen inside the
    // move itself. The first seed is still alive in the room, which makes comparing addresses a
    // sound test for a new one.
    g_Oberon.MoveZuraToHere(*seed, -1);
    inside = Members(*box);
    ASSERT_EQ(inside.size(), 1u) << "emptied, the box makes another";
    EXPECT_NE(inside[0], seed);
    // A seed the player drops back in goes away.
    EXPECT_TRUE(box->MoveZuraInside(*seed, g_CursorSprite));
    // The seed is only marked at this point, so its flag can still be read. Once the frames below
    // have run the pointer must not be used.
    EXPECT_TRUE(seed->GetShouldIBeDeleted());
    Frames(3);

    ToySprite* made = XDownload::NewVoda(cPipbox, 1);
    auto* planted = dynamic_cast<Sprite_Seed*>(made);
    ASSERT_NE(planted, nullptr);
    // False is what marks the item as reloaded and not new. The results are the reverse of the
    // boxed seed's: live and saved with the room, where that one was loose and never saved.
    planted->InitToy(false, nullptr);
    g_Oberon.MoveZuraToHere(*planted, -1);
    EXPECT_TRUE(planted->GetLive());
    EXPECT_EQ(planted->GetStage(), 1);
    EXPECT_TRUE(planted->GetSaveable());
    Frames(3);
}

// The Flowers bowl reads its picture by the bowl's own group names at its
// state value: set down without a hand carrying it, and made again as a
// room reloads it, it shows a picture.
TEST_F(ToyPackagesTest, TheFlowersBowlSetDownUnheldOrReloadedShowsAPicture)
{
    Install("Flowers");
    DownloadInfo::LoadAll();
    const char* flowers = "\\Resource\\Voda\\Flowers.toy";
    ToySprite* placed = MakeItem(flowers, 0, XPoint(300, 400));
    ASSERT_NE(placed, nullptr);
    // There was no SetGrabbing before this and no group names are passed, so the bowl must find
    // its picture from its own state.
    placed->RunClicksDropped(nullptr, nullptr);
    ToySprite* reloaded = XDownload::NewVoda(flowers, 0);
    ASSERT_NE(reloaded, nullptr);
    reloaded->InitToy(false, nullptr);
    g_Oberon.MoveZuraToHere(*reloaded, -1);
    reloaded->SetDrawPoint(XPoint(500, 400));
    reloaded->FixRects(true);
    Frames(3);
    for (const ToySprite* bowl : {placed, reloaded}) {
        // Nothing here sets a size, only a draw point, so a rectangle with width and height has to
        // come from a picture frame.
        const XRect& r = bowl->GetDrawRect();
        EXPECT_TRUE(r.right > r.left && r.bottom > r.top) << (bowl == placed ? "set down" : "reloaded");
    }
}

// The present and its lid noting the entries of their own lists they play.
template <class Item>
class HeardPackageItem : public Item {
public:
    // Notes the index, then calls ZuraSprite's version directly, passing over any override in
    // Item. The method is const, which is why the set is mutable.
    DxSHandle PlaySoundIndex(int index, bool loop, int volume, int pan, int pitch) const override
    {
        m_Sounds.insert(index);
        return ZuraSprite::PlaySoundIndex(index, loop, volume, pan, pitch);
    }
    // Being a set, it tells which entries were played and not how often, so it can be compared
    // with the expected entries whatever the order of the random picks.
    mutable std::set<int> m_Sounds;
};

TEST_F(ToyPackagesTest, ThePresentAndItsLidPlayTheirOwnSoundsByFoleyKind)
{
    struct Case {
        EFoleySound kind;
        std::set<int> present, lid;
    } const cases[] = {{0, {0, 1, 2}, {0, 1}}, {1, {3, 4}, {2, 3}}, {4, {3, 4}, {2, 3}}, {9, {7, 8}, {}},
        {10, {5, 6}, {}}, {11, {9}, {}}, {7, {}, {}}};
    for (const Case& c : cases) {
        HeardPackageItem<Sprite_Pres_W1> present;
        HeardPackageItem<Sprite_PLid_W1> lid;
        // The entry is picked at random, so many plays are needed to see them all. With three
        // entries picked evenly, the chance that 40 plays miss one is below one in a million.
        for (int i = 0; i < 40; ++i) {
            present.PlayFoleySound(c.kind, -1);
            lid.PlayFoleySound(c.kind, -1);
        }
        EXPECT_EQ(present.m_Sounds, c.present) << c.kind;
        EXPECT_EQ(lid.m_Sounds, c.lid) << c.kind;
    }
}

TEST_F(ToyPackagesTest, TheCarAndThePillowsComeFromTheirModulesWithTheirArt)
{
    InstallAll();
    auto* car = dynamic_cast<Sprite_Auto_R1*>(MakeItem(cZoomlet, 0, XPoint(300, 300)));
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->GetFilmstrip(), nullptr);
    for (int h = 0; h < Sprite_Auto_R1::cHeadings; ++h)
        EXPECT_EQ(car->m_HornFrames[h],
                  car->GetFilmstrip()->GetCommentIndex(Sprite_Auto_R1::HeadingGroup("Beeping", h).c_str()) + 1);
    EXPECT_GE(car->GetAdjValue(eAdjSize), 35);
    EXPECT_EQ(car->GetWordConceptIndex(), eWordConceptIndex_toycar);
    const XPoint start = car->GetDrawPoint();
    Frames(60);
    EXPECT_NE(car->GetDrawPoint(), start) << "it drives itself";

    for (const char* path : {cSnowcush, cSkycush}) {
        auto* pillow = dynamic_cast<Sprite_Pill*>(MakeItem(path, 0, XPoint(200, 400)));
        ASSERT_NE(pillow, nullptr) << path;
        EXPECT_EQ(pillow->GetAdjValue(eAdjVoda), Sprite_Pill::cItemKind);
        EXPECT_GE(pillow->GetAdjValue(eAdjSoft), 90);
        EXPECT_NE(pillow->GetFilmstrip(), nullptr);
        EXPECT_NE(pillow->get_away_filmstrip(), nullptr);
        EXPECT_EQ(pillow->GetBEvent().GetSize(), 1) << path;
    }
}

// Every page's pictures, drawn at the book's offsets from the corner of
// the page's resting frame, lie on the book; the inner pages have both.
TEST_F(ToyPackagesTest, TheStarterBooksTurnTheirPagesAndShowEachPagesPicturesOnTheBook)
{
    using Book = Sprite_Picture_Book_Base;
    for (const char* name : {"Letterleaf", "Huepage", "Countleaf", "Formleaf", "Playleaf"})
        Install(name);
    DownloadInfo::LoadAll();
    for (const char* name : {"Letterleaf", "Huepage", "Countleaf", "Formleaf", "Playleaf"}) {
        SCOPED_TRACE(name);
        // The joined path is a temporary that lives to the end of this whole expression, so its
        // c_str stays valid during the MakeItem call.
        auto* book = dynamic_cast<Book*>(MakeItem(("\\Resource\\Voda\\" + std::string(name) + ".toy").c_str(), 0,
            XPoint(300, 300)));
        ASSERT_NE(book, nullptr);
        Filmstrip* strip = book->GetFilmstrip();
        ASSERT_NE(strip, nullptr);
        for (const char* turn : {"ForePage", "BackPage", "PreGrabbed", "GrabbedA"})
            EXPECT_GE(strip->GetCommentIndex(turn), 0) << turn;
        for (int page = Book::cFirstPage; page <= Book::cLastPage; ++page) {
            // The resting frame gives the page's rectangle; the picture offsets below count from
            // its top left corner.
            const XRect rest = strip->GetBounds(strip->GetCommentIndex(Book::RestingGroupOf(page)));
            int pictures = 0;
            for (const auto& [side, dx, dy] : {std::tuple{'l', Book::cLeftPictureX, Book::cLeftPictureY},
                     std::tuple{'r', Book::cRightPictureX, Book::cRightPictureY}}) {
                const std::string label = "p" + std::to_string(page) + side;
                const int frame = strip->GetCommentIndex(label.c_str());
                // A missing side is no failure yet. The count after the loop decides whether this
                // page was allowed to lack it.
                if (frame < 0)
                    continue;
                ++pictures;
                const XRect b = strip->GetBounds(frame);
                // Only the picture's size is taken from its bounds, its place comes from the page.
                // With rest.left 10, dx 30 and a picture 50 wide, the right edge falls at 90 and
                // may not pass rest.right.
                const int left = rest.left + dx, top = rest.top + dy;
                EXPECT_LE(left + (b.right - b.left), rest.right) << label;
                EXPECT_LE(top + (b.bottom - b.top), rest.bottom) << label;
            }
            EXPECT_EQ(pictures, page == Book::cFirstPage || page == Book::cLastPage ? 1 : 2) << page;
        }
    }
}

TEST_F(ToyPackagesTest, DeletingAPresentWithItsContentsOrACarBumpedByAnotherLeavesNothingBehind)
{
    InstallAll();
    auto* present = dynamic_cast<Sprite_Pres*>(MakeItem(cSurprise, 0, XPoint(300, 300)));
    ASSERT_NE(present, nullptr);
    // The at() call throws if the present came empty, where plain indexing would read past the
    // end.
    ZuraSprite* lid = Members(*present).at(0);
    // The lid must come out before the toy can go in and is put back last, so the present is
    // deleted while it holds both.
    g_Oberon.MoveZuraToHere(*lid, -1);
    ToySprite* toy = MakeItem(cSnowcush, 0, XPoint(300, 290));
    ASSERT_TRUE(present->MoveZuraInside(*toy, g_CursorSprite));
    ASSERT_TRUE(present->MoveZuraInside(*lid, g_CursorSprite));
    present->SetShouldIBeDeleted(true);
    Frames(3);

    auto* a = dynamic_cast<Sprite_Auto_R1*>(MakeItem(cZoomlet, 0, XPoint(300, 300)));
    auto* b = dynamic_cast<Sprite_Auto_R1*>(MakeItem(cZoomlet, 0, XPoint(310, 310)));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->m_CarSpeed = 10;
    // The cars were made 10 pixels apart, so the first bump involves b. After b is deleted the
    // second bump must cope with its absence. No expectation follows; running through the last
    // frames is the check.
    a->BumpLove();
    b->SetShouldIBeDeleted(true);
    Frames(2);
    a->m_BumpPause = 0;
    a->BumpLove();
    Frames(30);
}

// Each damage: strips removed, sound lists removed, strips cut short.
class DamagedToyPackagesTest : public ToyPackagesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedToyPackagesTest, ItemsStillComeAndRunWithoutTheirArt)
{
    InstallAll(PackDamage(GetParam()));
    std::vector<ToySprite*> made;
    // Items that fail to come are left out of the list, so the count below reports them and the
    // loop never meets a null.
    for (const char* path : {cSurprise, cZoomlet, cSnowcush, cSkycush, cPipbox})
        if (ToySprite* toy = MakeItem(path, 0, XPoint(320, 300)))
            made.push_back(toy);
    EXPECT_EQ(made.size(), 5u);
    for (ToySprite* toy : made) {
        // Each item goes through a hand's whole round, picked up, dropped and used, so the code
        // that wants strips or sounds runs while they are missing.
        toy->SetGrabbing(g_CursorSprite, nullptr);
        toy->RunClicksGrabbed(nullptr);
        toy->SetGrabbing(nullptr, g_CursorSprite);
        toy->RunClicksDropped(nullptr, nullptr);
        toy->SetUsed(nullptr);
    }
    Frames(80);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedToyPackagesTest, ::testing::Values("NoStrips", "NoSoundLists", "CutShort"));

} // namespace
} // namespace items
