#pragma once
// Clothing items: pieces of a figure description that go on a wearer and
// come off again. A flat item ("[Flat Clothing]") repaints balls the wearer
// already has and may replace some of its lines; an add item ("[Add
// Clothing]") hangs balls and lines of its own on the wearer's balls. Every
// item fills one of 20 slots. Items are read from ".clz" texts (the ".lnz"
// form) carried by clothes add-ons; the text format is described next to
// its reader in ClothingInfo.cpp.
//
// Item texts and item references are outside input: they travel inside
// add-ons, figure descriptions and saved babies. Every ball number, index
// and count an item takes from its text is checked before it indexes
// anything; what does not fit is dropped with a debug line.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Figure/BodyPlan.h"
#include "Figure/LinezAddBall.h"
#include "Figure/LinezTexture.h"
#include "Foundation/zqvector.h"

class Linez;
class LinezCache;
class XLibraryList;
class XLibraryListSmall;
class XOrbel;

// The clothing slots. Per-slot arrays have c_NumClothSlots entries (0 is
// never used); eClothType_Unknown is what a name outside the table maps to
// and is never stored.
enum EClothType : int32_t {
    eClothType_None = 0,
    eClothType_Diaper = 1,
    eClothType_Coveralls = 2,
    eClothType_Jumper = 3,
    eClothType_Onesie = 4,
    eClothType_Pants = 5,
    eClothType_Shirt = 6,
    eClothType_Socks = 7,
    eClothType_Hat = 8,
    eClothType_Hat2 = 9,
    eClothType_NoseThing = 10,
    eClothType_NoseThing2 = 11,
    eClothType_Glasses = 12,
    eClothType_EarringL = 13,
    eClothType_EarringR = 14,
    eClothType_EarringL2 = 15,
    eClothType_EarringR2 = 16,
    eClothType_Tail = 17,
    eClothType_Bubble1 = 18,
    eClothType_Bubble2 = 19,
    eClothType_Bubble3 = 20,
    eClothType_Unknown = 21,
};
constexpr int32_t c_NumClothSlots = 21;

// Whether a slot number names one of the 20 slots.
inline bool IsClothSlot(int32_t slot)
{
    return slot >= eClothType_Diaper && slot <= eClothType_Bubble3;
}

// Whether an item text's line is "end" (any case, blanks around allowed),
// which closes a list of an item.
bool IsClothingEndLine(const char* line);
// The debug line of an item text's line that is dropped.
void DroppedClothingLine(const char* what, const char* line);

// How an add item is fitted to a wearer. New: 0, 256, 256, 0, -1, -1.
class BallAttachInfo {
public:
    BallAttachInfo() { Init(); }

    void Init()
    {
        m_Slot = 0;
        m_FittingScale1 = 256;
        m_FittingScale2 = 256;
        m_FittingBaseBallSize = 0;
        m_BallCount = -1;
        m_LineCount = -1;
    }
    bool operator==(const BallAttachInfo&) const = default;

    int32_t m_Slot;                // the item's slot; selects the wearer's adjustment
    int32_t m_FittingScale1;       // first default scale of the figure the item was made for
    int32_t m_FittingScale2;       // second default scale of that figure
    int32_t m_FittingBaseBallSize; // size of the base ball the item was made for
    int32_t m_BallCount;           // balls to add to a figure with a species; -1 all
    int32_t m_LineCount;           // lines to add likewise; -1 all
};

// A reference to an item: its slot, the add-on module that carries it and
// its description file. Also the 196-byte record of a saved baby's clothes
// block (little-endian slot, then the two name fields). The names are
// zero-terminated when we write them, but a saved record may lack the
// terminator: read them only through the bounded accessors, and copy whole
// records so that every byte (those behind a terminator too) goes back out
// as it came in.
class ClothingSpec {
public:
    static constexpr int32_t c_ModuleNameSize = 64;
    static constexpr int32_t c_FileNameSize = 128;
    static constexpr int32_t c_RecordSize = 196;

    ClothingSpec() { Clear(); }
    // All zero.
    void Clear();

    int32_t GetSlot() const { return m_Type; }
    void SetSlot(int32_t slot) { m_Type = slot; }

    // The names, cut at their field when the terminator is missing.
    std::string GetDLLFileName() const;
    std::string GetLNZFileName() const;
    // Store a name cut to its field (keeping room for the terminator); the
    // rest of the field becomes zero. A null name stores "".
    void SetDLLFileName(const char* name);
    void SetLNZFileName(const char* name);

    // Copies the slot and both fields, every byte.
    ClothingSpec& SetSpec(const ClothingSpec& other);
    const ClothingSpec& GetSpec() const { return *this; }

    // The saved-record form, byte for byte.
    void ToBytes(unsigned char out[c_RecordSize]) const;
    void FromBytes(const unsigned char in[c_RecordSize]);

    bool SameBytes(const ClothingSpec& other) const;

    int32_t m_Type;                        // EClothType; 0 empty
    char m_DLLName[c_ModuleNameSize];      // module file name
    char m_LnzFileName[c_FileNameSize];    // description file name
};
static_assert(sizeof(ClothingSpec) == ClothingSpec::c_RecordSize, "the saved record has no padding");

// The abstract item. Not worn: no figure, first texture -1.
class ClothingInfo : public ClothingSpec {
public:
    // The slot names, indexed by slot; entry 0 is null.
    static const char* const s_ClothType[c_NumClothSlots];

    // The first slot 1..20 whose name equals the name exactly
    // (case-sensitive, whole string); eClothType_Unknown when none does.
    static int32_t GetType(const char* name);
    // The slot's name; null for 0 and for numbers outside 0..20.
    static const char* GetTypeName(int32_t slot);

    // The fixed seed item texts are read with for a wearer species, so their
    // variation blocks choose per species.
    static unsigned int GetSpeciesSeed(ESpecies species);

    // Opens a catalogued clothes (".clo") or toy (".toy") module lying
    // directly in its add-on folder, and returns a new list holding it,
    // which the caller deletes. Null for any other name or when it does not
    // load. A module loaded as code without "GetDLLVersion" raises error 10.
    static XLibraryListSmall* OpenToyDLL(const char* dllName);

    // Reads every item of a description file (only those of the slot, when
    // not 0) and appends a new item for each; true when the list is not
    // empty afterwards. A file with both sections gives add items only. The
    // caller owns the new items and the library list; the reader's errors
    // are thrown on.
    static bool InitFromFile(zqvector<ClothingInfo*>& list, const char* lnzFileName, const char* dllName,
        int32_t slot, ESpecies species, const XLibraryList* libraries);
    // The first item of the slot, or null; the caller owns it.
    static ClothingInfo* InitFromFile(const char* lnzFileName, const char* dllName, int32_t slot,
        ESpecies species, const XLibraryList* libraries);

    ClothingInfo();
    ClothingInfo(const ClothingInfo& other);
    ClothingInfo& operator=(const ClothingInfo& other);

    // Virtual operations in slot order.
    virtual ~ClothingInfo();
    // Not worn: no figure, first texture -1.
    virtual void ClearBeingWorn();
    virtual const char* GetTag() const = 0;
    // Reads the next item of the reader's current section; false when the
    // section holds no further item. The base reads the common head.
    virtual bool Parse(LinezCache& cache, const XLibraryList* libraries) = 0;
    // The kind's work of PutOn; false when the item cannot be placed on the
    // wearer (then the wearer is unchanged).
    virtual bool DoPutOn() = 0;
    virtual void DoTakeOff() = 0;
    virtual int32_t DoGetBaseBall() const = 0;

    // Slot 0, empty names, not worn, no textures.
    void Clear();

    // Fills this item from a reference line "Slot 'module' 'file'" of a
    // figure description. True when the item of that slot was found. With
    // module "none" the line names an empty slot: false with slot set to
    // it. Otherwise slot is 0 on return.
    bool InitFromLnz(const char* line, ESpecies species, int32_t& slot);

    // Puts the item on the figure; false, leaving the item not worn and the
    // figure unchanged, when it is worn already, the figure has no
    // description or the item does not fit it.
    bool PutOn(XOrbel* figure);
    // Takes the item off the figure it is worn on (nothing when not worn).
    void TakeOff();

    bool IsBeingWorn() const { return m_WornOn != nullptr; }
    XOrbel* GetOrbelWornOn() const { return m_WornOn; }
    int32_t GetFirstTexture() const { return m_FirstTexture; }
    const zqvector<TextureLookup>& GetTextures() const { return m_Textures; }
    int32_t GetBaseBall() const { return DoGetBaseBall(); }

    // The wearer's texture index for an item texture index (valid while
    // worn); -1 for a negative index or an entry without a texture.
    int32_t CalcTextureIndex(int32_t texture) const;
    // The wearer's colour area for an item colour area; -1 for a negative
    // one. Areas the wearer has too few unused ones for wrap around.
    static int32_t CalcColorArea(int32_t area, const Linez& wearer);

protected:
    // The common head: the slot line and the texture list.
    bool ParseHead(LinezCache& cache, const XLibraryList* libraries);
    // The description of the figure the item is worn on (worn only).
    Linez& Wearer() const;

    XOrbel* m_WornOn;
    int32_t m_FirstTexture;
    zqvector<TextureLookup> m_Textures;
};

// One ball a flat item repaints.
struct FlatClothingBallInfo {
    int32_t m_Ball = 0;
    int32_t m_Color = 0;
    int32_t m_OrigColor = 0;
    int32_t m_OutlineColor = 0;
    int32_t m_Fuzz = 0;
    int32_t m_Outline = 0;
    int32_t m_SizeDiff = 0;
    int32_t m_ColorArea = -1; // the item's own 0..14, -1 none
    int32_t m_Texture = -1;   // index in the item's textures, -1 none
    zqvector<PaintBallInfo> m_PaintBalls;
};

// A line a flat item draws in place of one of the wearer's.
struct FlatClothingLine : LinezInfo {
    int32_t m_ReplacedLine = -1; // the wearer's line while worn, -1 none
};

class FlatClothingInfo : public ClothingInfo {
public:
    static constexpr const char* Tag = "[Flat Clothing]";

    FlatClothingInfo();
    FlatClothingInfo(const FlatClothingInfo&) = default;
    FlatClothingInfo& operator=(const FlatClothingInfo&) = default;
    ~FlatClothingInfo() override = default;

    const char* GetTag() const override { return Tag; }
    bool Parse(LinezCache& cache, const XLibraryList* libraries) override;
    bool DoPutOn() override;
    void DoTakeOff() override;
    int32_t DoGetBaseBall() const override;

    // Whether a group of the item (added-ball copies included) is on the ball.
    bool HasThisBall(int32_t ball) const;

    int32_t m_GivenGroupCount;                     // while worn; -1 otherwise
    zqvector<FlatClothingBallInfo> m_BallGroups;
    zqvector<FlatClothingBallInfo> m_SavedValues;  // the wearer's, while worn
    zqvector<FlatClothingLine> m_Lines;
    zqvector<LinezInfo> m_SavedLines;              // the wearer's, while worn
};

class AddClothingInfo : public ClothingInfo {
public:
    static constexpr const char* Tag = "[Add Clothing]";

    AddClothingInfo();
    AddClothingInfo(const AddClothingInfo&) = default;
    AddClothingInfo& operator=(const AddClothingInfo&) = default;
    ~AddClothingInfo() override = default;

    void ClearBeingWorn() override;
    const char* GetTag() const override { return Tag; }
    bool Parse(LinezCache& cache, const XLibraryList* libraries) override;
    bool DoPutOn() override;
    void DoTakeOff() override;
    int32_t DoGetBaseBall() const override;

    // Whether the ball is one of those the worn item added.
    bool HasThisBall(int32_t ball) const;
    const BallAttachInfo& GetBallAttachInfo() const { return m_AttachInfo; }

    BallAttachInfo m_AttachInfo;
    zqvector<int32_t> m_ColorSources; // per item ball: a wearer ball, -1 none
    zqvector<BallAdd> m_Balls;
    int32_t m_FirstAddedBall;         // while worn; -1 otherwise
    int32_t m_AddedBallCount;
    zqvector<LinezInfo> m_Lines;      // ends numbered among the item's balls
    int32_t m_FirstAddedLine;
    int32_t m_AddedLineCount;
};
