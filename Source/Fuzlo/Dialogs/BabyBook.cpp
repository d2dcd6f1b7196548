#include "Dialogs/BabyBook.h"

#include "Shell/StandInCalls.h"

namespace {
template <class T>
void Construct(T** dialog)
{
    *dialog = new T;
}

template <class T>
void Destruct(T** dialog)
{
    delete *dialog;
    *dialog = nullptr;
}
} // namespace

void BabyBook::construct_baby_book_dialog(BabyBook** dialog)
{
    Construct(dialog);
}

void BabyBook::destruct_baby_book_dialog(BabyBook** dialog)
{
    Destruct(dialog);
}

void ChooseBabyBook::construct_choose_baby_book_dialog(ChooseBabyBook** dialog)
{
    Construct(dialog);
}

void ChooseBabyBook::destruct_choose_baby_book_dialog(ChooseBabyBook** dialog)
{
    Destruct(dialog);
}

void ChooseBabyBookPageToMoveToDialog::construct_choose_baby_book_page_to_move_to_dialog(
    ChooseBabyBookPageToMoveToDialog** dialog)
{
    Construct(dialog);
}

void ChooseBabyBookPageToMoveToDialog::destruct_choose_baby_book_page_to_move_to_dialog(
    ChooseBabyBookPageToMoveToDialog** dialog)
{
    Destruct(dialog);
}

void ChooseBabyBookToAddPhotoDialog::construct_choose_baby_book_to_add_photo_to_dialog(
    ChooseBabyBookToAddPhotoDialog** dialog)
{
    Construct(dialog);
}

void ChooseBabyBookToAddPhotoDialog::destruct_choose_baby_book_to_add_photo_to_dialog(
    ChooseBabyBookToAddPhotoDialog** dialog)
{
    Destruct(dialog);
}

void ChooseBabyBook::start_choose_baby_book_dialog()
{
    RecordStandInCall("ChooseBabyBook::start_choose_baby_book_dialog");
}
