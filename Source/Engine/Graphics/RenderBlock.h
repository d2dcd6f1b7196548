#pragma once
// Render blocks: the value records in which the figure drawing hands one
// primitive (a ball, a thick line or a quadrilateral) to a draw port. A block
// says who paints it, in which colours, with which fuzz level and with which
// texture; it owns nothing it points at.
//
// Colours are palette indices, translated by XDrawPort::ColorIndexTranslate
// when drawn, not when stored.

#include <cstdint>

#include "Foundation/XTRect.h"

class XTexture;

// Who paints the primitive. Any other value paints nothing.
enum RenderMode : int32_t {
    eRenderMode_Software = 0,     // the rasteriser, into the port's pixels
    eRenderMode_System = 1,       // the drawing layer's shapes, filled and framed
    eRenderMode_SystemFrame = 2,  // the drawing layer's shapes, frame only, in 244
};

// How a ball is painted. A value n >= 1 is an outline ring n - 1 pixels wide
// around the fill (n = 1: one outline pixel at both ends of every row);
// values below -4 paint as 1.
enum DrawModeType : int32_t {
    eDrawModeType_Rotated = -4,      // covered up to a straight edge at an angle (eyelids)
    eDrawModeType_Specular = -3,     // colour 244 with seven nested highlight discs
    eDrawModeType_EmbossRight = -2,  // fill, one outline pixel at the right end of every row
    eDrawModeType_Normal = -1,       // fill only
    eDrawModeType_EmbossLeft = 0,    // fill, one outline pixel at the left end of every row
};

class RenderBlock {
public:
    // Both colours 244, no fuzz, no texture.
    explicit RenderBlock(RenderMode mode);
    RenderBlock(const RenderBlock&) = default;
    RenderBlock& operator=(const RenderBlock&) = default;

    // Whether the draw mode paints any pixel in the outline colour: false
    // for Normal, Specular and Rotated.
    static bool UsesOutlineColor(DrawModeType mode);

    RenderMode itsRenderMode;
    int32_t itsColor = 244;
    // Read only by draw modes that use an outline; the clipped ball and the
    // line fill take a negative value as the fill colour.
    int32_t itsOutlineColor = 244;
    // Inset table of a ball (0 exact, 1..7 jittered), raggedness of a line.
    // The drawing entry points clamp it to 0..7 and store it back.
    int32_t itsFuzz = 0;
    XTexture* itsTexture = nullptr;  // not owned; null for a flat fill
    // Added, modulo 256, to texture pixel values.
    int32_t itsTextureOffset = 0;
    // True: only texture pixels below 10 take the offset.
    bool itsComplexRemap = false;
};

class CircleRenderBlock : public RenderBlock {
public:
    CircleRenderBlock();
    explicit CircleRenderBlock(RenderMode mode);
    CircleRenderBlock(const CircleRenderBlock&) = default;
    CircleRenderBlock& operator=(const CircleRenderBlock&) = default;

    DrawModeType itsDrawMode = eDrawModeType_Normal;
    // In drawing coordinates. Diameter d = right - left - 1; the ball lies in
    // the d by d square whose top-left pixel is (left, top). Callers keep
    // the box square: bottom = top + d + 1.
    XRect itsBounds;
    // Not owned: the texture's displacement in 128ths of the drawn size. The
    // texture window reads it and normalises it in place.
    XPoint* itsTexturePos = nullptr;
    int32_t itsAngle = 0;        // 256ths of a turn, for the rotated cover
    int32_t itsCoverHeight = 0;  // the rotated cover covers this - 1 rows
    // Not owned: when set, the ball is painted only inside the interior of
    // that other ball, which must already be drawn into the same port.
    CircleRenderBlock* itsClipCircle = nullptr;
};

class LineRenderBlock : public RenderBlock {
public:
    LineRenderBlock();
    explicit LineRenderBlock(RenderMode mode);
    LineRenderBlock(const LineRenderBlock&) = default;
    LineRenderBlock& operator=(const LineRenderBlock&) = default;

    // The caller sets these before drawing; they start at zero.
    XPoint itsStart;
    XPoint itsEnd;
    int32_t itsStartWidth = 0;
    int32_t itsEndWidth = 0;
    int32_t itsSideColor = 0;    // second side; negative: the fill colour
    int32_t itsOutlineMode = 0;  // -1 none, 0 side colours at row ends, 1 two side lines
    XPoint itsCorners[4];
    // True when itsCorners are given; false when they follow from the ends
    // and widths.
    bool itsUseCorners = false;
};
