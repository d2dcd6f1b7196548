// The item classes' entry points: what each index makes and who owns the
// library list afterwards.

#include "ItemsFixture.h"

#include "Foundation/XLibraryList.h"
#include "Objects/ToySprite.h"

// It has the same signature as the two block entries, so all three can be run through one function
// pointer type against the same table of cases.
extern "C" XDownload* Sprite_Picture_Book_Base_GetSprite(const LoadInfo* info, XLibraryList* list);

namespace {

using items::ItemsTest;

// A library list that notes its deletion.
class CountedList : public XLibraryListSmall {
public:
    // The counter belongs to the test and is reached by pointer, so it can still be read after the
    // list is gone. It must outlive the list.
    explicit CountedList(int* deleted) : XLibraryListSmall(nullptr, nullptr), m_Deleted(deleted) {}
    ~CountedList() override { ++*m_Deleted; }
    // A clone is a plain list without the counter, so deleting a copy does not count as deleting
    // the original.
    XLibraryListSmall* Clone() const override { return new XLibraryListSmall(nullptr, nullptr); }

private:
    int* m_Deleted;
};

// The class id and the session id of -1 are given here so that the tests can check that both reach
// the finished toy.
LoadInfo Record(int32_t index)
{
    LoadInfo info(-1, "Block");
    info.itsClassID = 10006;
    info.itsItemIndex = index;
    return info;
}

TEST_F(ItemsTest, EachIndexMakesItsObjectAndTheListEndsWithItsOwner)
{
    struct Case {
        int32_t index;
        bool made, toy;
    };
    // Index 0 makes a toy, while 1 and 4 make an object that is not a ToySprite. 5 and -1 lie just
    // past either end of the table and make nothing.
    const Case cases[] = {{0, true, true}, {1, true, false}, {4, true, false}, {5, false, false}, {-1, false, false}};
    using Entry = XDownload* (*)(const LoadInfo*, XLibraryList*);
    for (const Entry entry : {Entry(&Sprite_Block_X1_GetSprite), Entry(&Sprite_Block_Bucket_X1_GetSprite),
             Entry(&Sprite_Picture_Book_Base_GetSprite)}) {
        for (const Case& c : cases) {
            int deleted = 0;
            auto* list = new CountedList(&deleted);
            const LoadInfo info = Record(c.index);
            XDownload* made = entry(&info, list);
            // This has to stop the test on a mismatch, because the code below picks the list's
            // owner by whether an object was made.
            ASSERT_EQ(made != nullptr, c.made) << c.index;
            if (made == nullptr) {
                // Nothing made: the list is still the caller's.
                EXPECT_EQ(deleted, 0) << c.index;
                delete list;
                continue;
            }
            EXPECT_EQ(made->GetLibraryList(), list) << "the object owns the list";
            auto* toy = dynamic_cast<ToySprite*>(made);
            EXPECT_EQ(toy != nullptr, c.toy) << c.index;
            if (toy != nullptr) {
                EXPECT_EQ(toy->GetClassID(), 10006);
                EXPECT_EQ(toy->GetSessionID(), -1);
            }
            // Deleting the object must be the one thing that frees the list here; deleting the
            // list as well would free it twice.
            delete made;
            EXPECT_EQ(deleted, 1) << "deleting the object frees its list";
        }
    }
}

// A bare entry has no strip and frees its list; an index outside the class
// table (taken unsigned) leaves the list with the caller.
TEST_F(ItemsTest, TheStripEntryFreesItsListForABareEntryAndLeavesItOutsideTheTable)
{
    struct Case {
        int32_t index;
        int freed;
    } cases[] = {{1, 1}, {4, 1}, {5, 0}, {-1, 0}};
    for (const Case& c : cases) {
        int deleted = 0;
        const LoadInfo info = Record(c.index);
        auto* list = new CountedList(&deleted);
        // The result is null in all four cases, so it cannot tell the caller whether the list was
        // freed. The counter can, and the list is deleted below only if it is still at 0.
        EXPECT_EQ(Sprite_Block_X1_GetFilmstrip(&info, list), nullptr) << c.index;
        EXPECT_EQ(deleted, c.freed) << c.index;
        if (deleted == 0)
            delete list;
    }
}

TEST_F(ItemsTest, AnItemMadeByTheEntryIsFinishedByInitToyAsANewBlock)
{
    const LoadInfo info = Record(0);
    // The entry also accepts a null list, in which case there is nothing for the block to own.
    XDownload* made = Sprite_Block_X1_GetSprite(&info, nullptr);
    auto* block = dynamic_cast<Sprite_Block_X1*>(made);
    ASSERT_NE(block, nullptr);
    // The entry returns a block that is not yet set up. InitToy with true gives it its kind and
    // full open mode and adds it to the world.
    block->InitToy(true, nullptr);
    EXPECT_EQ(block->GetAdjValue(eAdjVoda), Sprite_Block_X1::cItemKind);
    EXPECT_EQ(block->GetHostOpen(), eOpen_Full);
    EXPECT_TRUE(block->GetHasBeenAdded());
    delete block;
}

} // namespace
