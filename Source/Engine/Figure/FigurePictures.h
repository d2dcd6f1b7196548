#pragma once
// The last few pictures a figure painted, kept so that a pose drawn again
// (a breathing baby swings between two) is put back as pixels instead of
// painted ball by ball.
//
// A picture is reused only when everything the painting reads is as it was
// when the picture was made: the pose (but for the step count), the frame's
// balls, the figure's look, the drawing order and shades, the turned
// textures' positions, the rectangle, the port and its colour translation,
// and the pixels under the picture before it was painted. Painting is then
// the same function of the same inputs, so the pixels and what painting
// leaves in the figure (textures' positions, lids, balls drawn) are put
// back exactly. Whatever reads more (a clip, sprites stacked on the figure,
// whiskers that twitch at random, a port of another depth) is painted
// every time.
//
// A pose painted again only because the pixels under it changed (another
// figure moved behind it), the second time that happens, is painted a
// second time over the pixels under it inverted. Where both paintings
// agree the painting wrote the pixel whatever lay under it; everywhere else
// it must have kept what lay under it in both. When that holds for every
// pixel, the picture keeps which pixels the painting wrote (its mask) and
// is put back over any pixels.
//
// A masked picture also stands for the same drawing at another place (a toy
// carried or falling in one pose), moved with it, where the painting there
// is the same painting moved: nothing of it is clipped by the port at
// either place (the port leaves out a ball or a one-pixel line that does
// not fit, and pulls a thick line's corners in) and no coordinate is
// negative (halves are rounded toward zero). Elsewhere it is painted.

#include <cstdint>
#include <vector>

#include "Figure/BallState.h"
#include "Figure/XOrbel.h"
#include "Foundation/XTRect.h"

class XDrawPort;

class FigurePictures {
public:
    static constexpr int cPictures = 4;
    // Off: every drawing paints (the tests compare both ways).
    static inline bool s_Reuse = true;

    // Draws the figure in the state's pose into the port over rect, as
    // XOrbel::DisplayOrbelFrame does, from a kept picture when one matches.
    // The caller has made sure nothing but the figure's balls is drawn with
    // it (no clip, no stacked or extra sprite).
    void Draw(XOrbel& figure, XDrawPort& port, const XRect& rect, BallState& state);
    // Forgets every kept picture.
    void Clear();

    int64_t GetReuses() const { return m_Reuses; }
    int64_t GetPaintings() const { return m_Paintings; }
    // Pictures kept with the mask of what they wrote.
    int64_t GetMasked() const { return m_MaskedPictures; }
    // Reuses of a masked picture moved to another place.
    int64_t GetMovedReuses() const { return m_MovedReuses; }

    // A row's marked columns [m_Lo, m_Hi) in a masked picture's area, and
    // whether every pixel between them is marked (copied whole then).
    struct RowSpan {
        int32_t m_Lo = 0;
        int32_t m_Hi = 0;
        bool m_Whole = false;
    };

private:
    struct Picture {
        bool m_Valid = false;
        uint64_t m_LastUse = 0;
        // The drawing's digest (PlaceDigest) and its digest but for the
        // rectangle's place (ShapeDigest).
        uint64_t m_Digest = 0;
        uint64_t m_Shape = 0;
        // What the painting's writes were tracked to, in drawing
        // coordinates, before the port cut them.
        XRect m_Written;
        // What the painting read besides the pixels.
        BallStateKey m_Pose{};
        const XOrbel* m_Figure = nullptr;
        const void* m_Description = nullptr;
        int64_t m_Look = 0;
        int64_t m_Translation = 0;
        XRect m_Rect;
        const XDrawPort* m_Port = nullptr;
        XPoint m_Origin;
        XRect m_PortBounds;
        int m_RowBytes = 0;
        int16_t m_FrameBounds[6] = {};
        std::vector<int16_t> m_Radii;
        std::vector<XPointRot3_16> m_Balls;
        XOrbel::PaintCarry m_Before;
        // What it left: the figure's results and the pixels of m_Area (in
        // the port's pixel coordinates, rows from the top) before and after.
        XOrbel::PaintCarry m_After;
        XRect m_Area;
        std::vector<unsigned char> m_Under;
        std::vector<unsigned char> m_Over;
        // Masked: m_Mask holds 0xFF where the painting wrote m_Over's pixel
        // and 0 where it kept the pixel under it; m_Under is not needed.
        bool m_Masked = false;
        std::vector<unsigned char> m_Mask;
        // Each row's marked span of the area.
        std::vector<RowSpan> m_Rows;
        // Times a picture of these inputs missed for the pixels under it.
        int m_UnderMisses = 0;

        // Everything the painting reads but the pixels, the rectangle's
        // place (not its size) left out.
        bool SameInputsButPlace(const Picture& other) const;
        bool SameInputs(const Picture& other) const
        {
            return m_Rect == other.m_Rect && SameInputsButPlace(other);
        }
        // Whether its painting, moved to `rect` on a port of these bounds
        // and origin, is this picture moved: nothing clipped and no
        // coordinate negative at either place.
        bool MovesExactlyTo(const XRect& rect) const;
        // Takes the picture to `rect` (MovesExactlyTo), with what the
        // painting leaves in the figure moved with it.
        void MoveTo(const XRect& rect, uint64_t digest);
    };

    // The probe's inputs for this drawing (all but the pixels).
    void TakeInputs(XOrbel& figure, XDrawPort& port, const XRect& rect, const BallState& state,
        const BallFrameEx& frame);

    // A digest of the pose (but for the step count), the rectangle's size
    // and the figure: drawings that differ in it never share a picture.
    static uint64_t ShapeDigest(const XOrbel& figure, const XRect& rect, const BallState& state);
    // The shape's digest with the rectangle's place.
    static uint64_t PlaceDigest(uint64_t shape, const XRect& rect);

    // Paints the figure a second time over the pixels under `area` (the
    // area the painting wrote) inverted, and from both paintings finds
    // which pixels it wrote whatever lay under them: true, with the mask in
    // `mask`, when every other pixel was kept in both. The port's pixels
    // and the figure are left as the first painting left them.
    bool FindMask(XOrbel& figure, XDrawPort& port, const XRect& rect, BallState& state, const BallFrameEx& frame,
        const XRect& area, const std::vector<unsigned char>& under, std::vector<unsigned char>& mask);

    Picture m_Pictures[cPictures];
    Picture m_Probe;
    // The digests of the last drawings: past cKeepAlways paintings in a row
    // one is kept only when its digest is among them (its pose came back
    // lately, as a resting or breathing figure's does).
    static constexpr int cRecent = 8;
    uint64_t m_Recent[cRecent] = {};
    int m_RecentNext = 0;
    // How far past the rectangle the pixels under a painting are kept; a
    // painting that wrote further raises it for the next.
    int m_Margin = 24;
    // Paintings since a picture was last put back; past cKeepAlways only
    // those whose digest is among the recent ones are kept.
    static constexpr int cKeepAlways = 16;
    // Misses for the pixels under a picture before its painting is masked:
    // a figure passed once costs no second painting.
    static constexpr int cMaskAfterMisses = 2;
    int m_PaintedInARow = 0;
    uint64_t m_Uses = 0;
    int64_t m_Reuses = 0;
    int64_t m_Paintings = 0;
    int64_t m_MaskedPictures = 0;
    int64_t m_MovedReuses = 0;
    // Scratch of the second painting.
    std::vector<unsigned char> m_Scratch;
    std::vector<unsigned char> m_Again;
    XOrbel::PaintCarry m_FirstAfter;
};
