// A baby's album file ("Baby Book\<name>\<name>.babybook"), which books
// shared between players and edited folders bring in: loaded into the
// book as the game loads it, every page's picture path asked for, the book
// written back and read again. A slot longer than its limit, a snapshot
// path that leaves the baby's folder, or a second reading that differs
// from the first is a finding.

#include <string>
#include <string_view>

#include "Dialogs/BabyBook.h"
#include "FuzzHarness.h"

CUBBIT_FUZZ_HARNESS(babybook)
{
    fuzz::SetUpEnvironment();
    fuzz::WriteProgramFile("Baby Book/Fuzz/Fuzz.babybook",
                           std::string_view(reinterpret_cast<const char*>(data), size));
    static BabyBook book;
    fuzz::IgnoringEngineErrors([] {
        if (!book.load_baby_book("Fuzz"))
            return;
        if (book.m_PageCount < 0 || book.m_PageCount > cMaxBabyBookPages)
            __builtin_trap();
        for (int i = 0; i < book.m_PageCount; ++i) {
            const BabyBookPage& page = book.m_Pages[static_cast<size_t>(i)];
            if (page.photo.size() > cMaxPhotoEntry || page.caption.size() > cMaxCaption)
                __builtin_trap();
            book.m_CurrentPage = i;
            const std::string picture = book.strip_snapshot_filename_flag();
            if (book.is_snapshot_file(i) && !picture.empty() &&
                picture.compare(0, book.m_BabyFolder.size() + 1, book.m_BabyFolder + "\\") != 0)
                __builtin_trap();
        }
        const std::string written = WriteBabyBookText(book.m_Pages, book.m_PageCount);
        BabyBookPages again;
        const int count = ReadBabyBookText(written, again);
        if (count != book.m_PageCount)
            __builtin_trap();
        for (int i = 0; i < count; ++i)
            if (again[static_cast<size_t>(i)].photo != book.m_Pages[static_cast<size_t>(i)].photo ||
                again[static_cast<size_t>(i)].caption != book.m_Pages[static_cast<size_t>(i)].caption)
                __builtin_trap();
    });
}
