#pragma once
// The ".babybook" album file.
//
// A book is plain text with no header: its pages follow one another, each
// three records, every line end written as CR LF:
//   the photo entry                         CR LF
//   the caption's bytes, then 0xA4          CR LF
//   "@@@@@@@@"                              CR LF
// An empty book is an empty file. A caption may span lines; its own line
// breaks (CR LF in memory) go to disk as CR CR LF, because every LF written
// becomes CR LF, and reading folds each CR LF back into LF. A photo entry is
// a full path, or a snapshot entry: the byte 0xA7 followed by the name of a
// picture file in the baby's own book folder.
//
// Reading takes at most 100 pages and never more than a slot holds: a photo
// line past 255 bytes and a caption past 4095 are cut there and the rest
// skipped to its end. White space after the photo line is skipped (so a
// caption's leading white space is lost), and so are the caption's end byte
// with the white space after it and the marker with the rest of its line;
// the marker is expected, not checked. The line after the marker is the
// next page's photo line, also when it is empty or begins with blanks, so
// every book written reads back as it was; only white space after the last
// page is no page. A slot keeps what precedes a NUL byte. A book file is
// read no further than cMaxBabyBookBytes, what 100 full pages take.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

constexpr int cMaxBabyBookPages = 100;
constexpr size_t cMaxPhotoEntry = 255;
constexpr size_t cMaxCaption = 4095;
constexpr char cSnapshotMark = '\xA7';
constexpr char cCaptionEnd = '\xA4';
constexpr std::string_view cPageEndMarker = "@@@@@@@@";
// The most bytes 100 pages take on disk: every byte of an entry or caption
// a line break written as CR LF, and each record's end.
constexpr size_t cMaxBabyBookBytes =
    cMaxBabyBookPages * (2 * cMaxPhotoEntry + 2 + 2 * cMaxCaption + 1 + 2 + cPageEndMarker.size() + 2);

struct BabyBookPage {
    std::string photo;   // a full path, or cSnapshotMark and a file name
    std::string caption; // line breaks as CR LF
};

using BabyBookPages = std::array<BabyBookPage, cMaxBabyBookPages>;

// Reads a book's bytes into the first slots of `pages`; answers the number
// of pages read. Slots past it are left as they were.
int ReadBabyBookText(std::string_view bytes, BabyBookPages& pages);

// The bytes of the first `count` pages. A caption's end byte that slipped
// into a caption is written as a blank, so the file always reads back.
std::string WriteBabyBookText(const BabyBookPages& pages, int count);

// Whether a snapshot entry's name may be joined to the baby's folder: a plain
// file name, without separators, without "..", not empty.
bool IsPlainSnapshotName(std::string_view name);
