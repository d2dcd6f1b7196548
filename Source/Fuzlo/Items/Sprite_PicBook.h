#pragma once
// The five picture books: letters (X1), colours (X2), numbers (X3), shapes
// (X4) and toys (X5). Each names the page on show with its concepts and
// tells the reaction a baby shows when the player says one of them; paging,
// saving and drawing are the base's. Sound list: entries 0 to 8 open the
// book (grab, drop), 9 to 15 turn a page (use).

#include "Items/Sprite_Picture_Book_Base.h"

namespace picbook {

// One page: up to two concepts naming it, and the reaction's one field.
struct Page {
    WordConceptIndex concepts[2];
    // The concept the baby says, or -1 when the page counts instead.
    WordConceptIndex reaction;
    // Times the baby counts, or -1.
    int repeat;
};

using Book = Page[Sprite_Picture_Book_Base::cLastPage];

extern const Book cLetters;
extern const Book cColours;
extern const Book cNumbers;
extern const Book cShapes;
extern const Book cToys;

} // namespace picbook

// The behaviour the five share, over one book's page table.
class Sprite_PicBook : public Sprite_Picture_Book_Base {
public:
    static constexpr EFoleySound cFoleyGrab = 0;
    static constexpr EFoleySound cFoleyDrop = 1;
    static constexpr EFoleySound cFoleyUse = 5;

    explicit Sprite_PicBook(const picbook::Book& pages) : m_Pages(pages) {}
    ~Sprite_PicBook() override;

    // Grab and drop: one of entries 0 to 8; use: one of 9 to 15; any other
    // kind the global foley.
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override;
    void GetCurrentPageConcepts(zqvector<WordConceptIndex>& concepts) const override;
    void GetCurrentPagePictureBookReaction(PictureBookReaction& reaction) const override;

private:
    // The page on show; null outside 1 to 5.
    const picbook::Page* CurrentPage() const;

    const picbook::Book& m_Pages;
};

class Sprite_PicBook_X1 : public Sprite_PicBook {
public:
    Sprite_PicBook_X1() : Sprite_PicBook(picbook::cLetters) {}
};
class Sprite_PicBook_X2 : public Sprite_PicBook {
public:
    Sprite_PicBook_X2() : Sprite_PicBook(picbook::cColours) {}
};
class Sprite_PicBook_X3 : public Sprite_PicBook {
public:
    Sprite_PicBook_X3() : Sprite_PicBook(picbook::cNumbers) {}
};
class Sprite_PicBook_X4 : public Sprite_PicBook {
public:
    Sprite_PicBook_X4() : Sprite_PicBook(picbook::cShapes) {}
};
class Sprite_PicBook_X5 : public Sprite_PicBook {
public:
    Sprite_PicBook_X5() : Sprite_PicBook(picbook::cToys) {}
};
