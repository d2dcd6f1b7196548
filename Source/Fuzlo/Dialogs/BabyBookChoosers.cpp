// The choosers that lead into the baby books: the one that opens a book
// (203), and the one that puts the photo shoot's picture into books (201
// for a photo of several babies).

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "Characters/CharacterSprite.h"
#include "Dialogs/BabyBook.h"
#include "Dialogs/BabyPhotos.h"
#include "Dialogs/DialogFrame.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/WarnErr.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Objects/Match.h"
#include "Objects/ObjectTypes.h"
#include "Platform/Files/FileStatus.h"
#include "Platform/Files/FolderListing.h"
#include "Platform/Files/Folders.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/ProgramStrings.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Records/AdoptedBabyPath.h"
#include "Records/FuzloInfo.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

// Runs the two modal choosers in front of the baby books and hands their outcome to BabyBook.
// ChooseBabyBook lists adopted babies and leftover book folders, then opens the chosen book.
// ChooseBabyBookToAddPhotoDialog gives the picture a free file name in a baby's folder, saves it,
// appends a page to that baby's book and opens the book. Both dialog procedures find their object
// through g_DlgGlobals, since they are static. Because an opened book runs its own modal loop, the
// choosers end their dialog and reset their state before they open one.
constexpr int cChooseDialog = 203;
constexpr int cChooseList = 1243;
constexpr int cChooseOk = 1245;
constexpr int cChooseCancel = 1246;

constexpr int cAddDialog = 201;
constexpr int cAddCaption = 1230;
constexpr int cAddPhoto = 1233;
constexpr int cAddCancel = 1232;
constexpr int cAddToAll = 1234;
// One check box per baby in the picture.
constexpr int cAddFirstBaby = 1260;
constexpr int cAddMaxBabies = 10;
// The string that stands in a caption until the player writes one. The caption edit compares its
// text with it to decide whether a click selects everything.
constexpr int cFillThisIn = 7868;
// The highest snapshot number the 16-bit counter reaches.
constexpr int cMaxSnapshotNumber = 65535;
// The longest file name, in bytes, accepted for a snapshot, counting the baby's name, the number
// and the extension.
constexpr size_t cMaxComponent = 255;

// Bounds the read by the size of itsName, so a name that fills the whole field without a closing
// NUL is still read correctly.
std::string NameOf(const LoadInfo& info)
{
    return std::string(info.itsName, strnlen(info.itsName, sizeof info.itsName));
}

// The names of the characters in the current area, in the area's order.
std::vector<std::string> AreaCharacterNames()
{
    std::vector<std::string> names;
    // Without a current area the list stays empty, and the photo dialog then shows no check boxes.
    if (!g_Oberon.HasHere())
        return names;
    zqvector<CharacterSprite*> characters;
    RealGetZuraList(g_Oberon.GetHere(), characters, ChrzMatch(), 0);
    for (int32_t i = 0; i < characters.GetSize(); ++i)
        names.push_back(NameOf(characters[i]->GetLoadInfo()));
    return names;
}

// Asked before a book is opened on its own after a photo was added. A missing dialog object counts
// as "not free", so the answer is then false and nothing opens.
bool NoBookWindowOrChooserOpen()
{
    const BabyBook* book = g_DlgGlobals->get_baby_book_dialog();
    const ChooseBabyBook* choose = g_DlgGlobals->get_choose_baby_book_dialog();
    return book != nullptr && book->baby_book_dialog_window_not_already_open() && choose != nullptr &&
           choose->choose_baby_book_dialog_window_not_already_open();
}

// Does nothing when there is no photo engine.
void ClosePhotoWindow()
{
    if (BabyPhotos* photos = g_ShlGlobals->get_baby_photo_engine())
        photos->close_photo_window();
}

} // namespace

// Finds the first unused "name - n.bmp" in the baby's book folder, making the folders on the way.
// With "Tim - 1.bmp" and "Tim - 3.bmp" present it answers "Tim - 2.bmp", so gaps are filled again.
// On true, fullPath is where to save and fileName is the bare name for the book's page. On false
// the error has already been reported and neither string may be used.
bool get_unique_photo_filename_for_baby(std::string& fullPath, std::string& fileName, const std::string& name)
{
    // Falls back to the platform's program folder when the shell globals do not exist.
    const std::string programFolder = g_ShlGlobals != nullptr ? g_ShlGlobals->m_programFolder : plat::ProgramFolder();
    const std::string books = programFolder + "\\Baby Book";
    const std::string folder = books + "\\" + name;
    plat::FileStatus status;
    // Tested before any folder is made, because the name becomes both a folder and part of a file
    // name. The longest suffix, " - 65535.bmp", takes 12 bytes, so a name may have at most 243 for
    // the total to stay within 255.
    if (!IsSafeBabyFileName(name) || name.size() + std::strlen(" - 65535.bmp") > cMaxComponent) {
        BabyPhotos::DoPhotoError(eErrSavingPicture, plat::mb::IconStop, "the baby's name cannot name a file");
        return false;
    }
    // The parent comes first, since the baby's folder lies inside it. The results are not looked
    // at: the folders may exist already, and the StatPath test below decides whether the baby's
    // folder is really there, and is a folder and not a file.
    plat::CreateFolder(books);
    plat::CreateFolder(folder);
    if (!plat::StatPath(folder, status) || !status.isFolder) {
        BabyPhotos::DoPhotoError(eErrSavingPicture, plat::mb::IconStop,
                                 (plat::NativePath(folder) + " cannot be made").c_str());
        return false;
    }
    for (int n = 1; n <= cMaxSnapshotNumber; ++n) {
        fileName = name + " - " + std::to_string(n) + ".bmp";
        fullPath = folder + "\\" + fileName;
        // Free means no such entry at all, whatever its permissions.
        if (!plat::StatPath(fullPath, status))
            return true;
    }
    BabyPhotos::DoPhotoError(eErrSavingPicture, plat::mb::IconStop, "no free snapshot name is left");
    return false;
}

// ---- Opening a book ----------------------------------------------------------

std::vector<std::string> ChooseBabyBook::book_names()
{
    // Collects adopted babies first and book folders second, dropping names that differ only in
    // case. For a baby with both, the spelling of the adoption record therefore wins over that of
    // the folder.
    std::vector<std::string> names;
    auto listed = [&](const std::string& name) {
        return std::any_of(names.begin(), names.end(),
                           [&](const std::string& n) { return strcasecmp(n.c_str(), name.c_str()) == 0; });
    };
    for (int32_t i = 0; i < FuzloInfo::s_AdoptedPetLoadInfo.GetSize(); ++i) {
        const std::string name = NameOf(FuzloInfo::s_AdoptedPetLoadInfo[i]);
        if (!listed(name))
            names.push_back(name);
    }
    // Books of babies that are gone stay reachable by their folders.
    for (const plat::FolderEntry& entry : plat::ListFolder(BabyBook::get_baby_book_directory_name(), "*."))
        if (!listed(entry.name))
            names.push_back(entry.name);
    return names;
}

// Does nothing while another modal dialog is up. The call blocks until the chooser has ended, and
// also until a book opened from it is closed, because ChooseDlgProc opens the book from inside its
// Ok handling.
void ChooseBabyBook::start_choose_baby_book_dialog()
{
    if (ModalDialogIsUp())
        return;
    // Set before the dialog runs, so that code called meanwhile can see the chooser is open. The
    // reset below also covers Cancel, which leaves both fields alone.
    m_Open = true;
    RunFuzloModalDialog(cChooseDialog, ChooseDlgProc);
    m_Open = false;
    m_Window = nullptr;
}

intptr_t ChooseBabyBook::ChooseDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t)
{
    ChooseBabyBook* self = g_DlgGlobals != nullptr ? g_DlgGlobals->get_choose_baby_book_dialog() : nullptr;
    if (self == nullptr)
        return 0;
    plat::WindowHandle list = plat::GetDialogItem(dialog, cChooseList);
    switch (message) {
    case plat::msg::InitDialog: {
        self->m_Window = dialog;
        std::vector<std::string> names = book_names();
        // The list is sorted.
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
        for (const std::string& name : names)
            plat::ListBoxAddString(list, name.c_str());
        // Has to precede the posted Ok below, which reads the selection to learn which book is
        // meant.
        plat::ListBoxSetSelection(list, 0);
        plat::EnableDialogItem(dialog, cChooseOk, true);
        // A single book needs no choice, so Ok is pressed for the player. It is posted, not
        // handled on the spot, so that the dialog finishes its initialisation before it is ended.
        if (names.size() == 1)
            plat::PostWindowMessage(dialog, plat::msg::Command, cChooseOk, 0);
        return 1;
    }
    case plat::msg::ActivateApp:
        plat::InvalidateWindowArea(dialog, nullptr, true);
        return 0;
    case plat::msg::Command: {
        const int id = static_cast<int>(plat::LowHalf(wParam));
        const uint32_t code = plat::HighHalf(wParam);
        // Ok follows the selection: with no line selected there is no book to open.
        if (id == cChooseList && code == plat::notify::SelectionChange) {
            plat::EnableDialogItem(dialog, cChooseOk, plat::ListBoxSelection(list) >= 0);
            return 1;
        }
        // A double click on a line counts as Ok.
        if (id == cChooseOk || (id == cChooseList && code == plat::notify::DoubleClick)) {
            const int s = plat::ListBoxSelection(list);
            if (s < 0)
                return 1;
            // Copied out while the dialog still exists, since the list goes away with it.
            const std::string name = plat::ListBoxText(list, s);
            WarnErr::CleanEndDialog(dialog, 1);
            // Cleared here and not left to start_choose_baby_book_dialog, which gets control back
            // only after the book opened below has closed. Until then the chooser would still
            // count as open.
            self->m_Open = false;
            self->m_Window = nullptr;
            if (BabyBook* book = g_DlgGlobals->get_baby_book_dialog())
                book->open_baby_book_at_last_page(name.c_str());
            return 1;
        }
        if (id == cChooseCancel || id == plat::kIdCancel) {
            WarnErr::CleanEndDialog(dialog, 1);
            return 1;
        }
        return 0;
    }
    default:
        return 0;
    }
}

// ---- Putting a photo into books ------------------------------------------------

std::string ChooseBabyBookToAddPhotoDialog::add_photo_to_books(const std::vector<std::string>& names,
                                                                const std::string& caption)
{
    // Saves the picture once per baby, each time under a name free in that baby's own folder, and
    // appends a page to that baby's book. Answers the last baby that got a file name, whose book
    // the caller then opens, or an empty string if none did.
    std::string last;
    BabyBook* book = g_DlgGlobals->get_baby_book_dialog();
    for (const std::string& name : names) {
        std::string fullPath;
        std::string fileName;
        // A failure has been reported by the call itself; the remaining babies still get their
        // photo.
        if (!get_unique_photo_filename_for_baby(fullPath, fileName, name))
            continue;
        // A picture that cannot be written still gets its page, which shows
        // the placeholder.
        BabyPhotos::SavePhoto(fullPath, m_Picture);
        if (book != nullptr)
            book->add_new_page_to_end_of_particular_baby_book(fileName, caption, name, true);
        last = name;
    }
    return last;
}

// The path without a dialog: the picture goes to the current character's book with the placeholder
// as its caption, and the book opens at the new page so that the player can write a real one
// there. Without a current character nothing is saved.
void ChooseBabyBookToAddPhotoDialog::add_single_baby_photo()
{
    CharacterSprite* baby = g_ShlGlobals->m_currentCharacter.Get();
    if (baby != nullptr) {
        const std::string name = NameOf(baby->GetLoadInfo());
        std::string fullPath;
        std::string fileName;
        if (get_unique_photo_filename_for_baby(fullPath, fileName, name)) {
            // The picture is written while the photo window is still up. Afterwards the handle is
            // dropped, not freed here.
            BabyPhotos::SavePhoto(fullPath, m_Picture);
            ClosePhotoWindow();
            m_Picture = nullptr;
            BabyBook* book = g_DlgGlobals->get_baby_book_dialog();
            // The order of the tests matters: the page is added even when a book window or chooser
            // is already open, and only the opening is skipped.
            if (book != nullptr &&
                book->add_new_page_to_end_of_particular_baby_book(fileName, BabyBookString(cFillThisIn), name, true) &&
                NoBookWindowOrChooserOpen())
                book->open_baby_book_at_last_page(name.c_str());
        }
    }
    // Reached whether or not a photo was saved. Left set, it would make
    // start_add_to_baby_book_dialog refuse every later picture.
    m_Open = false;
}

// Entry for the photo shoot. Calls made while an earlier one is running are ignored. With oneBaby
// set the picture goes straight into the current character's book; otherwise the player ticks
// babies in a dialog and this call blocks until it has ended. The picture is handed on through
// m_Picture, because the dialog procedure gets no parameter.
void ChooseBabyBookToAddPhotoDialog::start_add_to_baby_book_dialog(plat::MemoryHandle picture, bool oneBaby)
{
    if (m_Open)
        return;
    m_Open = true;
    m_Picture = picture;
    if (oneBaby) {
        add_single_baby_photo();
        return;
    }
    ++g_DlgGlobals->m_SkipTimerMsg;
    plat::RunModalDialog(plat::ProgramModule(), cAddDialog, g_ShlGlobals->m_hMainWindow, AddDlgProc, 0);
    // Needed for Cancel, which resets nothing itself. After a photo was added, AddDlgProc has
    // cleared these already.
    m_Open = false;
    m_Window = nullptr;
    m_Picture = nullptr;
}

intptr_t ChooseBabyBookToAddPhotoDialog::AddDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam,
                                                    intptr_t)
{
    ChooseBabyBookToAddPhotoDialog* self =
        g_DlgGlobals != nullptr ? g_DlgGlobals->get_choose_baby_book_to_add_photo_dialog() : nullptr;
    if (self == nullptr)
        return 0;
    // Whether at least one visible box is ticked. Hidden boxes belong to no baby, so they are left
    // out here and wherever boxes are gathered.
    auto anyChosen = [dialog] {
        for (int i = 0; i < cAddMaxBabies; ++i)
            if (plat::IsWindowShown(plat::GetDialogItem(dialog, cAddFirstBaby + i)) &&
                plat::IsItemChecked(dialog, cAddFirstBaby + i))
                return true;
        return false;
    };
    switch (message) {
    case plat::msg::InitDialog: {
        self->m_Window = dialog;
        const std::vector<std::string> names = AreaCharacterNames();
        // Gives the first ten characters of the area a box each, ticked from the start. With three
        // characters, items 1260 to 1262 are shown and ticked, and 1263 to 1269 are hidden and
        // cleared. Characters after the tenth get no box.
        for (int i = 0; i < cAddMaxBabies; ++i) {
            const bool used = static_cast<size_t>(i) < names.size();
            plat::WindowHandle box = plat::GetDialogItem(dialog, cAddFirstBaby + i);
            plat::ShowOrHideWindow(box, used ? plat::kShowNormal : plat::kShowHide);
            if (used)
                plat::SetDialogItemText(dialog, cAddFirstBaby + i, names[static_cast<size_t>(i)].c_str());
            plat::SetItemChecked(dialog, cAddFirstBaby + i, used);
        }
        plat::SetDialogItemText(dialog, cAddCaption, BabyBookString(cFillThisIn).c_str());
        // Clicked into while it holds the placeholder, the caption is
        // selected: typing replaces it.
        plat::SelectEditTextOnFocusWhile(dialog, cAddCaption, BabyBookString(cFillThisIn).c_str());
        // Comes after the loop, because it reads the boxes' visibility and ticks.
        plat::EnableDialogItem(dialog, cAddPhoto, anyChosen());
        return 1;
    }
    case plat::msg::ActivateApp:
        plat::InvalidateWindowArea(dialog, nullptr, true);
        return 0;
    case plat::msg::Command: {
        const int id = static_cast<int>(plat::LowHalf(wParam));
        // Items 1260 to 1269, the check boxes. Unticking the last one disables the photo button.
        if (id >= cAddFirstBaby && id < cAddFirstBaby + cAddMaxBabies) {
            plat::EnableDialogItem(dialog, cAddPhoto, anyChosen());
            return 1;
        }
        if (id == cAddToAll) {
            for (int i = 0; i < cAddMaxBabies; ++i)
                if (plat::IsWindowShown(plat::GetDialogItem(dialog, cAddFirstBaby + i)))
                    plat::SetItemChecked(dialog, cAddFirstBaby + i, true);
            plat::EnableDialogItem(dialog, cAddPhoto, anyChosen());
            return 1;
        }
        if (id == cAddPhoto) {
            std::vector<std::string> names;
            // The names are read back from the box labels that InitDialog wrote, so a character
            // that has left the area since can still be chosen.
            for (int i = 0; i < cAddMaxBabies; ++i)
                if (plat::IsWindowShown(plat::GetDialogItem(dialog, cAddFirstBaby + i)) &&
                    plat::IsItemChecked(dialog, cAddFirstBaby + i))
                    names.push_back(plat::GetDialogItemText(dialog, cAddFirstBaby + i));
            if (names.empty())
                return 1;
            std::string caption = plat::GetDialogItemText(dialog, cAddCaption);
            // A book keeps at most cMaxCaption bytes of a caption when it is read, so the rest is
            // cut before it is stored.
            caption.resize(std::min(caption.size(), cMaxCaption));
            const std::string last = self->add_photo_to_books(names, caption);
            // All books have their copy by now, so the photo window can go and the handle is
            // dropped.
            ClosePhotoWindow();
            self->m_Picture = nullptr;
            WarnErr::CleanEndDialog(dialog, 1);
            // Reset before the book opens, since the opening call below returns only when the book
            // is closed.
            self->m_Open = false;
            self->m_Window = nullptr;
            BabyBook* book = g_DlgGlobals->get_baby_book_dialog();
            if (!last.empty() && book != nullptr && NoBookWindowOrChooserOpen())
                book->open_baby_book_at_last_page(last.c_str());
            return 1;
        }
        // Leaves the photo window open, so the same picture can be offered again.
        if (id == cAddCancel || id == plat::kIdCancel) {
            WarnErr::CleanEndDialog(dialog, 1);
            return 1;
        }
        return 0;
    }
    default:
        return 0;
    }
}

// Construct and destruct work on the caller's pointer: construct overwrites it without freeing an
// older object, so each construct needs its destruct before the next.
void ChooseBabyBook::construct_choose_baby_book_dialog(ChooseBabyBook** dialog)
{
    *dialog = new ChooseBabyBook;
}

void ChooseBabyBook::destruct_choose_baby_book_dialog(ChooseBabyBook** dialog)
{
    // Deleting a null pointer is harmless, and the pointer is nulled afterwards, so a second
    // destruct does nothing.
    delete *dialog;
    *dialog = nullptr;
}

void ChooseBabyBookPageToMoveToDialog::construct_choose_baby_book_page_to_move_to_dialog(
    ChooseBabyBookPageToMoveToDialog** dialog)
{
    *dialog = new ChooseBabyBookPageToMoveToDialog;
}

void ChooseBabyBookPageToMoveToDialog::destruct_choose_baby_book_page_to_move_to_dialog(
    ChooseBabyBookPageToMoveToDialog** dialog)
{
    delete *dialog;
    *dialog = nullptr;
}

void ChooseBabyBookToAddPhotoDialog::construct_choose_baby_book_to_add_photo_to_dialog(
    ChooseBabyBookToAddPhotoDialog** dialog)
{
    *dialog = new ChooseBabyBookToAddPhotoDialog;
}

void ChooseBabyBookToAddPhotoDialog::destruct_choose_baby_book_to_add_photo_to_dialog(
    ChooseBabyBookToAddPhotoDialog** dialog)
{
    delete *dialog;
    *dialog = nullptr;
}
