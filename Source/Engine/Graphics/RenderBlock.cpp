/*
 * Constructs the render blocks, with the software rasteriser as default, and tests outline use by
 * exclusion, so mode values outside the enum count as using the outline colour.
 */
#include "Graphics/RenderBlock.h"

RenderBlock::RenderBlock(RenderMode mode) : itsRenderMode(mode)
{
}

bool RenderBlock::UsesOutlineColor(DrawModeType mode)
{
    return mode != eDrawModeType_Normal && mode != eDrawModeType_Specular && mode != eDrawModeType_Rotated;
}

CircleRenderBlock::CircleRenderBlock() : RenderBlock(eRenderMode_Software)
{
}

CircleRenderBlock::CircleRenderBlock(RenderMode mode) : RenderBlock(mode)
{
}

LineRenderBlock::LineRenderBlock() : RenderBlock(eRenderMode_Software)
{
}

LineRenderBlock::LineRenderBlock(RenderMode mode) : RenderBlock(mode)
{
}
