/*
 * Turns a text listing into baby-book pages and pages back into a listing. The parser keeps the
 * number of pages begun so far, and caption lines add to the page begun last, so a photo or
 * snapshot line has to come first. The printer writes the same records, which lets its output be
 * parsed again.
 */
#include "BabyBookListing.h"

int ParseBabyBookListing(std::string_view listing, BabyBookPages& pages, std::string& error)
{
    int count = 0;
    int lineNumber = 0;
    while (!listing.empty()) {
        const size_t end = listing.find('\n');
        std::string_view line = listing.substr(0, end);
        // Without a newline the last line takes all that is left and the loop ends after it.
        listing = end == std::string_view::npos ? std::string_view() : listing.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == '#')
            continue;
        const size_t space = line.find(' ');
        const std::string_view word = line.substr(0, space);
        const std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (word == "photo" || word == "snapshot") {
            // Tested before the slot is taken, so the index below stays inside the array.
            if (count == cMaxBabyBookPages) {
                error = "line " + std::to_string(lineNumber) + ": more than 100 pages";
                return -1;
            }
            BabyBookPage& page = pages[static_cast<size_t>(count++)];
            page.photo = (word == "snapshot" ? std::string(1, cSnapshotMark) : std::string()) + std::string(rest);
            // The caller's array may hold an earlier book, and caption lines append.
            page.caption.clear();
        } else if ((word == "caption" || word == "+") && count > 0) {
            std::string& caption = pages[static_cast<size_t>(count - 1)].caption;
            if (word == "+")
                caption += "\r\n";
            // Appending means a second caption line joins the first without a break.
            caption += rest;
        } else {
            error = "line " + std::to_string(lineNumber) + ": expected photo, snapshot, caption or +";
            return -1;
        }
    }
    return count;
}

std::string BabyBookListing(const BabyBookPages& pages, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        const BabyBookPage& page = pages[static_cast<size_t>(i)];
        // The mark byte is swapped for the word snapshot, the reverse of what the parser does.
        if (!page.photo.empty() && page.photo[0] == cSnapshotMark)
            out += "snapshot " + page.photo.substr(1) + "\n";
        else
            out += "photo " + page.photo + "\n";
        std::string_view caption = page.caption;
        const char* word = "caption ";
        for (;;) {
            // A caption of "a", CR LF, "b" becomes "caption a" and "+ b". An empty caption still
            // gets its caption line.
            const size_t breakAt = caption.find("\r\n");
            out += word;
            out += caption.substr(0, breakAt);
            out += "\n";
            if (breakAt == std::string_view::npos)
                break;
            caption = caption.substr(breakAt + 2);
            word = "+ ";
        }
    }
    return out;
}
