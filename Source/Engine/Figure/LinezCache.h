#pragma once
// The reader of the ".lnz" text form shared by figure descriptions, clothing
// descriptions and species information.
//
// The text form: named sections ("[Eyes]") of value lines; ";" and "//" start
// comments; an empty line or the next header ends a section; the first
// section of a name wins, later ones of the same name are skipped whole.
// "[Default Linez File]" names a base file that is read after the current one
// into the same index, so it fills in only the sections still missing.
//
// Variation groups: a marker "#N" (optionally labelled "#N.k" or "#N.x")
// opens a group and draws its choice c in 1..N; every marker sets the current
// block number to its own N, and a value line counts only while no group is
// open or the block number equals c; "##" closes the group. Choices come from
// the project generator seeded with the cache's seed, so the same seed always
// picks the same blocks.
//
// The loaded texts are edited in place (line feeds and comment starts become
// terminators) and the index points into them; nothing is copied. Lines handed
// out live until ClearCache, the next SetupCache or the cache's destruction.

#include <cstdint>
#include <istream>
#include <sstream>
#include <vector>

#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Foundation/XMemory.h"
#include "Foundation/zqvector.h"

class XLibraryList;

// One section of the index: its name and its lines, both pointers into the
// loaded text. A stored section always ends with one empty line, its end mark.
class CachedEntry {
public:
    CachedEntry() = default;
    explicit CachedEntry(const char* name) : m_Name(name) {}

    const char* Tag() const { return m_Name; }
    // Names a fresh entry in place (appending a named copy would build and
    // free a second line list).
    void SetTag(const char* name) { m_Name = name; }
    // Line i, or null at or past the number of lines.
    const char* operator[](int32_t i) const { return i >= 0 && i < m_Lines.GetSize() ? m_Lines[i] : nullptr; }
    void Append(const char* line) { m_Lines.Append(line); }
    int32_t GetNumLines() const { return m_Lines.GetSize(); }
    int32_t GetLineCapacity() const { return m_Lines.GetCapacity(); }

    bool Accessed() const { return m_Accessed; }
    void SetAccessed() { m_Accessed = true; }

private:
    const char* m_Name = nullptr;
    zqvector<const char*> m_Lines{4};
    bool m_Accessed = false;
};

// The section index. Sections are found through a hash of their names, so a
// description of many sections reads in time linear in their number.
//
// Reading allocates one line list per section and nothing else per section:
// the entries are reserved ahead from a count of the text's header lines, so
// they are never relocated (each relocation would copy every line list), and
// the name hash is a flat table of indexes.
class LinezDict {
public:
    LinezDict() = default;
    LinezDict(const LinezDict&) = delete;
    LinezDict& operator=(const LinezDict&) = delete;

    // With a section name: a new entry for that section. Without one (null):
    // the line is appended to the last entry (there must be one).
    void AddLine(const char* line, const char* sectionName);

    // The first entry of that exact name (byte comparison), or null. Before
    // Sort the search starts at entry `start`; after it, and for a start of
    // 0, all entries are searched.
    CachedEntry* FindFilePosition(const char* name, int start = 0);

    // Positions at the section's first line and marks it accessed; false,
    // leaving the position as it was, when the section is absent.
    bool SetFilePosition(const char* name);

    // The next line of the current section, or null at its end (repeatedly).
    const char* GetNextLine();

    // Makes room for that many more entries (and their names in the hash),
    // so that appending them never relocates the ones already read.
    void Reserve(int32_t more);

    // Ends the reading: lookups search all entries from now on, and nothing
    // stays positioned. The entries keep their places (the hash finds them).
    void Sort();
    void Clear();
    int32_t GetNumEntries() const { return m_Entries.GetSize(); }
    bool IsSorted() const { return m_Sorted; }

private:
    // A slot of the name hash: the name's hash and its first entry's index
    // plus one (0 = free).
    struct HashSlot {
        uint32_t hash = 0;
        int32_t entryPlusOne = 0;
    };

    static uint32_t NameHash(const char* name);
    void AddToHash(int32_t entry);
    // Makes the table hold that many names at most half full.
    void GrowHash(size_t names);

    zqvector<CachedEntry> m_Entries{8};
    // Each name's first entry, open addressing with linear probing, at most
    // half full; the size is a power of two (or 0).
    std::vector<HashSlot> m_Hash;
    int32_t m_HashUsed = 0;
    bool m_Sorted = false;
    CachedEntry* m_Current = nullptr;
    int32_t m_CurrentLine = -1;
};

class LinezCache {
public:
    // Labels ".k" beyond this draw no numbered value; such a group counts as
    // unlabelled (a label of a million would otherwise draw a million values).
    static constexpr int32_t c_MaxNumberedLabel = 4095;
    static constexpr int32_t c_NumLetterValues = 26;

    LinezCache();
    ~LinezCache();
    LinezCache(const LinezCache&) = delete;
    LinezCache& operator=(const LinezCache&) = delete;

    // Reads and indexes a whole text: the given text when there is one (its
    // base-file line is not followed), otherwise the named file and its chain
    // of base files. A chain that comes back to a file already read stops
    // there. Returns 0; a file found nowhere throws error 14 (the generator is
    // re-seeded from the clock first, as after every set-up).
    ErrorType SetupCache(const char* fileName, unsigned int seed, const XLibraryList* list,
        const char* text = nullptr);

    // Stores name and seed only.
    LinezCache& SetFileName(const char* fileName, unsigned int seed);
    // Takes the other cache's name and seed, not its text.
    LinezCache& Set(const LinezCache& other);

    const char* GetFileName() const { return m_FileName; }
    unsigned int GetRandSeed() const { return m_Seed; }

    // The seed itself, or for 0 a fresh draw of the generator (at least 1).
    static unsigned int MakeRandSeed(unsigned int seed);

    void ClearCache();

    bool SetFilePosition(const char* name) { return m_Dict.SetFilePosition(name); }
    const char* GetNextLine() { return m_Dict.GetNextLine(); }

    // The next line, bounded to size - 1 characters; empty when there is
    // none. True when the buffer is not empty.
    bool LinezGetz(char* buffer, int size);
    // The next line's leading decimal integer (0 without digits); false, the
    // value untouched, when there is no next line.
    bool GetAOneIntLine(int32_t& value);
    // The next line's two integers, separated by blanks and/or one comma.
    // True whenever there was a line; a number that cannot be read leaves its
    // target unchanged.
    bool GetATwoIntLine(int32_t& a, int32_t& b, bool unused = false);
    void CheckCacheAccess() {}

    const LinezDict& GetDict() const { return m_Dict; }
    int32_t GetLetterValue(int i) const { return m_LetterValues[i]; }

    // ---- the steps of SetupCache ----

    void _initCache(const char* fileName, unsigned int seed);
    // Appends a text block (the given text, or the named file loaded as
    // text) and returns its writable start, or null for an empty block.
    char* _readFile(const char* fileName, const XLibraryList* list, const char* text);
    // Indexes one text; returns its base file name or null.
    const char* _parseFile(char* text);
    static char* _stripComments(char* line);
    int32_t _pickVariationSection(const char* label, int32_t count);
    void _initVariationSection();
    int32_t _getUnlabeledRandVar(int32_t index);
    void _endSection(bool& inSection, bool& isDefault, bool& skipping, const char* unused = nullptr);

private:
    // Handles one marker line (the text after '#').
    void ParseMarker(const char* afterHash, int32_t& blockNumber, int32_t& choice);

    char m_FileName[cMaxPath];
    unsigned int m_Seed = 0;
    int32_t m_LetterValues[c_NumLetterValues] = {};
    zqvector<XMemory> m_TextBlocks{4};
    LinezDict m_Dict;
    int32_t m_UnlabeledCount = 0;
    zqvector<int32_t> m_NumberedValues{0};
};

// An input stream over one line of a description text.
class myistrstream : public std::istringstream {
public:
    explicit myistrstream(const char* line) : std::istringstream(line != nullptr ? line : "") {}
    ~myistrstream() override = default;
};

// Skips white space, then one comma if the next character is one.
std::istream& SkipOptionalComma(std::istream& is);

// Extractors that leave the target untouched when the value cannot be read
// (or does not fit), as the description texts expect; the stream fails then,
// so every later value of the line keeps its preset too.
std::istream& ReadLnzInt(std::istream& is, int32_t& value);
std::istream& ReadLnzDouble(std::istream& is, double& value);

// True when the stream is good and has more than white space left.
bool LnzHasMore(std::istream& is);
