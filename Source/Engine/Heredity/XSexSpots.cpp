// The figure mixer's paint balls, markings and spots. Primary markings come
// from the fur ancestor and paw markings from the hands-and-feet ancestor;
// a seeded share of the spot ancestors' spots and marking groups is
// scattered over the child.

#include <utility>

#include "Foundation/FuzloMath.h"
#include "Heredity/XFurInfo.h"
#include "Heredity/XSex.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"
#include "Heredity/Traits.h"

namespace {

// Swaps every entry with one drawn from the project generator (possibly
// itself); the same seed gives the same order.
template <class T>
void Shuffle(zqvector<T>& list)
{
    // An empty list never enters the loop, so the modulo cannot divide by zero.
    const int32_t n = list.GetSize();
    for (int32_t i = 0; i < n; ++i) {
        // One number is drawn per entry even if the entry stays in place, so the length of a list
        // also affects the shuffles that follow it under the same seed.
        const int32_t j = (plat::NextRandom() >> 2) % n;
        if (j != i)
            std::swap(list[i], list[j]);
    }
}

// How many of count entries a percentage applies.
int32_t Share(int32_t count, int32_t percent)
{
    // The product is widened to 64 bits so that it cannot overflow, and the division rounds down:
    // 7 entries at 50 percent give 3, and 1 entry at 99 gives 0. Callers use the result as a list
    // bound, so the percentage must not exceed 100.
    return static_cast<int32_t>(static_cast<int64_t>(count) * percent / 100);
}

} // namespace

int XSex::CalcSpotColorArea(int color) const
{
    // A colour that is not on a ramp is looked up as ramp 2. The fur index is then shifted by 5,
    // so index 1 gives area 6.
    return FurColor::self().GetFurIndex(IsRampColor(color) ? RampOfColor(color) : 2) + 5;
}

void XSex::MixPrimaryMarkingPaintBalls(const Linez& a)
{
    const XFurInfo* fur = a.GetFurInfo();
    if (fur == nullptr)
        return;
    // Groups are taken in index order, which is also the order in which their paint balls are
    // appended to a ball.
    for (int32_t g = 0; g < fur->GetNumMarkingGroups(); ++g)
        if (fur->IsMarkingGroup(g) && fur->IsPrimaryMarkingGroup(g))
            MixInPaintBallsFromGroup(g, a);
}

void XSex::MixPawMarkingPaintBalls(const Linez& a)
{
    const XFurInfo* fur = a.GetFurInfo();
    if (fur == nullptr)
        return;
    // Groups that are neither paw nor primary are left to DoMixSpot, which picks among them by
    // seed.
    for (int32_t g = 0; g < fur->GetNumMarkingGroups(); ++g)
        if (fur->IsMarkingGroup(g) && fur->IsPawMarkingGroup(g))
            MixInPaintBallsFromGroup(g, a);
}

void XSex::MixInPaintBallsFromGroup(int group, const Linez& a)
{
    const XFurInfo* fur = a.GetFurInfo();
    const zqvector<XFurInfo::PBInfo>* list = fur != nullptr ? fur->GetMarkingGroupPaintBalls(group) : nullptr;
    if (list == nullptr)
        return;
    for (int32_t e = 0; e < list->GetSize(); ++e) {
        const XFurInfo::PBInfo& pb = (*list)[e];
        const PaintBallSpec spec(pb.ball, pb.index);
        // An entry names a paint ball by ball and position in the ancestor, so it is checked
        // before GetPaintBallInfo reads it.
        if (!a.HasPaintBallInfo(spec))
            continue;
        // Ball numbers differ between ancestor and child; a negative result means that the child
        // has no matching ball and the entry is dropped.
        const int32_t my = FindMyBallIndex(pb.ball, a, eTrait_Unused);
        if (my < 0)
            continue;
        const PaintBallInfo& p = a.GetPaintBallInfo(spec);
        // A paint ball without a colour area does not follow the coat: ramp -1 keeps its own
        // colour.
        if (p.GetColorArea() < 0) {
            AddPaintBall(my, p, -1, a, false, -1);
            continue;
        }
        // The area is translated through the ancestor's fur info, with the child ball's own area
        // as the fallback.
        int32_t area = fur->GetFurColorTraitAreaByColorArea(p.GetColorArea());
        if (area < 0)
            area = m_ColorArea[my];
        // An area that uses no ball gives no ramp: the paint ball keeps its
        // colour.
        int32_t ramp = -1;
        const int32_t from = m_FurInfo->Ball2UseColorFrom(area);
        if (IsChildBall(from)) {
            const int32_t c = GetOrigBallColor(from);
            // A coat colour that is not on a ramp counts as ramp 0, so a paint ball of 57 would
            // become 17.
            ramp = IsRampColor(c) ? RampOfColor(c) : 0;
        }
        AddPaintBall(my, p, area, a, false, ramp);
    }
}

// With ownArea false, the area and ramp passed in are used. With ownArea true, the paint ball
// keeps its own area, the area argument is ignored, and the ramp comes from the child's coat if
// the ball has a trait area; without one, the ramp argument stands.
void XSex::AddPaintBall(int ball, const PaintBallInfo& paint, int area, const Linez& a, bool ownArea, int ramp)
{
    if (!IsChildBall(ball))
        return;
    // Changes go to a copy because the ancestor's paint ball must stay as it is.
    PaintBallInfo copy = paint;
    copy.SetTextureIndex(GetMyTextureIndexByTextureIndex(paint.GetTextureIndex(), a));
    if (!ownArea) {
        copy.SetColorArea(area);
    } else {
        const int32_t traitArea = m_FurInfo->IsInitialized() ? m_FurInfo->GetFurColorTraitArea(ball) : -1;
        if (traitArea >= 0) {
            const int32_t from = m_FurInfo->Ball2UseColorFrom(traitArea);
            if (IsChildBall(from)) {
                const int32_t c = GetOrigBallColor(from);
                ramp = IsRampColor(c) ? RampOfColor(c) : 0;
            } else {
                ramp = -1;
            }
        }
    }
    // The paint ball keeps its shade on the new ramp: colour 37 with ramp 4 becomes 57. A colour
    // that is not on a ramp starts at shade 0, giving 50. A negative ramp leaves the colour alone.
    if (ramp >= 0) {
        const int32_t c = copy.GetColor();
        copy.SetColor(10 + 10 * ramp + (IsRampColor(c) ? ShadeOf(c) : 0));
    }
    // Appended last, after everything that can fail.
    m_TextureInfo[ball].m_PaintBalls.Append(copy);
}

void XSex::MixSpot(ETrait trait)
{
    const Linez* s = m_Phenotype.GetAncestor(trait);
    if (s == nullptr || s->GetFurInfo() == nullptr)
        return;
    // An ancestor that already stands under an earlier spot trait is skipped. Paint balls are
    // appended, so mixing the same ancestor for two traits would add its spots twice.
    for (int32_t t = eTrait_Spot1; t < trait; ++t)
        if (m_Phenotype.GetAncestor(static_cast<ETrait>(t)) == s)
            return;
    DoMixSpot(*s);
}

void XSex::DoMixSpot(const Linez& s)
{
    // Seeding here makes the choice repeatable for the same phenotype and ancestor. The shuffles
    // below share this one number sequence, so changing their order or adding a draw changes which
    // spots are picked.
    plat::SeedRandom(m_Phenotype.GetRandSeed());
    const ReseedOnExit reseed;
    const int32_t mark = m_Phenotype.GetIntVal(eTrait_MarkFactor);
    const int32_t spot = m_Phenotype.GetIntVal(eTrait_SpotFactor);
    const XFurInfo& fur = *s.GetFurInfo();

    // 2. Spot balls and single spots.
    zqvector<int32_t> spotBalls;
    zqvector<PaintBallSpec> singles;
    const int32_t total = std::min(s.GetTotalNumOrbel(), static_cast<int32_t>(c_MaxBalls));
    for (int32_t j = 0; j < total; ++j) {
        if (s.m_Omitted[j])
            continue;
        const int32_t a = fur.GetFurColorTraitArea(j);
        if (a >= 0) {
            const int32_t from = fur.Ball2UseColorFrom(a);
            const int32_t areaColor = s.IsValidBallIndex(from) ? s.GetOrigBallColor(from) : -1;
            const int32_t base = IsRampColor(areaColor) ? FirstShade(areaColor) : areaColor;
            const int32_t mine = s.GetOrigBallColor(j);
            const bool sameRamp = IsRampColor(base) && IsRampColor(mine) && RampOfColor(base) == RampOfColor(mine);
            // A ball is a spot when its colour is off the ramp of its area's colour and it belongs
            // to no marking group or fur pattern. With area colour 37, a ball of 34 is plain coat
            // and a ball of 52 is a spot.
            if (from >= 0 && base != mine && !sameRamp && fur.GetMarkingGroup(j) < 0 && !fur.IsFurPatternAddball(j)) {
                if (FindMyBallIndex(j, s, eTrait_Unused) < 0)
                    CDxSound::dsprintf("**** WARNING: spot on addball %d (from %s) not in geometry", j, s.GetFileName());
                else
                    spotBalls.Append(j);
            }
        }
        const TextureInfo& info = s.GetTextureInfo(j);
        // Paint balls outside the marking groups are gathered even from balls without a trait
        // area.
        for (int32_t p = 0; p < info.m_PaintBalls.GetSize(); ++p)
            if (!fur.IsMarkingPaintBall(PaintBallSpec(j, p)))
                singles.Append(PaintBallSpec(j, p));
    }
    // 3. Marking groups other than primary and paw.
    zqvector<int32_t> groups;
    // Primary and paw groups are left out because MixFur brings them in whole from their own
    // ancestors.
    for (int32_t g = 0; g < fur.GetNumMarkingGroups(); ++g)
        if (fur.IsMarkingGroup(g) && !fur.IsPrimaryMarkingGroup(g) && !fur.IsPawMarkingGroup(g))
            groups.Append(g);

    // The ball moves to the new colour's ramp but keeps its present shade, so shading across the
    // body survives. The present colour is read before any check, so ball must already be a valid
    // child index.
    auto recolour = [this](int32_t ball, int32_t color, int32_t area) {
        const int32_t present = ChildColor(ball);
        const int32_t shade = IsRampColor(present) ? ShadeOf(present) : 2;
        ChangeBallColor(ball, IsRampColor(color) ? FirstShade(color) + shade : color);
        ChangeColorArea(ball, area);
    };

    // 4. Spot balls, the last chosen first.
    if (spotBalls.GetSize() > 0) {
        Shuffle(spotBalls);
        // The shuffled front of the list is the chosen share: 10 balls at 30 percent gives entries
        // 2, 1 and 0.
        for (int32_t i = Share(spotBalls.GetSize(), spot) - 1; i >= 0; --i) {
            const int32_t j = spotBalls[i];
            const int32_t my = FindMyBallIndex(j, s, eTrait_Unused);
            if (my < 0)
                continue;
            const int32_t c = s.GetOrigBallColor(j);
            recolour(my, c, CalcSpotColorArea(c));
        }
    }
    // 5. Marking groups.
    if (groups.GetSize() > 0) {
        Shuffle(groups);
        // Entry 0 is applied last, so where chosen groups overlap on a ball, its colour wins.
        for (int32_t i = Share(groups.GetSize(), mark) - 1; i >= 0; --i) {
            const int32_t g = groups[i];
            const int32_t gc = fur.GetGroupColor(g);
            const EBodyArea area = fur.GetMarkingGroupBodyArea(g);
            const int32_t ca = CalcSpotColorArea(gc);
            // A group with a body area recolours every ball of that area, not just the balls it
            // lists.
            if (area > 0)
                for (int32_t k = GetTotalNumOrbel() - 1; k >= 0; --k)
                    if (IsBallSlot(k) && GetBodyArea(k) == area)
                        recolour(k, gc, ca);
            if (const zqvector<int32_t>* balls = fur.GetMarkingGroupBalls(g))
                for (int32_t e = 0; e < balls->GetSize(); ++e) {
                    const int32_t my = FindMyBallIndex((*balls)[e], s, eTrait_Unused);
                    // Balls in the group's body area were recoloured by the loop above, so only
                    // those outside it are left.
                    if (my >= 0 && GetBodyArea(my) != area)
                        recolour(my, gc, ca);
                }
            if (const zqvector<XFurInfo::PBInfo>* paints = fur.GetMarkingGroupPaintBalls(g))
                for (int32_t e = 0; e < paints->GetSize(); ++e) {
                    const XFurInfo::PBInfo& pb = (*paints)[e];
                    const PaintBallSpec spec(pb.ball, pb.index);
                    const int32_t my = FindMyBallIndex(pb.ball, s, eTrait_Unused);
                    // The differs flag is passed as ownArea: when set, the paint ball keeps its
                    // area and follows the ramp of the child's coat; when clear, it takes the
                    // group's area and keeps its own colour.
                    if (my >= 0 && s.HasPaintBallInfo(spec))
                        AddPaintBall(my, s.GetPaintBallInfo(spec), ca, s, pb.differs, -1);
                }
        }
    }
    // 6. Single spots.
    if (singles.GetSize() > 0) {
        Shuffle(singles);
        for (int32_t i = Share(singles.GetSize(), spot) - 1; i >= 0; --i) {
            const PaintBallSpec spec = singles[i];
            const PaintBallInfo& p = s.GetPaintBallInfo(spec);
            const int32_t c = p.GetColor();
            const int32_t area = FurColor::self().GetFurIndex(IsRampColor(c) ? RampOfColor(c) : 2);
            const int32_t my = FindMyBallIndex(spec.GetBallIndex(), s, eTrait_Unused);
            // Unlike spot balls, single spots were gathered without checking that the child has
            // the ball, so that is done here.
            if (my < 0) {
                CDxSound::dsprintf("#### WARNING: single spot on addball %d", spec.GetBallIndex());
                continue;
            }
            // The 5 added here gives the same area numbering as CalcSpotColorArea, and ramp -1
            // keeps the spot's own colour.
            AddPaintBall(my, p, area + 5, s, false, -1);
        }
    }
    // 7. The reseed guard puts the clock's seed back.
}
