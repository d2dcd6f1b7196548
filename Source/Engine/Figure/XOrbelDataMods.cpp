// Raw frame modifications: every group is reshaped in place right after it
// is loaded, by the figure description in force at that time. The frame
// files are never written.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "Figure/BallState.h"
#include "Figure/Linez.h"
#include "Figure/XBallGroup.h"
#include "Figure/XOrbelData.h"
#include "Figure/XOrbelDataEach.h"
#include "Foundation/FuzloMath.h"

namespace {

// The balls between which each species measures its heading: front ball,
// back ball.
constexpr int cBabyAlignFront = 4;
constexpr int cBabyAlignBack = 81;
constexpr int cCatAlignFront = 3;
constexpr int cCatAlignBack = 36;
constexpr int cDogAlignFront = 49;
constexpr int cDogAlignBack = 54;

// A heading shorter than this (squared length) is not reliable.
constexpr int64_t cMinAlignmentSquare = 500;

// The cast keeps the low 16 bits, so a sum outside the range wraps instead of stopping at the
// limit: 40000 becomes -25536.
int16_t To16(int64_t value)
{
    return static_cast<int16_t>(value);
}

} // namespace

// ---- species dispatch ----

void XOrbelData::ModifyRawOrbelData(int group)
{
    const Linez* linez = GetLinez();
    if (linez == nullptr)
        return;
    switch (linez->GetSpecies()) {
    // Moves run before projections here and in the baby's case, because a projection reads ball
    // positions that a move may just have written.
    case eSpecies_None:
        if (linez->m_NumMoves > 0)
            MoveOrbel(group);
        if (linez->m_NumProjections > 0)
            ProjectOrbel(group);
        break;
    case eSpecies_Cat:
        PurrixModifyRawOrbelData(group);
        break;
    case eSpecies_Dog:
        WoofelModifyRawOrbelData(group);
        break;
    case eSpecies_Baby:
        BabyModifyRawOrbelData(group);
        break;
    default:
        break;
    }
}

void XOrbelData::BabyModifyRawOrbelData(int group)
{
    const Linez* linez = GetLinez();
    // The headings are taken from the positions as loaded, so this must stay ahead of the moves
    // and projections, which overwrite them in place.
    BabyUpdateAlignmentList(group);
    if (linez != nullptr && linez->m_NumMoves > 0)
        MoveOrbel(group);
    if (linez != nullptr && linez->m_NumProjections > 0)
        ProjectOrbel(group);
}

// ---- alignment ----

int XOrbelData::CalcAlignment(int dx, int dz)
{
    if (dx == 0 && dz == 0)
        return cAlignmentNone;
    // The heading is in 256ths of a full turn: dx 0 with dz 100 gives 64, and dx -100 with dz 0
    // gives 128.
    const int heading = RoundToInt(std::atan2(static_cast<double>(dz), static_cast<double>(dx)) * 256.0
        / (2.0 * std::numbers::pi));
    // The square is formed in 64 bits so that large differences cannot overflow. A difference of
    // (20, 10) gives 500 and passes; (20, 9) gives 481 and counts as no heading.
    const int64_t square = static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dz) * dz;
    if (square < cMinAlignmentSquare)
        return cAlignmentNone;
    return heading;
}

void XOrbelData::UpdateAlignmentList(int group, int ballA, int ballB)
{
    // A figure with fewer balls than the species' skeleton has no heading.
    const bool measurable = ballA < m_NumOrbel && ballB < m_NumOrbel;
    // This walks frames, not records: frames that share one stored record still each need their
    // own entry in m_Alignments. If the group cannot be locked, the entries stay as they were.
    ForEachFrame(group, [&](int32_t index, const BallFrame& frame) {
        if (!measurable) {
            m_Alignments[index] = cAlignmentNone;
            return;
        }
        const XPointRot3_16 a = frame.GetBall(ballA);
        const XPointRot3_16 b = frame.GetBall(ballB);
        // Front minus back points the way the figure faces. Only x and z enter, so height
        // differences do not matter.
        m_Alignments[index] = CalcAlignment(a.x - b.x, a.z - b.z);
    });
}

void XOrbelData::BabyUpdateAlignmentList(int group)
{
    UpdateAlignmentList(group, cBabyAlignFront, cBabyAlignBack);
}

void XOrbelData::PurrixUpdateAlignmentList(int group)
{
    UpdateAlignmentList(group, cCatAlignFront, cCatAlignBack);
}

void XOrbelData::WoofelUpdateAlignmentList(int group)
{
    UpdateAlignmentList(group, cDogAlignFront, cDogAlignBack);
}

// ---- moves and projections ----

void XOrbelData::MoveOrbel(int group)
{
    const Linez* linez = GetLinez();
    if (linez == nullptr)
        return;
    const int moves = std::clamp(linez->m_NumMoves, 0, Linez::c_MaxMoves);
    // Each distinct record is visited once. Walking by frame would add the offset twice to a
    // record that two frames share.
    ForEachRecord(group, [&](BallFrame& frame) {
        for (int m = 0; m < moves; ++m) {
            const BallMove& move = linez->m_Moves[m];
            // Balls outside the frame are outside the format: skipped.
            if (move.m_Target < 0 || move.m_Target >= m_NumOrbel || move.m_Reference < 0
                || move.m_Reference >= m_NumOrbel)
                continue;
            int32_t x = move.m_Offset[0];
            int32_t y = move.m_Offset[1];
            int32_t z = move.m_Offset[2];
            // The offset is turned by the reference ball as it stands in this record, so it
            // follows the pose. Moves build on each other: a later one sees the positions that
            // earlier ones wrote.
            RotatePointByBall(x, y, z, frame.GetBall(move.m_Reference));
            const XPointRot3_16 target = frame.GetBall(move.m_Target);
            frame.SetBallPosition(move.m_Target, To16(int64_t{target.x} + x), To16(int64_t{target.y} + y),
                To16(int64_t{target.z} + z));
        }
    });
}

void XOrbelData::ProjectOrbel(int group)
{
    const Linez* linez = GetLinez();
    if (linez == nullptr)
        return;
    const int projections = std::clamp(linez->m_NumProjections, 0, Linez::c_MaxProjections);
    // The ball m_To is set on the line from m_From through its old place, at m_Percent of the
    // distance. With from.x 10, to.x 30 and 150 percent, x becomes 10 + 20 * 150 / 100 = 40; 100
    // percent changes nothing. The result replaces the old position, so a second run over the same
    // record would stretch it again.
    ForEachRecord(group, [&](BallFrame& frame) {
        for (int k = 0; k < projections; ++k) {
            const BallProject& projection = linez->m_Projections[k];
            // Entries with an added ball are applied per drawn frame.
            if (projection.m_From < 0 || projection.m_From >= m_NumOrbel || projection.m_To < 0
                || projection.m_To >= m_NumOrbel)
                continue;
            const XPointRot3_16 from = frame.GetBall(projection.m_From);
            const XPointRot3_16 to = frame.GetBall(projection.m_To);
            const int64_t p = projection.m_Percent;
            frame.SetBallPosition(projection.m_To, To16(from.x + (int64_t{to.x} - from.x) * p / 100),
                To16(from.y + (int64_t{to.y} - from.y) * p / 100), To16(from.z + (int64_t{to.z} - from.z) * p / 100));
        }
    });
}

// ---- per-frame and one-time modifications ----

void XOrbelData::DoSpeciesSpecificMods(BallFrameEx& frame, const BallMods& mods)
{
    const Linez* linez = GetLinez();
    if (linez == nullptr || (mods.m_FrontLegExtension == 0 && mods.m_HindLegExtension == 0))
        return;
    if (linez->GetSpecies() == eSpecies_Cat)
        PurrixExtendLegLength(frame, mods.m_FrontLegExtension, mods.m_HindLegExtension);
    else if (linez->GetSpecies() == eSpecies_Dog)
        WoofelExtendLegLength(frame, mods.m_FrontLegExtension, mods.m_HindLegExtension);
}

// The sizes are scaled in place, so each further call would scale them again.
void XOrbelDataBase::FirstTimeBallMods()
{
    const Linez* linez = m_Linez;
    if (linez == nullptr)
        return;
    const int balls = std::min(GetNumOrbel(), static_cast<int>(cMaxFigureBalls));
    auto scale = [&](int ball, int64_t percent) {
        // The division drops the fraction: size 15 at 130 percent becomes 19.
        m_BallSizes[ball] = static_cast<int>(m_BallSizes[ball] * percent / 100);
    };
    // The percentage is the sum of two values, added in 64 bits, and 100 means unchanged. The feet
    // work the same way, and a ball that passes both tests is scaled by both.
    const int64_t head = int64_t{linez->m_HeadEnlargement[0]} + linez->m_HeadEnlargement[1];
    if (head != 100)
        for (int ball = 0; ball < balls; ++ball)
            if (linez->IsAHeadBall(ball))
                scale(ball, head);
    const int64_t feet = int64_t{linez->m_FeetEnlargement[0]} + linez->m_FeetEnlargement[1];
    if (feet != 100)
        for (int ball = 0; ball < balls; ++ball) {
            const EBodyArea area = linez->GetBodyArea(ball);
            if (area == eBodyArea_RightHand || area == eBodyArea_LeftHand || area == eBodyArea_RightFoot
                || area == eBodyArea_LeftFoot)
                scale(ball, feet);
        }
}
