#pragma once
// STAND-IN until the clothing item descriptions exist: only the attach
// information of an add item, which the description fits to its wearer.

#include <cstdint>

// How an add item is fitted to a wearer.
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

    int32_t m_Slot;                // the item's slot; selects the wearer's adjustment
    int32_t m_FittingScale1;       // first default scale of the figure the item was made for
    int32_t m_FittingScale2;       // second default scale of that figure
    int32_t m_FittingBaseBallSize; // size of the base ball the item was made for
    int32_t m_BallCount;           // balls to add to a figure with a species; -1 all
    int32_t m_LineCount;           // lines to add likewise; -1 all
};
