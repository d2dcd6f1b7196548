/*
 * Loads the new-baby generator's settings from a profile file into fields that other code reads
 * directly. LoadProfile drives everything in file order: weights, the two clothing sets, the three
 * entry lists, then the clothing table, which needs both sets already filled. Values go through a
 * bracket-aware tokenizer, and nested groups are opened one level at a time by stripping their
 * brackets and splitting again. The first failure stops the load and leaves the fields partly
 * filled, so a caller must check the result.
 */
#include "Records/PhotoGeneratorData.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Foundation/FuzloMath.h"
#include "Foundation/PrivateProfile.h"
#include "Sound/CDxSound.h"

namespace {

const char* const c_Separators = "\t ,";
// Openers and closers pair up by position, so both strings must keep the same order.
const char* const c_Openers = "{([";
const char* const c_Closers = "})]";

// Indexed by CPhotoClothingSet::Group; the order here must follow that enum.
const char* const c_GroupKeys[CPhotoClothingSet::eGroupCount] = {
    "MixAndMatchSocks", "MixAndMatchHats", "MixAndMatchOveralls", "MixAndMatchSweaters", "MixAndMatchPants"};

// The tokens of a value: split outside brackets; unbalanced or mismatched
// brackets give none.
std::vector<std::string> Tokens(const std::string& text)
{
    ProfileList list(text.c_str(), c_Separators, c_Openers, c_Closers);
    return {list.Items().begin(), list.Items().end()};
}

// The contents of a group token: the token without its first and last
// characters when these are an opener and its own closer; "" otherwise.
std::string GroupContents(const std::string& token)
{
    if (token.size() < 2)
        return {};
    // strchr also finds the terminating zero, so a token starting with a zero byte would match;
    // the test on front() below rules that out. "{a,b}" gives "a,b", while "{a,b]" gives "".
    const char* open = std::strchr(c_Openers, token.front());
    if (open == nullptr || token.front() == '\0' || c_Closers[open - c_Openers] != token.back())
        return {};
    return token.substr(1, token.size() - 2);
}

// The leading decimal number of a token, clamped to 32 bits; 0 when the
// token does not start with one (it still counts as read).
int32_t LeadingInt(const std::string& token)
{
    // strtoll reports overflow only through errno and never resets it, so a stale ERANGE has to be
    // cleared first.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(token.c_str(), &end, 10);
    if (end == token.c_str())
        return 0;
    // Out-of-range numbers saturate instead of wrapping: "3000000000" gives INT32_MAX. Text after
    // the digits is ignored, so "12abc" gives 12.
    if (errno == ERANGE || v > INT32_MAX)
        return v < 0 ? INT32_MIN : INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// False is taken by the callers as a missing key; the file is only read, never given a default.
bool ReadText(PrivateProfile& profile, const char* section, const char* key, std::string& text)
{
    return profile.ReadOrWriteString(cProfileRead, section, key, text, "");
}

// The first token's number; the fallback and false when the key is missing
// or its value gives no token.
bool ReadInt(PrivateProfile& profile, const char* section, const char* key, int32_t& value, int32_t fallback)
{
    std::string text;
    if (ReadText(profile, section, key, text)) {
        const std::vector<std::string> tokens = Tokens(text);
        if (!tokens.empty()) {
            value = LeadingInt(tokens.front());
            return true;
        }
    }
    value = fallback;
    return false;
}

// Takes a two-level list: "{{a,b},{c}}" loses its outer brackets, splits into "{a,b}" and "{c}",
// and becomes the outfits a,b and c. Only the first token counts. "{}" succeeds with no outfits,
// and an outfit without brackets becomes an empty one.
bool ParseOutfits(const std::string& text, std::vector<std::vector<std::string>>& outfits)
{
    outfits.clear();
    const std::vector<std::string> tokens = Tokens(text);
    if (tokens.empty())
        return false;
    for (const std::string& outfit : Tokens(GroupContents(tokens.front())))
        outfits.push_back(Tokens(GroupContents(outfit)));
    return true;
}

// Expects a number and a bracketed list, as in "3 {a,b}". A second token without brackets still
// succeeds but gives no names.
bool ParseGroup(const std::string& text, CPhotoMixAndMatch& group)
{
    const std::vector<std::string> tokens = Tokens(text);
    if (tokens.size() < 2)
        return false;
    group.m_Number = LeadingInt(tokens[0]);
    group.m_Names = Tokens(GroupContents(tokens[1]));
    return true;
}

// A name followed by eight numbers. Tokens past the ninth are ignored, and one that is not a
// number counts as 0.
bool ParseEntry(const std::string& text, CPhotoPose& pose)
{
    const std::vector<std::string> tokens = Tokens(text);
    if (tokens.size() < 9)
        return false;
    pose.m_Name = tokens[0];
    for (int i = 0; i < 8; ++i)
        pose.m_Values[i] = LeadingInt(tokens[static_cast<size_t>(i) + 1]);
    return true;
}

bool ParseEntry(const std::string& text, CPhotoBackground& background)
{
    const std::vector<std::string> tokens = Tokens(text);
    if (tokens.empty())
        return false;
    background.m_Name = tokens[0];
    return true;
}

bool ParseEntry(const std::string& text, CPhotoFacialExpression& expression)
{
    const std::vector<std::string> tokens = Tokens(text);
    if (tokens.size() < 4)
        return false;
    for (int i = 0; i < 4; ++i)
        expression.m_Texts[i] = tokens[static_cast<size_t>(i)];
    return true;
}

// Null slots need no check, since deleting null does nothing.
template <class T>
void DeleteSlots(std::vector<T*>& slots)
{
    for (T* entry : slots)
        delete entry;
    slots.clear();
}

// Reads the count "num<word>s" and the entries "<word>%04d" of one list;
// on failure the list is left empty.
template <class T>
bool ReadEntryList(PrivateProfile& profile, const char* section, const char* word, std::vector<T*>& slots)
{
    DeleteSlots(slots);
    char key[64];
    // For the word "Pose" the count key is "numPoses" and the first entry "Pose0000"; numbers
    // above 9999 simply grow wider.
    std::snprintf(key, sizeof key, "num%ss", word);
    int32_t count = -1;
    // A count past c_MaxEntries is taken as a corrupt file: each slot costs
    // memory even when its key is missing.
    if (!ReadInt(profile, section, key, count, -1) || count < 0 || count > CPhotoGeneratorData::c_MaxEntries)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        std::snprintf(key, sizeof key, "%s%04d", word, static_cast<int>(i));
        std::string text;
        if (!ReadText(profile, section, key, text)) {
            // A missing entry keeps its place as null, so a slot's index stays equal to the number
            // in its key.
            slots.push_back(nullptr);
            continue;
        }
        T* entry = new T;
        // Stored before parsing so that DeleteSlots frees this entry too when the parse fails.
        slots.push_back(entry);
        if (!ParseEntry(text, *entry)) {
            DeleteSlots(slots);
            return false;
        }
    }
    return true;
}

// Each name is itself a key in the "Clothing" section. Pairs appended before a failing name stay
// in the table.
bool MatchClothingFiles(PrivateProfile& profile, const std::vector<std::string>& names,
                        std::vector<std::pair<std::string, std::string>>& table)
{
    for (const std::string& name : names) {
        std::string file;
        if (!ReadText(profile, "Clothing", name.c_str(), file)) {
            CDxSound::dsprintf("Error matching %s to %s", name.c_str(), file.c_str());
            return false;
        }
        table.emplace_back(name, file);
    }
    return true;
}

} // namespace

bool CPhotoClothingSet::ReadSection(PrivateProfile& profile, const char* section)
{
    if (!ReadInt(profile, section, "NoOutfit", m_NoOutfit, 0) ||
        !ReadInt(profile, section, "FullOutfit", m_FullOutfit, 0) ||
        !ReadInt(profile, section, "MixAndMatchOutfit", m_MixAndMatchOutfit, 0))
        return false;
    std::string text;
    m_FullOutfits.clear();
    if (!ReadText(profile, section, "FullOutfits", text) || !ParseOutfits(text, m_FullOutfits))
        return false;
    for (int g = 0; g < eGroupCount; ++g) {
        if (!ReadText(profile, section, c_GroupKeys[g], text) || !ParseGroup(text, m_Groups[g]))
            return false;
    }
    return true;
}

CPhotoGeneratorData::~CPhotoGeneratorData()
{
    delete m_BoyClothing;
    delete m_GirlClothing;
    ClearEntries();
}

void CPhotoGeneratorData::ClearEntries()
{
    DeleteSlots(m_Poses);
    DeleteSlots(m_Backgrounds);
    DeleteSlots(m_FacialExpressions);
}

bool CPhotoGeneratorData::LoadProfile(const char* fileName)
{
    // A file that does not exist yet fails here, before any field is changed.
    PrivateProfile profile(fileName, true, false);
    if (profile.IsNew())
        return false;

    for (int i = 0; i < c_BodyFileCount; ++i) {
        const char* path = GetBabyBodyLnzPath(i);
        // The key is the body file's bare name: what follows the last backslash, or the whole path
        // when it has none.
        const char* slash = path != nullptr ? std::strrchr(path, '\\') : nullptr;
        const char* key = slash != nullptr ? slash + 1 : path;
        if (key == nullptr || *key == '\0')
            return false;
        if (!ReadInt(profile, "Linez Files", key, m_BodyWeights[i], 10))
            return false;
    }

    static const char* const fatnessKeys[3] = {"Fatness0", "Fatness50", "Fatness100"};
    for (int i = 0; i < 3; ++i) {
        if (!ReadInt(profile, "Miscellaneous", fatnessKeys[i], m_FatnessWeights[i], 10))
            return false;
    }
    if (!ReadInt(profile, "Miscellaneous", "TwinsFrequency", m_TwinsFrequency, c_DefaultTwinsFrequency))
        return false;
    // Zero or a negative value falls back to 500, but a missing key has already failed the load
    // above.
    if (m_TwinsFrequency < 1)
        m_TwinsFrequency = c_DefaultTwinsFrequency;

    // The old set is freed first so that the same object can be loaded again; a half-read set
    // stays owned here and is freed by the destructor.
    delete m_BoyClothing;
    m_BoyClothing = new CPhotoClothingSet;
    if (!m_BoyClothing->ReadSection(profile, "BoyClothing"))
        return false;
    delete m_GirlClothing;
    m_GirlClothing = new CPhotoClothingSet;
    if (!m_GirlClothing->ReadSection(profile, "GirlClothing"))
        return false;

    if (!ReadEntryList(profile, "Poses", "Pose", m_Poses) ||
        !ReadEntryList(profile, "Backgrounds", "Background", m_Backgrounds) ||
        !ReadEntryList(profile, "FacialExpressions", "FacialExpression", m_FacialExpressions))
        return false;

    m_ClothingFiles.clear();
    for (const CPhotoClothingSet* set : {m_BoyClothing, m_GirlClothing}) {
        for (const std::vector<std::string>& outfit : set->m_FullOutfits) {
            if (!MatchClothingFiles(profile, outfit, m_ClothingFiles))
                return false;
        }
    }
    // A second pass over both sets adds the mix-and-match names, so a name used in several places
    // is appended more than once.
    for (const CPhotoClothingSet* set : {m_BoyClothing, m_GirlClothing}) {
        for (const CPhotoMixAndMatch& group : set->m_Groups) {
            if (!MatchClothingFiles(profile, group.m_Names, m_ClothingFiles))
                return false;
        }
    }
    // std::unique drops only adjacent equal pairs, so the sort must come first.
    std::sort(m_ClothingFiles.begin(), m_ClothingFiles.end());
    m_ClothingFiles.erase(std::unique(m_ClothingFiles.begin(), m_ClothingFiles.end()), m_ClothingFiles.end());
    return true;
}

// Bit 1 decides: indices 0, 1, 4 and 5 give the boy set, 2, 3, 6 and 7 the girl set.
const CPhotoClothingSet* CPhotoGeneratorData::GetClothingSet(int bodyIndex) const
{
    return (bodyIndex & 2) != 0 ? m_GirlClothing : m_BoyClothing;
}

// The returned pointer refers into m_ClothingFiles, so it must not be kept across another
// LoadProfile.
const std::string* CPhotoGeneratorData::FindClothingFile(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (const auto& entry : m_ClothingFiles) {
        if (entry.first == name)
            return &entry.second;
    }
    return nullptr;
}
