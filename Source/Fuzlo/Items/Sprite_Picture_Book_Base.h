#pragma once
// The picture books: a book of five pages that the player leafs through
// before a baby. Each page names its pictures with word concepts and tells
// a reading baby how to answer when the player says one of them
// (PictureBookReaction). The base answers nothing; a book fills in its
// pages. Sprite_PicBook_X3 is the numbers book: one number a page, and the
// baby counts to the page's number.

#include <cstdint>

#include "Foundation/zqvector.h"
#include "Objects/ObjectTypes.h"
#include "Objects/ToySprite.h"
#include "Speech/WordTokens.h"

// What a baby does when the player names the page on show. The asker sets
// all four to none first; a book sets at most one, and the baby acts on the
// first set, in this order.
struct PictureBookReaction {
    // Say the baby's word for this concept; -1 none.
    WordConceptIndex m_Concept = eWordConcept_None;
    // Say this word; no syllables for none.
    BabyTalkWordToken m_Word;
    // Play the counting action this many times; -1 or 0 none.
    int32_t m_Repeat = -1;
    // Play this action; -1 none.
    int32_t m_Script = -1;
};

class Sprite_Picture_Book_Base : public ToySprite {
public:
    // The picture-book kind (adjective Voda).
    static constexpr int cBookKind = 39;
    static constexpr int cFirstPage = 1;
    static constexpr int cLastPage = 5;

    Sprite_Picture_Book_Base();

    // The page on show, 1 to 5.
    virtual int GetCurrentPageNumber() const { return m_CurrentPage; }
    // Appends the open page's concepts, without clearing the list.
    virtual void GetCurrentPageConcepts(zqvector<WordConceptIndex>& /*concepts*/) const {}
    // Fills in what the open page asks of a baby; the record is otherwise
    // left as it is.
    virtual void GetCurrentPagePictureBookReaction(PictureBookReaction& /*reaction*/) const {}

    // Opens the book at a page; pages outside 1 to 5 are kept as they are
    // asked, and answer nothing.
    void SetCurrentPage(int page) { m_CurrentPage = page; }
    void TurnPage() { m_CurrentPage = m_CurrentPage >= cLastPage ? cFirstPage : m_CurrentPage + 1; }

protected:
    int m_CurrentPage = cFirstPage;
};

class Sprite_PicBook_X3 : public Sprite_Picture_Book_Base {
public:
    void GetCurrentPageConcepts(zqvector<WordConceptIndex>& concepts) const override;
    void GetCurrentPagePictureBookReaction(PictureBookReaction& reaction) const override;
};
