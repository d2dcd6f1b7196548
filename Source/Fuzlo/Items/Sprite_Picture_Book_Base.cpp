#include "Items/Sprite_Picture_Book_Base.h"

Sprite_Picture_Book_Base::Sprite_Picture_Book_Base()
{
    SetAdjValue(eAdjVoda, cBookKind);
}

namespace {

bool IsPage(int page)
{
    return page >= Sprite_Picture_Book_Base::cFirstPage && page <= Sprite_Picture_Book_Base::cLastPage;
}

} // namespace

void Sprite_PicBook_X3::GetCurrentPageConcepts(zqvector<WordConceptIndex>& concepts) const
{
    // The numbers one to five, one a page.
    if (IsPage(m_CurrentPage))
        concepts.Append(static_cast<WordConceptIndex>(eWordConceptIndex_one + m_CurrentPage - 1));
}

void Sprite_PicBook_X3::GetCurrentPagePictureBookReaction(PictureBookReaction& reaction) const
{
    if (IsPage(m_CurrentPage))
        reaction.m_Repeat = m_CurrentPage;
}
