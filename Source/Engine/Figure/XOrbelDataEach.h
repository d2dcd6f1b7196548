#pragma once
// The frame walks of a frame set's loaded group, shared by the raw frame
// modifications and the breed morphs. Included only by their sources.

#include <algorithm>
#include <vector>

#include "Figure/XBallGroup.h"
#include "Figure/XOrbelData.h"

template <class F>
void XOrbelData::ForEachFrame(int group, F fn)
{
    XBallGroup* holder = m_Groups[group];
    auto* block = holder != nullptr ? static_cast<unsigned char*>(holder->XLock()) : nullptr;
    if (block == nullptr)
        return;
    for (int32_t i = GroupStart(group); i < GroupEnd(group); ++i)
        fn(i, *BallFrame::At(block + m_FrameOffsets[i]));
    holder->XUnlock();
}

template <class F>
void XOrbelData::ForEachRecord(int group, F fn)
{
    XBallGroup* holder = m_Groups[group];
    auto* block = holder != nullptr ? static_cast<unsigned char*>(holder->XLock()) : nullptr;
    if (block == nullptr)
        return;
    std::vector<uint32_t> offsets(m_FrameOffsets.GetData() + GroupStart(group),
        m_FrameOffsets.GetData() + GroupEnd(group));
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    for (uint32_t offset : offsets)
        fn(*BallFrame::At(block + offset));
    holder->XUnlock();
}
