/*
 * Reads a figure's texture list and carries the textures and paint balls of its balls from text to
 * drawing. ParseTexture builds a list whose positions are the indices that balls and paint balls
 * refer to, so CleanupTextureInfo checks those indices against the list once it is loaded. A paint
 * ball gets its description from Parse or Average. Update then sizes it for a ball diameter and
 * hands out its offset, and DrawIt takes that offset after turning and relies on the sizes Update
 * stored. TextureLookup owns its texture and copies it deeply, while a render block only borrows
 * what it points to.
 */
#include "Figure/LinezTexture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Figure/Linez.h"
#include "Figure/LinezCache.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/PathUtil.h"
#include "Graphics/XDrawPort.h"
#include "Sound/CDxSound.h"
#include "Platform/System/TextCase.h"

namespace {

// Texture sizes a list line may ask for.
constexpr int32_t c_MaxTextureSize = 4096;

constexpr int64_t c_MaxPaintBallDiameter = 65535;

} // namespace

// ----------------------------------------------------------- TextureLookup

TextureLookup& TextureLookup::operator=(const TextureLookup& other)
{
    if (&other == this)
        return *this;
    // The copy is made before the old texture is deleted, so an exception while copying leaves
    // this entry as it was.
    XTexture* copy = other.m_Texture != nullptr ? new XTexture(*other.m_Texture) : nullptr;
    Clear();
    m_Texture = copy;
    m_SourceLine = other.m_SourceLine;
    return *this;
}

void TextureLookup::Clear()
{
    delete m_Texture;
    m_Texture = nullptr;
    m_SourceLine.clear();
}

bool TextureLookup::operator==(const TextureLookup& other) const
{
    // Kept source lines take no part in the comparison, so two empty entries are equal even when
    // they were read from different lines.
    if (m_Texture == other.m_Texture)
        return true;
    if (m_Texture == nullptr || other.m_Texture == nullptr)
        return false;
    const XTexture& a = *m_Texture;
    const XTexture& b = *other.m_Texture;
    return SameTextIgnoringCase(a.GetName(), b.GetName()) && a.GetBounds() == b.GetBounds() &&
           a.IsRemapable() == b.IsRemapable() && a.ComplexRemapRampIndex() == b.ComplexRemapRampIndex();
}

// ------------------------------------------------------------- TextureInfo

TextureInfo& TextureInfo::operator=(const TextureInfo& other)
{
    if (&other == this)
        return *this;
    m_TextureIndex = other.m_TextureIndex;
    m_Rotates = other.m_Rotates;
    m_PaintBalls.RemoveAll();
    // The old elements are gone by now, so setting the capacity moves nothing, and the appends
    // below fit without growing the storage.
    if (m_PaintBalls.GetCapacity() != other.m_PaintBalls.GetSize())
        m_PaintBalls.SetCapacity(other.m_PaintBalls.GetSize());
    for (int32_t i = 0; i < other.m_PaintBalls.GetSize(); ++i)
        m_PaintBalls.Append(other.m_PaintBalls[i]);
    return *this;
}

void TextureInfo::Clear()
{
    m_TextureIndex = -1;
    m_Rotates = true;
    m_PaintBalls.RemoveAll();
}

// ----------------------------------------------------------- PaintBallInfo

PaintBallInfo::PaintBallInfo()
    : m_Direction{0, 0, 0}, m_DiameterParam(0), m_BallDiameter(0), m_Radius(0), m_Diameter(0),
      m_Offset{0, 0, 0}, m_TextureIndex(0), m_Color(0), m_FrontOnly(false), m_ColorArea(0)
{
}

PaintBallInfo& PaintBallInfo::operator=(const PaintBallInfo& other)
{
    if (&other == this)
        return *this;
    std::copy(other.m_Direction, other.m_Direction + 3, m_Direction);
    m_DiameterParam = other.m_DiameterParam;
    m_BallDiameter = other.m_BallDiameter;
    m_Radius = other.m_Radius;
    m_Diameter = other.m_Diameter;
    std::copy(other.m_Offset, other.m_Offset + 3, m_Offset);
    m_TextureIndex = other.m_TextureIndex;
    m_Color = other.m_Color;
    m_TextureAngles = other.m_TextureAngles;
    m_FrontOnly = other.m_FrontOnly;
    m_ColorArea = other.m_ColorArea;
    // This also copies the pointers held in the source's block. Left alone, the texture position
    // would go on pointing into the source and dangle once that paint ball is destroyed.
    m_RenderBlock = other.m_RenderBlock;
    // The block's texture position belongs to this paint ball, never to the
    // source; the clip block is borrowed only for one fill.
    if (other.m_RenderBlock.itsTexturePos == &other.m_TextureAngles)
        m_RenderBlock.itsTexturePos = &m_TextureAngles;
    m_RenderBlock.itsClipCircle = nullptr;
    return *this;
}

void PaintBallInfo::NormalizeDirection()
{
    const double length = std::sqrt(m_Direction[0] * m_Direction[0] + m_Direction[1] * m_Direction[1] +
                                    m_Direction[2] * m_Direction[2]);
    // Written as a negated comparison so that a NaN length is caught as well as zero; the second
    // test catches infinity. An ordinary direction such as (0, 3, 4) has length 5 and becomes (0,
    // 0.6, 0.8).
    if (!(length > 0) || !std::isfinite(length)) {
        m_Direction[0] = 0;
        m_Direction[1] = 0;
        m_Direction[2] = -1;
        return;
    }
    for (double& d : m_Direction)
        d /= length;
}

PaintBallInfo& PaintBallInfo::Parse(std::istream& is)
{
    m_TextureAngles = XPoint(0, 0);
    // No drawn ball has this diameter, so the next Update computes sizes and offset afresh from
    // the values read here.
    m_BallDiameter = -1;
    m_Diameter = -1;
    m_FrontOnly = true;
    m_ColorArea = -1;
    m_RenderBlock = CircleRenderBlock(eRenderMode_Software);
    std::fill(m_Offset, m_Offset + 3, 0);

    // These three are read into locals first, so that a number from the text can be checked or
    // converted before it reaches the fields.
    int32_t outlineColor = m_RenderBlock.itsOutlineColor;
    int32_t outlineType = m_RenderBlock.itsDrawMode;
    int32_t color = m_Color;
    ReadLnzInt(is, m_DiameterParam) >> SkipOptionalComma;
    for (double& d : m_Direction)
        ReadLnzDouble(is, d) >> SkipOptionalComma;
    ReadLnzInt(is, color) >> SkipOptionalComma;
    ReadLnzInt(is, outlineColor) >> SkipOptionalComma;
    ReadLnzInt(is, m_RenderBlock.itsFuzz) >> SkipOptionalComma;
    ReadLnzInt(is, outlineType) >> SkipOptionalComma;
    ReadLnzInt(is, m_ColorArea) >> SkipOptionalComma;
    ReadLnzInt(is, m_TextureIndex) >> SkipOptionalComma;
    if (LnzHasMore(is)) {
        int32_t frontOnly = 1;
        if (ReadLnzInt(is, frontOnly))
            m_FrontOnly = frontOnly != 0;
    }

    // Colours beyond the palette keep what the paint ball had.
    if (color >= 0 && color <= 255)
        m_Color = Linez::FixColor(color);
    // Unlike the fill colour, the outline also accepts -1, the value that the three modes below
    // force whatever colour the line gave.
    if (outlineColor >= -1 && outlineColor <= 255)
        m_RenderBlock.itsOutlineColor = Linez::FixColor(outlineColor);
    m_RenderBlock.itsColor = m_Color;
    m_RenderBlock.itsDrawMode = static_cast<DrawModeType>(outlineType);
    if (outlineType == eDrawModeType_Normal || outlineType == eDrawModeType_Specular ||
        outlineType == eDrawModeType_Rotated)
        m_RenderBlock.itsOutlineColor = -1;
    if (m_ColorArea < -1 || m_ColorArea >= Linez::c_NumColorAreas)
        m_ColorArea = -1;
    NormalizeDirection();
    return *this;
}

// Blends linearly from a toward b and truncates the integer step toward zero: 10 and 15 at 50
// percent give 10 + 250 / 100 = 12. The differences are taken in 64 bits because two extreme
// 32-bit values would overflow.
void PaintBallInfo::Average(const PaintBallInfo& a, const PaintBallInfo& b, int p)
{
    m_DiameterParam = ClampToInt(a.m_DiameterParam + (int64_t{b.m_DiameterParam} - a.m_DiameterParam) * p / 100);
    m_RenderBlock.itsFuzz = ClampToInt(
        a.m_RenderBlock.itsFuzz + (int64_t{b.m_RenderBlock.itsFuzz} - a.m_RenderBlock.itsFuzz) * p / 100);
    for (int i = 0; i < 3; ++i)
        m_Direction[i] = a.m_Direction[i] + (b.m_Direction[i] - a.m_Direction[i]) * p / 100;
    // A blend of two unit vectors is shorter than one unit: (1, 0, 0) and (0, 1, 0) at 50 percent
    // give (0.5, 0.5, 0). Opposite directions cancel out at the middle and fall back to (0, 0,
    // -1).
    NormalizeDirection();
    // Makes the next Update recompute, since the stored sizes and offset belong to the earlier
    // percentage and direction.
    m_BallDiameter = -1;
}

// The radius kept here is the ball's, not the paint ball's, and the offset is the point on the
// ball's surface that the direction meets. For a ball of 80, 25 percent and direction (0, 0.6,
// 0.8), the diameter is 20, the radius 40 and the offset (0, 24, 32). The caller receives a copy
// of the offset and can turn it without disturbing the stored one.
CircleRenderBlock& PaintBallInfo::Update(int32_t ballDiameter, int32_t offset[3])
{
    if (ballDiameter != m_BallDiameter) {
        // Far beyond any drawable size, so the rectangle arithmetic below
        // cannot overflow whatever percentage a text gave.
        m_Diameter = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{ballDiameter} * m_DiameterParam / 100, 0, c_MaxPaintBallDiameter));
        m_RenderBlock.itsBounds = XRect(0, 0, m_Diameter + 1, m_Diameter + 1);
        m_BallDiameter = ballDiameter;
        m_Radius = ballDiameter / 2;
        const double length = std::sqrt(m_Direction[0] * m_Direction[0] +
                                        m_Direction[1] * m_Direction[1] + m_Direction[2] * m_Direction[2]);
        const double scale = length > 0 ? m_Radius / length : 0;
        for (int i = 0; i < 3; ++i)
            m_Offset[i] = RoundToInt(m_Direction[i] * scale);
    }
    // Set on each call, not just when the size changes, because Parse replaces the whole block.
    // The texture is reset too, so a caller that wants one has to set it after this call.
    m_RenderBlock.itsTexturePos = &m_TextureAngles;
    m_RenderBlock.itsTexture = nullptr;
    m_RenderBlock.itsColor = m_Color;
    std::copy(m_Offset, m_Offset + 3, offset);
    return m_RenderBlock;
}

// Negative z faces the viewer. Needs the radius and diameter from Update for the same ball. The
// block's rectangle is recentred from wherever the previous draw left it, so repeated calls do not
// add up.
bool PaintBallInfo::CalcBounds(const int32_t v[3], const XRect& ballRect)
{
    const int32_t x = v[0];
    const int32_t y = v[1];
    const int32_t z = v[2];
    XRect& rect = m_RenderBlock.itsBounds;
    if (m_FrontOnly) {
        // A ball of no radius has no surface to carry the paint ball.
        if (z >= 0 || m_Radius <= 0)
            return false;
        // A front-only paint ball shrinks as it nears the rim. With diameter 20 and radius 40, z =
        // -32 gives 20 * 32 / 40 = 16, while z = -3 gives 1, which is too small to draw. Capping
        // the depth at the radius keeps rounding in the turned offset from enlarging it beyond its
        // full diameter.
        const int64_t depth = std::min<int64_t>(-int64_t{z}, m_Radius);
        const int64_t d = int64_t{m_Diameter} * depth / m_Radius;
        if (d < 2)
            return false;
        rect = XRect(0, 0, static_cast<int>(d + 1), static_cast<int>(d + 1));
    }
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    const int bx = (ballRect.left + ballRect.right) / 2;
    const int by = (ballRect.top + ballRect.bottom) / 2;
    rect.Offset(XPoint(bx - cx, by - cy));
    if (z <= 0) {
        rect.Offset(XPoint(x, y));
        return true;
    }
    // Directly behind the centre there is no direction to push the paint ball in, and the length
    // below would be a zero divisor.
    if (x == 0 && y == 0)
        return false;
    const double length = std::sqrt(double(x) * x + double(y) * y);
    // Behind the rim the centre moves outward instead of back in. At z = 0 the distance is the
    // radius, which joins up with the front case; with radius 40 and z = 32 it is 72. After
    // clipping to the ball, only a paint ball whose own radius exceeds z still shows at the edge.
    const double k = double(m_Radius) + z;
    rect.Offset(XPoint(RoundToInt(k * x / length), RoundToInt(k * y / length)));
    return true;
}

void PaintBallInfo::DrawIt(XDrawPort& port, const int32_t v[3], CircleRenderBlock& ballBlock)
{
    if (!CalcBounds(v, ballBlock.itsBounds))
        return;
    m_RenderBlock.itsClipCircle = &ballBlock;
    port.XFillCircleEx(&m_RenderBlock);
    m_RenderBlock.itsClipCircle = nullptr;
}

// --------------------------------------------------- Linez texture operations

void Linez::ParseTexture(LinezCache& cache, zqvector<TextureLookup>& list, const XLibraryList* libraries)
{
    list.RemoveAll();
    for (const char* line = cache.GetNextLine(); line != nullptr; line = cache.GetNextLine()) {
        myistrstream is(line);
        std::string name;
        is >> name;
        // Only the start of the word is compared, in any letter case. The closing line has been
        // taken from the cache by then, so the next read continues after it.
        if (plat::StartsWithIgnoringCase(name, "end"))
            break;
        int32_t remap = 0;
        ReadLnzInt(is, remap) >> SkipOptionalComma;
        const bool remapable = remap > 0;
        // Values 10 to 229 select a ramp in steps of ten: 10 to 19 give 0, 25 gives 1 and 229
        // gives 21. A value of 1 makes the texture remapable with ramp -1, and other values from 2
        // up give ramp 0.
        const int32_t ramp = remap < 2 ? -1 : (remap >= 10 && remap <= 229 ? (remap - 10) / 10 : 0);
        int32_t width = 256;
        int32_t height = 256;
        if (LnzHasMore(is)) {
            ReadLnzInt(is, width) >> SkipOptionalComma;
            ReadLnzInt(is, height);
        }

        // Appended before any check, so a rejected line still takes up an index: if the second of
        // three lines fails, the third is still found at index 2.
        TextureLookup& entry = list.Append();
        if (name.empty() || name.size() >= static_cast<size_t>(cMaxPath) || width <= 0 ||
            height <= 0 || width > c_MaxTextureSize || height > c_MaxTextureSize) {
            CDxSound::dsprintf("#### WARNING: texture line '%s' is not usable", line);
            entry.SetSourceLine(line);
            continue;
        }
        auto* texture = new XTexture(libraries, name.c_str(), width, height, remapable, ramp);
        if (!texture->VerifyActualLoad()) {
            CDxSound::dsprintf("#### WARNING: texture '%s' did not load!!!", name.c_str());
            delete texture;
            entry.SetSourceLine(line);
            continue;
        }
        // The temporary owns the loaded texture, the assignment gives the entry its own copy, and
        // the temporary then deletes the original. Deleting it here as well would free it twice.
        entry = TextureLookup(texture);
    }
}

void Linez::ClearTextures()
{
    m_Textures.RemoveAll();
    m_NumTextures = 0;
}

void Linez::CopyTextures(const Linez& other)
{
    // Resizing first drops surplus entries and makes room for missing ones; the loop then gives
    // this figure its own copies of the textures.
    m_Textures.SetSize(other.m_Textures.GetSize());
    for (int32_t i = 0; i < other.m_Textures.GetSize(); ++i)
        m_Textures[i] = other.m_Textures[i];
    m_NumTextures = other.m_NumTextures;
}

void Linez::ClearTextureInfo()
{
    for (int32_t i = 0; i < c_MaxBalls; ++i)
        m_TextureInfo[i].Clear();
}

void Linez::CopyTextureInfo(const Linez& other)
{
    for (int32_t i = c_MaxBalls - 1; i >= 0; --i)
        m_TextureInfo[i] = other.m_TextureInfo[i];
}

// Afterwards an index in the rows in use is either -1 or names an entry with a loaded texture.
// With three entries of which entry 1 is empty, index 2 stays, while 1 and 3 become -1. Rows past
// the ball count are emptied, paint balls included.
void Linez::CleanupTextureInfo()
{
    // Without a known real ball count every row may be in use.
    const int32_t t = m_NumRealOrbel < 0 ? c_MaxBalls : std::clamp(GetTotalNumOrbel(), 0, c_MaxBalls);
    const int32_t entries = m_Textures.GetSize();
    auto usable = [this, entries](int32_t index) {
        return index >= 0 && index < entries && m_Textures[index].GetTexture() != nullptr;
    };
    for (int32_t b = 0; b < t; ++b) {
        TextureInfo& info = m_TextureInfo[b];
        if (info.m_TextureIndex >= 0 && !usable(info.m_TextureIndex))
            info.m_TextureIndex = -1;
        else if (info.m_TextureIndex < -1)
            info.m_TextureIndex = -1;
        for (int32_t p = 0; p < info.m_PaintBalls.GetSize(); ++p) {
            PaintBallInfo& paint = info.m_PaintBalls[p];
            if (paint.GetTextureIndex() != -1 && !usable(paint.GetTextureIndex()))
                paint.SetTextureIndex(-1);
        }
    }
    for (int32_t b = t; b < c_MaxBalls; ++b)
        m_TextureInfo[b].Clear();
}

TextureLookup* Linez::GetTextureLookup(int32_t ball)
{
    if (!IsBallSlot(ball))
        return nullptr;
    // A ball without a texture holds -1, which the range check in the called method turns into
    // null. A returned entry may still be empty, so its texture needs a null check of its own.
    return GetTextureLookupByIndex(m_TextureInfo[ball].m_TextureIndex);
}

TextureLookup* Linez::GetTextureLookupByIndex(int32_t i)
{
    if (i < 0 || i >= m_Textures.GetSize())
        return nullptr;
    return &m_Textures[i];
}

TextureLookup* Linez::GetDefaultTexture()
{
    // The first entry counts even when its texture did not load; no later entry is tried in its
    // place.
    return m_Textures.GetSize() > 0 ? &m_Textures[0] : nullptr;
}

// The check to make before GetPaintBallInfo, which indexes both arrays without testing the spec. A
// default spec holds -1 for both numbers and fails here.
bool Linez::HasPaintBallInfo(const PaintBallSpec& spec) const
{
    const int32_t ball = spec.GetBallIndex();
    const int32_t index = spec.GetPaintBallIndex();
    return IsBallSlot(ball) && index >= 0 && m_TextureInfo[ball].m_PaintBalls.GetSize() > index;
}

const PaintBallInfo& Linez::GetPaintBallInfo(const PaintBallSpec& spec) const
{
    return m_TextureInfo[spec.GetBallIndex()].m_PaintBalls[spec.GetPaintBallIndex()];
}

// Gives write access because drawing changes the paint ball's sizes, render block and texture
// angles. The caller must pass a ball and index that exist.
PaintBallInfo& Linez::GetPaintBallInfoForDraw(int32_t ball, int32_t index)
{
    return m_TextureInfo[ball].m_PaintBalls[index];
}
