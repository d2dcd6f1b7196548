// The dialog settings object's end: the baby-book dialogs it holds are the
// game's, so the engine's CDlgGlobals has its destructor defined here.
#include "Foundation/CDlgGlobals.h"

#include "Dialogs/BabyBook.h"

CDlgGlobals::~CDlgGlobals()
{
    BabyBook::destruct_baby_book_dialog(&m_pBabyBookDialog);
    ChooseBabyBook::destruct_choose_baby_book_dialog(&m_pChooseBabyBookDialog);
    ChooseBabyBookPageToMoveToDialog::destruct_choose_baby_book_page_to_move_to_dialog(
        &m_pChooseBabyBookPageDialog);
    ChooseBabyBookToAddPhotoDialog::destruct_choose_baby_book_to_add_photo_to_dialog(
        &m_pChooseBabyBookToAddPhotoDialog);
}
