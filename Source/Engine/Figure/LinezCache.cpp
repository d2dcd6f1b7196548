#include "Figure/LinezCache.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/PathUtil.h"
#include "Foundation/FuzloMath.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"

namespace {

const char c_DefaultFileSection[] = "[Default Linez File]";

// The end mark of a stored section.
const char c_EndMark[] = "";

// White space that a line may begin with; a line feed ends the line instead.
bool IsBlankInLine(char c)
{
    return c != '\n' && std::isspace(static_cast<unsigned char>(c)) != 0;
}

// One random value of the text form: the generator's 15 bits less the lowest
// two, 0..8191.
int32_t DrawValue()
{
    return rand2(0, 8191);
}

// Decimal integer at the start of the text (leading blanks and a sign
// allowed), clamped to the 32-bit range; 0 without digits.
int32_t LeadingInt(const char* text)
{
    const long long v = std::strtoll(text, nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// The number of section headers: lines whose first character after blanks
// is '[' and that hold a ']'. At least the number of sections the text adds
// to the index; about a third of its length at most ("[]" and a line feed).
int32_t CountHeaderLines(const char* text)
{
    int32_t count = 0;
    const char* p = text;
    for (;;) {
        while (IsBlankInLine(*p))
            ++p;
        const char* end = std::strchr(p, '\n');
        const size_t length = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
        if (*p == '[' && std::memchr(p, ']', length) != nullptr && count < INT32_MAX)
            ++count;
        if (end == nullptr)
            return count;
        p = end + 1;
    }
}

} // namespace

// ---------------------------------------------------------------- LinezDict

void LinezDict::AddLine(const char* line, const char* sectionName)
{
    if (sectionName != nullptr) {
        m_Entries.Append().SetTag(sectionName);
        AddToHash(m_Entries.GetSize() - 1);
        return;
    }
    if (m_Entries.GetSize() > 0)
        m_Entries[m_Entries.GetSize() - 1].Append(line);
}

void LinezDict::Reserve(int32_t more)
{
    if (more <= 0 || more > INT32_MAX - m_Entries.GetSize())
        return;
    m_Entries.Reserve(m_Entries.GetSize() + more);
    GrowHash(static_cast<size_t>(m_HashUsed) + static_cast<size_t>(more));
}

uint32_t LinezDict::NameHash(const char* name)
{
    // FNV-1a over the name's bytes.
    uint32_t hash = 2166136261u;
    for (const char* c = name; *c != '\0'; ++c)
        hash = (hash ^ static_cast<uint8_t>(*c)) * 16777619u;
    return hash;
}

void LinezDict::AddToHash(int32_t entry)
{
    GrowHash(static_cast<size_t>(m_HashUsed) + 1);
    const char* name = m_Entries[entry].Tag();
    const uint32_t hash = NameHash(name);
    const size_t mask = m_Hash.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        HashSlot& slot = m_Hash[i];
        if (slot.entryPlusOne == 0) {
            slot = HashSlot{hash, entry + 1};
            ++m_HashUsed;
            return;
        }
        // A later entry of a name already held is found by the search from
        // a later start only.
        if (slot.hash == hash && std::strcmp(m_Entries[slot.entryPlusOne - 1].Tag(), name) == 0)
            return;
    }
}

void LinezDict::GrowHash(size_t names)
{
    if (2 * names <= m_Hash.size())
        return;
    size_t size = std::max<size_t>(16, 2 * m_Hash.size());
    while (size < 2 * names)
        size *= 2;
    std::vector<HashSlot> old = std::exchange(m_Hash, std::vector<HashSlot>(size));
    const size_t mask = m_Hash.size() - 1;
    for (const HashSlot& slot : old) {
        if (slot.entryPlusOne == 0)
            continue;
        size_t i = slot.hash & mask;
        while (m_Hash[i].entryPlusOne != 0)
            i = (i + 1) & mask;
        m_Hash[i] = slot;
    }
}

CachedEntry* LinezDict::FindFilePosition(const char* name, int start)
{
    if (name == nullptr)
        return nullptr;
    if (!m_Sorted && start > 0) {
        for (int32_t i = start; i < m_Entries.GetSize(); ++i) {
            if (std::strcmp(m_Entries[i].Tag(), name) == 0)
                return &m_Entries[i];
        }
        return nullptr;
    }
    if (m_Hash.empty())
        return nullptr;
    const uint32_t hash = NameHash(name);
    const size_t mask = m_Hash.size() - 1;
    for (size_t i = hash & mask; m_Hash[i].entryPlusOne != 0; i = (i + 1) & mask) {
        CachedEntry& entry = m_Entries[m_Hash[i].entryPlusOne - 1];
        if (m_Hash[i].hash == hash && std::strcmp(entry.Tag(), name) == 0)
            return &entry;
    }
    return nullptr;
}

bool LinezDict::SetFilePosition(const char* name)
{
    CachedEntry* entry = FindFilePosition(name, 0);
    if (entry == nullptr)
        return false;
    m_Current = entry;
    m_CurrentLine = 0;
    entry->SetAccessed();
    return true;
}

const char* LinezDict::GetNextLine()
{
    if (m_Current == nullptr)
        return nullptr;
    const char* line = (*m_Current)[m_CurrentLine];
    if (line == nullptr || line[0] == '\0')
        return nullptr;
    ++m_CurrentLine;
    return line;
}

void LinezDict::Sort()
{
    // The reading is over: from now on a lookup searches all entries,
    // whatever its start. The name hash answers that search, as a binary
    // search over entries sorted by name would (a read index holds each name
    // once), without sorting: moving the entries would copy every line list,
    // and sorting costs more than the whole reading of a large description.
    m_Current = nullptr;
    m_CurrentLine = -1;
    m_Sorted = true;
}

void LinezDict::Clear()
{
    m_Sorted = false;
    m_Current = nullptr;
    m_CurrentLine = -1;
    m_Entries.RemoveAll();
    std::fill(m_Hash.begin(), m_Hash.end(), HashSlot{});
    m_HashUsed = 0;
}

// --------------------------------------------------------------- LinezCache

LinezCache::LinezCache()
{
    m_FileName[0] = '\0';
}

LinezCache::~LinezCache()
{
    ClearCache();
}

LinezCache& LinezCache::SetFileName(const char* fileName, unsigned int seed)
{
    SafeStringCopy(m_FileName, fileName != nullptr ? fileName : "", sizeof m_FileName);
    m_Seed = seed;
    return *this;
}

LinezCache& LinezCache::Set(const LinezCache& other)
{
    if (&other == this)
        return *this;
    ClearCache();
    return SetFileName(other.m_FileName, other.m_Seed);
}

unsigned int LinezCache::MakeRandSeed(unsigned int seed)
{
    if (seed != 0)
        return seed;
    return static_cast<unsigned int>(std::max(plat::NextRandom(), 1));
}

void LinezCache::ClearCache()
{
    // The index points into the blocks: forget it before they go.
    m_Dict.Clear();
    for (int32_t i = m_TextBlocks.GetSize() - 1; i >= 0; --i) {
        m_TextBlocks[i].XUnlock();
        m_TextBlocks.RemoveLast();
    }
}

ErrorType LinezCache::SetupCache(const char* fileName, unsigned int seed, const XLibraryList* list,
    const char* text)
{
    try {
        _initCache(fileName, seed);
        if (text != nullptr) {
            char* start = _readFile(fileName, list, text);
            if (start != nullptr)
                _parseFile(start);
        } else {
            // Every file of the chain once: a base file that names a file
            // already read would loop for ever.
            std::vector<std::string> read;
            std::string current = fileName != nullptr ? fileName : "";
            for (;;) {
                read.push_back(current);
                char* start = _readFile(current.c_str(), list, nullptr);
                const char* base = start != nullptr ? _parseFile(start) : nullptr;
                if (base == nullptr)
                    break;
                const bool seen = std::any_of(read.begin(), read.end(),
                    [base](const std::string& name) { return SameTextIgnoringCase(name, base); });
                if (seen) {
                    CDxSound::dsprintf("#### WARNING: lnz base file chain loops back to %s", base);
                    break;
                }
                current = base;
            }
        }
    } catch (ErrorType error) {
        Randomize();
        throw error;
    }
    Randomize();
    m_Dict.Sort();
    return eErrNone;
}

void LinezCache::_initCache(const char* fileName, unsigned int seed)
{
    ClearCache();
    SetFileName(fileName, seed);
    plat::SeedRandom(seed + 1);
    for (int i = c_NumLetterValues - 1; i >= 0; --i)
        m_LetterValues[i] = DrawValue();
}

char* LinezCache::_readFile(const char* fileName, const XLibraryList* list, const char* text)
{
    XMemory& block = m_TextBlocks.Append();
    block.SetLibraryList(list);
    if (text != nullptr)
        block.XAllocate(text, 0);
    else
        block.XLoadFromFile(fileName, "rt", XMemory::cAddTerminator, true);
    char* start = static_cast<char*>(block.XLock());
    if (start == nullptr || block.GetSize() <= 0)
        return nullptr;
    // Every line of a description file ends with its line end (the writer
    // ends each one so): a file whose last line has none was cut short, and
    // its sections would load half read without a word.
    if (text == nullptr && block.GetSize() > 1 && start[block.GetSize() - 2] != '\n'
        && start[block.GetSize() - 2] != '\r')
        RaiseEngineError(eErrDataCorruption, fileName);
    // The parser stops at the first zero byte; the block's last byte is one
    // (the terminator asked for), so the parser never runs past the block.
    start[block.GetSize() - 1] = '\0';
    return start;
}

void LinezCache::_initVariationSection()
{
    plat::SeedRandom(m_Seed);
    m_NumberedValues.RemoveAll();
    m_UnlabeledCount = 0;
}

int32_t LinezCache::_getUnlabeledRandVar(int32_t index)
{
    while (m_NumberedValues.GetSize() <= index)
        m_NumberedValues.Append(DrawValue());
    return m_NumberedValues[index];
}

int32_t LinezCache::_pickVariationSection(const char* label, int32_t count)
{
    int32_t value;
    const bool dotted = label[0] == '.';
    const unsigned char next = dotted ? static_cast<unsigned char>(label[1]) : 0;
    if (dotted && std::isdigit(next) && LeadingInt(label + 1) <= c_MaxNumberedLabel) {
        value = _getUnlabeledRandVar(LeadingInt(label + 1));
    } else if (dotted && std::isalpha(next)) {
        value = m_LetterValues[std::tolower(next) - 'a'];
    } else {
        // No label, or one that names no value: the next unlabelled value.
        if (dotted)
            CDxSound::dsprintf("#### WARNING: lnz variation label '%s' names no value", label);
        value = _getUnlabeledRandVar(m_UnlabeledCount);
        ++m_UnlabeledCount;
    }
    return value % count + 1;
}

void LinezCache::_endSection(bool& inSection, bool& isDefault, bool& skipping, const char*)
{
    if (inSection && !skipping)
        m_Dict.AddLine(c_EndMark, nullptr);
    inSection = false;
    isDefault = false;
    skipping = false;
}

char* LinezCache::_stripComments(char* line)
{
    char* semicolon = std::strchr(line, ';');
    char* slashes = std::strstr(line, "//");
    char* cut = semicolon;
    if (cut == nullptr || (slashes != nullptr && slashes < cut))
        cut = slashes;
    if (cut == nullptr)
        return line;
    *cut = '\0';
    while (cut > line && std::isspace(static_cast<unsigned char>(cut[-1])) != 0) {
        --cut;
        *cut = '\0';
    }
    return line;
}

void LinezCache::ParseMarker(const char* afterHash, int32_t& blockNumber, int32_t& choice)
{
    const char* p = afterHash;
    while (IsBlankInLine(*p))
        ++p;
    if (*p == '#') {
        blockNumber = 0;
        choice = 0;
        return;
    }
    const int32_t n = LeadingInt(p);
    if (n <= 0) {
        // A group of no alternatives has no block to choose.
        CDxSound::dsprintf("#### WARNING: lnz variation marker without a count: #%s", afterHash);
        return;
    }
    // The label follows the number directly: pass its first character (a
    // sign or digit) and the digits after it.
    const char* label = p;
    if (*label != '\0')
        ++label;
    while (std::isdigit(static_cast<unsigned char>(*label)) != 0)
        ++label;
    if (blockNumber <= 0)
        choice = _pickVariationSection(label, n);
    blockNumber = n;
}

const char* LinezCache::_parseFile(char* text)
{
    m_Dict.Reserve(CountHeaderLines(text));
    _initVariationSection();
    bool inSection = false;
    bool skipping = false;
    bool isDefault = false;
    int32_t blockNumber = 0;
    int32_t choice = 0;
    const char* baseName = nullptr;

    char* p = text;
    for (;;) {
        while (IsBlankInLine(*p))
            ++p;
        if (*p == '\0') {
            if (inSection && !skipping)
                m_Dict.AddLine(c_EndMark, nullptr);
            return baseName;
        }
        char* line = p;
        char* end = std::strchr(p, '\n');
        if (end != nullptr) {
            *end = '\0';
            p = end + 1;
        } else {
            p = line + std::strlen(line);
        }

        if (line[0] == ';' || (line[0] == '/' && line[1] == '/'))
            continue;
        if (line[0] == '\0') {
            _endSection(inSection, isDefault, skipping);
            continue;
        }
        if (line[0] == '[') {
            char* close = std::strchr(line, ']');
            if (close == nullptr) {
                CDxSound::dsprintf("#### WARNING: lnz section header without ']': %s", line);
                continue;
            }
            _endSection(inSection, isDefault, skipping);
            close[1] = '\0';
            inSection = true;
            if (std::strcmp(line, c_DefaultFileSection) == 0) {
                isDefault = true;
                skipping = true;
            } else if (m_Dict.FindFilePosition(line, 0) != nullptr) {
                skipping = true;
            } else {
                m_Dict.AddLine(nullptr, line);
            }
            continue;
        }
        if (!inSection) {
            CDxSound::dsprintf("#### WARNING: line in lnz file not inside section: %s", line);
            continue;
        }
        if (line[0] == '#') {
            ParseMarker(line + 1, blockNumber, choice);
            continue;
        }
        if (blockNumber > 0 && blockNumber != choice)
            continue;
        if (isDefault) {
            if (baseName == nullptr)
                baseName = line;
        } else if (!skipping) {
            m_Dict.AddLine(_stripComments(line), nullptr);
        }
    }
}

bool LinezCache::LinezGetz(char* buffer, int size)
{
    if (size <= 0)
        return false;
    const char* line = GetNextLine();
    SafeStringCopy(buffer, line != nullptr ? line : "", static_cast<size_t>(size));
    return buffer[0] != '\0';
}

bool LinezCache::GetAOneIntLine(int32_t& value)
{
    const char* line = GetNextLine();
    if (line == nullptr)
        return false;
    value = LeadingInt(line);
    return true;
}

bool LinezCache::GetATwoIntLine(int32_t& a, int32_t& b, bool)
{
    const char* line = GetNextLine();
    if (line == nullptr)
        return false;
    myistrstream is(line);
    ReadLnzInt(is, a);
    SkipOptionalComma(is);
    ReadLnzInt(is, b);
    return true;
}

// ------------------------------------------------------------ stream helpers

std::istream& SkipOptionalComma(std::istream& is)
{
    is >> std::ws;
    if (!is)
        return is;
    const int c = is.peek();
    if (c == ',')
        is.get();
    return is;
}

std::istream& ReadLnzInt(std::istream& is, int32_t& value)
{
    long long v = 0;
    if (!(is >> v))
        return is;
    if (v < INT32_MIN || v > INT32_MAX) {
        is.setstate(std::ios::failbit);
        return is;
    }
    value = static_cast<int32_t>(v);
    return is;
}

std::istream& ReadLnzDouble(std::istream& is, double& value)
{
    double v = 0;
    if (is >> v)
        value = v;
    return is;
}

bool LnzHasMore(std::istream& is)
{
    if (!is)
        return false;
    is >> std::ws;
    return is.good() && is.peek() != std::char_traits<char>::eof();
}
