/*
 * Keeps one baby's book in memory and moves it to and from disk. Loading checks the name, builds
 * the folder and file paths from it, makes what is missing and fills the page slots; closing
 * stores the edited caption and writes all pages back. Between the two, the page operations work
 * on a fixed array in which the slots below m_PageCount are pages, and anything at or above it is
 * leftover. An m_CurrentPage of -1 stands for the cover. A page's photo entry is a full path, or a
 * bare file name behind cSnapshotMark for a picture in the baby's own folder.
 */
#include "Dialogs/BabyBook.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/SaveFailures.h"
#include "Foundation/WarnErr.h"
#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/FileAccess.h"
#include "Platform/Files/FileStatus.h"
#include "Platform/Files/Folders.h"
#include "Platform/Files/Paths.h"
#include "Platform/Widgets/Dialog.h"
#include "Records/AdoptedBabyPath.h"

namespace {

constexpr int cPrologSorry = 5513;
constexpr int cCaptionDialogError = 5503;
constexpr int cCaptionDeleteSnapshot = 5571;
constexpr int cCaptionAddPageFailed = 5573;
// The longest name one folder entry may have.
constexpr size_t cMaxComponent = 255;

std::string ProgramFolder()
{
    return g_ShlGlobals != nullptr ? std::string(g_ShlGlobals->m_programFolder) : plat::ProgramFolder();
}

bool FileExists(const std::string& path)
{
    plat::FileStatus status;
    return plat::StatPath(path, status) && !status.isFolder;
}

bool FolderExists(const std::string& path)
{
    plat::FileStatus status;
    return plat::StatPath(path, status) && status.isFolder;
}

void ReportBookError(const std::string& name, const std::string& why)
{
    WarnErr::WarningMessageString2(eErrBabyBookUnusable, name.c_str(), why.c_str(), cCaptionDialogError,
                                   cPrologSorry, plat::mb::IconExclamation);
}

// The folder is looked up again after it is made, so success means that a folder is really there.
// A plain file of the same name fails both lookups and is reported.
bool MakeFolder(const std::string& path, const std::string& name)
{
    if (FolderExists(path))
        return true;
    if (plat::CreateFolder(path) && FolderExists(path))
        return true;
    ReportBookError(name, "the folder " + plat::NativePath(path) + " cannot be made (" + std::strerror(errno) + ")");
    return false;
}

} // namespace

BabyBook::BabyBook() = default;

// This path ends in a backslash, while the book folder's does not; code that joins a file name to
// either has to allow for that.
std::string BabyBook::get_baby_photo_directory_name()
{
    return ProgramFolder() + "\\BabyPix\\";
}

std::string BabyBook::get_baby_book_directory_name()
{
    return ProgramFolder() + "\\Baby Book";
}

std::string BabyBook::get_baby_book_subdirectory_name() const
{
    return m_BookFolder + "\\" + m_BabyName;
}

std::string BabyBook::get_baby_book_file_name() const
{
    return m_BabyFolder + "\\" + m_BabyName + ".babybook";
}

// The bound is the array's size, not m_PageCount, so a leftover slot can answer true. The callers
// in this file compare the page with the count first. The empty test has to come before the look
// at the first character.
bool BabyBook::is_snapshot_file(int page) const
{
    return page >= 0 && page < cMaxBabyBookPages && !m_Pages[static_cast<size_t>(page)].photo.empty() &&
           m_Pages[static_cast<size_t>(page)].photo[0] == cSnapshotMark;
}

std::string BabyBook::strip_snapshot_filename_flag() const
{
    if (m_CurrentPage < 0 || m_CurrentPage >= m_PageCount)
        return {};
    const std::string& entry = m_Pages[static_cast<size_t>(m_CurrentPage)].photo;
    if (!is_snapshot_file(m_CurrentPage))
        return entry;
    const std::string name = entry.substr(1);
    // A snapshot lies in the baby's folder; an entry that would lead out of
    // it names no picture.
    if (!IsPlainSnapshotName(name))
        return {};
    return m_BabyFolder + "\\" + name;
}

bool BabyBook::load_baby_book(const char* name)
{
    m_CurrentPage = -1;
    const std::string baby = name != nullptr ? name : "";
    // The book file has the longest name made from the baby's, so it sets the limit: ".babybook"
    // takes 9 of the 255 characters, which leaves 246 for the name.
    if (!IsSafeBabyFileName(baby) || baby.size() + std::strlen(".babybook") > cMaxComponent) {
        ReportBookError(baby, "the name cannot name a folder");
        return false;
    }
    m_BabyName = baby;
    // The order matters: the baby's folder is built from m_BookFolder and m_BabyName, and the book
    // file from m_BabyFolder.
    m_BookFolder = get_baby_book_directory_name();
    m_BabyFolder = get_baby_book_subdirectory_name();
    m_BookFile = get_baby_book_file_name();
    if (!MakeFolder(m_BookFolder, m_BabyName) || !MakeFolder(m_BabyFolder, m_BabyName))
        return false;
    const std::string native = plat::NativePath(m_BookFile);
    std::error_code error;
    if (std::filesystem::exists(native, error) && !std::filesystem::is_regular_file(native, error)) {
        ReportBookError(m_BabyName, native + " is not a file");
        return false;
    }
    if (!std::filesystem::exists(native, error)) {
        // A new book: an empty file.
        std::ofstream out(native, std::ios::binary | std::ios::app);
        if (!out) {
            ReportBookError(m_BabyName, native + " cannot be made (" + std::strerror(errno) + ")");
            return false;
        }
        // Only the count is reset. The slots still hold the previous book's pages, which is
        // harmless as long as readers stop at m_PageCount.
        m_PageCount = 0;
        return true;
    }
    // No more than a full book can fill: the bytes past it are no page.
    std::string bytes;
    if (!plat::ReadRegularFile(m_BookFile, cMaxBabyBookBytes, bytes)) {
        ReportBookError(m_BabyName, native + " cannot be read (" + std::strerror(errno) + ")");
        return false;
    }
    m_PageCount = ReadBabyBookText(bytes, m_Pages);
    m_CurrentPage = -1;
    return true;
}

bool BabyBook::write_out_all_data_to_file()
{
    const plat::AtomicWriteResult result =
        plat::WriteFileAtomic(plat::NativePath(m_BookFile), WriteBabyBookText(m_Pages, m_PageCount));
    if (result.Ok())
        return true;
    ReportBookError(m_BabyName, plat::NativePath(m_BookFile) + ": " + result.Reason());
    NoteSaveFailure(ESaveKind::BabyBook, m_BabyName, plat::NativePath(m_BookFolder), result.Reason(), true);
    return false;
}

bool BabyBook::close_baby_book()
{
    save_current_page_to_memory();
    return write_out_all_data_to_file();
}

void BabyBook::add_new_page_to_end_of_book(const std::string& photo, const std::string& caption, bool snapshot)
{
    // The caption being edited belongs to the current page, so it is stored before the book
    // changes.
    save_current_page_to_memory();
    if (m_PageCount >= cMaxBabyBookPages)
        return;
    BabyBookPage& page = m_Pages[static_cast<size_t>(m_PageCount)];
    page.caption = caption.substr(0, cMaxCaption);
    page.photo = (snapshot ? std::string(1, cSnapshotMark) : std::string()) + photo;
    // The cut comes after the mark is put in front, so the mark counts towards cMaxPhotoEntry.
    page.photo.resize(std::min(page.photo.size(), cMaxPhotoEntry));
    ++m_PageCount;
}

void BabyBook::create_blank_page(int index)
{
    if (index < 0 || m_PageCount >= cMaxBabyBookPages)
        return;
    // Runs from the end down so that no page is overwritten before it is copied. With 3 pages and
    // index 1, slot 2 goes to 3, slot 1 to 2, and slot 1 is emptied. Slot m_PageCount must exist,
    // which is why a full book is turned away above.
    for (int i = m_PageCount; i > index; --i)
        m_Pages[static_cast<size_t>(i)] = m_Pages[static_cast<size_t>(i - 1)];
    m_Pages[static_cast<size_t>(index)] = BabyBookPage{};
}

void BabyBook::insert_new_page(int index, const std::string& photo, const std::string& caption)
{
    save_current_page_to_memory();
    if (m_PageCount >= cMaxBabyBookPages || index < 0 || index > m_PageCount)
        return;
    if (index == m_PageCount) {
        // Passes false for the snapshot because a mark, if there is one, is already in the entry;
        // true would put a second one in front.
        add_new_page_to_end_of_book(photo, caption, false);
        return;
    }
    create_blank_page(index);
    BabyBookPage& page = m_Pages[static_cast<size_t>(index)];
    page.caption = caption.substr(0, cMaxCaption);
    page.photo = photo.substr(0, cMaxPhotoEntry);
    ++m_PageCount;
}

// The last page is left standing twice, in its old slot and the one below, until delete_page
// lowers the count.
void BabyBook::collapse_page(int index)
{
    for (int i = index; i + 1 < m_PageCount; ++i)
        m_Pages[static_cast<size_t>(i)] = m_Pages[static_cast<size_t>(i + 1)];
}

// True means the caller may go on, not that a file was deleted. Without a snapshot entry, a plain
// name or an existing file there is nothing to ask, and the answer is true at once.
bool BabyBook::ask_delete_snapshot(int page)
{
    if (!is_snapshot_file(page))
        return true;
    const std::string name = m_Pages[static_cast<size_t>(page)].photo.substr(1);
    if (!IsPlainSnapshotName(name))
        return true;
    const std::string path = m_BabyFolder + "\\" + name;
    if (!FileExists(path))
        return true;
    const int answer = WarnErr::WarningMessageString(
        eErrConfirmDeletePhoto, plat::NativePath(path).c_str(), cCaptionDeleteSnapshot, cPrologSorry,
        plat::mb::YesNo | plat::mb::IconQuestion | plat::mb::TaskModal);
    if (answer == plat::kIdYes) {
        plat::RemoveFile(path);
        return true;
    }
    return answer == plat::kIdNo;
}

bool BabyBook::delete_page(int index, bool askAboutFile)
{
    if (index < 0 || index >= m_PageCount)
        return false;
    if (askAboutFile && !ask_delete_snapshot(index))
        return false;
    if (m_PageCount > 1 && index != m_PageCount - 1)
        collapse_page(index);
    --m_PageCount;
    if (m_PageCount == 0)
        m_CurrentPage = -1;
    else
        m_CurrentPage = index >= m_PageCount ? index - 1 : index;
    update_page_view();
    return true;
}

bool BabyBook::add_new_page_to_end_of_particular_baby_book(const std::string& photo, const std::string& caption,
                                                          const std::string& name, bool snapshot)
{
    if (!load_baby_book(name.c_str()))
        return false;
    // Taken before the page is added, since adding the last possible page fills the book and would
    // then look like a refusal.
    const bool full = m_PageCount >= cMaxBabyBookPages;
    if (full)
        WarnErr::WarningMessageString2(eErrBabyBookFull, name.c_str(), "100", cCaptionAddPageFailed, cPrologSorry,
                                       plat::mb::IconStop);
    else
        add_new_page_to_end_of_book(photo, caption, snapshot);
    // The close stands first so that the book is written even when it was full.
    return close_baby_book() && !full;
}

// Moves by inserting a copy and deleting the original, so it needs a free slot and refuses a full
// book. Targets current and current + 1 would both leave the page where it is.
int BabyBook::move_page(int current, int target)
{
    if (m_PageCount < 2 || m_PageCount >= cMaxBabyBookPages || current < 0 || current >= m_PageCount ||
        target < 0 || target > m_PageCount || target == current || target == current + 1)
        return m_CurrentPage;
    // A copy, not a reference: the insertion shifts the slots, and a reference could then show
    // another page.
    const BabyBookPage moved = m_Pages[static_cast<size_t>(current)];
    // Inserting below the page pushes the original up by one. Moving page 3 to 1 puts the copy at
    // 1 and the original at 4.
    const int old = current + (target < current ? 1 : 0);
    const int countBefore = m_PageCount;
    insert_new_page(target, moved.photo, moved.caption);
    // Does not ask about the picture, because the inserted copy still uses it.
    delete_page(old, false);
    // Deleting an original that lay before the target pulls the copy down by one. Of 5 pages,
    // moving 1 to 4 inserts at 4 and ends at 3; moving 1 to 5, behind the last, ends at 4.
    // delete_page has set the current page by the deleted index, so it is set again.
    const int now = target == countBefore ? target - 1 : (target > current ? target - 1 : target);
    m_CurrentPage = now;
    return now;
}

bool BabyBook::change_current_photo(const std::string& path)
{
    if (m_CurrentPage < 0 || m_CurrentPage >= m_PageCount)
        return false;
    // Has to run before the entry is replaced, because the old entry names the snapshot to ask
    // about.
    if (!ask_delete_snapshot(m_CurrentPage))
        return false;
    m_Pages[static_cast<size_t>(m_CurrentPage)].photo = path.substr(0, cMaxPhotoEntry);
    return true;
}

bool BabyBook::export_current_photo(const std::string& destination) const
{
    const std::string source = strip_snapshot_filename_flag();
    if (source.empty() || !FileExists(source))
        return false;
    // With an error code given, a failed copy comes back as false instead of a thrown filesystem
    // error.
    std::error_code error;
    std::filesystem::copy_file(plat::NativePath(source), plat::NativePath(destination),
                               std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

void BabyBook::construct_baby_book_dialog(BabyBook** dialog)
{
    *dialog = new BabyBook;
}

void BabyBook::destruct_baby_book_dialog(BabyBook** dialog)
{
    delete *dialog;
    *dialog = nullptr;
}
