#pragma once
// The figure description: how a figure's animated balls look and what is hung
// on them. Balls 0..R-1 are the real balls of the frame data (R = real ball
// count), balls R..R+A-1 the added balls (A = added ball count), added ball k
// being ball R + k. Every per-ball table has c_MaxBalls rows, so a
// description is large (a few hundred KB): make it on the heap.
//
// Descriptions are outside input (they travel inside exchanged saved babies):
// the reader range-checks every ball number, count, group, texture index and
// colour it takes from a text, and drops a line that does not fit rather
// than index outside a table.
//
// The tables are public: the frame geometry, drawing, heredity and the
// description writer read and mix them field by field.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <istream>
#include <sstream>

#include "Figure/BallState.h"
#include "Figure/LinezAddBall.h"
#include "Figure/LinezTexture.h"
#include "Figure/XOrbelData.h"
#include "Figure/BodyPlan.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"

class BallAttachInfo;
class Clothing;
class ClothingAdjustment;
class LinezCache;
class XFurInfo;
class XLibraryList;
class XOrbel;

// A "[Move]" entry: the target ball is shifted by the offset, turned with the
// reference ball's angles.
struct BallMove {
    int32_t m_Target = 0;
    int32_t m_Offset[3] = {};
    int32_t m_Reference = 0;
    bool operator==(const BallMove&) const = default;
};

// A "[Project Ball]" entry: the to ball's distance from the from ball is
// scaled by the percentage (100 leaves it in place).
struct BallProject {
    int32_t m_From = 0;
    int32_t m_To = 0;
    int32_t m_Percent = 0;
    bool operator==(const BallProject&) const = default;
};

// "[256 Eyelid Color]".
struct EyelidInfo {
    // Reads the next line as colour and colour area; the colour is fixed up
    // and becomes the default colour too.
    void Init(LinezCache& cache);
    // The colour "[256 Eyelid Color]" gave, kept while the eyelid's colour
    // changes.
    int32_t GetOrigColor() const { return m_DefaultColor; }

    int32_t m_Color = 0;
    int32_t m_DefaultColor = 0;
    int32_t m_ColorArea = 0;
};

// "[Eyelash Info]".
struct EyelashInfo {
    static constexpr int32_t c_MaxLashes = 30;

    // No lashes: count and lengths 0, spread and colour -1, no lash balls.
    void SetNoLashes();

    int32_t m_NumLashes = 0;
    int32_t m_Lengths[c_MaxLashes] = {};
    int32_t m_SpreadAngle = 0; // 256ths of a turn over which the lashes fan out
    int32_t m_SpreadWidth = 0; // percent of the eye ball's width the roots cover
    int32_t m_Color = 0;       // -1 draws no lashes
    zqarray<bool, XSpeciesInfo::c_MaxBalls> m_LeftBalls;
    zqarray<bool, XSpeciesInfo::c_MaxBalls> m_RightBalls;
    int32_t m_NumLeftBalls = 0;
    int32_t m_NumRightBalls = 0;
};

// Accessor of one field of an added-ball record, for the override sections.
class BallAddRef {
public:
    virtual ~BallAddRef() = default;
    virtual int32_t* Field(BallAdd&) const { return nullptr; }
};
class BallAddRef_outlineColor : public BallAddRef {
public:
    int32_t* Field(BallAdd& record) const override { return &record.m_OutlineColor; }
};
class BallAddRef_fuzz : public BallAddRef {
public:
    int32_t* Field(BallAdd& record) const override { return &record.m_Fuzz; }
};
class BallAddRef_ballSize : public BallAddRef {
public:
    int32_t* Field(BallAdd& record) const override { return &record.m_Size; }
};

class Linez : public XSpeciesInfo {
public:
    static constexpr int32_t c_MaxAddBalls = 445;
    static constexpr int32_t c_MaxLineRecords = 645;
    // Lookups store record numbers as bytes: lines and polygons 0..255.
    static constexpr int32_t c_MaxLinez = 256;
    static constexpr int32_t c_MaxPolygons = 256;
    static constexpr int32_t c_MaxMoves = 645;
    static constexpr int32_t c_MaxProjections = 645;
    static constexpr int32_t c_MaxWhiskers = 16;
    static constexpr int32_t c_NumColorAreas = 15;
    // Morph groups of added balls are 0..15.
    static constexpr int32_t c_MaxMorphGroups = 16;
    // The frame data has at most this many balls.
    static constexpr int32_t c_MaxRealBalls = 200;
    static constexpr int32_t c_BreedNameSize = 100;
    // Ranges the reader keeps numbers of a text in, so that drawing's
    // arithmetic on them cannot overflow (descriptions travel inside
    // exchanged saved babies). Offsets are frame coordinates (16-bit);
    // sizes, size differences and thin/fat values are ball diameters
    // (16-bit either sign); a line's thickness is a percentage of its ball's
    // diameter (0 and below draw no width); a projection percentage moves a
    // ball by up to ten times its distance, either way.
    static constexpr int32_t c_MaxCoordinate = 32767;
    static constexpr int32_t c_MaxSize = 32767;
    static constexpr int32_t c_MaxLineThickness = 1000;
    static constexpr int32_t c_MaxProjectPercent = 1000;
    static int32_t ClampCoordinate(int64_t value)
    {
        return static_cast<int32_t>(std::clamp<int64_t>(value, -c_MaxCoordinate - 1, c_MaxCoordinate));
    }
    static int32_t ClampSize(int64_t value)
    {
        return static_cast<int32_t>(std::clamp<int64_t>(value, -c_MaxSize - 1, c_MaxSize));
    }

    using BallTable = zqarray<int32_t, c_MaxBalls>;
    using BallFlags = zqarray<bool, c_MaxBalls>;

    // ---- typed-value tables of the reader and writer ----
    struct SOneInt {
        const char* section;
        const int32_t* field;
    };
    // The writable forms; each reads as its const form.
    struct SOneIntSet {
        const char* section;
        int32_t* field;
        operator SOneInt() const { return {section, field}; }
    };
    struct SOneStr {
        const char* section;
        const char* field;
        int32_t size;
    };
    struct SOneStrSet {
        const char* section;
        char* field;
        int32_t size;
        operator SOneStr() const { return {section, field, size}; }
    };
    struct STwoInt {
        const char* section;
        const int32_t* field1;
        const int32_t* field2;
    };
    struct STwoIntSet {
        const char* section;
        int32_t* field1;
        int32_t* field2;
        operator STwoInt() const { return {section, field1, field2}; }
    };

    explicit Linez(const XLibraryList* list);
    ~Linez() override;
    // A description with no frame data of its own made a full copy of the
    // other (Copy with geometry): it shares the other's frame data.
    Linez(const Linez& other);
    Linez& operator=(const Linez& other) { return Copy(other, true); }

    // ---- defaults and derived tables ----
    Linez& SetDefaults();
    Linez& SetDefaultsAndClear();
    void SetBallInfoDefaults();
    // The breed extensions, enlargements and default scales a description
    // has before its file sets them.
    void SetDefaultExtensions();
    void SetBodyAreaDefaults();
    void FixupBodyAreas();
    void SetValid();

    // ---- queries ----
    const char* GetFileName() const;
    unsigned int GetRandSeed() const;
    char* GetKittenLnzFileName(char* buffer) const; // buffer of cMaxPath
    XLibraryList* GetLibraryList() const { return m_LibraryList; }
    Linez& SetLibraryList(const XLibraryList* list);
    XOrbelDataBase* GetOrbelDataBase() const { return m_OrbelData.Get(); }
    // Points the frame data at the given data, then takes its ball count.
    void SetOrbel(XOrbelDataBase* data);
    const char* GetSoundListFileName() const { return m_SoundListFileName; }
    const BallState& GetHeadShotBallState() const { return m_HeadShotState; }
    XFurInfo* GetFurInfo() const { return m_FurInfo; }
    Clothing* GetClothing() const { return m_Clothing; }
    ClothingAdjustment* GetClothingAdjustment() const { return m_ClothingAdjustment; }
    LinezCache& GetCache() { return *m_Cache; }
    bool GetForceToFemale() const { return m_ForceToFemale != 0; }
    bool GetForceToMale() const { return m_ForceToMale != 0; }
    bool GetDrawSmallBalls() const { return m_DrawSmallBalls != 0; }
    int32_t GetOrigBallColor(int32_t ball) const { return m_OrigColor[ball]; }
    int32_t GetBaseBall(int32_t ball) const;
    // The first move of the ball with that reference (negative: the ball
    // itself), or null.
    const BallMove* GetBallMove(int32_t ball, int32_t reference) const;
    BallMove* GetBallMove(int32_t ball, int32_t reference);
    const LinezInfo& GetLinezInfo(int32_t i) const { return m_Linez[i]; }
    const PolygonInfo& GetPolygonInfo(int32_t i) const { return m_Polygons[i]; }
    EDrawLinezAfterOrbelType DrawLineAfterOrbel(int32_t i) const
    {
        return static_cast<EDrawLinezAfterOrbelType>(m_Linez[i].m_AfterOrbel);
    }
    bool HasAnyAfterLinez(int32_t ball) const { return m_LinezLookup[ball].m_AfterLinez; }
    Linez& SetExtraFuzz(int32_t ball, int32_t value);
    // A ball of an add item (body area 19 or 20) or one a worn flat item
    // has repainted.
    bool IsAClothingBall(int32_t ball) const;
    Linez& ClearExtraFuzz();
    // Raised by the setters above and by Copy and Average: what a drawing
    // of the figure reads from the description beyond a pose.
    int64_t GetLookChanges() const { return m_LookChanges; }
    bool IsBallPartOf(int32_t ball, ETrait trait) const override;

    // True when the ball number has a row in the per-ball tables and lies
    // below R + A (any row when the real ball count is not known).
    bool IsTextBall(int32_t ball) const;
    // The colour fix-up every colour read from a text goes through.
    static int32_t FixColor(int32_t color);

    // ---- loading ----
    void LoadLinezFile(const char* fileName, XOrbel* figure, unsigned int seed);
    bool LoadSexLinezFileIfExists(const char* fileName, unsigned int seed, XOrbel* figure);
    void LoadSexLinezFile(const char* fileName, unsigned int seed, XOrbel* figure);
    void ReallyLoadLinezFile(const char* fileName, unsigned int seed, XOrbel* figure,
        LinezCache& cache);

    bool GetOneIntVal(int index, SOneInt& record) const;
    bool GetOneIntVal(int index, SOneIntSet& record);
    bool GetOneStrVal(int index, SOneStr& record) const;
    bool GetOneStrVal(int index, SOneStrSet& record);
    bool GetTwoIntVal(int index, STwoInt& record) const;
    bool GetTwoIntVal(int index, STwoIntSet& record);
    bool GetTwoIntOneLineVal(int index, STwoInt& record) const;
    bool GetTwoIntOneLineVal(int index, STwoIntSet& record);

    // Values outside low..high are brought to the nearer end.
    void DoGenOverride(const char* section, LinezCache& cache, BallTable& table,
        const BallAddRef& ref, int32_t low = INT32_MIN, int32_t high = INT32_MAX);
    int LoadVariableBallList(const char* section, BallFlags& flags, LinezCache& cache);

    // ---- textures and paint balls ----
    static void ParseTexture(LinezCache& cache, zqvector<TextureLookup>& list,
        const XLibraryList* libraries);
    void ClearTextures();
    void CopyTextures(const Linez& other);
    void ClearTextureInfo();
    void CopyTextureInfo(const Linez& other);
    void CleanupTextureInfo();
    TextureInfo& GetTextureInfo(int32_t ball) { return m_TextureInfo[ball]; }
    const TextureInfo& GetTextureInfo(int32_t ball) const { return m_TextureInfo[ball]; }
    TextureLookup* GetTextureLookup(int32_t ball);
    TextureLookup* GetTextureLookupByIndex(int32_t i);
    TextureLookup* GetDefaultTexture();
    bool HasPaintBallInfo(const PaintBallSpec& spec) const;
    const PaintBallInfo& GetPaintBallInfo(const PaintBallSpec& spec) const;
    PaintBallInfo& GetPaintBallInfoForDraw(int32_t ball, int32_t index);

    // ---- added balls, lines, polygons ----
    static void ParseALineSpec(LinezInfo& line, std::istream& is, bool after, int32_t thickness);
    // Enters line i in the lookups of its two balls; false, entering it in
    // neither, when a ball is out of range, a lookup is full or i is beyond
    // what a lookup can hold.
    bool AddLineSpec(int32_t i);
    void FixupLines();
    void InitAddedOrbel(int32_t first, int32_t count);
    void InitAddedOrbel();
    void CalcUnusedColorAreas();
    void FixupAddBalls(const BallAttachInfo& attach, const zqvector<BallAdd>& balls, int32_t first);
    // Adds a clothing item's balls and lines into free runs. False, adding
    // nothing (firstBall = A, firstLine = the line count), when the balls
    // would pass the added-ball table or the lines the 256 a lookup can
    // number.
    bool AddXtraOrbel(const BallAttachInfo& attach, const zqvector<BallAdd>& balls,
        int32_t& firstBall, const zqvector<LinezInfo>& lines, int32_t& firstLine);
    void RemoveXtraOrbel(int32_t firstBall, int32_t ballCount, int32_t firstLine, int32_t lineCount);

    // ---- copying and averaging (LinezCopy.cpp) ----
    // Makes this description a copy of the other. Without geometry the
    // geometry group (body extension to extra fuzz) keeps this one's values.
    // Frame data is shared only when this description has none; clothes are
    // copied not worn; the copy has no cached text, and its text reader
    // takes the other's file name and seed (not its text), so the next load
    // reads the files.
    Linez& Copy(const Linez& other, bool geometry);
    // This description becomes a's copy (without a's geometry) whose geometry
    // lies percent of the way from a's to b's, for a growing figure. Lists
    // that do not match between a and b keep a's entries. A percent outside
    // 0..100 counts as the nearer end, so every value stays between a's and
    // b's.
    Linez& Average(const Linez& a, const Linez& b, int32_t percent);
    // a + ((b - a) * percent) / 100, the division truncating toward zero;
    // computed wide and kept within 32 bits.
    static int32_t AverageValue(int32_t a, int32_t b, int32_t percent);

    // The steps of Average, each writing into this description.
    // Paint balls of a ball are averaged only when ta and tb give it as many;
    // texture indexes and rotation flags stay.
    void AverageTextureInfo(const zqarray<TextureInfo, c_MaxBalls>& ta,
        const zqarray<TextureInfo, c_MaxBalls>& tb, int32_t percent);
    void AverageFatList(const Linez& a, const Linez& b, int32_t percent);
    // a's moves, each averaged toward b's move of the same target and
    // reference, then b's unmatched moves unchanged (as many as the table
    // holds).
    void AverageBallMoveList(const BallMove* ma, int32_t na, const BallMove* mb, int32_t nb, int32_t percent);
    // a's added balls; offsets, fuzz and size averaged only when both added
    // counts and both base added counts agree.
    void AverageBallAddedList(const Linez& a, const Linez& b, int32_t percent);
    // Entry by entry; an entry only one list has fades from or toward 100
    // (the percentage that leaves a ball in place). Entries naming a ball
    // this description lacks are dropped.
    void AverageBallProjectList(const BallProject* pa, int32_t na, const BallProject* pb, int32_t nb,
        int32_t percent);

    // ---- writing and the cached text ----
    // Writes the description as ".lnz" text, without the clothes it wears
    // (they are taken off for the writing and put back on afterwards, even
    // when writing fails).
    void StreamOut(std::ostream& os) const;
    // The cached-text record in a saved character's stream: the text's
    // bytes (no zero among them, at most c_MaxCachedTextSize), one zero
    // byte, then the end mark c_CachedTextEndMark as four little-endian
    // bytes (AA CC BB 03). A description without text is the zero byte and
    // the end mark alone (five bytes).
    static constexpr int32_t c_MaxCachedTextSize = 1 << 20;
    static constexpr uint32_t c_CachedTextEndMark = 0x03BBCCAA;
    // Deletes the cached text, if any, and makes a new empty one.
    void MakeCachedByteStream();
    // Writes the cached-text record; a valid description without text makes
    // and keeps its text first.
    void StreamOutCache(std::ostream& os);
    // Reads a cached-text record; the description is not valid until it is
    // loaded again (which reads this text). A record cut short, longer than
    // the cap or with a wrong end mark fails the stream and leaves no text;
    // an empty text leaves none either.
    void StreamInCache(std::istream& is);
    // The cached text becomes a copy of the other's (none when it has none).
    void StreamInCache(const Linez& other);
    bool HasCachedBytes() const { return m_CachedText != nullptr; }
    void DeleteCachedBytes();

    // ================================================================ fields

    LinezCache* m_Cache;                // owned text reader
    std::ostringstream* m_CachedText;   // owned; read instead of the files when set
    XLibraryList* m_LibraryList;        // owned
    XTRefCountSmartPtr<XOrbelDataBase*> m_OrbelData;
    zqvector<TextureLookup> m_Textures;
    int32_t m_NumTextures;
    zqarray<TextureInfo, c_MaxBalls> m_TextureInfo;
    BallState m_HeadShotState;
    ClothingAdjustment* m_ClothingAdjustment; // owned
    XFurInfo* m_FurInfo;                      // owned
    Clothing* m_Clothing;                     // owned
    int32_t m_LinezBeforeOrbel;
    int32_t m_CircleRenderMode;
    int32_t m_LineRenderMode;
    int32_t m_DefaultGlueBall;
    int32_t m_ZShadeSlope;
    int32_t m_ForceToFemale;
    int32_t m_ForceToMale;
    int32_t m_DrawSmallBalls;
    // The three paths hold cMaxPath (1024) characters rather than 260, so
    // that Linux paths fit; they are read from the description's text and
    // never stored with a fixed size. A longer value is cut to fit.
    char m_SoundListFileName[cMaxPath];
    char m_BreedName[c_BreedNameSize];
    char m_KittenLnzFileName[cMaxPath];
    char m_AdditionalFrames[cMaxPath];
    int32_t m_HeadRotationLimits[2];
    int32_t m_HeadTiltLimits[2];
    int32_t m_FurtherLimits[6][2];
    EyelidInfo m_Eyelid;
    BallFlags m_Omitted;
    int32_t m_NumFileLinez;
    int32_t m_NumLinez;
    LinezInfo m_Linez[c_MaxLineRecords];
    LinezLookup m_LinezLookup[c_MaxBalls];
    int32_t m_NumPolygons;
    PolygonInfo m_Polygons[c_MaxLineRecords];
    PolygonLookup m_PolygonLookup[c_MaxBalls];
    BallTable m_Color;
    BallTable m_OrigColor;
    BallTable m_OutlineColor;
    BallTable m_OutlineType;
    BallTable m_ColorArea;
    int32_t m_NumUnusedColorAreas;
    int32_t m_UnusedColorAreas[c_NumColorAreas];
    WhiskerInfo m_Whiskers[c_MaxWhiskers];
    WhiskerLookup m_WhiskerLookup[c_MaxBalls];
    EyelashInfo m_Eyelashes;
    // The geometry group, from here to m_ExtraFuzz.
    int32_t m_BodyExtension;
    int32_t m_FaceExtension;
    int32_t m_EarExtension;
    int32_t m_LegExtension[2];
    int32_t m_HeadEnlargement[2];
    int32_t m_FeetEnlargement[2];
    int32_t m_DefaultScales[2]; // position scale, ball size scale
    BallTable m_Thin;
    BallTable m_Fat;
    int32_t m_NumMoves;
    BallMove m_Moves[c_MaxMoves];
    bool m_SizeSourceFlag;
    int32_t m_NumMorphGroups;
    BallAdd m_AddBalls[c_MaxAddBalls];
    bool m_ProjectionFlag;
    int32_t m_NumProjections;
    BallProject m_Projections[c_MaxProjections];
    BallTable m_Fuzz;
    BallTable m_SizeDiff;
    BallTable m_ExtraFuzz;

private:
    int64_t m_LookChanges = 0;

    // ---- steps of ReallyLoadLinezFile ----
    void ReadTypedSections(LinezCache& cache);
    void ReadNoTextureRotate(LinezCache& cache);
    void ReadHeadShot(LinezCache& cache);
    void ReadAddBalls(LinezCache& cache);
    void ReadThinFat(LinezCache& cache);
    void ReadOmissions(LinezCache& cache);
    void ReadMoves(LinezCache& cache);
    void ReadProjections(LinezCache& cache);
    void ReadLinez(LinezCache& cache);
    void ReadPolygons(LinezCache& cache);
    void ReadOrbelInfo(LinezCache& cache);
    void ReadColorInfoOverride(LinezCache& cache);
    void ReadAddBallOverride(LinezCache& cache);
    void ReadEyelashes(LinezCache& cache);
    void ReadWhiskers(LinezCache& cache);
    void ReadPaintBalls(LinezCache& cache, XOrbel* figure);

    // The current colour of a ball (an added ball's from its record).
    int32_t CurrentBallColor(int32_t ball) const;
    // Whether the lookups of both ends can take one more line.
    bool LineFits(const LinezInfo& line) const;
    // Drops key balls and eyes that name no ball of the figure.
    void CheckKeyBalls();
};
