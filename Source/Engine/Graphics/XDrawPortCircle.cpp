// The circle tables of the ball rasteriser and the set-up every ball fill
// shares.
//
// A ball of diameter d is painted as d rows. For every diameter 1..129 the
// shared tables give each row's width and, in one exact and seven jittered
// variants, the column of its first pixel inside the ball's box. Every port
// adds its own tables of byte steps from row to row, which fold its row
// bytes into the inset change.

#include <algorithm>
#include <cmath>

#include "Foundation/FuzloMath.h"
#include "Graphics/RenderBlock.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XTexture.h"
#include "Platform/System/Random.h"

zqarray<unsigned char, cCircleTableEntries> XDrawPort::sCircleWidthMemory;
zqarray<zqvector<signed char>, cCircleTableCount> XDrawPort::sCircleDeltaOffsetMemory;
bool XDrawPort::sStaticCirclesInited = false;

namespace {

// Area under the upper half circle of radius r between 0 and x.
double HalfCircleArea(double r, double x)
{
    return (r * r * std::asin(x / r)) / 2 + (x / 2) * std::sqrt(r * r - x * x);
}

// The first column of row j (1..(d + 1) / 2) of the exact circle: the first
// column whose share of the row's cell above the row's lower edge reaches
// one half.
int ExactInset(int d, int j)
{
    const double r = d / 2.0;
    const double e = r - j;
    const double s = std::sqrt(r * r - e * e);
    int c = static_cast<int>(std::floor(r - s));
    if (e >= 0) {
        double x0 = -s;
        for (;;) {
            const double x1 = (c + 1) - r;
            const double area = HalfCircleArea(r, x1) - HalfCircleArea(r, x0) - e;
            if (area >= 0.5)
                break;
            ++c;
            x0 = c - r;
        }
    }
    return c;
}

} // namespace

const int16_t* XDrawPort::getOffsetTable(int k, int d) const
{
    return m_circleOffsetTables[k].GetData() + sDiamOffset(d);
}

void XDrawPort::_initStaticCircleTables()
{
    for (int k = 0; k < cCircleTableCount; ++k)
        sCircleDeltaOffsetMemory[k].SetSize(cCircleTableEntries);
}

void XDrawPort::_initStaticCircleLookup()
{
    _initStaticCircleTables();
    // The jitter draws from the shared generator, whose state is put back
    // afterwards: the tables are built once a process, and a later start of
    // the game (which finds them built) must draw the same dice as the first.
    const uint32_t shared = plat::RandomState();

    signed char* exact = sCircleDeltaOffsetMemory[0].GetData();
    exact[sDiamOffset(1)] = 0;
    for (int d = 2; d <= cMaxCircleDiameter; ++d) {
        signed char* rows = exact + sDiamOffset(d);
        const int half = (d + 1) / 2;
        for (int j = 1; j <= half; ++j)
            rows[j - 1] = static_cast<signed char>(ExactInset(d, j));
        for (int j = half + 1; j <= d; ++j)
            rows[j - 1] = rows[d - j];
    }

    for (int d = 1; d <= cMaxCircleDiameter; ++d) {
        const int base = sDiamOffset(d);
        for (int j = 1; j <= d; ++j) {
            const int entry = base + j - 1;
            const int inset = exact[entry];
            sCircleWidthMemory[entry] = static_cast<unsigned char>(d - 2 * inset);
            // Jitter a row sideways by up to m pixels, never so far that it
            // would need a wider box than a ball of half the rows has room
            // for; the width stays.
            for (int k = 1; k < cCircleTableCount; ++k) {
                const int m = std::min(k, (d + 1) / 2 - 1);
                const int g = plat::NextRandom() >> 2;
                sCircleDeltaOffsetMemory[k][entry] = static_cast<signed char>(inset + g % (m + 1) - m / 2);
            }
        }
    }
    plat::SeedRandom(shared);
}

void XDrawPort::_initCircleTable()
{
    for (int k = 0; k < cCircleTableCount; ++k)
        m_circleOffsetTables[k].SetSize(cCircleTableEntries);

    const int rowBytes = GetRowBytes();
    for (int d = 1; d <= cMaxCircleDiameter; ++d) {
        const int base = sDiamOffset(d);
        for (int k = 0; k < cCircleTableCount; ++k) {
            const signed char* insets = sCircleDeltaOffsetMemory[k].GetData() + base;
            int16_t* steps = m_circleOffsetTables[k].GetData() + base;
            steps[0] = insets[0];
            for (int j = 2; j <= d; ++j)
                steps[j - 1] = static_cast<int16_t>(rowBytes + insets[j - 1] - insets[j - 2]);
        }
    }
}

void XDrawPort::_initCircleLookup()
{
    if (!sStaticCirclesInited) {
        _initStaticCircleLookup();
        sStaticCirclesInited = true;
    }
    _initCircleTable();
}

// ------------------------------------------------------- set-up of a fill

int32_t XDrawPort::_calcInitOffset(const CircleRenderBlock& block, int n) const
{
    const XRect& box = block.itsBounds;
    return (box.left + m_originX) + GetRowBytes() * (m_height - (box.top + n + m_originY));
}

void XDrawPort::_initCircleStuff(const CircleRenderBlock& block, int& diameter, unsigned char& color,
    unsigned char*& start, const unsigned char*& widths, const int16_t*& offsets)
{
    const XRect& box = block.itsBounds;
    diameter = box.right - box.left - 1;
    color = ColorIndexTranslate(block.itsColor);
    start = GetBits();
    if (start != nullptr)
        start += _calcInitOffset(block, diameter);
    widths = sGetWidthTable(diameter);
    offsets = getOffsetTable(block.itsFuzz, diameter);
}

// ------------------------------------------------------- texture windows

const unsigned char* XDrawPort::_initTextureDrawing(const CircleRenderBlock& block, int diameter,
    int32_t& rowSkip) const
{
    XTexture* texture = block.itsTexture;
    if (texture == nullptr)
        return nullptr;
    const XRect tb = texture->GetBounds();
    const int wt = tb.right - tb.left;
    const int ht = tb.bottom - tb.top;
    const int rt = texture->GetRowBytes();
    const int size = diameter + block.itsFuzz;
    // The window must lie inside the texture: a texture smaller than the
    // ball (a zero-sized one included) cannot cover it.
    if (size < 1 || wt < size || ht < size || rt < wt)
        return nullptr;

    const unsigned char* bits = texture->GetBits();
    if (bits == nullptr)
        return nullptr;
    rowSkip = rt - GetRowBytes();

    int x = (wt - size) / 2;
    int y = (ht - size) / 2;
    XPoint* pos = block.itsTexturePos;
    if (pos != nullptr && (pos->x != 0 || pos->y != 0)) {
        const int x0 = x;
        const int y0 = y;
        const int64_t dx = int64_t{pos->x} * size / 128;
        const int64_t dy = int64_t{pos->y} * size / 128;
        // Bring the window back inside by whole tile distances, which keep
        // the pattern under it; without a usable distance it is pushed to
        // the nearest edge instead.
        auto wrap = [size](int64_t v, int limit, int dist) {
            if (dist > 0) {
                if (v < 0)
                    v += (-v + dist - 1) / dist * dist;
                if (v + size > limit)
                    v -= (v + size - limit + dist - 1) / dist * dist;
            }
            return static_cast<int>(std::clamp<int64_t>(v, 0, limit - size));
        };
        x = wrap(x0 + dx, wt, texture->GetXTileDist());
        y = wrap(y0 + dy, ht, texture->GetYTileDist());
        if (x != x0 + dx || y != y0 + dy) {
            pos->x = (x - x0) * 128 / size;
            pos->y = (y - y0) * 128 / size;
        }
    }
    return bits + x + int64_t{y} * rt;
}

const unsigned char* XDrawPort::_initTextureDrawing(const LineRenderBlock& block, int w, int h,
    int32_t& rowBytes) const
{
    XTexture* texture = block.itsTexture;
    if (texture == nullptr)
        return nullptr;
    const XRect tb = texture->GetBounds();
    const int wt = tb.right - tb.left;
    const int ht = tb.bottom - tb.top;
    const int rt = texture->GetRowBytes();
    if (w < 0 || h < 0 || w > wt || h > ht || rt < wt)
        return nullptr;
    const unsigned char* bits = texture->GetBits();
    if (bits == nullptr)
        return nullptr;
    rowBytes = rt;
    return bits + (wt - w) / 2 + int64_t{(ht - h) / 2} * rt;
}
