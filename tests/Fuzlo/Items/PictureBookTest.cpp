// The five picture books: every page's concepts and reaction, pages outside
// the book, appending to a list, the foley by kind, the saved page.

#include <vector>

#include "ItemsFixture.h"
#include "Items/Sprite_PicBook.h"
#include "Objects/ZuraInfo.h"

namespace {

using items::ItemsTest;

// A book of the class that records the sound-list entries it plays.
template <class Book>
class BookRecording : public Book {
public:
    // Notes the index first and then calls ZuraSprite's version by name, so a recorded entry still
    // goes through the normal sound path and the caller gets the real handle.
    DxSHandle PlaySoundIndex(int index, bool loop, int volume, int pan, int pitch) const override
    {
        m_Sounds.push_back(index);
        return ZuraSprite::PlaySoundIndex(index, loop, volume, pan, pitch);
    }
    mutable std::vector<int> m_Sounds;
};

using Concept = WordConceptIndex;

// One expected page: the concepts in the order the page appends them, then the reaction. A row
// fills either said or repeat; the unused one holds none or -1.
struct PageCase {
    int book;
    int page;
    std::vector<Concept> concepts;
    Concept said;
    int repeat;
};

// The caller owns the book and deletes it. Any number outside 1 to 4 gives the fifth book, so a
// wrong number in a row would not fail here.
Sprite_PicBook* MakeBook(int book)
{
    switch (book) {
    case 1: return new Sprite_PicBook_X1;
    case 2: return new Sprite_PicBook_X2;
    case 3: return new Sprite_PicBook_X3;
    case 4: return new Sprite_PicBook_X4;
    default: return new Sprite_PicBook_X5;
    }
}

// Concepts and reaction are two separate outputs and need not match: page 1 of book 1 lists the
// letter A and the apple but answers with the apple alone. The rows therefore spell out both.
TEST_F(ItemsTest, EveryPageOfEveryBookNamesItsConceptsAndSetsOneReactionField)
{
    constexpr Concept none = eWordConcept_None;
    // The counting book is the odd one: its page 3 sets the repeat to 3 and leaves the concept at
    // none, where the other four books name a concept and leave the repeat at -1.
    const PageCase cases[] = {
        {1, 1, {eWordConceptIndex_letterA, eWordConceptIndex_apple}, eWordConceptIndex_apple, -1},
        {1, 2, {eWordConceptIndex_letterB, eWordConceptIndex_baby}, eWordConceptIndex_baby, -1},
        {1, 3, {eWordConceptIndex_letterC, eWordConceptIndex_purrixPlush}, eWordConceptIndex_purrixPlush, -1},
        {1, 4, {eWordConceptIndex_letterD, eWordConceptIndex_woofelPlush}, eWordConceptIndex_woofelPlush, -1},
        {1, 5, {eWordConceptIndex_letterE, eWordConceptIndex_egg}, eWordConceptIndex_egg, -1},
        {2, 1, {eWordConceptIndex_blue}, eWordConceptIndex_blue, -1},
        {2, 2, {eWordConceptIndex_green}, eWordConceptIndex_green, -1},
        {2, 3, {eWordConceptIndex_pink}, eWordConceptIndex_pink, -1},
        {2, 4, {eWordConceptIndex_red}, eWordConceptIndex_red, -1},
        {2, 5, {eWordConceptIndex_yellow}, eWordConceptIndex_yellow, -1},
        {3, 1, {eWordConceptIndex_one}, none, 1},
        {3, 2, {eWordConceptIndex_two}, none, 2},
        {3, 3, {eWordConceptIndex_three}, none, 3},
        {3, 4, {eWordConceptIndex_four}, none, 4},
        {3, 5, {eWordConceptIndex_five}, none, 5},
        {4, 1, {eWordConceptIndex_circle, eWordConceptIndex_ball}, eWordConceptIndex_ball, -1},
        // Named oval, answered with the drum.
        {4, 2, {eWordConceptIndex_oval}, eWordConceptIndex_drum, -1},
        {4, 3, {eWordConceptIndex_square, eWordConceptIndex_blocks}, eWordConceptIndex_blocks, -1},
        {4, 4, {eWordConceptIndex_star}, eWordConceptIndex_star, -1},
        {4, 5, {eWordConceptIndex_triangle}, eWordConceptIndex_triangle, -1},
        {5, 1, {eWordConceptIndex_ball}, eWordConceptIndex_ball, -1},
        {5, 2, {eWordConceptIndex_blocks}, eWordConceptIndex_blocks, -1},
        {5, 3, {eWordConceptIndex_drum}, eWordConceptIndex_drum, -1},
        {5, 4, {eWordConceptIndex_rattle}, eWordConceptIndex_rattle, -1},
        {5, 5, {eWordConceptIndex_teddyBear}, eWordConceptIndex_teddyBear, -1},
    };
    for (const PageCase& c : cases) {
        Sprite_PicBook* book = MakeBook(c.book);
        book->SetCurrentPageNumber(c.page);
        zqvector<WordConceptIndex> concepts;
        book->GetCurrentPageConcepts(concepts);
        std::vector<Concept> got;
        for (int i = 0; i < concepts.GetSize(); ++i)
            got.push_back(concepts[i]);
        EXPECT_EQ(got, c.concepts) << "book " << c.book << " page " << c.page;
        PictureBookReaction reaction;
        book->GetCurrentPagePictureBookReaction(reaction);
        EXPECT_EQ(reaction.m_Concept, c.said) << "book " << c.book << " page " << c.page;
        EXPECT_EQ(reaction.m_Repeat, c.repeat) << "book " << c.book << " page " << c.page;
        EXPECT_EQ(reaction.m_Script, -1);
        EXPECT_TRUE(reaction.m_Word.SameWord(BabyTalkWordToken()));
        delete book;
    }
}

TEST_F(ItemsTest, APageOutsideTheBookLeavesBothOutputsAndTheConceptsAppendToTheList)
{
    for (int book = 1; book <= 5; ++book) {
        // 0 and 6 sit just outside the pages 1 to 5, and -1 covers negative numbers. The getters
        // must then find no page rather than the nearest one.
        for (int page : {0, 6, -1}) {
            Sprite_PicBook* b = MakeBook(book);
            b->SetCurrentPageNumber(page);
            zqvector<WordConceptIndex> concepts;
            // One entry is already there, so a getter that cleared the list would show as size 0
            // and one that added a concept as size 2 or more.
            concepts.Append(eWordConceptIndex_egg);
            b->GetCurrentPageConcepts(concepts);
            EXPECT_EQ(concepts.GetSize(), 1) << book << " " << page;
            PictureBookReaction reaction;
            reaction.m_Concept = eWordConceptIndex_red;
            reaction.m_Repeat = 9;
            b->GetCurrentPagePictureBookReaction(reaction);
            EXPECT_EQ(reaction.m_Concept, eWordConceptIndex_red);
            EXPECT_EQ(reaction.m_Repeat, 9);
            delete b;
        }
    }
    Sprite_PicBook_X1 letters;
    letters.SetCurrentPageNumber(3);
    zqvector<WordConceptIndex> concepts;
    concepts.Append(eWordConceptIndex_ball);
    letters.GetCurrentPageConcepts(concepts);
    // Stops here on a wrong size, since the lines below index the list up to 2. One entry was
    // there and page 3 adds two.
    ASSERT_EQ(concepts.GetSize(), 3);
    EXPECT_EQ(concepts[0], eWordConceptIndex_ball);
    EXPECT_EQ(concepts[1], eWordConceptIndex_letterC);
    EXPECT_EQ(concepts[2], eWordConceptIndex_purrixPlush);
}

TEST_F(ItemsTest, ABooksFoleyPlaysOpeningOrTurningEntriesAndBouncesToTheGlobalTable)
{
    BookRecording<Sprite_PicBook_X2> book;
    // Each round records two entries, one for kind 0 or 1 in turn and one for cFoleyUse, so 200
    // rounds give 400. Many rounds are needed because a kind picks among several entries and all
    // sixteen have to turn up.
    for (int i = 0; i < 200; ++i) {
        book.PlayFoleySound(i % 2, -1);
        book.PlayFoleySound(Sprite_PicBook::cFoleyUse, -1);
    }
    ASSERT_EQ(book.m_Sounds.size(), 400u);
    std::vector<bool> seen(16, false);
    for (size_t i = 0; i < book.m_Sounds.size(); ++i) {
        const int entry = book.m_Sounds[i];
        // Even positions come from kinds 0 and 1, which share the nine entries 0 to 8; odd
        // positions come from cFoleyUse with the seven entries 9 to 15.
        if (i % 2 == 0) {
            EXPECT_TRUE(entry >= 0 && entry <= 8) << entry;
        } else {
            EXPECT_TRUE(entry >= 9 && entry <= 15) << entry;
        }
        seen[size_t(entry)] = true;
    }
    for (int entry = 0; entry < 16; ++entry)
        EXPECT_TRUE(seen[size_t(entry)]) << entry;
    // Every other kind, negative ones too, goes to the global foley table.
    book.m_Sounds.clear();
    for (EFoleySound kind : {2, 3, 4, 6, -1, -7})
        book.PlayFoleySound(kind, -1);
    // The list grows only through the book's own PlaySoundIndex, so staying empty shows that these
    // kinds took another way out.
    EXPECT_TRUE(book.m_Sounds.empty());
}

TEST_F(ItemsTest, ABookIsKind39AndKeepsItsOpenPageInItsSavedRecord)
{
    auto* book = new Sprite_PicBook_X4;
    book->InitToy(true, nullptr);
    EXPECT_EQ(book->GetAdjValue(eAdjVoda), Sprite_Picture_Book_Base::cItemKind);
    EXPECT_EQ(book->GetCurrentPageNumber(), 1);
    book->SetCurrentPageNumber(4);
    ZuraInfo info;
    book->save_registry_information(info);
    EXPECT_EQ(info.m_Extra[0], 4);
    Sprite_PicBook_X4 again;
    again.receive_registry_information(&info);
    EXPECT_EQ(again.GetCurrentPageNumber(), 4);
    // A damaged saved page opens the book at its first page.
    for (int bad : {0, 6, -3, 1 << 30}) {
        // The first bad value, 0, meets a book still open at page 4, so the result 1 shows a reset
        // and not a page left as it was.
        info.m_Extra[0] = bad;
        again.receive_registry_information(&info);
        EXPECT_EQ(again.GetCurrentPageNumber(), 1) << bad;
    }
    Discard(*book);
}

} // namespace
