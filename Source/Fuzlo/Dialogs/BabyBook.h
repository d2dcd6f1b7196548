#pragma once
// The baby book: one album object for the program (the book loaded last),
// the folders where books and snapshots live, the page operations, and the
// window that shows a book; with the dialogs that choose a book, a page to
// move to and the books a photo goes into. Each object is made once with
// the dialog settings and deleted with them; its open flag keeps a second
// window of its kind from opening.
//
// Folders, under the program folder: "BabyPix" holds the photo shoot's
// pictures; "Baby Book" holds one folder per baby, named after it, with the
// book file "<name>.babybook" and the snapshots put into that book
// ("<name> - <n>.bmp"). The file format is BabyBookFile.h's.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Dialogs/BabyBookFile.h"
#include "Platform/Handles.h"
#include "Platform/System/Memory.h"
#include "Platform/WindowSystem/Window.h"

class BabyBook {
public:
    BabyBook();
    ~BabyBook();
    BabyBook(const BabyBook&) = delete;
    BabyBook& operator=(const BabyBook&) = delete;

    // ---- The album ---------------------------------------------------------

    // Loads a baby's book: the folders made where missing, the file read (an
    // empty one created when there is none), the cover current. A name that
    // cannot name a folder, or a folder or file that cannot be made or read,
    // is reported (and nothing of the previous book is changed but the name):
    // false.
    bool load_baby_book(const char* name);
    // Stores the caption being edited, then writes the file through the
    // atomic write; a failure is reported and the old file stays: false.
    bool close_baby_book();
    bool write_out_all_data_to_file();

    // Appends a page (the caller checks the book is not full); with
    // `snapshot` the entry gets the snapshot mark in front.
    void add_new_page_to_end_of_book(const std::string& photo, const std::string& caption, bool snapshot);
    // Moves pages index.. one slot up and empties slot index; the count stays.
    void create_blank_page(int index);
    // A page at index (the end through the add, keeping a mark the entry
    // already carries).
    void insert_new_page(int index, const std::string& photo, const std::string& caption);
    // Moves pages index+1.. one slot down; the count stays.
    void collapse_page(int index);
    // Deletes a page; with `askAboutFile`, a snapshot page whose picture
    // exists asks whether to delete the picture too (Yes deletes it, No
    // keeps it, anything else stops: false). The current page follows.
    bool delete_page(int index, bool askAboutFile);
    // Loads `name`'s book, appends the page unless it is full (warning 100),
    // and writes it. False when the book could not be used or was full.
    bool add_new_page_to_end_of_particular_baby_book(const std::string& photo, const std::string& caption,
                                                     const std::string& name, bool snapshot);
    // Moves page `current` to place `target` (0..page count, the count being
    // behind the last): answers the moved page's new index, now current.
    int move_page(int current, int target);
    // Gives the current page another picture (asking first about a snapshot
    // file, as deleting does); false when the player stopped it.
    bool change_current_photo(const std::string& path);
    // Copies the current page's picture to `destination`, overwriting.
    bool export_current_photo(const std::string& destination) const;

    static std::string get_baby_photo_directory_name();
    static std::string get_baby_book_directory_name();
    std::string get_baby_book_subdirectory_name() const;
    std::string get_baby_book_file_name() const;
    bool is_snapshot_file(int page) const;
    // The picture file of the current page: the snapshot's path in the baby
    // folder or the full path; empty on the cover, and for a snapshot entry
    // that is no plain file name (shown as a missing picture).
    std::string strip_snapshot_filename_flag() const;

    // ---- The window --------------------------------------------------------

    bool baby_book_dialog_window_not_already_open() const { return !m_Open; }
    // Loads the book and opens its window at the last page (the cover for an
    // empty book); nothing when the book cannot be loaded.
    void open_baby_book_at_last_page(const char* name);
    // Opens the window (modal) when it is not open.
    void start_baby_book();

    // Stores the edited caption into the current page.
    void save_current_page_to_memory();
    void update_page_view();
    void goto_previous_page();
    void goto_next_page();
    void goto_first_page();
    void goto_last_page();
    void goto_baby_book_page(int page);
    // Runs a page-menu command (20051 to 20062).
    void do_command(int command);
    // The display state's items: which page items and buttons are enabled
    // and whether the caption shows.
    struct DisplayState {
        bool move, previous, next, first, last, remove, exportPhoto, change, previousButton, nextButton,
            caption;
    };
    DisplayState display_state() const;
    void update_bitmapped_buttons(int x, int y, bool pressed);
    void close_book_window();

    static intptr_t BookDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

    bool m_Open = false;
    std::string m_BabyName;
    std::string m_BookFolder;
    std::string m_BabyFolder;
    std::string m_BookFile;
    int32_t m_PageCount = 0;
    BabyBookPages m_Pages;
    int32_t m_CurrentPage = -1;

    enum Button { eFile = 0, eQuit = 1, ePrevious = 2, eNext = 3 };
    enum ButtonState { eNormal = 0, eHighlit = 1, eDepressed = 2 };
    plat::WindowHandle m_Window = nullptr;
    plat::MenuHandle m_Menu = nullptr;
    std::array<int32_t, 4> m_ButtonState{};
    bool m_Dragging = false;
    bool m_PreviousEnabled = false;
    bool m_NextEnabled = false;
    int32_t m_DragX = 0;
    int32_t m_DragY = 0;
    bool m_RepaintPending = false;
    // File, quit, previous, next, album, photo area.
    std::array<plat::Rect, 6> m_HitRect{};
    plat::Rect m_DragStrip{};
    plat::FontHandle m_TitleFont = nullptr;
    plat::FontHandle m_LineFont = nullptr;
    // The pictures by resource id, loaded when the book is made.
    std::vector<std::pair<int, plat::MemoryHandle>> m_Pictures;
    plat::MemoryHandle Picture(int id) const;
    // The page line painted last.
    std::string m_LastPageLine;

    static void construct_baby_book_dialog(BabyBook** dialog);
    static void destruct_baby_book_dialog(BabyBook** dialog);

private:
    void on_init(plat::WindowHandle dialog);
    void on_paint();
    void update_rectangle_positions();
    bool get_filename(std::string& path, int titleId, bool open);
    bool ask_delete_snapshot(int page);
};

class ChooseBabyBook {
public:
    bool choose_baby_book_dialog_window_not_already_open() const { return !m_Open; }
    // Opens the chooser (203) by the modal convention; a single book opens
    // at once.
    void start_choose_baby_book_dialog();
    // The list's entries: the adopted babies' names, then the book folder's
    // folders without a dot in their names, each once (ignoring case).
    static std::vector<std::string> book_names();
    static intptr_t ChooseDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

    plat::WindowHandle m_Window = nullptr;
    bool m_Open = false;

    static void construct_choose_baby_book_dialog(ChooseBabyBook** dialog);
    static void destruct_choose_baby_book_dialog(ChooseBabyBook** dialog);
};

class ChooseBabyBookPageToMoveToDialog {
public:
    // Asks where the current page goes (dialog 204): the target place
    // (0..page count), or -1 when cancelled.
    int start_choose_baby_book_page_dialog(int currentPage, int pageCount, plat::WindowHandle owner);
    // The list's entries for a page of a book.
    static std::vector<std::string> entries(int currentPage, int pageCount);
    // The target an entry stands for.
    static int result_for(int selection, const std::string& entry, int currentPage, int pageCount);
    static intptr_t MoveDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

    plat::WindowHandle m_Window = nullptr;
    int32_t m_CurrentPage = 0;
    int32_t m_PageCount = 0;
    int32_t m_Result = -1;

    static void construct_choose_baby_book_page_to_move_to_dialog(ChooseBabyBookPageToMoveToDialog** dialog);
    static void destruct_choose_baby_book_page_to_move_to_dialog(ChooseBabyBookPageToMoveToDialog** dialog);
};

class ChooseBabyBookToAddPhotoDialog {
public:
    bool add_to_baby_book_selection_dialog_window_not_already_open() const { return !m_Open; }
    // Puts the photo shoot's picture into books: one baby's straight away,
    // several through dialog 201.
    void start_add_to_baby_book_dialog(plat::MemoryHandle picture, bool oneBaby);
    void add_single_baby_photo();
    // Adds the picture to each named book with the caption; answers the last
    // name done.
    std::string add_photo_to_books(const std::vector<std::string>& names, const std::string& caption);
    static intptr_t AddDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

    plat::WindowHandle m_Window = nullptr;
    plat::MemoryHandle m_Picture = nullptr;
    bool m_Open = false;

    static void construct_choose_baby_book_to_add_photo_to_dialog(ChooseBabyBookToAddPhotoDialog** dialog);
    static void destruct_choose_baby_book_to_add_photo_to_dialog(ChooseBabyBookToAddPhotoDialog** dialog);
};

// A string of the program's string table (empty when it has none).
std::string BabyBookString(int id);

// Makes the book folder and the baby's folder where missing and finds the
// first snapshot number whose file does not exist: its full path and file
// name. False (reported) when the folders cannot be made or no number is
// free.
bool get_unique_photo_filename_for_baby(std::string& fullPath, std::string& fileName, const std::string& name);
