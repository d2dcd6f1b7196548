// The figure mixer: construction, the order of work, the bare frame and the
// geometry steps (see XSex.h for the order).

#include "Heredity/XSex.h"

#include <cmath>
#include <cstdio>

#include "Figure/Clothing.h"
#include "Figure/ClothingAdjustment.h"
#include "Figure/LinezCache.h"
#include "Figure/XSkeleton.h"
#include "Foundation/XApex.h"
#include "Heredity/XFurInfo.h"
#include "Sound/CDxSound.h"

namespace {

// Room for the first lookups (entries 0 to 2 stand for the primary figure's
// first three added balls and are never filled).
constexpr int32_t c_LookupRoom = 23;
constexpr int32_t c_FirstMixedAddBall = 3;

// a * b / c computed wide, truncating toward zero, kept within 32 bits.
int32_t MulDiv(int64_t a, int64_t b, int64_t c)
{
    // Sizes are scaled with this: 80 * 7 / 100 = 5.6 becomes 5, and -5.6 becomes -5. The divisor
    // must not be 0, which CopyBallInfo ensures by passing it through Scale.
    return Linez::ClampSize(a * b / c);
}

// A default scale of 0 or less counts as the description default, 100.
int64_t Scale(int32_t scale)
{
    // The result is at least 1, so it can be used as a divisor.
    return scale > 0 ? scale : 100;
}

bool IsZero(const XLongVector3& v)
{
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// Stores the value at index i, growing the list to reach it.
template <class T>
void PutAt(zqvector<T>& list, int32_t i, const T& value)
{
    // Growing by index rather than appending keeps entry i belonging to ball or line i even when
    // numbers are skipped.
    if (list.GetSize() <= i)
        list.SetSize(i + 1);
    list[i] = value;
}

} // namespace

// The species of the stand figure is noted only if the figure has a description; otherwise
// CheckPhenotype takes the primary ancestor's species as the measure.
XSex::XSex(const XOrbelDataBase& figure) : Linez(nullptr), m_Frame(figure)
{
    if (const Linez* own = figure.GetFigureDescription(); own != nullptr)
        m_FrameSpecies = own->GetSpecies();
    m_AddLookups.Reserve(c_LookupRoom);
}

XSex::~XSex()
{
    m_ParentLines.RemoveAll();
    m_AddLookups.RemoveAll();
}

// Runs before MixTraits changes anything. The mixing that follows dereferences ancestors without
// testing for null, and relies on every ancestor trait having passed the index check here.
void XSex::CheckPhenotype(const XPhenotype& p) const
{
    const int32_t n = p.GetNumAncestors();
    if (n < 1)
        RaiseEngineError(eErrDataCorruption, "phenotype without ancestors");
    for (int32_t t = 1; t < c_NumTraits; ++t) {
        const auto trait = static_cast<ETrait>(t);
        if (p.GetValType(trait) != XPhenotype::eVal_Ancestor)
            continue;
        const int32_t i = p.GetIndexVal(trait);
        if (i < 0 || i >= n) {
            char text[64];
            std::snprintf(text, sizeof text, "trait %d names ancestor %d", t, i);
            RaiseEngineError(eErrDataCorruption, text);
        }
    }
    // May only be read after the loop above, which has shown the primary index to be in range.
    const Linez& primary = p.GetAncestorList()[p.GetIndexVal(eTrait_Primary)];
    const ESpecies species = m_FrameSpecies != eSpecies_None ? m_FrameSpecies : primary.GetSpecies();
    const int32_t frameBalls = m_Frame.GetNumOrbel();
    for (int32_t i = 0; i < n; ++i) {
        const Linez& a = p.GetAncestorList()[i];
        // Every ancestor must have the species and the number of real balls of the frame, so that
        // a real ball number means the same ball in each parent and in the child. FindMyBallIndex
        // depends on this when it returns real numbers unchanged.
        if (a.GetSpecies() != species || a.GetNumRealOrbel() != frameBalls ||
            a.GetNumRealOrbel() < 1 || a.GetTotalNumOrbel() > c_MaxBalls)
            RaiseEngineError(eErrDataCorruption, a.GetFileName());
    }
}

// The index is not checked here; m_Phenotype must hold a phenotype that CheckPhenotype has
// accepted.
const Linez& XSex::PrimaryLnz() const
{
    return m_Phenotype.GetAncestorList()[m_Phenotype.GetIndexVal(eTrait_Primary)];
}

// Size 0 stands for a ball the frame does not have; CalcBallSizeDiff handles such bases in a
// branch of its own.
int32_t XSex::BaseSize(int32_t ball) const
{
    if (ball < 0 || ball >= m_Frame.GetNumOrbel() || ball >= XOrbelData::cMaxFigureBalls)
        return 0;
    return m_Frame.GetRealBallSize(ball);
}

// For an added ball the record's colour is the one that counts, and m_Color is read only for the
// other balls.
int32_t XSex::ChildColor(int32_t ball) const
{
    const int32_t k = ball - m_NumRealOrbel;
    if (k >= 0 && k < m_NumAddedOrbel)
        return m_AddBalls[k].m_Color;
    return m_Color[ball];
}

// Writes the colour of an added ball to both places, so the array and the record that ChildColor
// reads agree.
void XSex::SetChildColor(int32_t ball, int32_t color)
{
    m_Color[ball] = color;
    const int32_t k = ball - m_NumRealOrbel;
    if (k >= 0 && k < m_NumAddedOrbel)
        m_AddBalls[k].m_Color = color;
}

// False means that the table is full and the move is lost; callers must not then look for it in
// the last entry.
bool XSex::AppendMove(const BallMove& move)
{
    if (m_NumMoves >= c_MaxMoves) {
        CDxSound::dsprintf("#### WARNING: move table full, move of ball %d dropped", move.m_Target);
        return false;
    }
    m_Moves[m_NumMoves++] = move;
    return true;
}

// ---------------------------------------------------------------- drift

double XSex::DriftRoom(int32_t value, int32_t min, int32_t max)
{
    const int32_t bound = value < 1 ? min : max;
    if (bound == 0)
        return 0.0;
    return 1.0 - static_cast<double>(value) / static_cast<double>(bound);
}

// Two fifths of the value, reduced by the room. A value of 9 with room 0.5 gives 1.8, truncated to
// 1 with 0.8 dropped, so 2; a value of -9 gives -2.
int32_t XSex::DriftStep(int32_t value, double room)
{
    const double k = static_cast<double>(value) * room * 0.4;
    // Truncate, then one further from zero when the dropped part is a half
    // or more.
    double whole = std::trunc(k);
    if (std::fabs(k - whole) >= 0.5)
        whole += k < 0 ? -1.0 : 1.0;
    return static_cast<int32_t>(whole);
}

// Makes a pair that adds up to 100 and keeps the difference of the two entries: {70, 50} becomes e
// = 120 / 2 = 60 and so {60, 40}. The parent's sum, here 120, is not lost, since CalcBallSizeDiff
// works it into the sizes of the balls. An odd difference loses one in the halving.
void XSex::HalveEnlargement(const int32_t from[2], int32_t to[2])
{
    const int64_t e = (static_cast<int64_t>(from[0]) - from[1] + 100) / 2;
    to[0] = ClampSize(e);
    to[1] = ClampSize(100 - e);
}

// ---------------------------------------------------------------- order of work

XSex& XSex::MixTraits(const XPhenotype& p)
{
    CheckPhenotype(p);
    // Shares the ancestor list, which keeps the parents alive as long as this phenotype does; the
    // lookups, slots and parent lines store pointers to them.
    m_Phenotype = p;
    Copy(PrimaryLnz(), true);
    ResetBeforeMixTraits();
    // Has to precede the loop, as CopyBallInfo asks for the planned number of every added ball.
    PlanAddedBalls();
    SetBaseTexture(*m_Phenotype.GetAncestor(eTrait_FurPattern));

    for (int32_t t = 1; t <= 24; ++t) {
        const auto trait = static_cast<ETrait>(t);
        int32_t min = 0;
        int32_t max = 0;
        int32_t def = 0;
        const XPhenotype::EVal kind = m_Phenotype.GetInfo(trait, min, max, def);
        if (kind == XPhenotype::eVal_Number) {
            const int32_t v = m_Phenotype.GetIntVal(trait);
            if (trait == eTrait_Size) {
                // Both scales get the same value, so the child's own ratio is 1; each parent's
                // ratio of second to first scale has already gone into the ball sizes.
                m_DefaultScales[0] = v;
                m_DefaultScales[1] = v;
            } else if (trait == eTrait_EyeColor) {
                MixEyeColor(v);
            } else if (trait == eTrait_EyelidColor) {
                MixEyeLidColor(v);
            }
            // The other numeric traits have no step of their own here; the two drifts are read in
            // the leg and body cases below.
            continue;
        }
        const Linez& a = *m_Phenotype.GetAncestor(trait);
        switch (t) {
        case eTrait_Primary:
            InitFromBaseLNZ(a);
            break;
        case eTrait_EarSize:
            m_EarExtension = a.m_EarExtension;
            MixGeometry(a, trait);
            break;
        case eTrait_HeadSize:
            m_HeadShotState = a.m_HeadShotState;
            // Halved before the geometry is mixed, but the sizes computed there use the parent's
            // full enlargement, not this pair.
            HalveEnlargement(a.m_HeadEnlargement, m_HeadEnlargement);
            m_FaceExtension = a.m_FaceExtension;
            for (int32_t i = 0; i < 2; ++i) {
                m_HeadRotationLimits[i] = a.m_HeadRotationLimits[i];
                m_HeadTiltLimits[i] = a.m_HeadTiltLimits[i];
            }
            for (int32_t i = 0; i < 6; ++i)
                for (int32_t j = 0; j < 2; ++j)
                    m_FurtherLimits[i][j] = a.m_FurtherLimits[i][j];
            MixGeometry(a, trait);
            break;
        case eTrait_WhiskerSize:
            MixWhiskers(a);
            break;
        case eTrait_FeetSize:
            HalveEnlargement(a.m_FeetEnlargement, m_FeetEnlargement);
            MixGeometry(a, trait);
            break;
        case eTrait_LegSize: {
            int32_t dmin = 0, dmax = 0, ddef = 0;
            m_Phenotype.GetInfo(eTrait_LegExtension, dmin, dmax, ddef);
            // One step, sized by the roomier of the two values, moves both, so their difference
            // survives unless the clamp cuts it. For {10, 4} in -20..20 the rooms are 0.5 and 0.8;
            // a drift of 20 gives 20 * 0.8 * 0.4 = 6.4, so 6, and the result is {16, 10}.
            const double room = std::max(DriftRoom(a.m_LegExtension[0], dmin, dmax),
                DriftRoom(a.m_LegExtension[1], dmin, dmax));
            const int32_t k = DriftStep(m_Phenotype.GetIntVal(eTrait_LegExtension), room);
            for (int32_t i = 0; i < 2; ++i)
                m_LegExtension[i] = static_cast<int32_t>(
                    std::clamp<int64_t>(static_cast<int64_t>(a.m_LegExtension[i]) + k, dmin, dmax));
            MixGeometry(a, trait);
            break;
        }
        case eTrait_TailSize:
            MixGeometry(a, trait);
            break;
        case eTrait_BodySize: {
            int32_t dmin = 0, dmax = 0, ddef = 0;
            m_Phenotype.GetInfo(eTrait_BodyExtension, dmin, dmax, ddef);
            // Example with the range -50..30: a parent at -25 has room 0.5, and a drift of -30
            // gives a step of -30 * 0.5 * 0.4 = -6, so the child gets -31. A drift of 0 leaves the
            // parent's value unless it lies outside the range.
            const int32_t k = DriftStep(m_Phenotype.GetIntVal(eTrait_BodyExtension),
                DriftRoom(a.m_BodyExtension, dmin, dmax));
            m_BodyExtension = static_cast<int32_t>(
                std::clamp<int64_t>(static_cast<int64_t>(a.m_BodyExtension) + k, dmin, dmax));
            MixGeometry(a, trait);
            break;
        }
        case eTrait_FurPattern:
            MixGeometry(a, trait);
            // Sits between the copying of this trait's balls, which it has to see, and the fur
            // mixing, which works on the cleaned-up balls.
            CleanAfterGeometryTraits();
            MixFur(a);
            break;
        case eTrait_TongueColor:
            MixTongueColor(a);
            break;
        case eTrait_Spot1:
        case eTrait_Spot2:
            MixSpot(trait);
            break;
        default:
            break;
        }
    }

    const Linez& ears = *m_Phenotype.GetAncestor(eTrait_EarSize);
    // Only one of the two corrections is applied: the shift of the head's key ball is considered
    // when no foreign base ball called for an adjustment.
    if (!CheckForExtraOffset(ears, eTrait_EarSize))
        CheckForBaseOffset(ears, eTrait_EarSize);
    SetValid();
    return *this;
}

// Removes from the copied primary figure whatever the traits bring in again, and leaves the rest
// as the copy made it. The counts matter as much as the contents, since the mixing steps append
// behind them.
void XSex::ResetBeforeMixTraits()
{
    // 1. No cached text; a new name and seed.
    DeleteCachedBytes();
    m_Cache->ClearCache();
    m_Cache->SetFileName("Kid", 1);
    // 2. No clothes.
    if (m_Clothing != nullptr)
        m_Clothing->Init();
    // 3. No clothing adjustment; fresh fur information.
    delete m_ClothingAdjustment;
    m_ClothingAdjustment = nullptr;
    delete m_FurInfo;
    // Set to null between delete and new, so that a throwing allocation does not leave a pointer
    // to the destroyed object.
    m_FurInfo = nullptr;
    m_FurInfo = new XFurInfo(*this);
    // 4. No young figure, no textures.
    m_KittenLnzFileName[0] = '\0';
    ClearTextures();
    ClearTextureInfo();
    // 5. Omissions kept only for body area 0.
    for (int32_t i = 0; i < m_NumRealOrbel && i < c_MaxBalls; ++i)
        if (m_BodyArea[i] != eBodyArea_None)
            m_Omitted[i] = false;
    // 6.
    m_LnzVersion = 2;
    // 7. No lines, no whiskers.
    m_NumLinez = 0;
    m_NumFileLinez = 0;
    for (LinezInfo& line : m_Linez)
        line = LinezInfo{};
    for (LinezLookup& lookup : m_LinezLookup)
        lookup.Clear();
    for (WhiskerInfo& whisker : m_Whiskers)
        whisker = WhiskerInfo{};
    for (WhiskerLookup& lookup : m_WhiskerLookup)
        lookup.Clear();
    // 8. Extensions.
    SetDefaultExtensions();
    // 9. Thin and fat, moves, added balls, add groups.
    for (int32_t i = 0; i < c_MaxBalls; ++i)
        m_Thin[i] = m_Fat[i] = 0;
    m_NumMoves = 0;
    m_SizeSourceFlag = false;
    m_NumAddedOrbel = std::min(m_NumAddedOrbel, c_FirstMixedAddBall);
    // A primary figure with fewer than three added balls: the missing ones
    // are placeholders, so the numbering stays.
    for (int32_t k = m_NumAddedOrbel; k < c_FirstMixedAddBall; ++k)
        PutPlaceholderAddBall(k);
    m_NumAddedOrbel = c_FirstMixedAddBall;
    m_BaseNumAddedOrbel = m_NumAddedOrbel;
    m_NumMorphGroups = 0;
    // 10. Lookups: three empty entries.
    m_AddLookups.RemoveAll();
    // With these three entries in front, the index in the lookup list equals the number of the
    // added ball, which is how FindMyBallIndex and PutAt use it.
    m_AddLookups.SetSize(c_FirstMixedAddBall);
    // 11. No projections.
    m_ProjectionFlag = false;
    m_NumProjections = 0;
    // 12.
    for (int32_t i = 0; i < c_MaxBalls; ++i)
        m_Fuzz[i] = m_SizeDiff[i] = m_ExtraFuzz[i] = 0;
    // 13.
    SetBallInfoDefaults();
}

// Takes the shared first balls from the primary ancestor. Colour area and texture are set to -1
// because the child's textures were cleared, and a parent's texture index would name nothing
// there.
void XSex::InitFromBaseLNZ(const Linez& a)
{
    const int32_t n = std::min(a.GetNumAddedOrbel(), c_FirstMixedAddBall);
    for (int32_t k = 0; k < n; ++k) {
        m_AddBalls[k] = a.m_AddBalls[k];
        m_AddBalls[k].m_ColorArea = -1;
        m_AddBalls[k].m_Texture = -1;
    }
}

void XSex::CleanAfterGeometryTraits()
{
    FixupEyeSizes();
    InitAddedOrbel();
    FixupBodyAreas();
}

// ---------------------------------------------------------------- sizes

int XSex::CalcBallSizeDiff(int ball, int sizeDiff, const Linez& a) const
{
    // Works out the difference that, added to the base size, gives the parent's scaled size. For
    // base 50, an enlargement sum of 120, a difference of 5 and scales {100, 80}: s = 60, then 80
    // * 65 / 100 = 52, and 52 - 50 = 2 is returned. A head ball takes the head's percentage, a
    // hand or foot ball that of the feet, others 100.
    int64_t p = 100;
    if (a.IsAHeadBall(ball))
        p = static_cast<int64_t>(a.m_HeadEnlargement[0]) + a.m_HeadEnlargement[1];
    else if (a.GetBodyArea(ball) >= eBodyArea_RightHand && a.GetBodyArea(ball) <= eBodyArea_LeftFoot)
        p = static_cast<int64_t>(a.m_FeetEnlargement[0]) + a.m_FeetEnlargement[1];
    int64_t b = BaseSize(ball);
    int64_t s = b * p / 100;
    if (b < 1) {
        // A tongue ball without a base size gets a fixed one, without enlargement. Cat ball 55
        // with a difference of 2 and equal scales gives 13 + 2 - 13 = 2.
        if (a.GetBodyArea(ball) == eBodyArea_Tongue)
            b = s = GetEffectiveBaseTongueSize(ball, a);
        else
            b = s = 0;
    }
    return ClampSize(static_cast<int64_t>(a.m_DefaultScales[1]) * (s + sizeDiff) / Scale(a.m_DefaultScales[0]) - b);
}

// The child's species selects the numbers: cat balls 55 and 56, otherwise balls 63 and 64. Other
// tongue balls count as 0.
int XSex::GetEffectiveBaseTongueSize(int ball, const Linez&) const
{
    if (GetSpecies() == eSpecies_Cat)
        return ball == 55 ? 13 : ball == 56 ? 16 : 0;
    return ball == 63 ? 20 : ball == 64 ? 23 : 0;
}

// What comes back is a difference to the base size, as from CalcBallSizeDiff, not a whole size.
int XSex::CalcBallSize(int ball, const Linez& a) const
{
    return CalcBallSizeDiff(ball, a.m_SizeDiff[ball], a);
}

// A missing move reads as a zero offset, so callers can subtract two offsets without asking
// whether either move exists.
XLongVector3 XSex::GetBallMoveOffset(const Linez& a, int ball, int rel)
{
    const BallMove* move = a.GetBallMove(ball, rel);
    if (move == nullptr)
        return {};
    return {move->m_Offset[0], move->m_Offset[1], move->m_Offset[2]};
}

// ---------------------------------------------------------------- balls

int XSex::FindMyBallIndex(int ball, const Linez& a, ETrait trait)
{
    if (ball < 0)
        return -1;
    if (ball < a.GetNumRealOrbel())
        return ball < m_NumRealOrbel ? ball : -1;
    const int32_t i = ball - a.GetNumRealOrbel();
    if (i < c_FirstMixedAddBall)
        return m_NumRealOrbel + i;
    // The search stops at the shorter of count and list, so no entry is read for a ball that the
    // child does not have yet.
    const int32_t end = std::min(m_NumAddedOrbel, m_AddLookups.GetSize());
    for (int32_t k = c_FirstMixedAddBall; k < end; ++k)
        if (m_AddLookups[k].SameBall(&a, i, trait))
            return m_NumRealOrbel + k;
    return -1;
}

// Fills a number that has no ball yet with an omitted ball on base 0 and an empty lookup.
// CopyBallInfo writes over it if a ball is planned there.
void XSex::PutPlaceholderAddBall(int32_t k)
{
    if (k < 0 || k >= c_MaxAddBalls)
        return;
    m_AddBalls[k].Init();
    m_AddBalls[k].m_BaseBall = 0;
    if (IsBallSlot(m_NumRealOrbel + k))
        m_Omitted[m_NumRealOrbel + k] = true;
    if (k < m_AddLookups.GetSize())
        m_AddLookups[k] = AddLookup();
}

// Fixes the child's number for each added ball before any is copied, so that a ball keeps its
// parent's number where possible. If the head brings 3, 4 and 5 and the tail's ancestor 4 and 7,
// then 3, 4, 5 and 7 are kept, and the tail's ball 4 goes to 8.
void XSex::PlanAddedBalls()
{
    m_AddSlots.clear();
    // The traits whose geometry copies added balls, the head first: its
    // balls are the ones named by number (the mouth, the brows, the
    // nostrils, the tears), so they win a number two ancestors use.
    constexpr ETrait order[] = {eTrait_HeadSize, eTrait_EarSize, eTrait_WhiskerSize, eTrait_FeetSize,
        eTrait_LegSize, eTrait_TailSize, eTrait_BodySize, eTrait_FurPattern};
    std::vector<bool> taken(c_MaxAddBalls, false);
    for (int32_t k = 0; k < c_FirstMixedAddBall; ++k)
        taken[k] = true;
    std::vector<size_t> displaced;
    int32_t end = c_FirstMixedAddBall;
    for (const ETrait trait : order) {
        const Linez* a = m_Phenotype.GetAncestor(trait);
        if (a == nullptr)
            continue;
        const int32_t added = std::min(a->GetNumAddedOrbel(), c_MaxAddBalls);
        for (int32_t i = c_FirstMixedAddBall; i < added; ++i) {
            // A ball is planned once per parent, even if a second trait names the same ancestor
            // and claims it too.
            if (!a->IsBallPartOf(a->GetNumRealOrbel() + i, trait) || FindAddSlot(*a, i) != nullptr)
                continue;
            if (taken[i]) {
                m_AddSlots.push_back({a, i, -1});
                // Positions are remembered instead of pointers, because a later push_back may move
                // the entries.
                displaced.push_back(m_AddSlots.size() - 1);
                continue;
            }
            taken[i] = true;
            m_AddSlots.push_back({a, i, i});
            end = std::max(end, i + 1);
        }
    }
    // A ball whose number is taken goes after every kept number, in the
    // order the balls were met; none is left when the table is full.
    m_NextAddSlot = end;
    for (const size_t d : displaced)
        m_AddSlots[d].slot = NextFreeAddSlot();
}

// Parents are told apart by address, so two list entries loaded from the same file count as
// different parents.
const XSex::AddSlot* XSex::FindAddSlot(const Linez& a, int32_t index) const
{
    for (const AddSlot& s : m_AddSlots)
        if (s.parent == &a && s.index == index)
            return &s;
    return nullptr;
}

// Hands out ascending numbers and does not reuse any; -1 means that the table has no room left.
int32_t XSex::NextFreeAddSlot()
{
    return m_NextAddSlot < c_MaxAddBalls ? m_NextAddSlot++ : -1;
}

int32_t XSex::PlannedAddSlot(const Linez& a, int32_t index)
{
    if (const AddSlot* s = FindAddSlot(a, index))
        return s->slot;
    // A ball the plan did not foresee (a derived mixer's step) goes after
    // every planned number.
    const int32_t slot = NextFreeAddSlot();
    // The answer is stored even when it is -1, so asking again for the same ball gives the same
    // result and uses up no further number.
    m_AddSlots.push_back({&a, index, slot});
    return slot;
}

int XSex::GetMyBallIndex(int ball, const Linez& a, ETrait trait)
{
    return FindMyBallIndex(ball, a, trait);
}

// Copies one ball under the given trait. Real balls keep their number and have their fields filled
// directly, while added balls go to the planned slot and are entered in the lookups, without which
// lines, projections and whiskers could not find them.
void XSex::CopyBallInfo(int ball, const Linez& a, ETrait trait)
{
    if (!a.IsValidBallIndex(ball) || !IsBallSlot(ball))
        return;
    const int32_t area = GetFurColorTraitArea(a, ball);
    if (a.IsAddball(ball)) {
        const int32_t i = ball - a.GetNumRealOrbel();
        const int32_t slot = i < c_MaxAddBalls ? PlannedAddSlot(a, i) : -1;
        const int32_t child = m_NumRealOrbel + slot;
        // Both the added ball table and the overall ball arrays limit the slot. A ball that fits
        // neither is dropped before anything has been written for it.
        if (slot < 0 || !IsBallSlot(child)) {
            CDxSound::dsprintf("#### WARNING: added ball table full, ball %d of %s dropped", ball, a.GetFileName());
            return;
        }
        // The numbers skipped on the way to the slot wait as placeholders
        // for the balls planned there.
        for (int32_t k = m_NumAddedOrbel; k < slot; ++k)
            PutPlaceholderAddBall(k);
        const BallAdd& r = a.m_AddBalls[i];
        m_Omitted[child] = a.m_Omitted[ball];
        // Entered before the count is raised; FindMyBallIndex sees the entry only once
        // m_NumAddedOrbel has passed the slot.
        PutAt(m_AddLookups, slot, AddLookup(&a, i, trait));
        BallAdd& mine = m_AddBalls[slot];
        mine.m_BaseBall = -1;
        mine.m_Offset[0] = mine.m_Offset[1] = mine.m_Offset[2] = 0;
        mine.m_Color = 248;
        mine.m_OutlineColor = -1;
        mine.m_Fuzz = 0;
        mine.m_ColorArea = -1;
        mine.m_OutlineType = -1;
        mine.m_Size = 0;
        mine.m_BodyArea = 0;
        mine.m_MorphGroup = 0;
        mine.m_Texture = -1;
        mine.m_SizeSource = -1;

        mine.m_BaseBall = r.m_BaseBall;
        for (int32_t c = 0; c < 3; ++c)
            mine.m_Offset[c] = r.m_Offset[c];
        // The parent's scale ratio is worked into the size itself: 20 at scales {100, 80} becomes
        // 16. Unlike a real ball's, this size is no difference to a base.
        mine.m_Size = MulDiv(a.m_DefaultScales[1], r.m_Size, Scale(a.m_DefaultScales[0]));
        mine.m_BodyArea = r.m_BodyArea;
        mine.m_MorphGroup = r.m_MorphGroup;
        mine.m_SizeSource = r.m_SizeSource;
        mine.m_ColorArea = area;
        mine.m_OutlineType = r.m_OutlineType;
        // Eye balls keep the outline colour untouched, because the figure's eye colour is read
        // from the outline of an iris.
        mine.m_OutlineColor = a.IsAnEyeBall(ball)
                                  ? r.m_OutlineColor
                                  : CalcOutlineColor(r.m_OutlineColor, r.m_Color,
                                        static_cast<DrawModeType>(mine.m_OutlineType), false);
        mine.m_Fuzz = r.m_Fuzz;
        mine.m_Color = r.m_Color;
        // The record stands while its texture is looked up, so that an error
        // leaves no half-made ball behind the count.
        if (area < 0 || trait == eTrait_FurPattern) {
            TextureInfo info;
            SetMyTextureInfo(info, ball, a);
            mine.m_Texture = info.m_TextureIndex;
        }
        if (mine.m_SizeSource >= 0)
            m_SizeSourceFlag = true;
        // Slots are not necessarily filled in ascending order, as the plan goes through the traits
        // in a different order from the mixing. Taking the maximum keeps a late low slot from
        // cutting off higher ones.
        m_NumAddedOrbel = std::max(m_NumAddedOrbel, slot + 1);
        m_BaseNumAddedOrbel = m_NumAddedOrbel;
    } else {
        if (ball >= m_NumRealOrbel)
            return;
        m_Omitted[ball] = a.m_Omitted[ball];
        m_SizeDiff[ball] = CalcBallSizeDiff(ball, a.m_SizeDiff[ball], a);
        m_OutlineType[ball] = a.m_OutlineType[ball];
        m_OutlineColor[ball] = a.IsAnEyeBall(ball)
                                   ? a.m_OutlineColor[ball]
                                   : CalcOutlineColor(a.m_OutlineColor[ball], a.GetOrigBallColor(ball),
                                         static_cast<DrawModeType>(m_OutlineType[ball]), false);
        m_Fuzz[ball] = a.m_Fuzz[ball];
        m_ColorArea[ball] = area;
        m_Color[ball] = a.GetOrigBallColor(ball);
    }
    // From here on both kinds of ball are handled alike through the child's number; for an added
    // ball this finds the lookup entered above.
    const int32_t my = GetMyBallIndex(ball, a, trait);
    if (my < 0)
        return;
    m_Thin[my] = a.m_Thin[ball];
    m_Fat[my] = a.m_Fat[ball];
    if (trait == eTrait_FurPattern)
        m_FurInfo->SetFurPatternAddball(my);
}

// A line comes along if at least one of its ends belongs to the trait. It must run after the balls
// of the trait have been copied, since both ends are translated through the lookups.
void XSex::CopyLinezInfo(const Linez& a, ETrait trait)
{
    const int32_t lines = std::min(a.m_NumLinez, c_MaxLineRecords);
    for (int32_t i = 0; i < lines; ++i) {
        const LinezInfo& line = a.m_Linez[i];
        if (!a.IsValidBallIndex(line.m_StartBall) || !a.IsValidBallIndex(line.m_EndBall))
            continue;
        const bool p1 = a.IsBallPartOf(line.m_StartBall, trait);
        const bool p2 = a.IsBallPartOf(line.m_EndBall, trait);
        if (!p1 && !p2)
            continue;
        // A line between the balls of two traits that name the same
        // ancestor is copied once.
        if (HasParentLine(a, i))
            continue;
        // An added ball outside the trait has no lookup entry under it, so its number in the child
        // cannot be found this way. A real ball outside the trait is no obstacle, because its
        // number is the same in the child.
        if ((!p1 && a.IsAddball(line.m_StartBall)) || (!p2 && a.IsAddball(line.m_EndBall))) {
            CDxSound::dsprintf("#### ERROR: can't handle this case (linez crossing body areas)");
            continue;
        }
        LinezInfo copy = line;
        copy.m_StartBall = GetMyBallIndex(line.m_StartBall, a, trait);
        copy.m_EndBall = GetMyBallIndex(line.m_EndBall, a, trait);
        if (copy.m_StartBall < 0 || copy.m_EndBall < 0) {
            CDxSound::dsprintf("#### WARNING: line %d of %s names a ball the child lacks", i, a.GetFileName());
            continue;
        }
        if (m_NumLinez >= c_MaxLinez) {
            CDxSound::dsprintf("#### WARNING: line table full, line %d of %s dropped", i, a.GetFileName());
            return;
        }
        // The record is put behind the last line first, as AddLineSpec is given only its index.
        // The count goes up after it succeeds; on refusal the record is blanked and the place is
        // used for the next line.
        m_Linez[m_NumLinez] = copy;
        if (!AddLineSpec(m_NumLinez)) {
            CDxSound::dsprintf("#### WARNING: line %d of %s does not fit its balls", i, a.GetFileName());
            m_Linez[m_NumLinez] = LinezInfo{};
            continue;
        }
        ++m_NumLinez;
        ++m_NumFileLinez;
        // Stored at the line's own index, so that m_ParentLines runs parallel to m_Linez.
        PutAt(m_ParentLines, m_NumLinez - 1, ParentLine(&a, i));
    }
}

bool XSex::HasParentLine(const Linez& a, int32_t line) const
{
    // Bounded by the line count as well, because the reset sets that to 0 without emptying this
    // list; entries left from an earlier mix are therefore not taken for lines of this one.
    for (int32_t k = 0; k < m_ParentLines.GetSize() && k < m_NumLinez; ++k)
        if (m_ParentLines[k].GetParLinez() == &a && m_ParentLines[k].GetLine() == line)
            return true;
    return false;
}

// Balls come first: projections and lines name them by number and are dropped if a ball has no
// counterpart in the child yet.
void XSex::MixGeometry(const Linez& a, ETrait trait)
{
    // The first three added balls have the same roles in every figure and
    // come from the primary figure alone (InitFromBaseLNZ).
    const int32_t total = a.GetTotalNumOrbel();
    for (int32_t j = 0; j < total; ++j)
        if (a.IsBallPartOf(j, trait) && !IsSharedAddBall(a, j))
            CopyBallInfo(j, a, trait);

    // Stops at the first move that does not fit, since a full table would refuse the others too.
    for (int32_t m = 0; m < std::min(a.m_NumMoves, c_MaxMoves); ++m)
        if (a.IsBallPartOf(a.m_Moves[m].m_Target, trait) && !AppendMove(a.m_Moves[m]))
            break;

    for (int32_t m = 0; m < std::min(a.m_NumProjections, c_MaxProjections); ++m) {
        const BallProject& pr = a.m_Projections[m];
        // The receiving ball alone decides whether the trait brings the projection; the other end
        // may belong to another part, provided it can be translated.
        if (!a.IsValidBallIndex(pr.m_To) || !a.IsBallPartOf(pr.m_To, trait))
            continue;
        BallProject mine = pr;
        mine.m_From = GetMyBallIndex(pr.m_From, a, trait);
        mine.m_To = GetMyBallIndex(pr.m_To, a, trait);
        if (mine.m_From < 0 || mine.m_To < 0) {
            CDxSound::dsprintf("#### WARNING: projection %d of %s names a ball the child lacks", m, a.GetFileName());
            continue;
        }
        if (m_NumProjections >= c_MaxProjections) {
            CDxSound::dsprintf("#### WARNING: projection table full, projection %d of %s dropped", m, a.GetFileName());
            break;
        }
        m_Projections[m_NumProjections++] = mine;
        // Raised as soon as one projection touches an added ball on either end; it stays false
        // when real balls alone are involved.
        if (IsAddball(mine.m_From) || IsAddball(mine.m_To))
            m_ProjectionFlag = true;
    }

    CopyLinezInfo(a, trait);
    if (a.m_ClothingAdjustment != nullptr)
        MixClothingAdjustment(a, trait);
}

// A parent without a whisker ball contributes nothing, not even moves or lines. The geometry must
// be copied before the records, whose ball numbers are looked up under the whisker trait.
void XSex::MixWhiskers(const Linez& a)
{
    bool any = false;
    for (int32_t j = 0; j < a.GetTotalNumOrbel() && !any; ++j)
        any = a.GetBodyArea(j) == eBodyArea_Whisker;
    if (!any)
        return;
    MixGeometry(a, eTrait_WhiskerSize);
    // Kept whiskers stay consecutive: an empty record ends the list.
    int32_t n = 0;
    for (int32_t k = 0; k < c_MaxWhiskers; ++k) {
        const WhiskerInfo& w = a.m_Whiskers[k];
        // Two equal ball numbers mark the end of the parent's list, as in an empty record.
        if (w.m_Ball1 == w.m_Ball2)
            break;
        WhiskerInfo mine = w;
        mine.m_Ball1 = GetMyBallIndex(w.m_Ball1, a, eTrait_WhiskerSize);
        mine.m_Ball2 = GetMyBallIndex(w.m_Ball2, a, eTrait_WhiskerSize);
        if (mine.m_Ball1 < 0 || mine.m_Ball2 < 0) {
            CDxSound::dsprintf("#### WARNING: whisker %d of %s names a ball the child lacks", k, a.GetFileName());
            continue;
        }
        m_Whiskers[n] = mine;
        // The lookup takes n, the child's record number, and not k: if record 1 of the parent is
        // dropped, its record 2 becomes the child's 1.
        m_WhiskerLookup[mine.m_Ball1].Add(n);
        ++n;
    }
}

// Decides which parent supplies the adjustment of a slot, namely the ancestor of the body part
// that wears it. A slot not listed belongs to no trait and is not passed on.
bool XSex::MatchClothingAndTrait(EClothType slot, ETrait trait) const
{
    switch (slot) {
    case eClothType_Diaper:
    case eClothType_Coveralls:
    case eClothType_Onesie:
    case eClothType_Pants:
    case eClothType_Shirt:
    case eClothType_Tail:
    case eClothType_Bubble1:
    case eClothType_Bubble2:
    case eClothType_Bubble3:
        return trait == eTrait_BodySize;
    case eClothType_Socks:
        return trait == eTrait_FeetSize;
    case eClothType_Hat:
    case eClothType_Hat2:
    case eClothType_NoseThing:
    case eClothType_NoseThing2:
    case eClothType_Glasses:
        return trait == eTrait_HeadSize;
    case eClothType_EarringL:
    case eClothType_EarringR:
    case eClothType_EarringL2:
    case eClothType_EarringR2:
        return trait == eTrait_EarSize;
    default:
        return false;
    }
}

void XSex::MixClothingAdjustment(const Linez& a, ETrait trait)
{
    for (int32_t slot = 1; slot < ClothingAdjustment::c_NumSlots; ++slot) {
        if (!a.m_ClothingAdjustment->IsSet(slot) || !MatchClothingAndTrait(static_cast<EClothType>(slot), trait))
            continue;
        // Created with the first matching slot, so a child whose parents set none keeps a null
        // pointer.
        if (m_ClothingAdjustment == nullptr)
            m_ClothingAdjustment = new ClothingAdjustment;
        m_ClothingAdjustment->Set(slot, a.m_ClothingAdjustment->Get(slot));
    }
}

// ---------------------------------------------------------------- offsets

bool XSex::CheckForExtraOffset(const Linez& a, ETrait trait)
{
    int32_t b = -1;
    XLongVector3 e;
    int32_t rightRoot = -1;
    int32_t leftRoot = -1;
    const int32_t added = std::min(a.GetNumAddedOrbel(), c_MaxAddBalls);
    for (int32_t k = 0; k < added; ++k) {
        const int32_t ball = a.GetNumRealOrbel() + k;
        const int32_t base = a.m_AddBalls[k].m_BaseBall;
        if (!a.IsBallPartOf(ball, trait) || !a.IsValidBallIndex(base))
            continue;
        // A base outside the trait counts only if the parent moves it; when several do, the last
        // one found is used. For ears, bases inside the trait are noted as the right or left root.
        if (a.GetTraitFromBall(base) != trait) {
            if (a.GetBallMove(base, -1) != nullptr) {
                b = base;
                e = GetBallMoveOffset(a, base, -1);
            }
        } else if (trait == eTrait_EarSize) {
            if (a.GetBodyArea(ball) == eBodyArea_RightEar)
                rightRoot = base;
            else
                leftRoot = base;
        }
    }
    if (b < 0)
        return false;
    const XLongVector3 mine = GetBallMoveOffset(*this, b, -1);
    // From here e is the parent's move minus the child's: 10 against 4 leaves 6, which is taken
    // off the moves below.
    e.x -= mine.x;
    e.y -= mine.y;
    e.z -= mine.z;

    XLongVector3 vL;
    XLongVector3 vR;
    const int64_t myDiff = static_cast<int64_t>(m_HeadEnlargement[0]) - m_HeadEnlargement[1];
    const int64_t theirDiff = static_cast<int64_t>(a.m_HeadEnlargement[0]) - a.m_HeadEnlargement[1];
    const int32_t frameBalls = m_Frame.GetNumOrbel();
    // The shift needs the roots and b in the stand frame.
    const bool inFrame = leftRoot >= 0 && rightRoot >= 0 && leftRoot < frameBalls && rightRoot < frameBalls &&
                         b < frameBalls;
    if (trait == eTrait_EarSize && myDiff != theirDiff && inFrame && a.GetTraitFromBall(b) == eTrait_HeadSize) {
        // The difference of the two enlargement differences, as a percentage. With the child at 20
        // and the parent at 0, an ear root 50 away from b is shifted by 50 * 20 / 100 = 10.
        const int64_t h = myDiff - theirDiff;
        if (BallFrame* stand = m_Frame.GetRawStandFrame()) {
            const XPointRot3_16 pb = stand->GetBall(b);
            const XPointRot3_16 pl = stand->GetBall(leftRoot);
            const XPointRot3_16 pr = stand->GetBall(rightRoot);
            auto scaled = [h](int32_t from, int32_t to) {
                return static_cast<int32_t>(static_cast<int16_t>(to - from) * h / 100);
            };
            vL = {scaled(pb.x, pl.x), scaled(pb.y, pl.y), scaled(pb.z, pl.z)};
            vR = {scaled(pb.x, pr.x), scaled(pb.y, pr.y), scaled(pb.z, pr.z)};
            // Released as soon as the three balls have been read; the copies pb, pl and pr are all
            // that is needed afterwards.
            m_Frame.ReleaseRawStandFrame();
        }
    }
    if (IsZero(e) && IsZero(vL) && IsZero(vR))
        return false;

    const int32_t total = a.GetTotalNumOrbel();
    for (int32_t j = 0; j < total; ++j) {
        if (!a.IsBallPartOf(j, trait))
            continue;
        const int32_t my = GetMyBallIndex(j, a, trait);
        if (my < 0)
            continue;
        if (!IsAddball(my)) {
            // The correction is added to a move relative to b if the child has one; otherwise a
            // zero move is appended, which is then the last entry of the table.
            BallMove* move = GetBallMove(my, b);
            if (move == nullptr) {
                if (!AppendMove(BallMove{my, {0, 0, 0}, b}))
                    continue;
                move = &m_Moves[m_NumMoves - 1];
            }
            move->m_Offset[0] = ClampCoordinate(static_cast<int64_t>(move->m_Offset[0]) - e.x);
            move->m_Offset[1] = ClampCoordinate(static_cast<int64_t>(move->m_Offset[1]) - e.y);
            move->m_Offset[2] = ClampCoordinate(static_cast<int64_t>(move->m_Offset[2]) - e.z);
        } else {
            BallAdd& r = m_AddBalls[my - m_NumRealOrbel];
            // An added ball that hangs on a ball of its own part follows that ball, so shifting it
            // as well would count the correction twice. The base number was copied unchanged from
            // the parent and is therefore tested against the parent.
            if (a.IsValidBallIndex(r.m_BaseBall) && a.IsBallPartOf(r.m_BaseBall, trait))
                continue;
            const XLongVector3* v = r.m_BodyArea == eBodyArea_LeftEar ? &vL
                                    : r.m_BodyArea == eBodyArea_RightEar ? &vR
                                                                         : nullptr;
            if (v == nullptr)
                continue;
            r.m_Offset[0] = ClampCoordinate(static_cast<int64_t>(r.m_Offset[0]) + v->x);
            r.m_Offset[1] = ClampCoordinate(static_cast<int64_t>(r.m_Offset[1]) + v->y);
            r.m_Offset[2] = ClampCoordinate(static_cast<int64_t>(r.m_Offset[2]) + v->z);
        }
    }
    return true;
}

// Makes up for the ears and the head coming from ancestors that move the head's key ball
// differently. If both traits name the same ancestor, the difference is zero and nothing happens.
bool XSex::CheckForBaseOffset(const Linez& a, ETrait trait)
{
    const Linez& head = *m_Phenotype.GetAncestor(eTrait_HeadSize);
    const int32_t k = KeyBall(eKeyBall_Head);
    if (k < 0)
        return false;
    const XLongVector3 av = GetBallMoveOffset(a, k, -1);
    const XLongVector3 cv = GetBallMoveOffset(head, k, -1);
    const XLongVector3 d{cv.x - av.x, cv.y - av.y, cv.z - av.z};
    if (IsZero(d))
        return false;
    // Only real balls get a move here; added balls are left as they are.
    for (int32_t j = 0; j < a.GetNumRealOrbel(); ++j) {
        if (!a.IsBallPartOf(j, trait))
            continue;
        const int32_t my = GetMyBallIndex(j, a, trait);
        if (my < 0)
            continue;
        BallMove* move = GetBallMove(my, k);
        if (move == nullptr) {
            if (!AppendMove(BallMove{my, {0, 0, 0}, k}))
                continue;
            move = &m_Moves[m_NumMoves - 1];
        }
        // Example: the ear ancestor moves the key ball by 10 and the head ancestor by 4, so d is
        // -6 and each real ear ball moves by a further -6.
        move->m_Offset[0] = ClampCoordinate(static_cast<int64_t>(move->m_Offset[0]) + d.x);
        move->m_Offset[1] = ClampCoordinate(static_cast<int64_t>(move->m_Offset[1]) + d.y);
        move->m_Offset[2] = ClampCoordinate(static_cast<int64_t>(move->m_Offset[2]) + d.z);
    }
    return false;
}

// Averages over the balls of the area that are not omitted; a ball without such a move counts as a
// zero offset and pulls the mean toward 0. An area without balls gives zero, and the quotient
// truncates, so a sum of 7 over 2 balls gives 3.
XLongVector3 XSex::GetAverageEarOffset(const Linez& a, EBodyArea area, int rel) const
{
    int64_t sum[3] = {};
    int64_t count = 0;
    for (int32_t j = 0; j < a.GetNumRealOrbel() && j < c_MaxBalls; ++j) {
        if (a.m_Omitted[j] || a.GetBodyArea(j) != area)
            continue;
        const XLongVector3 v = GetBallMoveOffset(a, j, rel);
        sum[0] += v.x;
        sum[1] += v.y;
        sum[2] += v.z;
        ++count;
    }
    if (count == 0)
        return {};
    return {static_cast<int32_t>(sum[0] / count), static_cast<int32_t>(sum[1] / count),
        static_cast<int32_t>(sum[2] / count)};
}

// ---------------------------------------------------------------- eyes, queries

void XSex::FixupEyeSizes()
{
    const int64_t scale = Scale(m_DefaultScales[0]);
    // The irises must stay in the first two places, as e < 2 selects their limits.
    const int32_t eyes[4] = {GetRIris(), GetLIris(), GetREye(), GetLEye()};
    for (int32_t e = 0; e < 4; ++e) {
        const int32_t j = eyes[e];
        if (j < 0 || j >= m_NumRealOrbel)
            continue;
        const bool iris = e < 2;
        const int64_t low = iris ? 2100 : 2700;
        const int64_t high = iris ? 4000 : 7000;
        // Size times scale, so at scale 100 the iris limits correspond to sizes 21 and 40 and the
        // eye limits to 27 and 70.
        const int64_t s = (static_cast<int64_t>(BaseSize(j)) + m_SizeDiff[j]) * scale;
        if (s < low) {
            CDxSound::dsprintf("# WARNING: %s ball %d pegged to %ld (was %ld)", iris ? "iris" : "eye", j,
                static_cast<long>(low), static_cast<long>(s));
            // Rounds up, so that the result really reaches the limit. An iris of size 20 at scale
            // 90 has 1800; (2100 - 1800 - 1 + 90) / 90 = 4 makes it 24, which gives 2160.
            m_SizeDiff[j] = ClampSize(m_SizeDiff[j] + (low - s - 1 + scale) / scale);
        } else if (s > high) {
            CDxSound::dsprintf("# WARNING: %s ball %d pegged to %ld (was %ld)", iris ? "iris" : "eye", j,
                static_cast<long>(high), static_cast<long>(s));
            // The same rounding downward: an eye of size 75 at scale 100 has 7500, and (500 - 1 +
            // 100) / 100 = 5 brings it to 70.
            m_SizeDiff[j] = ClampSize(m_SizeDiff[j] - (s - high - 1 + scale) / scale);
        }
    }
}

bool XSex::CanAttach(int a, int b) const
{
    return XSkeleton::Get(GetSpecies()).CanAttach(a, b);
}

// Accepts a projection only if one of the listed pairs or part rules matches, and refuses it
// otherwise. The order of the two balls matters, and the species tested is the child's, while body
// areas and parts are read from the given figure. The jowl rule comes before the species test and
// so holds for each species.
bool XSex::OkProjectBalls(const Linez& a, const BallProject& pr) const
{
    const int32_t x = pr.m_From;
    const int32_t y = pr.m_To;
    if (a.GetBodyArea(x) == eBodyArea_Jowlz && a.IsBallPartOf(y, eTrait_WhiskerSize))
        return true;
    if (GetSpecies() == eSpecies_Dog) {
        if ((x == 0 && y == 12) || (x == 24 && y == 36) || (x == 23 && y == 13) || (x == 47 && y == 37))
            return true;
        if (x == 52 && a.IsBallPartOf(y, eTrait_EarSize))
            return true;
        // Any real head ball may project onto an ear ball; an added head ball may not.
        if (a.IsBallPartOf(x, eTrait_HeadSize) && x >= 0 && !a.IsAddball(x) && a.IsBallPartOf(y, eTrait_EarSize))
            return true;
        if (x == 49 && a.IsBallPartOf(y, eTrait_TailSize))
            return true;
    } else if (GetSpecies() == eSpecies_Cat) {
        if ((x == 0 && y == 41) || (x == 1 && y == 42) || (x == 63 && y == 22) || (x == 64 && y == 23))
            return true;
        if (x == 24 && a.IsBallPartOf(y, eTrait_EarSize))
            return true;
        if (x >= 0 && !a.IsAddball(x)) {
            int32_t to = y;
            if (a.IsAddball(y)) {
                const int32_t k = y - a.GetNumRealOrbel();
                // The skeleton is asked about real balls, so an added target is replaced by the
                // ball it hangs on. An index outside the table gives -1, which skips the question.
                to = k >= 0 && k < c_MaxAddBalls ? a.m_AddBalls[k].m_BaseBall : -1;
            }
            if (to >= 0 && CanAttach(x, to))
                return true;
        }
        if (x == 3 && a.IsBallPartOf(y, eTrait_TailSize))
            return true;
    }
    return false;
}
