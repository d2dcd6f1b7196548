#pragma once
// The baby book and the dialogs that choose a book, a page to move to and a
// book to add a photo to. Only their creation and deletion exist so far; the
// dialogs themselves arrive with the dialogs subsystem. Each pair creates an
// object into the pointer given and deletes it again, nulling the pointer.

// The three queries answer whether the dialog is not open; the dialogs
// never open yet, so they answer true unless a test marks one open.
class BabyBook {
public:
    bool baby_book_dialog_window_not_already_open() const { return !m_Open; }
    bool m_Open = false;

    static void construct_baby_book_dialog(BabyBook** dialog);
    static void destruct_baby_book_dialog(BabyBook** dialog);
};

class ChooseBabyBook {
public:
    bool choose_baby_book_dialog_window_not_already_open() const { return !m_Open; }
    // Opens the dialog that chooses a book; recorded.
    void start_choose_baby_book_dialog();
    bool m_Open = false;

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
    bool add_to_baby_book_selection_dialog_window_not_already_open() const { return !m_Open; }
    bool m_Open = false;

    static void construct_choose_baby_book_to_add_photo_to_dialog(
        ChooseBabyBookToAddPhotoDialog** dialog);
    static void destruct_choose_baby_book_to_add_photo_to_dialog(
        ChooseBabyBookToAddPhotoDialog** dialog);
};
