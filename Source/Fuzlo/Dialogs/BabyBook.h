#pragma once
// The baby book and the dialogs that choose a book, a page to move to and a
// book to add a photo to. Only their creation and deletion exist so far; the
// dialogs themselves arrive with the dialogs subsystem. Each pair creates an
// object into the pointer given and deletes it again, nulling the pointer.

class BabyBook {
public:
    static void construct_baby_book_dialog(BabyBook** dialog);
    static void destruct_baby_book_dialog(BabyBook** dialog);
};

class ChooseBabyBook {
public:
    static void construct_choose_baby_book_dialog(ChooseBabyBook** dialog);
    static void destruct_choose_baby_book_dialog(ChooseBabyBook** dialog);
};

class ChooseBabyBookPageToMoveToDialog {
public:
    static void construct_choose_baby_book_page_to_move_to_dialog(
        ChooseBabyBookPageToMoveToDialog** dialog);
    static void destruct_choose_baby_book_page_to_move_to_dialog(
        ChooseBabyBookPageToMoveToDialog** dialog);
};

class ChooseBabyBookToAddPhotoDialog {
public:
    static void construct_choose_baby_book_to_add_photo_to_dialog(
        ChooseBabyBookToAddPhotoDialog** dialog);
    static void destruct_choose_baby_book_to_add_photo_to_dialog(
        ChooseBabyBookToAddPhotoDialog** dialog);
};
