#pragma once
// Profile files: small text files of "[Section]" headers and "key=value"
// lines, read whole into memory, looked up by section and key through a
// hash table (701 slots at first, grown as entries are added so that at
// most half the slots are taken and reading stays linear in the file's
// size), changed in memory and written back with comments and order
// intact. ProfileList splits a value into items (bracketed groups kept
// whole) and serves as a queue of items for typed reads and writes.
//
// File form (as read):
// - lines end at line feeds (carriage returns are dropped on reading); empty
//   lines vanish;
// - a line that ends in "&!&" (after its trailing white space) continues on
//   the next line; the marker goes. A line that truly ends in "&!&" is
//   written with a backslash before its last "&" ("&!\&"), and a line ending
//   in "&!" + backslashes + "&" gets one backslash more; reading takes one
//   away again;
// - each joined line is trimmed; blank: a blank comment; "#...": a comment;
//   "[...": a section header, the whole line (brackets and anything after
//   them) being the section's stored name; otherwise "key = value" split at
//   the first "=" and both sides trimmed. Other lines are reported on the
//   standard output and dropped;
// - a repeated header adds to the section's first occurrence; a repeated key
//   in a section replaces the earlier value (the earlier position stays).
// File form (as written): the entries in order, one line each ("key=value"
// without blanks), lines longer than 500 characters cut into pieces of at
// most 500 characters each followed by "&!&", then one more line feed.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <string>
#include <vector>

// Modes of the read-or-write operations.
constexpr int cProfileRead = 0;
constexpr int cProfileWrite = 1;

// The text that ends a line continued on the next.
extern const char* const c_ProfileContinuation;

// One line of a profile in memory.
struct ProfileEntry {
    enum Kind : int {
        eSectionHeader = 0,
        eSectionEnd = 1,   // in memory only: after a section's last entry
        eComment = 2,      // also a blank line (value " ")
        eKeyValue = 3
    };
    int kind = eComment;
    std::string section;   // stored name, brackets included, for every kind
    std::string key;       // eKeyValue only
    std::string value;     // eKeyValue: the value; eComment: the text
};

// A list of items split from a text. Items are separated by any of the
// separator characters; an item that opens a bracket runs on to its
// matching close bracket (brackets pair by position in the two sets, and
// nest). Unbalanced or mismatched brackets make the whole text give no items.
class ProfileList {
public:
    ProfileList(const char* text, const char* separators, const char* openBrackets, const char* closeBrackets);

    // Replaces the items by those of the text (null: none). Nothing is split
    // without separators or when the bracket sets differ in size.
    void Parse(const char* text);
    // The items joined by the first separator ("" without separators).
    std::string Join() const;
    // The text without its outer brackets when it is one bracketed group of a
    // configured pair (at least two characters); otherwise "".
    std::string StripBrackets(const std::string& text) const;
    // The text inside the first bracket pair; "" without brackets.
    std::string AddBrackets(const std::string& text) const;

    bool PeekFront(std::string& item) const;
    bool PopFront(std::string& item);
    // Appends a copy; nothing for null.
    void PushBack(const char* item);

    // Read (mode 0) takes the first item (the default, false, when none);
    // write (mode 1) appends the item; other modes answer false.
    bool ReadOrWriteItem(std::string& item, const char* defaultValue, int mode);

    // Typed items. Write (mode 1) appends the value as "%d" (the double as
    // "%f"); any other mode takes the first item and converts it (the
    // integers from 32-bit decimal text, kept in the type's width; bool true
    // when not 0; double through single precision). An item that is not a
    // number, or no item, gives the default and false.
    bool ReadOrWriteInt(int32_t& value, int32_t defaultValue, int mode);
    bool ReadOrWriteLong(int32_t& value, int32_t defaultValue, int mode);
    bool ReadOrWriteUInt(uint32_t& value, uint32_t defaultValue, int mode);
    bool ReadOrWriteULong(uint32_t& value, uint32_t defaultValue, int mode);
    bool ReadOrWriteShort(int16_t& value, int16_t defaultValue, int mode);
    bool ReadOrWriteUShort(uint16_t& value, uint16_t defaultValue, int mode);
    bool ReadOrWriteChar(char& value, char defaultValue, int mode);
    bool ReadOrWriteUChar(unsigned char& value, unsigned char defaultValue, int mode);
    bool ReadOrWriteBool(bool& value, bool defaultValue, int mode);
    bool ReadOrWriteDouble(double& value, double defaultValue, int mode);

    size_t Count() const { return items_.size(); }
    const std::deque<std::string>& Items() const { return items_; }
    void Clear() { items_.clear(); }

private:
    bool BracketsConfigured() const;
    // Reads the first item as a 32-bit integer (mode other than 1) or
    // appends the value (mode 1).
    bool ReadOrWrite32(int32_t& value, int mode);

    std::deque<std::string> items_;
    std::string separators_;
    std::string openBrackets_;
    std::string closeBrackets_;
};

class PrivateProfile {
public:
    // The slots a profile's table starts with; the table grows (to twice
    // its slots plus one) before more than half of them would be taken.
    static constexpr int c_BucketCount = 701;
    // Lines longer than this are written in pieces.
    static constexpr size_t c_MaxWrittenLine = 500;

    // Reads the file at once when `load`; writes it back on destruction when
    // `writeToDisk` and something was written.
    PrivateProfile(const char* fileName, bool load, bool writeToDisk);
    ~PrivateProfile();
    PrivateProfile(const PrivateProfile&) = delete;
    PrivateProfile& operator=(const PrivateProfile&) = delete;

    // Reads the file and adds its lines. False (and new_ set) when it cannot
    // be opened; true otherwise, also when reading stopped at an error
    // (reported on the standard output). The text ends at a zero byte.
    bool Read();
    // Writes every entry when something was written since the last write.
    // The file is replaced only by a complete new file (written beside it,
    // then renamed); on any failure the old file stays, dirty_ stays set and
    // the answer is false.
    bool Write();

    // Mode 0: the value of the key in "[section]" (true), or the default
    // (false). Mode 1: sets the key's value, adding the section and the key
    // as needed (an empty key only makes sure the section exists); true.
    // Other modes: the default, false.
    bool ReadOrWriteString(int mode, const char* section, const char* key, std::string& value,
                           const char* defaultValue);
    // The key's value as a list of items: parsed on read (false, and the list
    // emptied, when the key is missing), joined on write.
    bool ReadOrWriteList(int mode, const char* section, const char* key, ProfileList& list,
                         const char* defaultValue);

    // Typed values: the first item of the key's value (separators tab, blank
    // and comma; brackets "{([" and "})]"), converted as ProfileList does.
    bool ReadOrWriteInt(int mode, const char* section, const char* key, int32_t& value, int32_t defaultValue);
    bool ReadOrWriteLong(int mode, const char* section, const char* key, int32_t& value, int32_t defaultValue);
    bool ReadOrWriteUInt(int mode, const char* section, const char* key, uint32_t& value, uint32_t defaultValue);
    bool ReadOrWriteULong(int mode, const char* section, const char* key, uint32_t& value, uint32_t defaultValue);
    bool ReadOrWriteShort(int mode, const char* section, const char* key, int16_t& value, int16_t defaultValue);
    bool ReadOrWriteUShort(int mode, const char* section, const char* key, uint16_t& value, uint16_t defaultValue);
    bool ReadOrWriteChar(int mode, const char* section, const char* key, char& value, char defaultValue);
    bool ReadOrWriteUChar(int mode, const char* section, const char* key, unsigned char& value,
                          unsigned char defaultValue);
    bool ReadOrWriteBool(int mode, const char* section, const char* key, bool& value, bool defaultValue);
    bool ReadOrWriteDouble(int mode, const char* section, const char* key, double& value, double defaultValue);

    // Whether "[section]" exists.
    bool HasSection(const char* section) const;
    // Appends the stored name of every section header, in file order.
    void GetSectionNames(std::vector<std::string>& names) const;
    // Prints the state and every entry (end markers as name + "{END}").
    void Dump() const;

    // MD5 of the text's bytes; its four little-endian 32-bit words XORed,
    // the top bit cleared.
    static int32_t Hash(const char* text);

    bool IsNew() const { return new_; }
    bool IsDirty() const { return dirty_; }
    int GetAccesses() const { return accesses_; }
    const std::string& GetFileName() const { return filename_; }
    // The entries in list order, end markers included.
    std::vector<const ProfileEntry*> Entries() const;

private:
    using EntryList = std::list<std::unique_ptr<ProfileEntry>>;
    using Position = EntryList::iterator;

    template <class T>
    bool ReadOrWriteTyped(int mode, const char* section, const char* key, T& value, T defaultValue,
                          bool (ProfileList::*item)(T&, T, int));

    void ParseText(const char* text);
    // Adds an entry for one joined line; answers the current section after it.
    std::string ClassifyLine(const std::string& line, const std::string& section);
    void AddEntry(std::unique_ptr<ProfileEntry> entry);
    // A section's end marker is filed under the hash of its stored name, a
    // key entry under the hash of its section's name followed by the key
    // (both Hash); each slot keeps the hash, so growing the table neither
    // hashes again nor visits the entries. Sections and keys are unique in
    // the table (a repeated one is found and reused), so a lookup has one
    // match at most.
    struct Filed {
        int32_t hash = -1; // -1: an empty slot (hashes are never negative)
        Position pos;
    };
    // The slot holding the entry filed under `hash` that `matches` accepts,
    // or the empty slot that ends its run (linear probing).
    template <class Match>
    size_t Probe(int32_t hash, Match matches) const;
    // Files an entry under its hash, growing the table first when needed.
    void File(int32_t hash, Position pos);
    void GrowTable();
    bool FindSectionEnd(const std::string& section, Position& out) const;
    ProfileEntry* FindKey(const std::string& section, const std::string& key, int32_t hash) const;
    ProfileEntry* FindKey(const std::string& section, const std::string& key) const;

    EntryList entries_;
    std::vector<Filed> table_;
    size_t filed_ = 0; // end markers and key entries in the table
    bool writeToDisk_ = false;
    bool new_ = true;
    std::string filename_;
    bool dirty_ = false;
    int accesses_ = 0;
};
