// The figure object: set-up, morph groups of added balls, fatness, textures
// and stacked sprites.

#include "Figure/XOrbel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Figure/Clothing.h"
#include "Figure/Linez.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XSprite.h"
#include "Graphics/XTexture.h"

XOrbel::XOrbel() : XOrbel(nullptr) {}

XOrbel::XOrbel(const XLibraryList* list) : XOrbelDataBase(nullptr, list)
{
    ResetFields();
}

XOrbel::~XOrbel() = default;

void XOrbel::ResetFields()
{
    // These are only neutral starting values; InitAddedOrbel sets the real ones once a description
    // is bound.
    std::fill(std::begin(itsMorphPercent), std::end(itsMorphPercent), 0);
    std::fill(std::begin(itsAddBallPercent), std::end(itsAddBallPercent), 0);
    itsMorphMask[0] = itsMorphMask[1] = 0xFFFFFFFFu;
    std::fill(std::begin(itsGroupColor), std::end(itsGroupColor), -1);
    for (auto& offset : itsAddBallOffset)
        offset[0] = offset[1] = offset[2] = 0;
    std::fill(std::begin(itsBallDrawn), std::end(itsBallDrawn), false);
    std::fill(std::begin(itsSizeAdjust), std::end(itsSizeAdjust), 0);
    for (int i = 0; i < N; ++i) {
        itsZOrder[i] = i;
        itsZShade[i] = 0;
        itsZShadeDepth[i] = 9999;
        itsTextureRotation[i].Clear();
    }
    // 1 / sin(7 / 256 of a turn) = 5.849.
    itsInvSinAfterTilt = RoundToInt(1.0 / std::sin(std::abs(itsAfterTilt) * 2.0 * M_PI / 256.0));
}

int XOrbel::AddedCount() const
{
    if (!HasLinez())
        return 0;
    // The second limit keeps real plus added balls within the per-ball tables of N entries, even
    // when the description lists more.
    return std::clamp(L().GetNumAddedOrbel(), 0, std::min(cMaxAddBalls, N - RealCount()));
}

bool XOrbel::AddedTakesPart(int ball) const
{
    const int real = RealCount();
    if (ball < real)
        return ball >= 0;
    const int i = ball - real;
    // itsNumActiveAddBalls is one past the last active ball, not a count of active ones, so the
    // percentage must be tested as well: a collapsed ball can lie between two active ones.
    if (i >= itsNumActiveAddBalls || itsAddBallPercent[i] < 1)
        return false;
    // An added ball whose base ball the frame data lacks has no place.
    const int base = L().m_AddBalls[i].m_BaseBall;
    return base >= 0 && base < real;
}

bool XOrbel::IsOmitted(int ball) const
{
    return HasLinez() && L().m_Omitted[ball];
}

int XOrbel::KeyBallOf(int slot) const
{
    if (!HasLinez())
        return -1;
    const int ball = L().KeyBall(static_cast<EKeyBall>(slot));
    // A ball number outside the figure becomes -1, the same answer as having no description, so
    // callers have one case to test.
    return IsBall(ball) ? ball : -1;
}

int XOrbel::Eye(bool left) const
{
    if (!HasLinez())
        return -1;
    const int ball = left ? L().GetLEye() : L().GetREye();
    return IsBall(ball) ? ball : -1;
}

int XOrbel::Iris(bool left) const
{
    if (!HasLinez())
        return -1;
    const int ball = left ? L().GetLIris() : L().GetRIris();
    return IsBall(ball) ? ball : -1;
}

// ------------------------------------------------------------------ set-up

void XOrbel::InitOrbel(const char* folder, Linez* linez, const char* tag)
{
    ++itsLookChanges;
    // The order matters: the frame data must be bound before the cache is sized by RealCount, and
    // the description before its added balls and textures are read.
    InitOrbelData(folder, tag, linez);
    DoInitOrbel();
    SetupOrbelCache();
    InitAddedOrbel();
    LoadTextures(false);
}

void XOrbel::SetupOrbelCache()
{
    for (int i = 0; i < cCacheSize; ++i) {
        // Sized for the most added balls possible, so clothes that add balls need no new cache
        // entries.
        itsFrameCache[i] = std::make_unique<BallFrameEx>(RealCount() + cMaxAddBalls);
        itsCacheUsed[i] = false;
    }
    itsScratch = std::make_unique<unsigned char[]>(cScratchSize);
    std::memset(itsScratch.get(), 0, cScratchSize);
}

void XOrbel::InitAddedOrbel()
{
    ++itsLookChanges;
    itsMorphPercent[0] = 100;
    // A percentage of -1 marks a group that no added ball uses, and MorphAddedOrbel ignores it.
    // The loop below raises the groups in use to 0.
    for (int g = 1; g < cNumMorphGroups; ++g)
        itsMorphPercent[g] = -1;
    const int real = RealCount();
    const int added = AddedCount();
    for (int i = 0; i < added; ++i) {
        const BallAdd& r = L().m_AddBalls[i];
        const int g = r.m_MorphGroup;
        // Balls in groups 1 to 15 start collapsed, with no offset and no size, until their group
        // is morphed. Group 0 and numbers out of range take the description's values at once.
        if (g > 0 && g < cNumMorphGroups) {
            itsAddBallOffset[i][0] = itsAddBallOffset[i][1] = itsAddBallOffset[i][2] = 0;
            m_BallSizes[real + i] = 0;
            itsMorphPercent[g] = 0;
        } else {
            std::copy(r.m_Offset, r.m_Offset + 3, itsAddBallOffset[i]);
            m_BallSizes[real + i] = r.m_Size;
        }
    }
    for (int i = 0; i < N; ++i)
        itsZOrder[i] = i;
    // The masks are recomputed in full by the morph below.
    itsMorphMask[0] = itsMorphMask[1] = 0xFFFFFFFFu;
    // Group 0 already stands at 100, so without force the morph would return early and leave the
    // percentages, active count and order unset.
    MorphAddedOrbel(0, 100, true);
    SetFatness(50, true);
}

void XOrbel::MorphAddedOrbel(int g, int p, bool force)
{
    ++itsLookChanges;
    if (g < 0 || g >= cNumMorphGroups || !HasLinez())
        return;
    if (itsMorphPercent[g] == -1 || (itsMorphPercent[g] == p && !force))
        return;
    itsMorphPercent[g] = p;
    // The added balls' offsets and sizes go into every computed frame: a
    // frame cached for an unchanged pose would show them where they were.
    InvalidateCache();
    const double s = p / 100.0;
    const int real = RealCount();
    const int added = AddedCount();
    itsNumActiveAddBalls = 0;
    for (int i = 0; i < added; ++i) {
        const BallAdd& r = L().m_AddBalls[i];
        const bool groupOk = r.m_MorphGroup >= 0 && r.m_MorphGroup < cNumMorphGroups;
        if (r.m_MorphGroup == g) {
            // The offset is scaled from the description's value and not from the current one, so
            // repeated morphs gather no rounding error: an offset of 30 at 50 percent gives 15.
            for (int a = 0; a < 3; ++a)
                itsAddBallOffset[i][a] = RoundToInt(r.m_Offset[a] * s);
            if (r.m_SizeSource < 0)
                m_BallSizes[real + i] = RoundToInt(r.m_Size * s);
        }
        itsAddBallPercent[i] = groupOk ? itsMorphPercent[r.m_MorphGroup] : -1;
        // Ends as the highest index in use plus one: with percentages 100, 0, 100, 0 and no head
        // balls it is 3.
        if (itsAddBallPercent[i] >= 1 || L().IsAHeadBall(real + i))
            itsNumActiveAddBalls = i + 1;
    }
    uint32_t mask[2] = {0, 0};
    const int groups = std::clamp(L().m_NumMorphGroups, 0, static_cast<int32_t>(cNumMorphGroups));
    for (int k = 0; k < groups; ++k)
        if (itsMorphPercent[k] > 0)
            mask[k / 32] |= 1u << (k % 32);
    // The order depends on which groups are above 0, not on how far, so a move from 40 to 60
    // percent stops here. InitAddedOrbel presets all bits, which no real mask can equal, to get
    // past this test.
    if (mask[0] == itsMorphMask[0] && mask[1] == itsMorphMask[1])
        return;
    // The balls that take part must come first in the drawing order.
    const int n = real + itsNumActiveAddBalls;
    const int t = real + added;
    itsZOrderExactNextFrame = true;
    // Each ball numbered n or more in the first n places is swapped with a lower one found behind
    // them. With n = 3 and t = 5, the order 4, 0, 1, 3, 2 becomes 2, 0, 1, 3, 4.
    for (int j = 0; j < n; ++j) {
        if (itsZOrder[j] < n)
            continue;
        for (int k = n; k < t; ++k) {
            if (itsZOrder[k] < n) {
                std::swap(itsZOrder[j], itsZOrder[k]);
                break;
            }
        }
    }
    itsMorphMask[0] = mask[0];
    itsMorphMask[1] = mask[1];
}

int XOrbel::GetMorphPercent(int group) const
{
    return group >= 0 && group < cNumMorphGroups ? itsMorphPercent[group] : -1;
}

void XOrbel::SetFatness(int f, bool force)
{
    ++itsLookChanges;
    // Fatness is a percentage; a stored value beyond it counts as its end.
    f = std::clamp(f, 0, 100);
    if (f == itsFatness && !force)
        return;
    // Stored even without a description; InitAddedOrbel later sets it to 50 with force.
    itsFatness = f;
    if (!HasLinez())
        return;
    // Ball sizes go into every computed frame, as the morphs' do.
    InvalidateCache();
    const int t = std::min(TotalCount(), static_cast<int>(N));
    for (int b = 0; b < t; ++b) {
        int32_t adjust = L().m_SizeDiff[b];
        // The thin or fat amount fades to nothing at 50. A thin value of 20 gives 20 at fatness 0
        // and 10 at 25; a fat value of 30 gives 15 at 75 and 30 at 100.
        if (f < 50)
            adjust += L().m_Thin[b] - (L().m_Thin[b] * f) / 50;
        else if (f > 50)
            adjust += L().m_Fat[b] - (L().m_Fat[b] * (100 - f)) / 50;
        itsSizeAdjust[b] = adjust;
    }
}

int XOrbel::GetBallSize(const BallState& state, int ball) const
{
    if (ball < 0 || ball >= N)
        return 0;
    // The scale has 8 fraction bits, so 256 leaves the size as it is: (40 + 8) * 128 >> 8 is 24.
    // The sum and product are taken in 64 bits so that they cannot overflow.
    return static_cast<int>((int64_t{m_BallSizes[ball]} + itsSizeAdjust[ball]) * state.m_BallScale >> 8);
}

void XOrbel::ShowOrHideBall(int ball, bool show)
{
    ++itsLookChanges;
    // The cache keys do not hold which balls are shown, so this counter is what tells older
    // entries apart.
    ++itsFigureChanges;
    if (HasLinez() && ball >= 0 && ball < N)
        L().m_Omitted[ball] = !show;
}

// ----------------------------------------------------------------- textures

namespace {

// Remappable and without a fixed ramp: any colour may be given to it.
bool IsFreeRemappable(const XTexture* texture)
{
    return texture != nullptr && texture->IsRemapable() && !texture->IsComplexRemap();
}

} // namespace

void XOrbel::_setDefaultTexture(int ball)
{
    ++itsLookChanges;
    // Only a texture that would keep its own colours gives way; a ball
    // without one stays plain.
    TextureLookup& entry = itsTextures[ball];
    if (entry.GetTexture() == nullptr || IsFreeRemappable(entry.GetTexture()))
        return;
    entry.Clear();
    const zqvector<TextureLookup>& list = L().m_Textures;
    // The first texture of the list stands in only if it can be remapped; otherwise the ball stays
    // plain, so the player's colour still shows.
    if (list.GetSize() > 0 && list[0].GetTexture() != nullptr && list[0].GetTexture()->IsRemapable())
        entry = list[0];
}

void XOrbel::LoadTextures(bool afterClothesChanged)
{
    ++itsLookChanges;
    if (!HasLinez())
        return;
    const int t = std::min(TotalCount(), static_cast<int>(N));
    itsTextures.SetSize(t);
    const zqvector<TextureLookup>& list = L().m_Textures;
    for (int b = 0; b < t; ++b) {
        // An index outside the list means no texture, and the entry is cleared because SetSize may
        // have left an earlier one there.
        const int index = L().GetTextureInfo(b).m_TextureIndex;
        if (index >= 0 && index < list.GetSize())
            itsTextures[b] = list[index];
        else
            itsTextures[b].Clear();
    }
    if (!afterClothesChanged)
        return;
    for (int b = 0; b < t; ++b) {
        const EBodyArea area = L().GetBodyArea(b);
        const bool clothing = area == eBodyArea_Extra || area == eBodyArea_ExtraHead;
        // Clothing balls keep their garment's texture even when marked as recoloured.
        if (itsColorChanged[b] && !clothing)
            _setDefaultTexture(b);
    }
}

void XOrbel::ReloadLinezFile(Linez* linez)
{
    ++itsLookChanges;
    // The new description must be in place first, as the added balls and textures below are read
    // from it.
    DoReloadLinezFile(linez);
    InitAddedOrbel();
    LoadTextures(false);
    InvalidateCache();
    // The new description's clothes go on this figure, quietly: the figure
    // has just been made ready for the description.
    if (linez != nullptr && linez->GetClothing() != nullptr)
        linez->GetClothing()->PutOnAll(this, true);
}

void XOrbel::ClothesAddOrbelChanged()
{
    // This also puts the morph groups back to their starting percentages and fatness to 50.
    InitAddedOrbel();
    LoadTextures(true);
    InvalidateCache();
}

int64_t XOrbel::GetLookChanges() const
{
    // Only a difference between two readings has meaning. Some changes raise both counters and so
    // count twice, which does no harm.
    return itsLookChanges + itsFigureChanges + (HasLinez() ? L().GetLookChanges() : 0);
}

void XOrbel::InvalidateCache()
{
    ++itsLookChanges;
    ++itsFigureChanges;
    for (int i = 0; i < cCacheSize; ++i) {
        // Entries are still null if this runs before SetupOrbelCache.
        if (itsFrameCache[i]) {
            itsFrameCache[i]->m_State.m_Valid = false;
            itsFrameCache[i]->m_State.m_Frame = -1;
        }
        itsCacheUsed[i] = false;
    }
}

void XOrbel::_copyBallFrameDataToTempMemory(const BallFrame* raw)
{
    BallFrame* scratch = Scratch();
    // The frame may already be in the scratch memory, and memcpy must not be given overlapping
    // blocks.
    if (raw == scratch)
        return;
    const int real = RealCount();
    std::memcpy(scratch->Bytes(), raw->Bytes(), static_cast<size_t>(BallFrame::cHeaderSize + 10 * real));
    // The size changes are not copied, so their count is set to 0; otherwise stale scratch bytes
    // would be read as changes.
    scratch->SetSizeChangeCount(real, 0);
}

// ---------------------------------------------------------- stacked sprites

void XOrbel::SetStackedSprite(BallState& state, XSprite* sprite, int mode, int ball)
{
    ++itsLookChanges;
    if (mode == 0) {
        if (ball < 0)
            return;
        auto& entry = state.GetStackedSprites().BallSprite(ball);
        // Setting the sprite that is already there leaves the entry alone, though the look counter
        // has been raised.
        if (entry.Get() != sprite)
            entry = sprite;
    } else if (mode == 1) {
        auto& entry = state.GetStackedSprites().FigureSprite();
        if (entry.Get() != sprite)
            entry = sprite;
    }
}

void XOrbel::EndStackedSprite(BallState& state)
{
    ++itsLookChanges;
    state.GetStackedSprites().Empty();
}
