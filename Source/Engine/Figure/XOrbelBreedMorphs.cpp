// Cat and dog group sequences. For now they record the heading of every
// frame and apply the description's moves and projections; the breed morphs
// (body, legs, face, head, ears, feet) come with the breed reshaping.
#include "Figure/BallState.h"
#include "Figure/Linez.h"
#include "Figure/XOrbelData.h"

void XOrbelData::PurrixModifyRawOrbelData(int group)
{
    const Linez* linez = GetLinez();
    PurrixUpdateAlignmentList(group);
    if (linez != nullptr && linez->m_NumMoves > 0)
        MoveOrbel(group);
    if (linez != nullptr && linez->m_NumProjections > 0)
        ProjectOrbel(group);
}

void XOrbelData::WoofelModifyRawOrbelData(int group)
{
    const Linez* linez = GetLinez();
    WoofelUpdateAlignmentList(group);
    if (linez != nullptr && linez->m_NumMoves > 0)
        MoveOrbel(group);
    if (linez != nullptr && linez->m_NumProjections > 0)
        ProjectOrbel(group);
}

void XOrbelData::PurrixExtendLegLength(BallFrameEx&, int, int)
{
}

void XOrbelData::WoofelExtendLegLength(BallFrameEx&, int, int)
{
}
