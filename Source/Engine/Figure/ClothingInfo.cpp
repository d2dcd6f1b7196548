// Clothing item records, references and the reading of item texts.
//
// The clothing text format
// ------------------------
// A ".clz" text is written in the ".lnz" form (sections, comments, variation
// blocks; see LinezCache.h). Items of one kind stand one after the other in
// the section of their kind, "[Flat Clothing]" or "[Add Clothing]"; a text
// with both sections is read as add items only. A list inside an item ends
// at a line "end" (any case) or at the end of the section. Numbers are
// integers separated by blanks, each optionally followed by one comma.
// Colours of balls are fixed up as in descriptions (0 -> 244, 255 -> 245,
// 8 -> 248, 9 -> 7); a colour outside 0..255 drops its line.
//
// Every item starts with
//   <slot name>               one of Diaper .. Bubble3, case counting
//   <texture lines>           as in "[Texture List]": file, remap, w, h
//   end                       (a line whose first word begins with "end")
//
// A flat item goes on with three lists:
//   ball groups  ball colour outline-colour fuzz outline size-diff area texture
//   end
//   paint balls  ball, then a paint ball as in "[Paint Orbel]"; it joins the
//                first group of that ball (a ball no group names: dropped)
//   end
//   lines        as in "[Linez]"; they replace the wearer's line with the
//                same two end balls in either order
//   end
// A group line with fewer than eight numbers is dropped.
//
// An add item goes on with
//   fit scale 1, fit scale 2, base ball size [, ball count, line count]
//   balls        base x y z colour outline-colour fuzz area outline size texture
//                (missing values at the end keep: colour 248, no outline
//                colour, no colour area, no texture); the first ball's base
//                is a wearer ball (a minus sign is ignored), each later
//                ball's base the index of an earlier ball of the item
//   end
//   lines        as in "[Linez]", ends numbered among the item's balls
//   end
//   colour sources  item ball, wearer ball: that ball takes the wearer
//                   ball's colour and colour area
//   end
// A missing or negative ball or line count means all of the item's own. An
// add item whose section ends before its fit line is no item.
//
// Item texts are read with a fixed seed per wearer species (none 3, cat 2,
// dog 5, baby 3) so that variation blocks choose per species.
//
// What the text alone decides is checked here: ball numbers lie in the
// per-ball tables, a later ball's base is an earlier item ball, line ends
// and colour sources name kept item balls, counts fit the added-ball table
// and the line lookups. Lines that fail are dropped with a debug line (a
// ball dropped takes the balls, lines and sources built on it along). Items
// whose slot name is not a slot are read past and dropped.

#include "Figure/ClothingInfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Figure/Linez.h"
#include "Figure/LinezCache.h"
#include "Figure/XOrbel.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Foundation/XMemory.h"
#include "Foundation/CShlGlobals.h"
#include "Sound/CDxSound.h"

const char* const ClothingInfo::s_ClothType[c_NumClothSlots] = {nullptr, "Diaper", "Coveralls", "Jumper",
    "Onesie", "Pants", "Shirt", "Socks", "Hat", "Hat2", "NoseThing", "NoseThing2", "Glasses", "EarringL",
    "EarringR", "EarringL2", "EarringR2", "Tail", "Bubble1", "Bubble2", "Bubble3"};

namespace {

constexpr size_t c_MaxSlotWord = 255;

// A catalogued record of the module, any item.
class MatchModule : public DownloadInfo::_Match {
public:
    explicit MatchModule(const char* dllName) : m_DLLName(dllName) {}
    bool IsEqual(const LoadInfo& info) const override { return SameTextNoCase(info.itsDLLName, m_DLLName); }

private:
    const char* m_DLLName;
};

// Whether a description text can be found on disk or among the modules.
bool DescriptionExists(const char* fileName, const XLibraryList* libraries)
{
    if (fileName == nullptr || fileName[0] == '\0')
        return false;
    XMemory probe(libraries);
    return probe.TestLoadFromFile(fileName, "rt", XMemory::cAddTerminator) == eErrNone;
}

// A new item of the same kind as the given one, copied from it.
ClothingInfo* CopyItem(const ClothingInfo& item)
{
    if (const auto* flat = dynamic_cast<const FlatClothingInfo*>(&item))
        return new FlatClothingInfo(*flat);
    if (const auto* add = dynamic_cast<const AddClothingInfo*>(&item))
        return new AddClothingInfo(*add);
    return nullptr;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

const char* SkipBlanks(const char* p)
{
    while (*p != '\0' && IsBlank(*p))
        ++p;
    return p;
}

// Reads a name enclosed in a quoting character taken from the text: the
// name runs to the next occurrence of that character, or to the end of the
// line when it does not close. Returns the position after it.
const char* ReadQuotedName(const char* p, std::string& name)
{
    name.clear();
    p = SkipBlanks(p);
    if (*p == '\0')
        return p;
    const char quote = *p++;
    const char* close = std::strchr(p, quote);
    const char* end = close != nullptr ? close : p + std::strlen(p);
    name.assign(p, static_cast<size_t>(end - p));
    return close != nullptr ? close + 1 : end;
}

} // namespace

// ------------------------------------------------------------- references

void ClothingSpec::Clear()
{
    m_Type = 0;
    std::memset(m_DLLName, 0, sizeof m_DLLName);
    std::memset(m_LnzFileName, 0, sizeof m_LnzFileName);
}

std::string ClothingSpec::GetDLLFileName() const
{
    return std::string(m_DLLName, strnlen(m_DLLName, sizeof m_DLLName));
}

std::string ClothingSpec::GetLNZFileName() const
{
    return std::string(m_LnzFileName, strnlen(m_LnzFileName, sizeof m_LnzFileName));
}

namespace {

void StoreName(char* field, size_t size, const char* name)
{
    std::memset(field, 0, size);
    if (name != nullptr)
        std::memcpy(field, name, strnlen(name, size - 1));
}

} // namespace

void ClothingSpec::SetDLLFileName(const char* name)
{
    StoreName(m_DLLName, sizeof m_DLLName, name);
}

void ClothingSpec::SetLNZFileName(const char* name)
{
    StoreName(m_LnzFileName, sizeof m_LnzFileName, name);
}

ClothingSpec& ClothingSpec::SetSpec(const ClothingSpec& other)
{
    m_Type = other.m_Type;
    std::memcpy(m_DLLName, other.m_DLLName, sizeof m_DLLName);
    std::memcpy(m_LnzFileName, other.m_LnzFileName, sizeof m_LnzFileName);
    return *this;
}

void ClothingSpec::ToBytes(unsigned char out[c_RecordSize]) const
{
    const auto slot = static_cast<uint32_t>(m_Type);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(slot >> (8 * i));
    std::memcpy(out + 4, m_DLLName, sizeof m_DLLName);
    std::memcpy(out + 4 + sizeof m_DLLName, m_LnzFileName, sizeof m_LnzFileName);
}

void ClothingSpec::FromBytes(const unsigned char in[c_RecordSize])
{
    uint32_t slot = 0;
    for (int i = 0; i < 4; ++i)
        slot |= uint32_t{in[i]} << (8 * i);
    m_Type = static_cast<int32_t>(slot);
    std::memcpy(m_DLLName, in + 4, sizeof m_DLLName);
    std::memcpy(m_LnzFileName, in + 4 + sizeof m_DLLName, sizeof m_LnzFileName);
}

bool ClothingSpec::SameBytes(const ClothingSpec& other) const
{
    return m_Type == other.m_Type && std::memcmp(m_DLLName, other.m_DLLName, sizeof m_DLLName) == 0 &&
           std::memcmp(m_LnzFileName, other.m_LnzFileName, sizeof m_LnzFileName) == 0;
}

// ------------------------------------------------------------ slot names

int32_t ClothingInfo::GetType(const char* name)
{
    if (name != nullptr) {
        for (int32_t slot = eClothType_Diaper; slot <= eClothType_Bubble3; ++slot) {
            if (std::strcmp(s_ClothType[slot], name) == 0)
                return slot;
        }
    }
    return eClothType_Unknown;
}

const char* ClothingInfo::GetTypeName(int32_t slot)
{
    return slot >= 0 && slot < c_NumClothSlots ? s_ClothType[slot] : nullptr;
}

unsigned int ClothingInfo::GetSpeciesSeed(ESpecies species)
{
    switch (species) {
    case eSpecies_Cat:
        return 2;
    case eSpecies_Dog:
        return 5;
    default:
        return 3;
    }
}

// ------------------------------------------------------- finding items

XLibraryListSmall* ClothingInfo::OpenToyDLL(const char* dllName)
{
    // A reference is outside input: only an installed clothes or toy add-on
    // is ever loaded, never a path that leaves its folder.
    if (!XDownload::IsAddonModulePath(eLoadType_Voda, dllName) ||
        DownloadInfo::FindLoadInfo(eLoadType_Voda, MatchModule(dllName)) == nullptr) {
        CDxSound::dsprintf("#### ERROR: %s is not an installed clothes module", dllName != nullptr ? dllName : "");
        return nullptr;
    }
    const bool asData = XDownload::GetOldEntry(dllName) != nullptr;
    plat::ModuleHandle module = CShlGlobals::LoadAndCheckLibrary(dllName, asData, -1, -1);
    if (module == nullptr)
        return nullptr;
    return new XLibraryListSmall(module, nullptr);
}

bool ClothingInfo::InitFromLnz(const char* line, ESpecies species, int32_t& slot)
{
    slot = 0;
    if (line == nullptr)
        line = "";

    // The slot word (cut at 255 characters), then the two quoted names.
    const char* p = SkipBlanks(line);
    const char* wordEnd = p;
    while (*wordEnd != '\0' && !IsBlank(*wordEnd))
        ++wordEnd;
    const std::string word(p, std::min(static_cast<size_t>(wordEnd - p), c_MaxSlotWord));
    std::string module;
    std::string file;
    p = ReadQuotedName(wordEnd, module);
    ReadQuotedName(p, file);
    SetDLLFileName(module.c_str());
    SetLNZFileName(file.c_str());

    const int32_t wanted = GetType(word.c_str());
    const std::string dllName = GetDLLFileName();
    if (dllName == "none") {
        if (IsClothSlot(wanted))
            slot = wanted;
        else
            CDxSound::dsprintf("#### WARNING: clothing slot '%s' is not a slot", word.c_str());
        return false;
    }
    if (!IsClothSlot(wanted)) {
        CDxSound::dsprintf("#### WARNING: clothing slot '%s' is not a slot", word.c_str());
        return false;
    }

    // The list goes on every path, a thrown error included.
    std::unique_ptr<XLibraryListSmall> list(OpenToyDLL(dllName.c_str()));
    const std::string lnzName = GetLNZFileName();
    if (list == nullptr || !DescriptionExists(lnzName.c_str(), list.get())) {
        CDxSound::dsprintf("#### ERROR: failed to open %s", list == nullptr ? dllName.c_str() : lnzName.c_str());
        return false;
    }
    LinezCache cache;
    if (cache.SetupCache(lnzName.c_str(), GetSpeciesSeed(species), list.get(), nullptr) == eErrNone &&
        cache.SetFilePosition(GetTag())) {
        while (Parse(cache, list.get())) {
            if (m_Type == wanted)
                break;
        }
    }
    return m_Type >= 1 && m_Type == wanted;
}

bool ClothingInfo::InitFromFile(zqvector<ClothingInfo*>& list, const char* lnzFileName, const char* dllName,
    int32_t slot, ESpecies species, const XLibraryList* libraries)
{
    if (!DescriptionExists(lnzFileName, libraries)) {
        CDxSound::dsprintf("#### ERROR: failed to open %s", lnzFileName != nullptr ? lnzFileName : "");
        return list.GetSize() > 0;
    }
    LinezCache cache;
    if (cache.SetupCache(lnzFileName, GetSpeciesSeed(species), libraries, nullptr) != eErrNone)
        return list.GetSize() > 0;

    // A text with both sections gives add items only.
    std::unique_ptr<ClothingInfo> item;
    if (cache.SetFilePosition(AddClothingInfo::Tag))
        item = std::make_unique<AddClothingInfo>();
    else if (cache.SetFilePosition(FlatClothingInfo::Tag))
        item = std::make_unique<FlatClothingInfo>();
    else
        return false;

    item->SetLNZFileName(lnzFileName);
    if (dllName != nullptr && dllName[0] != '\0')
        item->SetDLLFileName(dllName);
    while (item->Parse(cache, libraries)) {
        if (!IsClothSlot(item->m_Type)) {
            CDxSound::dsprintf("#### WARNING: clothing item of no slot dropped from %s", lnzFileName);
            continue;
        }
        if (slot == 0 || item->m_Type == slot)
            list.Append(CopyItem(*item));
    }
    return list.GetSize() > 0;
}

ClothingInfo* ClothingInfo::InitFromFile(const char* lnzFileName, const char* dllName, int32_t slot,
    ESpecies species, const XLibraryList* libraries)
{
    zqvector<ClothingInfo*> list;
    ClothingInfo* first = nullptr;
    try {
        InitFromFile(list, lnzFileName, dllName, slot, species, libraries);
    } catch (...) {
        list.DeleteAll();
        throw;
    }
    if (list.GetSize() > 0) {
        first = list[0];
        list[0] = nullptr;
    }
    list.DeleteAll();
    return first;
}

// ---------------------------------------------------------------- records

ClothingInfo::ClothingInfo() : m_WornOn(nullptr), m_FirstTexture(-1) {}

ClothingInfo::ClothingInfo(const ClothingInfo& other)
    : ClothingSpec(other), m_WornOn(other.m_WornOn), m_FirstTexture(other.m_FirstTexture),
      m_Textures(other.m_Textures)
{
}

ClothingInfo& ClothingInfo::operator=(const ClothingInfo& other)
{
    if (&other == this)
        return *this;
    SetSpec(other);
    m_WornOn = other.m_WornOn;
    m_FirstTexture = other.m_FirstTexture;
    m_Textures = other.m_Textures;
    return *this;
}

ClothingInfo::~ClothingInfo() = default;

void ClothingInfo::ClearBeingWorn()
{
    m_WornOn = nullptr;
    m_FirstTexture = -1;
}

void ClothingInfo::Clear()
{
    ClothingSpec::Clear();
    ClearBeingWorn();
    m_Textures.RemoveAll();
}

// ----------------------------------------------------------------- reading

bool ClothingInfo::Parse(LinezCache& cache, const XLibraryList* libraries)
{
    return ParseHead(cache, libraries);
}

bool ClothingInfo::ParseHead(LinezCache& cache, const XLibraryList* libraries)
{
    const char* line = cache.GetNextLine();
    m_Type = 0;
    m_Textures.RemoveAll();
    if (line == nullptr || IsClothingEndLine(line))
        return false;
    // The whole line, without the blanks around it, is the slot name.
    const char* start = SkipBlanks(line);
    const char* end = start + std::strlen(start);
    while (end > start && IsBlank(end[-1]))
        --end;
    m_Type = GetType(std::string(start, static_cast<size_t>(end - start)).c_str());
    Linez::ParseTexture(cache, m_Textures, libraries);
    return true;
}

bool IsClothingEndLine(const char* line)
{
    const char* p = SkipBlanks(line);
    static constexpr char c_End[] = "end";
    for (const char c : c_End) {
        if (c == '\0')
            break;
        if (*p == '\0' || (*p | 0x20) != c)
            return false;
        ++p;
    }
    return *SkipBlanks(p) == '\0';
}

void DroppedClothingLine(const char* what, const char* line)
{
    CDxSound::dsprintf("#### WARNING: clothing %s line dropped: %s", what, line);
}

// ------------------------------------------------------ putting on and off

Linez& ClothingInfo::Wearer() const
{
    return *m_WornOn->GetLinez();
}

bool ClothingInfo::PutOn(XOrbel* figure)
{
    if (IsBeingWorn() || figure == nullptr || figure->GetLinez() == nullptr)
        return false;
    Linez& wearer = *figure->GetLinez();
    const int32_t first = wearer.m_Textures.GetSize();
    for (int32_t i = 0; i < m_Textures.GetSize(); ++i)
        wearer.m_Textures.Append(m_Textures[i]);
    m_WornOn = figure;
    m_FirstTexture = first;
    if (DoPutOn())
        return true;
    // Not placed: the wearer gets its texture list back as it was.
    wearer.m_Textures.SetSize(first);
    ClearBeingWorn();
    return false;
}

void ClothingInfo::TakeOff()
{
    if (!IsBeingWorn())
        return;
    zqvector<TextureLookup>& textures = Wearer().m_Textures;
    const int32_t first = m_FirstTexture;
    const int32_t end = first + m_Textures.GetSize();
    if (end < textures.GetSize()) {
        // Textures appended later keep their indexes: ours stay as empty
        // entries.
        for (int32_t i = first; i < end; ++i)
            textures[i].Clear();
    } else if (first < textures.GetSize()) {
        textures.SetSize(first);
    }
    // A list already shorter than our first index lost our place to an item
    // taken off before us: padding it back out would leave empty entries
    // that nothing owns, so the wearer would not come back as it was.
    DoTakeOff();
    ClearBeingWorn();
}

int32_t ClothingInfo::CalcTextureIndex(int32_t texture) const
{
    if (texture < 0 || texture >= m_Textures.GetSize() || m_Textures[texture].GetTexture() == nullptr)
        return -1;
    return m_FirstTexture + texture;
}

int32_t ClothingInfo::CalcColorArea(int32_t area, const Linez& wearer)
{
    if (area < 0)
        return -1;
    // Areas beyond the table take the wrap, as an area the wearer uses does.
    const int32_t mapped = area < Linez::c_NumColorAreas ? wearer.m_UnusedColorAreas[area] : -1;
    if (mapped >= 0)
        return mapped;
    const int32_t count = std::min(wearer.m_NumUnusedColorAreas, Linez::c_NumColorAreas);
    if (count > 0) {
        CDxSound::dsprintf("####WARNING: Need to double up extra color groups!");
        return wearer.m_UnusedColorAreas[area % count];
    }
    CDxSound::dsprintf("####WARNING: No color groups left at all!, using 0");
    return 0;
}
