/*
 * Holds the page tables of the five books and the lookups over them. Each book class hands its
 * table to the shared class, and CurrentPage turns the base's page number into a row of that
 * table. The concept and reaction queries read the row afresh on each call, so a page turned in
 * the base needs no update here. The sound override picks a random entry from the range that
 * belongs to the kind of handling.
 */
#include "Items/Sprite_PicBook.h"

#include "Objects/ToyModuleEntries.h"
#include "Platform/System/Random.h"

namespace picbook {

namespace {
constexpr WordConceptIndex none = eWordConcept_None;
} // namespace

// Row 0 is page 1, so the order of the rows is the order of the pages. A row sets either a
// reaction or a positive repeat; the unused one stays at none or -1.
const Book cLetters = {
    {{eWordConceptIndex_letterA, eWordConceptIndex_apple}, eWordConceptIndex_apple, -1},
    {{eWordConceptIndex_letterB, eWordConceptIndex_baby}, eWordConceptIndex_baby, -1},
    {{eWordConceptIndex_letterC, eWordConceptIndex_purrixPlush}, eWordConceptIndex_purrixPlush, -1},
    {{eWordConceptIndex_letterD, eWordConceptIndex_woofelPlush}, eWordConceptIndex_woofelPlush, -1},
    {{eWordConceptIndex_letterE, eWordConceptIndex_egg}, eWordConceptIndex_egg, -1},
};
const Book cColours = {
    {{eWordConceptIndex_blue, none}, eWordConceptIndex_blue, -1},
    {{eWordConceptIndex_green, none}, eWordConceptIndex_green, -1},
    {{eWordConceptIndex_pink, none}, eWordConceptIndex_pink, -1},
    {{eWordConceptIndex_red, none}, eWordConceptIndex_red, -1},
    {{eWordConceptIndex_yellow, none}, eWordConceptIndex_yellow, -1},
};
// The numbers book counts: the baby repeats its counting as often as the page's number.
const Book cNumbers = {
    {{eWordConceptIndex_one, none}, none, 1},
    {{eWordConceptIndex_two, none}, none, 2},
    {{eWordConceptIndex_three, none}, none, 3},
    {{eWordConceptIndex_four, none}, none, 4},
    {{eWordConceptIndex_five, none}, none, 5},
};
// The oval page answers with the drum, which is drawn on it.
const Book cShapes = {
    {{eWordConceptIndex_circle, eWordConceptIndex_ball}, eWordConceptIndex_ball, -1},
    {{eWordConceptIndex_oval, none}, eWordConceptIndex_drum, -1},
    {{eWordConceptIndex_square, eWordConceptIndex_blocks}, eWordConceptIndex_blocks, -1},
    {{eWordConceptIndex_star, none}, eWordConceptIndex_star, -1},
    {{eWordConceptIndex_triangle, none}, eWordConceptIndex_triangle, -1},
};
const Book cToys = {
    {{eWordConceptIndex_ball, none}, eWordConceptIndex_ball, -1},
    {{eWordConceptIndex_blocks, none}, eWordConceptIndex_blocks, -1},
    {{eWordConceptIndex_drum, none}, eWordConceptIndex_drum, -1},
    {{eWordConceptIndex_rattle, none}, eWordConceptIndex_rattle, -1},
    {{eWordConceptIndex_teddyBear, none}, eWordConceptIndex_teddyBear, -1},
};

} // namespace picbook

Sprite_PicBook::~Sprite_PicBook() = default;

void Sprite_PicBook::PlayFoleySound(EFoleySound kind, EFlavor flavor)
{
    // The remainder by 9 gives entries 0 to 8, and 9 plus the remainder by 7 gives 9 to 15.
    // TurnPage in the base sounds its turns with kind 5, which is cFoleyUse here, so a turn lands
    // in the second range.
    if (kind == cFoleyGrab || kind == cFoleyDrop)
        PlaySoundIndex((plat::NextRandom() >> 2) % 9, false, 100, 0, 0);
    else if (kind == cFoleyUse)
        PlaySoundIndex(9 + (plat::NextRandom() >> 2) % 7, false, 100, 0, 0);
    else
        ZuraSprite::PlayFoleySound(kind, flavor);
}

const picbook::Page* Sprite_PicBook::CurrentPage() const
{
    // Page 3 gives m_Pages[2]. The range is checked because SetCurrentPageNumber stores whatever
    // number it is given, and page 0 would index before the table.
    const int page = GetCurrentPageNumber();
    return page >= cFirstPage && page <= cLastPage ? &m_Pages[page - cFirstPage] : nullptr;
}

void Sprite_PicBook::GetCurrentPageConcepts(zqvector<WordConceptIndex>& concepts) const
{
    // Appends without clearing, so entries the caller already has stay. Page 1 of the letters adds
    // two concepts, page 1 of the colours only blue.
    if (const picbook::Page* page = CurrentPage())
        for (WordConceptIndex named : page->concepts)
            if (named != eWordConcept_None)
                concepts.Append(named);
}

void Sprite_PicBook::GetCurrentPagePictureBookReaction(PictureBookReaction& reaction) const
{
    const picbook::Page* page = CurrentPage();
    if (page == nullptr)
        return;
    // Just one field is written and the others keep the none the asker put there. Page 3 of the
    // numbers sets m_Repeat to 3 and leaves m_Concept alone; a row with repeat -1 does the
    // reverse.
    if (page->repeat > 0)
        reaction.m_Repeat = page->repeat;
    else
        reaction.m_Concept = page->reaction;
}

CUBBIT_ITEM_ENTRIES(Sprite_PicBook_X1)
CUBBIT_ITEM_ENTRIES(Sprite_PicBook_X2)
CUBBIT_ITEM_ENTRIES(Sprite_PicBook_X3)
CUBBIT_ITEM_ENTRIES(Sprite_PicBook_X4)
CUBBIT_ITEM_ENTRIES(Sprite_PicBook_X5)
