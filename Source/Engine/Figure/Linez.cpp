/*
 * Keeps a figure's description: per-ball colours, fuzz, sizes and body areas, and the tables of
 * added balls, lines, whiskers and moves. SetDefaults brings all of it to a known start, and
 * SetValid completes it once the tables are filled. Real balls come first in the numbering and
 * added balls follow, so an added ball's record is its index less m_NumRealOrbel. That count is -1
 * while there is no frame data, and many methods test for it before they trust a ball number.
 */
#include "Figure/Linez.h"

#include <algorithm>
#include <cstring>

#include "Figure/Clothing.h"
#include "Figure/ClothingAdjustment.h"
#include "Figure/LinezCache.h"
#include "Foundation/XLibraryList.h"
#include "Heredity/XFurInfo.h"

void EyelashInfo::SetNoLashes()
{
    m_NumLashes = 0;
    std::fill(m_Lengths, m_Lengths + c_MaxLashes, 0);
    m_SpreadAngle = -1;
    m_SpreadWidth = -1;
    m_Color = -1;
    for (int32_t i = 0; i < XSpeciesInfo::c_MaxBalls; ++i) {
        m_LeftBalls[i] = false;
        m_RightBalls[i] = false;
    }
    m_NumLeftBalls = 0;
    m_NumRightBalls = 0;
}

// The owned pointers must be null before the body runs, because SetDefaults deletes what they
// point to.
Linez::Linez(const XLibraryList* list)
    : m_Cache(new LinezCache), m_CachedText(nullptr),
      m_LibraryList(XLibraryList::s_CopyInstanceList(list)), m_ClothingAdjustment(nullptr),
      m_FurInfo(nullptr), m_Clothing(nullptr)
{
    SetDefaults();
}

Linez::~Linez()
{
    delete m_Clothing;
    delete m_ClothingAdjustment;
    delete m_FurInfo;
    ClearTextures();
    delete m_LibraryList;
    delete m_Cache;
    delete m_CachedText;
}

// Resets the description but keeps the library list, the cache and the frame data. The number of
// real balls is therefore taken again from the data still held, or is -1 without any.
Linez& Linez::SetDefaults()
{
    XSpeciesInfo::SetDefaults();
    ClearTextures();
    ClearTextureInfo();
    m_HeadShotState.Clear();
    delete m_Clothing;
    m_Clothing = nullptr;
    delete m_ClothingAdjustment;
    m_ClothingAdjustment = nullptr;
    delete m_FurInfo;
    m_FurInfo = nullptr;
    m_NumRealOrbel = m_OrbelData.Get() != nullptr ? m_OrbelData->GetNumOrbel() : -1;

    m_LinezBeforeOrbel = 1;
    m_CircleRenderMode = 0;
    m_LineRenderMode = 0;
    m_DefaultGlueBall = -1;
    m_ZShadeSlope = 0;
    m_ForceToFemale = 0;
    m_ForceToMale = 0;
    m_DrawSmallBalls = 1;
    m_SoundListFileName[0] = '\0';
    m_BreedName[0] = '\0';
    m_KittenLnzFileName[0] = '\0';
    m_AdditionalFrames[0] = '\0';
    m_HeadRotationLimits[0] = -80;
    m_HeadRotationLimits[1] = 80;
    m_HeadTiltLimits[0] = -75;
    m_HeadTiltLimits[1] = 75;
    static const int32_t c_FurtherLimits[6][2] = {{-64, 20}, {-35, 35}, {-20, 64}, {-35, 35},
        {-30, 30}, {-5, 30}};
    std::memcpy(m_FurtherLimits, c_FurtherLimits, sizeof m_FurtherLimits);
    m_Eyelid.m_Color = 244;
    m_Eyelid.m_DefaultColor = 244;
    m_Eyelid.m_ColorArea = -1;
    for (int32_t i = 0; i < c_MaxBalls; ++i)
        m_Omitted[i] = false;
    m_NumFileLinez = 0;
    m_NumLinez = 0;
    std::fill(m_Linez, m_Linez + c_MaxLineRecords, LinezInfo());
    std::fill(m_LinezLookup, m_LinezLookup + c_MaxBalls, LinezLookup());
    m_NumPolygons = 0;
    std::fill(m_Polygons, m_Polygons + c_MaxLineRecords, PolygonInfo());
    std::fill(m_PolygonLookup, m_PolygonLookup + c_MaxBalls, PolygonLookup());
    std::fill(m_Whiskers, m_Whiskers + c_MaxWhiskers, WhiskerInfo());
    std::fill(m_WhiskerLookup, m_WhiskerLookup + c_MaxBalls, WhiskerLookup());
    m_Eyelashes.SetNoLashes();

    SetDefaultExtensions();
    for (int32_t i = 0; i < c_MaxBalls; ++i) {
        m_Thin[i] = 0;
        m_Fat[i] = 0;
        m_Fuzz[i] = 1;
        m_SizeDiff[i] = 0;
        m_ExtraFuzz[i] = 0;
    }
    // The move, added-ball and projection tables keep their rows; only the
    // counts say they are empty.
    m_NumMoves = 0;
    m_SizeSourceFlag = false;
    m_NumMorphGroups = 0;
    m_ProjectionFlag = false;
    m_NumProjections = 0;

    SetBallInfoDefaults();
    return *this;
}

Linez& Linez::SetDefaultsAndClear()
{
    delete m_LibraryList;
    m_LibraryList = nullptr;
    SetDefaults();
    m_OrbelData = nullptr;
    m_Cache->ClearCache();
    return *this;
}

void Linez::SetDefaultExtensions()
{
    m_BodyExtension = 0;
    m_FaceExtension = 0;
    m_EarExtension = 100;
    m_LegExtension[0] = 0;
    m_LegExtension[1] = 0;
    m_HeadEnlargement[0] = 100;
    m_HeadEnlargement[1] = 0;
    m_FeetEnlargement[0] = 100;
    m_FeetEnlargement[1] = 0;
    m_DefaultScales[0] = 100;
    m_DefaultScales[1] = 130;
}

void Linez::SetBallInfoDefaults()
{
    for (int32_t i = 0; i < c_MaxBalls; ++i) {
        m_Color[i] = 248;
        m_OutlineColor[i] = 244;
        m_OutlineType[i] = 2;
        m_OrigColor[i] = m_Color[i];
        m_ColorArea[i] = -1;
    }
    CalcUnusedColorAreas();
}

// Gives areas to the added balls in two passes, then lets FixupBodyAreas overrule them. Each
// result goes both into m_BodyArea and into the ball's record, so the two agree.
void Linez::SetBodyAreaDefaults()
{
    InitBodyAreaDefaults();
    const int32_t added = m_NumAddedOrbel;
    for (int32_t k = 0; k < added; ++k) {
        const int32_t b = m_NumRealOrbel + k;
        if (!IsBallSlot(b))
            continue;
        BallAdd& record = m_AddBalls[k];
        EBodyArea area = static_cast<EBodyArea>(record.m_BodyArea);
        if (area == eBodyArea_None)
            area = GetBodyArea(record.m_BaseBall);
        // An omitted ball loses its area even when its record names one.
        if (m_Omitted[b])
            area = eBodyArea_None;
        m_BodyArea[b] = area;
        record.m_BodyArea = area;
    }
    // A second pass, because a line's other end may be an added ball whose area the first pass has
    // only just set.
    for (int32_t k = 0; k < added; ++k) {
        const int32_t b = m_NumRealOrbel + k;
        if (!IsBallSlot(b) || m_BodyArea[b] != eBodyArea_Head)
            continue;
        EBodyArea area = eBodyArea_Head;
        const LinezLookup& lookup = m_LinezLookup[b];
        // Runs from the last line to the first without stopping, so the earliest fitting line in
        // the lookup decides. For a baby whose entries 0 and 2 both lead outside head and body,
        // entry 0 wins.
        for (int32_t i = lookup.m_Count - 1; i >= 0; --i) {
            const LinezInfo& line = m_Linez[lookup[i]];
            const int32_t other = line.m_StartBall != b ? line.m_StartBall : line.m_EndBall;
            const EBodyArea otherArea = GetBodyArea(other);
            if (m_Species == eSpecies_Baby && otherArea != eBodyArea_Head && otherArea != eBodyArea_Body)
                area = otherArea;
        }
        m_BodyArea[b] = area;
        m_AddBalls[k].m_BodyArea = area;
    }
    FixupBodyAreas();
}

void Linez::FixupBodyAreas()
{
    for (int32_t i = 0; i < c_MaxWhiskers; ++i) {
        const WhiskerInfo& whisker = m_Whiskers[i];
        // A record with the same ball at both ends closes the whisker list; records after it are
        // not looked at.
        if (whisker.m_Ball1 == whisker.m_Ball2)
            break;
        const int32_t b = whisker.m_Ball2;
        if (!IsBallSlot(b))
            continue;
        m_BodyArea[b] = eBodyArea_Whisker;
        // With 67 real balls, ball 70 is added ball 3. A real ball gives a negative k and has no
        // record to update.
        const int32_t k = b - m_NumRealOrbel;
        if (m_NumRealOrbel >= 0 && k >= 0 && k < m_NumAddedOrbel)
            m_AddBalls[k].m_BodyArea = eBodyArea_Whisker;
    }
    XSpeciesInfo::FixupBodyAreas();
}

void Linez::CheckKeyBalls()
{
    // Without frame data the total is unknown, so no ball can be judged missing.
    if (m_NumRealOrbel < 0)
        return;
    const int32_t total = GetTotalNumOrbel();
    auto check = [total](int32_t& ball) {
        // With 70 balls in all, 69 stays and 70 becomes -1.
        if (ball >= total)
            ball = -1;
    };
    for (int32_t& ball : m_KeyBalls)
        check(ball);
    check(m_REye);
    check(m_LEye);
    check(m_RIris);
    check(m_LIris);
    FixupTongueFlags();
    if (m_DefaultGlueBall >= total || m_DefaultGlueBall >= c_MaxBalls)
        m_DefaultGlueBall = -1;
}

// The order matters: the added balls are set up before key balls are checked against the total,
// and the check may clear the glue ball, which is then chosen anew from the centre ball, or ball
// 0. The fur is initialised last, on a finished description.
void Linez::SetValid()
{
    InitAddedOrbel();
    CheckKeyBalls();
    if (m_DefaultGlueBall < 0)
        m_DefaultGlueBall = m_KeyBalls[eKeyBall_Center] >= 0 ? m_KeyBalls[eKeyBall_Center] : 0;
    for (int32_t i = 0; i < c_MaxBalls; ++i)
        m_OrigColor[i] = m_Color[i];
    m_Valid = true;
    if (m_FurInfo != nullptr)
        m_FurInfo->Init();
}

// A ball made by the fur pattern belongs to that trait alone, whatever the base class says of it.
bool Linez::IsBallPartOf(int32_t ball, ETrait trait) const
{
    const bool base = XSpeciesInfo::IsBallPartOf(ball, trait);
    const bool pattern = ball >= m_NumRealOrbel && m_FurInfo != nullptr &&
                         m_FurInfo->IsFurPatternAddball(ball);
    if (trait == eTrait_FurPattern)
        return pattern || base;
    return pattern ? false : base;
}

Linez& Linez::SetExtraFuzz(int32_t ball, int32_t value)
{
    // The change is counted even when the ball is refused below, so a raised count does not prove
    // that a value changed.
    ++m_LookChanges;
    if (!IsBallSlot(ball))
        return *this;
    const EBodyArea area = m_BodyArea[ball];
    if (area == eBodyArea_Extra || area == eBodyArea_ExtraHead)
        return *this;
    // Balls covered by clothing keep their fuzz, as do the extra areas above.
    if (m_Clothing != nullptr && m_Clothing->IsAClothingBall(ball))
        return *this;
    m_ExtraFuzz[ball] = value;
    return *this;
}

bool Linez::IsAClothingBall(int32_t ball) const
{
    const EBodyArea area = GetBodyArea(ball);
    if (area == eBodyArea_Extra || area == eBodyArea_ExtraHead)
        return true;
    return m_Clothing != nullptr && m_Clothing->IsAClothingBall(ball);
}

Linez& Linez::ClearExtraFuzz()
{
    ++m_LookChanges;
    const int32_t total = std::min(GetTotalNumOrbel(), c_MaxBalls);
    for (int32_t i = 0; i < total; ++i)
        m_ExtraFuzz[i] = 0;
    return *this;
}

const char* Linez::GetFileName() const
{
    return m_Cache->GetFileName();
}

unsigned int Linez::GetRandSeed() const
{
    return m_Cache->GetRandSeed();
}

// Puts the kitten file's name behind the directory of this description's file: dir\\a.lnz and
// b.lnz give dir\\b.lnz. Without a backslash the name stands alone. The buffer must hold cMaxPath
// characters.
char* Linez::GetKittenLnzFileName(char* buffer) const
{
    const char* name = GetFileName();
    const char* slash = std::strrchr(name, '\\');
    buffer[0] = '\0';
    size_t used = 0;
    if (slash != nullptr) {
        used = std::min(static_cast<size_t>(slash - name + 1), static_cast<size_t>(cMaxPath - 1));
        std::memcpy(buffer, name, used);
        buffer[used] = '\0';
    }
    SafeStringCopy(buffer + used, m_KittenLnzFileName, cMaxPath - used);
    return buffer;
}

Linez& Linez::SetLibraryList(const XLibraryList* list)
{
    // The copy is made before the old list is deleted, so the caller may pass this object's own
    // list.
    XLibraryList* copy = XLibraryList::s_CopyInstanceList(list);
    delete m_LibraryList;
    m_LibraryList = copy;
    return *this;
}

void Linez::SetOrbel(XOrbelDataBase* data)
{
    if (data != m_OrbelData.Get())
        m_OrbelData = data;
    // The count is refreshed even when the data object is the same, as its number of balls may
    // differ by now.
    m_NumRealOrbel = data != nullptr ? data->GetNumOrbel() : -1;
}

int32_t Linez::GetBaseBall(int32_t ball) const
{
    // A real ball is its own base. For an added ball the record's base is returned as it stands,
    // without following it further; an index past both kinds gives -1.
    if (ball < m_NumRealOrbel)
        return ball;
    const int32_t k = ball - m_NumRealOrbel;
    return k >= 0 && k < m_NumAddedOrbel && k < c_MaxAddBalls ? m_AddBalls[k].m_BaseBall : -1;
}

BallMove* Linez::GetBallMove(int32_t ball, int32_t reference)
{
    // A negative reference means a move relative to the ball itself. The first matching record is
    // returned, as a pointer into the table, so changes through it take effect there.
    if (reference < 0)
        reference = ball;
    for (int32_t i = 0; i < m_NumMoves; ++i) {
        if (m_Moves[i].m_Target == ball && m_Moves[i].m_Reference == reference)
            return &m_Moves[i];
    }
    return nullptr;
}

const BallMove* Linez::GetBallMove(int32_t ball, int32_t reference) const
{
    return const_cast<Linez*>(this)->GetBallMove(ball, reference);
}

bool Linez::IsTextBall(int32_t ball) const
{
    if (!IsBallSlot(ball))
        return false;
    // Until the number of real balls is known, every valid slot is accepted.
    return m_NumRealOrbel < 0 || ball < m_NumRealOrbel + m_NumAddedOrbel;
}

int32_t Linez::FixColor(int32_t color)
{
    // No result is itself remapped, so applying this twice does no harm. Other values, -1
    // included, pass unchanged.
    switch (color) {
    case 0:
        return 244;
    case 255:
        return 245;
    case 8:
        return 248;
    case 9:
        return 7;
    default:
        return color;
    }
}

int32_t Linez::CurrentBallColor(int32_t ball) const
{
    const int32_t k = ball - m_NumRealOrbel;
    // An added ball's colour comes from its record, not from m_Color.
    if (m_NumRealOrbel >= 0 && k >= 0 && k < m_NumAddedOrbel)
        return m_AddBalls[k].m_Color;
    return IsBallSlot(ball) ? m_Color[ball] : 244;
}
