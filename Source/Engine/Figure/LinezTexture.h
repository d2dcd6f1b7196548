#pragma once
// Textures and paint balls of a figure description: the texture list read
// from "[Texture List]", the per-ball texture record and the paint balls
// (small circles drawn on a ball's surface that turn with it).

#include <cstdint>
#include <istream>
#include <string>

#include "Graphics/RenderBlock.h"
#include "Graphics/XTexture.h"
#include "Foundation/zqvector.h"

class XDrawPort;

// One entry of a texture list; owns its texture. An entry whose bitmap did
// not load stays empty, so the other entries keep their positions, and keeps
// the list line it was read from, so that a description written back as text
// keeps the entry (and every later texture index) in its place.
class TextureLookup {
public:
    TextureLookup() = default;
    explicit TextureLookup(XTexture* texture) : m_Texture(texture) {}
    TextureLookup(const TextureLookup& other) { *this = other; }
    // Deletes its own texture and holds an independent copy of the other's.
    TextureLookup& operator=(const TextureLookup& other);
    ~TextureLookup() { Clear(); }

    XTexture* GetTexture() const { return m_Texture; }
    // Empties the entry (texture and kept line).
    void Clear();

    // The list line of an entry whose texture did not load; empty otherwise.
    const std::string& GetSourceLine() const { return m_SourceLine; }
    void SetSourceLine(const char* line) { m_SourceLine = line; }

    // Same pointer (both empty included), or textures described alike: names
    // equal ignoring case, equal bounds, remap flag and ramp index.
    bool operator==(const TextureLookup& other) const;

private:
    XTexture* m_Texture = nullptr;
    std::string m_SourceLine;
};

// Which of a ball's paint balls: ball number and index within the ball.
class PaintBallSpec {
public:
    PaintBallSpec() = default;
    PaintBallSpec(int32_t ball, int32_t index) : m_Ball(ball), m_Index(index) {}

    int32_t GetBallIndex() const { return m_Ball; }
    int32_t GetPaintBallIndex() const { return m_Index; }
    bool operator==(const PaintBallSpec&) const = default;

private:
    int32_t m_Ball = -1;
    int32_t m_Index = -1;
};

class PaintBallInfo {
public:
    PaintBallInfo();
    PaintBallInfo(const PaintBallInfo& other) { *this = other; }
    PaintBallInfo& operator=(const PaintBallInfo& other);

    // Reads the rest of a paint-ball line: diameter percent; direction x, y,
    // z; colour; outline colour; fuzz; outline type; colour area; texture
    // index; and, when the line goes on, the front-only flag. Values the
    // line does not reach keep their presets (or, for diameter, direction,
    // colour and texture index, their earlier values). A direction of no
    // length becomes (0, 0, -1): straight toward the viewer.
    PaintBallInfo& Parse(std::istream& is);

    // The average of a and b at p percent (0 gives a). Fields other than the
    // diameter, fuzz and direction are left as they are.
    void Average(const PaintBallInfo& a, const PaintBallInfo& b, int p);

    // Places the paint ball for a drawn ball diameter (recomputed only when
    // the diameter changes) and returns its render block.
    CircleRenderBlock& Update(int32_t ballDiameter, int32_t offset[3]);

    // Positions the render block for the turned offset v on a ball drawn in
    // ballRect; false when the paint ball is not to be drawn.
    bool CalcBounds(const int32_t v[3], const XRect& ballRect);

    // Draws the paint ball clipped to the ball's circle.
    void DrawIt(XDrawPort& port, const int32_t v[3], CircleRenderBlock& ballBlock);

    int32_t GetDiameterParam() const { return m_DiameterParam; }
    void SetDiameterParam(int32_t value) { m_DiameterParam = value; }
    int32_t GetTextureIndex() const { return m_TextureIndex; }
    void SetTextureIndex(int32_t value) { m_TextureIndex = value; }
    int32_t GetColor() const { return m_Color; }
    void SetColor(int32_t value)
    {
        m_Color = value;
        m_RenderBlock.itsColor = value;
    }
    int32_t GetColorArea() const { return m_ColorArea; }
    void SetColorArea(int32_t value) { m_ColorArea = value; }
    bool IsFrontOnly() const { return m_FrontOnly; }
    const double* GetDirection() const { return m_Direction; }
    int32_t GetDiameter() const { return m_Diameter; }
    int32_t GetRadius() const { return m_Radius; }
    const int32_t* GetOffset() const { return m_Offset; }
    // Where the paint ball's texture has turned to (drawing moves it).
    XPoint& TextureAngles() { return m_TextureAngles; }
    CircleRenderBlock& GetRenderBlock() { return m_RenderBlock; }
    const CircleRenderBlock& GetRenderBlock() const { return m_RenderBlock; }

private:
    // Makes the direction a unit vector; (0, 0, -1) when it has no length.
    void NormalizeDirection();

    double m_Direction[3];
    int32_t m_DiameterParam;
    int32_t m_BallDiameter;
    int32_t m_Radius;
    int32_t m_Diameter;
    int32_t m_Offset[3];
    int32_t m_TextureIndex;
    int32_t m_Color;
    XPoint m_TextureAngles; // the render block's texture position points here
    bool m_FrontOnly;
    int32_t m_ColorArea;
    CircleRenderBlock m_RenderBlock;
};

// A ball's texture and paint balls.
class TextureInfo {
public:
    TextureInfo() = default;
    TextureInfo(const TextureInfo& other) { *this = other; }
    // Index, flag and a copy of every paint ball; the storage holds exactly
    // the paint balls.
    TextureInfo& operator=(const TextureInfo& other);

    // No texture, rotating, no paint balls (their storage stays).
    void Clear();

    int32_t m_TextureIndex = -1;
    bool m_Rotates = true;
    zqvector<PaintBallInfo> m_PaintBalls;
};
