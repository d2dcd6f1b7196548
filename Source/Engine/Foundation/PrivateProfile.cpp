// Profile files and their item lists.

#include "Foundation/PrivateProfile.h"

#include <md5.h>

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include "Platform/Files/FileAccess.h"
#include "Platform/Files/Paths.h"
#include "Foundation/StdioFile.h"
#include "Sound/CDxSound.h"

// Loads an ini-style text file into a list of entries, answers typed reads and writes by section
// and key, and writes the text back out. Reading joins continued lines, classifies each one and
// adds it to the entry list; a hash table of positions in that list finds sections and keys.
// Numbers pass through a short-lived item list, which takes items from its front when reading and
// appends them when writing. A write marks the profile as changed, and saving does nothing without
// that mark. The destructor saves only if the profile was built to write to disk.
const char* const c_ProfileContinuation = "&!&";

namespace {

constexpr std::string_view cMarker = "&!&";

// The cast to unsigned char is required: isspace is undefined for negative values, which a plain
// char above 127 can have. A carriage return counts as blank, so lines ending in CR LF lose the CR
// when trimmed.
bool IsProfileBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view TrimRight(std::string_view s)
{
    while (!s.empty() && IsProfileBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view Trim(std::string_view s)
{
    s = TrimRight(s);
    while (!s.empty() && IsProfileBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

bool EndsWith(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Where a backslash goes (or comes out) when a line ends in "&!" followed by
// backslashes and "&": the index of its last "&", and the number of
// backslashes before it; npos when the line does not end so.
size_t EscapedEnd(std::string_view s, size_t& backslashes)
{
    if (s.empty() || s.back() != '&')
        return std::string_view::npos;
    size_t i = s.size() - 1;
    backslashes = 0;
    while (i > 0 && s[i - 1] == '\\') {
        --i;
        ++backslashes;
    }
    // The index test comes first so that s[i - 2] is never read before the start of the text. For
    // "ab&!\&" the loop leaves i at 4 with one backslash counted, and the result is 5, the index
    // of the last "&".
    if (i < 2 || s[i - 1] != '!' || s[i - 2] != '&')
        return std::string_view::npos;
    return s.size() - 1;
}

// The written form of a line: a backslash is added when its end (before
// trailing white space) could be taken for a continuation or its escape.
std::string EscapeLineEnd(const std::string& line)
{
    // Only the end before trailing blanks matters, because the reader trims those before it looks
    // for the marker. A line "a=x&!&" is written as "a=x&!\&", and one that already ends in "&!\&"
    // gains a second backslash, so each form can be told apart on reading.
    const size_t end = TrimRight(line).size();
    size_t backslashes = 0;
    const size_t amp = EscapedEnd(std::string_view(line).substr(0, end), backslashes);
    if (amp == std::string_view::npos)
        return line;
    std::string out = line;
    out.insert(amp, 1, '\\');
    return out;
}

// The reverse for a joined line read from a file (already trimmed on the
// right).
void UnescapeLineEnd(std::string& line)
{
    size_t backslashes = 0;
    const size_t amp = EscapedEnd(line, backslashes);
    // Exactly one backslash goes, the counterpart of the one added on writing: "&!\\&" becomes
    // "&!\&". With no backslash there is nothing to undo.
    if (amp != std::string_view::npos && backslashes > 0)
        line.erase(amp - 1, 1);
}

// Appends a line in pieces of at most `limit` characters, each but the last
// followed by the continuation marker. Pieces are cut between two
// non-blank characters where the last half of the piece allows, so no piece
// begins or ends with white space that a reader might trim.
void AppendWrittenLine(std::string& out, const std::string& text, size_t limit)
{
    // Escaping comes before cutting, so the last piece can't end in the marker and swallow the
    // line after it. The reader therefore has to join the pieces before it unescapes.
    const std::string line = EscapeLineEnd(text);
    size_t pos = 0;
    while (line.size() - pos > limit) {
        size_t cut = pos + limit;
        // With a limit of 100 the cuts tried run from 100 down to 51 characters into the piece. If
        // each of them touches a blank, the cut stays at 100. Reading line[c] is in range because
        // more than limit characters remain.
        for (size_t c = cut; c > pos + limit / 2; --c) {
            if (!IsProfileBlank(line[c - 1]) && !IsProfileBlank(line[c])) {
                cut = c;
                break;
            }
        }
        out.append(line, pos, cut - pos);
        out += cMarker;
        out += '\n';
        pos = cut;
    }
    out.append(line, pos, std::string::npos);
    out += '\n';
}

// A header and a comment are stored as their whole text, so they come back unchanged. The "{END}"
// form shows up in Dump only, since Write skips the end markers.
std::string EntryText(const ProfileEntry& e)
{
    switch (e.kind) {
    case ProfileEntry::eSectionHeader: return e.section;
    case ProfileEntry::eSectionEnd: return e.section + "{END}";
    case ProfileEntry::eKeyValue: return e.key + "=" + e.value;
    default: return e.value;
    }
}

// The decimal integer at the start of an item (after white space), as a
// 32-bit pattern: anything from INT32_MIN to UINT32_MAX is taken, so values
// written from unsigned 32-bit types read back. False when no number starts
// the item or it is out of that range.
bool ParseInt32(const std::string& item, int32_t& out)
{
    const char* p = item.c_str();
    while (IsProfileBlank(*p))
        ++p;
    const char* digits = p;
    if (*digits == '+' || *digits == '-')
        ++digits;
    // strtoll returns 0 for text without digits, so this test is what separates "abc" from a real
    // 0. Text after the digits is ignored: "12abc" gives 12.
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(p, &end, 10);
    if (errno == ERANGE || v < INT32_MIN || v > int64_t(UINT32_MAX))
        return false;
    // Going through uint32_t keeps the low 32 bits, so "4294967295" and "-1" both yield -1, which
    // an unsigned caller casts back to 4294967295.
    out = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
}

// Fails only when strtof finds no number at the start; text after the number is ignored. The
// output is left alone on failure.
bool ParseFloat(const std::string& item, float& out)
{
    const char* p = item.c_str();
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(p, &end);
    if (end == p)
        return false;
    out = v;
    return true;
}

std::string FormatInt(int32_t v)
{
    // The longest text, "-2147483648", takes 11 characters and a terminating zero.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%" PRId32, v);
    return buffer;
}

// PrivateProfile::Hash of the text `first` followed by `second` (neither
// holds a zero byte): the MD5 digest of the bytes, its four little-endian
// 32-bit words XORed, the top bit cleared. Digested in two parts, so a key's
// hash needs no joined copy of its section and key.
int32_t ProfileTextHash(std::string_view first, std::string_view second = {})
{
    MD5_CTX context;
    MD5Init(&context);
    for (const std::string_view part : {first, second})
        if (!part.empty())
            MD5Update(&context, reinterpret_cast<const uint8_t*>(part.data()), part.size());
    uint8_t digest[MD5_DIGEST_LENGTH];
    MD5Final(digest, &context);
    uint32_t h = 0;
    for (int word = 0; word < 4; ++word) {
        const uint8_t* b = digest + 4 * word;
        h ^= uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    }
    // The cleared top bit keeps each hash non-negative, and Probe depends on that: a negative hash
    // in a slot means the slot is free.
    return static_cast<int32_t>(h & 0x7FFFFFFF);
}

} // namespace

// ---------------------------------------------------------------------------
// ProfileList

ProfileList::ProfileList(const char* text, const char* separators, const char* openBrackets,
                         const char* closeBrackets)
    : separators_(separators != nullptr ? separators : ""),
      openBrackets_(openBrackets != nullptr ? openBrackets : ""),
      closeBrackets_(closeBrackets != nullptr ? closeBrackets : "")
{
    // Null sets were turned into empty strings above. Without separators Parse yields no items and
    // Join yields an empty text.
    Parse(text);
}

// Brackets pair up by position in the two strings, so unequal lengths would leave some without a
// partner. Parse doesn't use this test because it also accepts two empty sets, as when ParseText
// splits lines.
bool ProfileList::BracketsConfigured() const
{
    return !openBrackets_.empty() && openBrackets_.size() == closeBrackets_.size();
}

// Splits at separators outside brackets: with separators "\t ," and brackets "{}", the text "a, b
// {c, d}" gives "a", "b" and "{c, d}". Runs of separators never make empty items. Items gather in
// a local list, so a wrong or unclosed bracket leaves the whole list empty instead of half filled.
void ProfileList::Parse(const char* text)
{
    items_.clear();
    if (text == nullptr || separators_.empty() || openBrackets_.size() != closeBrackets_.size())
        return;
    const auto isSeparator = [&](char c) { return separators_.find(c) != std::string::npos; };
    std::deque<std::string> items;
    // A stack of bracket indexes, innermost last. A closing bracket must have the index on top, so
    // "{(})" is rejected at the "}".
    std::vector<size_t> open;
    const char* p = text;
    for (;;) {
        while (*p != '\0' && isSeparator(*p))
            ++p;
        if (*p == '\0')
            break;
        const char* start = p;
        open.clear();
        for (; *p != '\0'; ++p) {
            // Closing brackets are looked up first, so a character present in both sets counts as
            // closing.
            const size_t close = closeBrackets_.find(*p);
            if (close != std::string::npos) {
                if (open.empty() || open.back() != close)
                    return;
                open.pop_back();
                continue;
            }
            const size_t opening = openBrackets_.find(*p);
            if (opening != std::string::npos)
                open.push_back(opening);
            else if (open.empty() && isSeparator(*p))
                break;
        }
        if (!open.empty())
            return;
        items.emplace_back(start, p);
    }
    items_ = std::move(items);
}

// Uses the first separator only, so a list built with "\t ," is joined by tabs. An empty item, or
// one with a separator outside brackets, does not come back from Parse as the same item.
std::string ProfileList::Join() const
{
    std::string out;
    if (separators_.empty())
        return out;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (i > 0)
            out += separators_[0];
        out += items_[i];
    }
    return out;
}

// Looks at the first and last character only, so "{a}{b}" gives "a}{b". An empty result can mean
// either "{}" or text without a matching outer pair.
std::string ProfileList::StripBrackets(const std::string& text) const
{
    if (!BracketsConfigured() || text.size() < 2)
        return std::string();
    const size_t pair = openBrackets_.find(text.front());
    if (pair == std::string::npos || text.back() != closeBrackets_[pair])
        return std::string();
    return text.substr(1, text.size() - 2);
}

std::string ProfileList::AddBrackets(const std::string& text) const
{
    if (!BracketsConfigured())
        return std::string();
    return openBrackets_[0] + text + closeBrackets_[0];
}

bool ProfileList::PeekFront(std::string& item) const
{
    if (items_.empty()) {
        item.clear();
        return false;
    }
    item = items_.front();
    return true;
}

// Reading consumes from the front and PushBack adds at the end, so values must be read in the
// order they were written.
bool ProfileList::PopFront(std::string& item)
{
    if (!PeekFront(item))
        return false;
    items_.pop_front();
    return true;
}

void ProfileList::PushBack(const char* item)
{
    if (item != nullptr)
        items_.emplace_back(item);
}

// A read from an empty list gives the default and returns false. A mode other than read or write
// returns false and leaves the item and the list alone.
bool ProfileList::ReadOrWriteItem(std::string& item, const char* defaultValue, int mode)
{
    if (mode == cProfileRead) {
        if (PopFront(item))
            return true;
        item = defaultValue != nullptr ? defaultValue : "";
        return false;
    }
    if (mode == cProfileWrite) {
        PushBack(item.c_str());
        return true;
    }
    return false;
}

// Any mode but write is treated as a read. An item that isn't a number has already been taken off
// the list when parsing fails, so the next read goes on with the item after it; value is unchanged
// then.
bool ProfileList::ReadOrWrite32(int32_t& value, int mode)
{
    std::string item;
    if (mode == cProfileWrite) {
        item = FormatInt(value);
        return ReadOrWriteItem(item, nullptr, cProfileWrite);
    }
    return ReadOrWriteItem(item, nullptr, cProfileRead) && ParseInt32(item, value);
}

namespace {

// Runs a 32-bit read or write for a narrower or differently signed type:
// the value widened for writing, the read kept in the type's width.
template <class T, class Widen>
bool Typed(ProfileList& list, T& value, T defaultValue, int mode, Widen widen,
           bool (ProfileList::*op)(int32_t&, int32_t, int))
{
    // Narrowing on reading keeps the low bits and is not a failure: 70000 read into a uint16_t
    // gives 4464.
    int32_t v = widen(value);
    if (mode == cProfileWrite)
        return (list.*op)(v, 0, mode);
    if ((list.*op)(v, 0, cProfileRead)) {
        value = static_cast<T>(v);
        return true;
    }
    value = defaultValue;
    return false;
}

} // namespace

bool ProfileList::ReadOrWriteInt(int32_t& value, int32_t defaultValue, int mode)
{
    // Works on a copy, so value changes only through the assignments below. A failed write leaves
    // it as it was, while a failed read sets the default.
    int32_t v = value;
    if (ReadOrWrite32(v, mode)) {
        value = v;
        return true;
    }
    if (mode != cProfileWrite)
        value = defaultValue;
    return false;
}

bool ProfileList::ReadOrWriteLong(int32_t& value, int32_t defaultValue, int mode)
{
    return ReadOrWriteInt(value, defaultValue, mode);
}

bool ProfileList::ReadOrWriteUInt(uint32_t& value, uint32_t defaultValue, int mode)
{
    // Values above INT32_MAX are written as negative numbers: 4294967295 goes out as "-1" and the
    // cast in Typed restores it.
    return Typed(*this, value, defaultValue, mode, [](uint32_t v) { return static_cast<int32_t>(v); },
                 &ProfileList::ReadOrWriteInt);
}

bool ProfileList::ReadOrWriteULong(uint32_t& value, uint32_t defaultValue, int mode)
{
    return ReadOrWriteUInt(value, defaultValue, mode);
}

bool ProfileList::ReadOrWriteShort(int16_t& value, int16_t defaultValue, int mode)
{
    return Typed(*this, value, defaultValue, mode, [](int16_t v) { return int32_t(v); },
                 &ProfileList::ReadOrWriteInt);
}

bool ProfileList::ReadOrWriteUShort(uint16_t& value, uint16_t defaultValue, int mode)
{
    return Typed(*this, value, defaultValue, mode, [](uint16_t v) { return int32_t(v); },
                 &ProfileList::ReadOrWriteInt);
}

bool ProfileList::ReadOrWriteChar(char& value, char defaultValue, int mode)
{
    // The value is stored as a number, not as a character. Going through signed char makes the
    // text the same whether plain char is signed or not: byte 0xE9 is written as "-23".
    return Typed(*this, value, defaultValue, mode, [](char v) { return int32_t(static_cast<signed char>(v)); },
                 &ProfileList::ReadOrWriteInt);
}

bool ProfileList::ReadOrWriteUChar(unsigned char& value, unsigned char defaultValue, int mode)
{
    return Typed(*this, value, defaultValue, mode, [](unsigned char v) { return int32_t(v); },
                 &ProfileList::ReadOrWriteInt);
}

bool ProfileList::ReadOrWriteBool(bool& value, bool defaultValue, int mode)
{
    int32_t v = value ? 1 : 0;
    if (mode == cProfileWrite)
        return ReadOrWriteInt(v, 0, mode);
    if (ReadOrWriteInt(v, 0, cProfileRead)) {
        // Writing gives 1 or 0, but any non-zero number reads as true.
        value = v != 0;
        return true;
    }
    value = defaultValue;
    return false;
}

bool ProfileList::ReadOrWriteDouble(double& value, double defaultValue, int mode)
{
    std::string item;
    if (mode == cProfileWrite) {
        // "%f" prints the integer part in full, which for the largest double is 309 digits, so the
        // buffer is much larger than the one in FormatInt. Six decimals are written, and reading
        // goes through a float.
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%f", value);
        item = buffer;
        return ReadOrWriteItem(item, nullptr, cProfileWrite);
    }
    float f = 0;
    if (ReadOrWriteItem(item, nullptr, cProfileRead) && ParseFloat(item, f)) {
        value = f;
        return true;
    }
    value = defaultValue;
    return false;
}

// ---------------------------------------------------------------------------
// PrivateProfile

PrivateProfile::PrivateProfile(const char* fileName, bool load, bool writeToDisk)
    : table_(c_BucketCount), writeToDisk_(writeToDisk), filename_(fileName != nullptr ? fileName : "")
{
    // The result of Read is not needed here: when the file can't be opened the profile starts
    // empty and new_ records it.
    if (load)
        Read();
}

PrivateProfile::~PrivateProfile()
{
    if (!writeToDisk_)
        return;
    // An exception leaving a destructor would end the program, and building the text in Write can
    // run out of memory, so it is caught and reported here.
    try {
        Write();
    } catch (...) {
        std::fprintf(stderr, "Error writing profile %s: out of memory\n", filename_.c_str());
    }
}

int32_t PrivateProfile::Hash(const char* text)
{
    return ProfileTextHash(text != nullptr ? text : "");
}

// Linear probing: starts at hash modulo table size and steps on, wrapping at the end, until a
// match or a free slot; the caller tells them apart by the slot's hash. File keeps the table at
// most half full, so a free slot exists and the loop ends. Since a free slot stops the search,
// emptying a slot would hide entries filed beyond it.
template <class Match>
size_t PrivateProfile::Probe(int32_t hash, Match matches) const
{
    size_t i = size_t(hash) % table_.size();
    while (table_[i].hash >= 0) {
        // Equal hashes don't prove equal entries: key "b" in section "[A]" hashes the same text as
        // a section named "[A]b". The caller's test therefore compares the kind and the names too.
        if (table_[i].hash == hash && matches(**table_[i].pos))
            return i;
        if (++i == table_.size())
            i = 0;
    }
    return i;
}

// Files an entry without looking for an existing one, so callers check for duplicates first. With
// 101 slots, the 51st entry makes 51 * 2 exceed 101 and the table grows to 203. The table holds
// positions in entries_, so these must stay valid while other entries are inserted.
void PrivateProfile::File(int32_t hash, Position pos)
{
    if ((filed_ + 1) * 2 > table_.size())
        GrowTable();
    const size_t i = Probe(hash, [](const ProfileEntry&) { return false; });
    table_[i].hash = hash;
    table_[i].pos = pos;
    ++filed_;
}

// Refiles every entry into a table of twice the slots plus one, by the
// hashes the slots keep.
void PrivateProfile::GrowTable()
{
    // The old slots are moved out first because Probe searches table_, which must already have its
    // new size: an entry's slot depends on it. filed_ stays the same, as no entry is added.
    std::vector<Filed> old = std::move(table_);
    table_ = std::vector<Filed>(old.size() * 2 + 1);
    for (const Filed& filed : old) {
        if (filed.hash < 0)
            continue;
        const size_t i = Probe(filed.hash, [](const ProfileEntry&) { return false; });
        table_[i] = filed;
    }
}

// A section is filed under its end marker, not its header, because the marker is where new entries
// go in. Headers and comments are not in the table at all.
bool PrivateProfile::FindSectionEnd(const std::string& section, Position& out) const
{
    const Filed& filed = table_[Probe(ProfileTextHash(section), [&](const ProfileEntry& e) {
        return e.kind == ProfileEntry::eSectionEnd && e.section == section;
    })];
    if (filed.hash < 0)
        return false;
    out = filed.pos;
    return true;
}

// Takes the hash ready made so that AddEntry computes it once for both looking up and filing. The
// entry returned still belongs to entries_; null means the key is absent.
ProfileEntry* PrivateProfile::FindKey(const std::string& section, const std::string& key, int32_t hash) const
{
    const Filed& filed = table_[Probe(hash, [&](const ProfileEntry& e) {
        return e.kind == ProfileEntry::eKeyValue && e.section == section && e.key == key;
    })];
    return filed.hash >= 0 ? filed.pos->get() : nullptr;
}

ProfileEntry* PrivateProfile::FindKey(const std::string& section, const std::string& key) const
{
    return FindKey(section, key, ProfileTextHash(section, key));
}

// Puts the entry at the end of its section, creating the header and end marker if the section is
// new. A section that appears twice in a file is thus merged into the first, and a repeated key
// keeps its place but takes the last value. Comments are never matched, so each one is added.
void PrivateProfile::AddEntry(std::unique_ptr<ProfileEntry> entry)
{
    // A copy, because the entry is moved into the list while the name is still needed.
    const std::string section = entry->section;
    Position end;
    const bool existed = FindSectionEnd(section, end);
    if (!existed) {
        auto header = std::make_unique<ProfileEntry>();
        header->kind = ProfileEntry::eSectionHeader;
        header->section = section;
        auto marker = std::make_unique<ProfileEntry>();
        marker->kind = ProfileEntry::eSectionEnd;
        marker->section = section;
        entries_.push_back(std::move(header));
        end = entries_.insert(entries_.end(), std::move(marker));
        File(ProfileTextHash(section), end);
    }
    switch (entry->kind) {
    case ProfileEntry::eComment:
        entries_.insert(end, std::move(entry));
        break;
    case ProfileEntry::eKeyValue: {
        const int32_t hash = ProfileTextHash(section, entry->key);
        // A section created just above can't hold the key yet, so the lookup is skipped.
        if (existed) {
            if (ProfileEntry* found = FindKey(section, entry->key, hash)) {
                found->value = std::move(entry->value);
                break;
            }
        }
        File(hash, entries_.insert(end, std::move(entry)));
        break;
    }
    default:
        // A header: the section exists now.
        break;
    }
}

// Turns one joined, trimmed line into an entry and returns the section that the following lines
// belong to. The order of tests matters: "#a=b" is a comment and "[a=b]" a header, though both
// contain "=". A line that fits no form is dropped and the section stays as it was.
std::string PrivateProfile::ClassifyLine(const std::string& line, const std::string& section)
{
    auto entry = std::make_unique<ProfileEntry>();
    entry->section = section;
    if (line.empty()) {
        entry->kind = ProfileEntry::eComment;
        // One space rather than nothing, because ParseText skips fully empty lines; a line holding
        // a space survives the next read as a blank comment.
        entry->value = " ";
    } else if (line[0] == '#') {
        entry->kind = ProfileEntry::eComment;
        entry->value = line;
    } else if (line[0] == '[') {
        entry->kind = ProfileEntry::eSectionHeader;
        entry->section = line;
    } else {
        // Splits at the first "=", so "a = b=c" gives key "a" and value "b=c". Blanks around both
        // are lost, so a value with outer blanks doesn't keep them through a save and load.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            // The line itself is never printed: a damaged file's bytes
            // (terminal escapes among them) must not reach the terminal.
            CDxSound::dsprintf("Error! failed to parse a line of %zu characters in '%s'", line.size(),
                filename_.c_str());
            return section;
        }
        entry->kind = ProfileEntry::eKeyValue;
        entry->key = Trim(std::string_view(line).substr(0, eq));
        entry->value = Trim(std::string_view(line).substr(eq + 1));
    }
    const std::string current = entry->section;
    AddEntry(std::move(entry));
    return current;
}

void PrivateProfile::ParseText(const char* text)
{
    // Splitting on line feeds without brackets also discards empty lines, including the one Write
    // adds at the end.
    ProfileList lines(text, "\n", "", "");
    // Lines before the first header go into a section with an empty name. ReadOrWriteString puts
    // brackets around its section name, so it can't reach them.
    std::string section;
    std::string pending;
    bool continued = false;
    for (const std::string& raw : lines.Items()) {
        // Only a line's own end can continue it: a marker made by joining two
        // lines (one ending "&!", the next "&") is text.
        const std::string_view line = TrimRight(raw);
        if (EndsWith(line, cMarker)) {
            // Only the marker is removed; blanks before it and at the start of the next line stay
            // part of the text. "k=ab&!&" followed by " cd" becomes "k=ab cd".
            pending.append(line.substr(0, line.size() - cMarker.size()));
            continued = true;
            continue;
        }
        pending.append(line);
        // Trimmed again after joining, since an earlier piece may end in blanks and be followed by
        // a blank line. UnescapeLineEnd expects the last character to be non-blank.
        std::string logical(TrimRight(pending));
        UnescapeLineEnd(logical);
        section = ClassifyLine(std::string(Trim(logical)), section);
        pending.clear();
        continued = false;
    }
    if (continued)
        CDxSound::dsprintf("Error! a line of %zu characters continued past the end of '%s' dropped", pending.size(),
            filename_.c_str());
}

// Adds to the entries already present and doesn't clear them, so a second call would update keys
// but duplicate comments. It doesn't mark the profile as changed, so loading alone causes no save.
// Returns false only if the file can't be opened; after a read error, the part that arrived is
// still parsed.
bool PrivateProfile::Read()
{
    FilePtr file(plat::OpenFile(filename_, "r"));
    if (!file) {
        new_ = true;
        return false;
    }
    new_ = false;
    std::string text;
    char piece[8192];
    for (;;) {
        const size_t got = std::fread(piece, 1, sizeof piece, file.get());
        text.append(piece, got);
        if (got < sizeof piece) {
            if (std::ferror(file.get()) != 0)
                std::fprintf(stderr, "error reading file '%s': error %d\n", filename_.c_str(), std::ferror(file.get()));
            break;
        }
    }
    if (text.find('\0') != std::string::npos)
        std::fprintf(stderr, "error reading file '%s': not text after byte %zu\n", filename_.c_str(), text.find('\0'));
    // Parsing stops at the first zero byte, so entries after it are not loaded; the message above
    // tells where that is.
    ParseText(text.c_str());
    // Closed by hand so that a failure can be reported; release gives up ownership, which keeps
    // the file from being closed twice.
    if (std::fclose(file.release()) != 0)
        std::fprintf(stderr, "ERROR! failed to close file '%s': error %d\n", filename_.c_str(), errno);
    return true;
}

// Does nothing if there were no writes since the last save. It doesn't look at writeToDisk_, so a
// direct call saves even when the destructor would not.
bool PrivateProfile::Write()
{
    if (!dirty_)
        return true;
    std::string text;
    for (const auto& e : entries_) {
        if (e->kind == ProfileEntry::eSectionEnd)
            continue;
        AppendWrittenLine(text, EntryText(*e), c_MaxWrittenLine);
    }
    text += '\n';

    // Cleared so that the message below can't show an error left over from an earlier call.
    errno = 0;
    if (!plat::WriteFileAtomically(filename_, text.data(), text.size())) {
        std::fprintf(stderr, "Error writing profile %s: %s\n", filename_.c_str(),
                    errno != 0 ? std::strerror(errno) : "the file could not be replaced");
        return false;
    }
    // Reached only on success. After a failure the mark stays, so a later call or the destructor
    // tries again.
    dirty_ = false;
    return true;
}

// A read that finds nothing, or an unknown mode, sets value to the default and returns false; the
// default is not stored in the profile. A write changes memory only, and the file follows in
// Write.
bool PrivateProfile::ReadOrWriteString(int mode, const char* section, const char* key, std::string& value,
                                       const char* defaultValue)
{
    ++accesses_;
    // Section names are stored with their brackets, as header lines are, so the caller passes the
    // bare name.
    const std::string name = std::string("[") + (section != nullptr ? section : "") + "]";
    const std::string k = key != nullptr ? key : "";
    if (mode == cProfileRead) {
        if (ProfileEntry* e = FindKey(name, k)) {
            value = e->value;
            return true;
        }
    } else if (mode == cProfileWrite) {
        dirty_ = true;
        auto entry = std::make_unique<ProfileEntry>();
        // Writing with an empty or null key just makes sure that the section exists; the value is
        // not kept.
        entry->kind = k.empty() ? ProfileEntry::eSectionHeader : ProfileEntry::eKeyValue;
        entry->section = name;
        entry->key = k;
        entry->value = value;
        AddEntry(std::move(entry));
        return true;
    }
    value = defaultValue != nullptr ? defaultValue : "";
    return false;
}

// The default argument is not used: when the key is missing the list ends up empty. A value with
// unbalanced brackets still returns true, also with an empty list.
bool PrivateProfile::ReadOrWriteList(int mode, const char* section, const char* key, ProfileList& list,
                                     const char*)
{
    if (mode == cProfileRead) {
        std::string value;
        if (ReadOrWriteString(cProfileRead, section, key, value, "")) {
            list.Parse(value.c_str());
            return true;
        }
    } else if (mode == cProfileWrite) {
        std::string value = list.Join();
        return ReadOrWriteString(cProfileWrite, section, key, value, "");
    }
    list.Clear();
    return false;
}

// Common path of the typed accessors. A read parses the stored text and takes its first item, so
// "5, 6" gives 5; a missing key and an unusable item both give the default and false. A write
// formats the value into the empty list first, then stores the joined text.
template <class T>
bool PrivateProfile::ReadOrWriteTyped(int mode, const char* section, const char* key, T& value, T defaultValue,
                                      bool (ProfileList::*item)(T&, T, int))
{
    ProfileList list(nullptr, "\t ,", "{([", "})]");
    if (mode == cProfileRead) {
        if (ReadOrWriteList(cProfileRead, section, key, list, nullptr) && (list.*item)(value, defaultValue, mode))
            return true;
    } else if (mode == cProfileWrite) {
        return (list.*item)(value, defaultValue, mode) && ReadOrWriteList(cProfileWrite, section, key, list, nullptr);
    }
    value = defaultValue;
    return false;
}

// This and the following accessors differ only in the list method they pass on, which sets the
// width and the text form of the value.
bool PrivateProfile::ReadOrWriteInt(int mode, const char* section, const char* key, int32_t& value,
                                    int32_t defaultValue)
{
    return ReadOrWriteTyped(mode, section, key, value, defaultValue, &ProfileList::ReadOrWriteInt);
}

bool PrivateProfile::ReadOrWriteLong(int mode, const char* section, const char* key, int32_t& value,
                                     int32_t defaultValue)
{
    return ReadOrWriteTyped(mode, section, key, value, defaultValue, &ProfileList::ReadOrWriteLong);
}

bool PrivateProfile::ReadOrWriteUInt(int mode, const char* section, const char* key, uint32_t& value,
                                     uint32_t defaultValue)
{
    return ReadOrWriteTyped(mode, section, key, value, defaultValue, &ProfileList::ReadOrWriteUInt);
}

bool PrivateProfile::ReadOrWriteULong(int mode, const char* section, const char* key, uint32_t& value,
                                      uint32_t defaultValue)
{
    return ReadOrWriteTyped(mode, section, key, value, defaultValue, &ProfileList::ReadOrWriteULong);
}

bool PrivateProfile::ReadOrWriteShort(int mode, const char* section, const char* key, int16_t& value,
                                      int16_t defaultValue)
{
    return ReadOrWriteTyped(mode, section, key, value, defaultValue, &ProfileList::ReadOrWriteShort);
}

bool PrivateProfile::ReadOrWriteUShort(int mode, const char* section, const char* key, uint16_t& value,
                                       uint16_t defaultValue)
{
    return ReadOrWriteTyped(mode, section, key, value, defaultValue, &ProfileList::ReadOrWriteUShort);
}

bool PrivateProfile::ReadOrWriteChar(int mode, const char* section, const char* key, char& value, char defaultValue)
{
    return ReadOrWriteTyped(mode, section, key, value, defaultValue, &ProfileList::ReadOrWriteChar);
}

bool PrivateProfile::ReadOrWriteUChar(int mode, const char* section, const char* key, unsigned char& value,
                                      unsigned char defaultValue)
{
    return ReadOrWriteTyped(mode, section, key, value, defaultValue, &ProfileList::ReadOrWriteUChar);
}

bool PrivateProfile::ReadOrWriteBool(int mode, const char* section, const char* key, bool& value, bool defaultValue)
{
    return ReadOrWriteTyped(mode, section, key, value, defaultValue, &ProfileList::ReadOrWriteBool);
}

bool PrivateProfile::ReadOrWriteDouble(int mode, const char* section, const char* key, double& value,
                                       double defaultValue)
{
    return ReadOrWriteTyped(mode, section, key, value, defaultValue, &ProfileList::ReadOrWriteDouble);
}

bool PrivateProfile::HasSection(const char* section) const
{
    Position end;
    return FindSectionEnd(std::string("[") + (section != nullptr ? section : "") + "]", end);
}

// Appends to names without clearing it, in entry order and with the brackets included. The section
// for lines before the first header appears as an empty name.
void PrivateProfile::GetSectionNames(std::vector<std::string>& names) const
{
    for (const auto& e : entries_)
        if (e->kind == ProfileEntry::eSectionHeader)
            names.push_back(e->section);
}

void PrivateProfile::Dump() const
{
    std::printf("Dumping PrivateProfile:\n");
    std::printf("   filename_ = %s\n", filename_.c_str());
    std::printf("   writeToDisk_ = %d\n", writeToDisk_ ? 1 : 0);
    std::printf("   new_ = %d\n", new_ ? 1 : 0);
    std::printf("   dirty_ = %d\n", dirty_ ? 1 : 0);
    std::printf("   accesses_ = %d\n", accesses_);
    for (const auto& e : entries_)
        std::printf("%s\n", EntryText(*e).c_str());
}

// The pointers refer to entries that the profile still owns, so they must not outlive it. Headers
// and end markers are included, and a later write to an existing key changes the entry in place.
std::vector<const ProfileEntry*> PrivateProfile::Entries() const
{
    std::vector<const ProfileEntry*> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_)
        out.push_back(e.get());
    return out;
}
