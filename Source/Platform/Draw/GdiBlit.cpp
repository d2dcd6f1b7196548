// Blits between 8-bit and 32-bit bitmaps and screen surfaces, pattern fills,
// and the transfers of packed pixels.
//
// Every blit is cut down to the pixels that exist in both the source and
// the destination before a single pixel moves; the per-row work then runs
// over plain arrays. Equal-sized copies take the unscaled path, whose inner
// loops do no division: 8 -> 32 is one table look-up per pixel.

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/Draw/GdiObjects.h"
#include "Platform/System/CheckedRanges.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define CUBBIT_BYTE_PERMUTES 1
#endif

namespace plat {

namespace {

// Where a second copy of the converted pixels goes (the window's pixels on
// the desktop), each pixel ORed with alpha; strides in bytes.
struct SecondOutput {
    uint8_t* row0 = nullptr;
    ptrdiff_t stride = 0;
    uint32_t alpha = 0;
};

#if CUBBIT_BYTE_PERMUTES

// 8 -> 32 by byte permutes, 64 pixels a step, on processors that have them
// (AVX-512 with byte permutes): each byte of the 32-bit colours is a table of
// 256 bytes, held in four registers, which two permutes of 128 entries and a
// blend by the index's top bit look up for 64 indices at once. The four
// byte planes are then interleaved into pixels; the indices are first put in
// the order the in-lane interleave needs. About the speed of a plain copy of
// the 32-bit result, against a third of it for a table look-up per pixel.
struct BytePlanes {
    alignas(64) uint8_t plane[4][256];
};

bool HasBytePermutes()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has;
}

#define CUBBIT_PERMUTE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// The 32-bit pixels of 64 indices (put in interleave order), as four runs of
// 16.
CUBBIT_PERMUTE_TARGET CUBBIT_UNCHECKED_LOOP inline void PixelsOfIndices(const __m512i (&table)[4][4], __m512i index, __m512i (&out)[4])
{
    const __mmask64 upper = _mm512_movepi8_mask(index);
    __m512i bytes[4];
    for (int c = 0; c < 4; ++c) {
        const __m512i low = _mm512_permutex2var_epi8(table[c][0], index, table[c][1]);
        const __m512i high = _mm512_permutex2var_epi8(table[c][2], index, table[c][3]);
        bytes[c] = _mm512_mask_blend_epi8(upper, low, high);
    }
    const __m512i blueGreenLow = _mm512_unpacklo_epi8(bytes[0], bytes[1]);
    const __m512i blueGreenHigh = _mm512_unpackhi_epi8(bytes[0], bytes[1]);
    const __m512i redTopLow = _mm512_unpacklo_epi8(bytes[2], bytes[3]);
    const __m512i redTopHigh = _mm512_unpackhi_epi8(bytes[2], bytes[3]);
    out[0] = _mm512_unpacklo_epi16(blueGreenLow, redTopLow);
    out[1] = _mm512_unpackhi_epi16(blueGreenLow, redTopLow);
    out[2] = _mm512_unpacklo_epi16(blueGreenHigh, redTopHigh);
    out[3] = _mm512_unpackhi_epi16(blueGreenHigh, redTopHigh);
}

// A rectangle of rows of n pixels: steps of 64, then the rest of each row
// through masked loads and stores, which touch no byte past the row. The
// tables and the masks are loaded once for all the rows, so that narrow
// rectangles (a sprite's dirt) do not pay for them on every row. Strides
// are in bytes. kTwice stores every pixel a second time into `second`,
// from the same registers. Unchecked: its caller checks the rows
// (LookUpByPermutes).
template <bool kTwice>
CUBBIT_PERMUTE_TARGET CUBBIT_UNCHECKED_LOOP void LookUpRowsByPermutes(const BytePlanes& planes, const uint8_t* in,
                                                                   ptrdiff_t inStride, uint8_t* out,
                                                                   ptrdiff_t outStride, int32_t n, int32_t rows,
                                                                   SecondOutput second)
{
    __m512i table[4][4];
    for (int c = 0; c < 4; ++c)
        for (int q = 0; q < 4; ++q)
            table[c][q] = _mm512_load_si512(planes.plane[c] + 64 * q);
    // Output pixel 16 * k + 4 * lane + j (k, j < 4) comes from position
    // 16 * lane + 4 * k + j of the interleave.
    alignas(64) uint8_t order[64];
    for (int lane = 0; lane < 4; ++lane)
        for (int j = 0; j < 16; ++j)
            order[16 * lane + j] = uint8_t(16 * (j / 4) + 4 * lane + j % 4);
    const __m512i reorder = _mm512_load_si512(order);
    // The zero-masked permute with every lane kept: the plain one starts
    // from an undefined register, which GCC's warnings take for a fault.
    const __mmask64 all = ~__mmask64(0);
    const int32_t whole = n & ~63;
    const int rest = n - whole;
    const __mmask64 present = rest == 0 ? 0 : (__mmask64(1) << rest) - 1;
    const __m512i alpha = _mm512_set1_epi32(int(second.alpha));
    __m512i pixels[4];
    uint8_t* out2 = second.row0;
    for (int32_t row = 0; row < rows; ++row, in += inStride, out += outStride, out2 += second.stride) {
        uint32_t* d = reinterpret_cast<uint32_t*>(out);
        uint32_t* d2 = reinterpret_cast<uint32_t*>(out2);
        for (int32_t x = 0; x < whole; x += 64) {
            PixelsOfIndices(table, _mm512_maskz_permutexvar_epi8(all, reorder, _mm512_loadu_si512(in + x)), pixels);
            for (int k = 0; k < 4; ++k) {
                _mm512_storeu_si512(d + x + 16 * k, pixels[k]);
                if constexpr (kTwice)
                    _mm512_storeu_si512(d2 + x + 16 * k, _mm512_or_si512(pixels[k], alpha));
            }
        }
        if (rest == 0)
            continue;
        PixelsOfIndices(table,
                        _mm512_maskz_permutexvar_epi8(all, reorder, _mm512_maskz_loadu_epi8(present, in + whole)),
                        pixels);
        for (int k = 0; k < 4 && 16 * k < rest; ++k) {
            const __mmask16 kept = __mmask16(present >> (16 * k));
            _mm512_mask_storeu_epi32(d + whole + 16 * k, kept, pixels[k]);
            if constexpr (kTwice)
                _mm512_mask_storeu_epi32(d2 + whole + 16 * k, kept, _mm512_or_si512(pixels[k], alpha));
        }
    }
}

// LookUpRowsByPermutes, each row it reads and writes checked first.
template <bool kTwice>
void LookUpByPermutes(const BytePlanes& planes, const uint8_t* in, ptrdiff_t inStride, uint8_t* out,
                      ptrdiff_t outStride, int32_t n, int32_t rows, SecondOutput second = {})
{
    for (int32_t row = 0; row < rows; ++row) {
        CheckRange(in + row * inStride, size_t(n));
        CheckRange(out + row * outStride, size_t(n) * 4);
        if constexpr (kTwice)
            CheckRange(second.row0 + row * second.stride, size_t(n) * 4);
    }
    LookUpRowsByPermutes<kTwice>(planes, in, inStride, out, outStride, n, rows, second);
}

#endif

// Copies n bytes between two bitmaps' rows, or within one. Rows of two
// bitmaps never overlap and take memcpy: under AddressSanitizer memmove is a
// loop of single bytes, memcpy the C library's.
void MoveBytes(void* to, const void* from, size_t n)
{
    const auto d = reinterpret_cast<uintptr_t>(to);
    const auto s = reinterpret_cast<uintptr_t>(from);
    if (d + n <= s || s + n <= d)
        std::memcpy(to, from, n);
    else
        std::memmove(to, from, n);
}

__extension__ typedef __int128 Int128;

enum class Op { Copy, Or, And, Xor };

bool SourceOp(uint32_t op, Op& out)
{
    switch (op) {
    case rop::Copy: out = Op::Copy; return true;
    case rop::Or: out = Op::Or; return true;
    case rop::And: out = Op::And; return true;
    case rop::Xor: out = Op::Xor; return true;
    default: return false;
    }
}

bool IsPatternOp(uint32_t op)
{
    return op == rop::PatternCopy || op == rop::PatternXor || op == rop::Invert || op == rop::Black ||
           op == rop::White;
}

// Nearest palette index of 32-bit colours, remembered in a small
// direct-mapped cache keyed by the top 4 bits of each channel.
class NearestCache {
public:
    explicit NearestCache(const ColorQuad* table) : m_Table(table)
    {
        std::fill(std::begin(m_Keys), std::end(m_Keys), 0xFFFFFFFFu);
    }
    uint8_t Get(uint32_t rgb)
    {
        rgb &= 0x00FFFFFF;
        const uint32_t slot = ((rgb >> 12) & 0xF00) | ((rgb >> 8) & 0xF0) | ((rgb >> 4) & 0xF);
        if (m_Keys[slot] != rgb) {
            m_Keys[slot] = rgb;
            m_Values[slot] = NearestIndex(m_Table, rgb);
        }
        return m_Values[slot];
    }

private:
    const ColorQuad* m_Table;
    uint32_t m_Keys[4096];
    uint8_t m_Values[4096];
};

// The 32-bit pixels of an 8-bit source's colour table, in the forms the
// 8 -> 32 look-ups use. Kept per thread and rebuilt only when a blit brings
// other colours: a frame presents many small rectangles with one table.
struct PixelTables {
    ColorQuad colors[256];
    bool built = false;
    uint32_t lut[256];
#if CUBBIT_BYTE_PERMUTES
    BytePlanes planes;
    bool hasPlanes = false;
#endif
};

const PixelTables& PixelTablesOf(const ColorQuad* colors)
{
    thread_local std::unique_ptr<PixelTables> s_Tables = std::make_unique<PixelTables>();
    PixelTables& t = *s_Tables;
    if (t.built && std::memcmp(t.colors, colors, sizeof t.colors) == 0)
        return t;
    std::memcpy(t.colors, colors, sizeof t.colors);
    for (int i = 0; i < 256; ++i)
        t.lut[i] = PixelOf(colors[i]);
#if CUBBIT_BYTE_PERMUTES
    t.hasPlanes = HasBytePermutes();
    if (t.hasPlanes) {
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 4; ++c)
                t.planes.plane[c][i] = uint8_t(t.lut[i] >> (8 * c));
    }
#endif
    t.built = true;
    return t;
}

// How source pixels become destination values for one blit.
struct Conversion {
    int srcDepth = 0;
    int dstDepth = 0;
    const uint8_t* indexMap = nullptr;          // 8 -> 8: null copies indices
    const uint32_t* lut = nullptr;              // 8 -> 32
    std::unique_ptr<NearestCache> nearest;      // 32 -> 8
#if CUBBIT_BYTE_PERMUTES
    const BytePlanes* planes = nullptr;         // 8 -> 32, rows of 24 and more
#endif

    Conversion(const PixelView& src, const PixelView& dst, const uint8_t* map)
        : srcDepth(src.depth), dstDepth(dst.depth), indexMap(map)
    {
        if (srcDepth == 8 && dstDepth == 32) {
            const PixelTables& tables = PixelTablesOf(src.colors);
            lut = tables.lut;
#if CUBBIT_BYTE_PERMUTES
            if (tables.hasPlanes)
                planes = &tables.planes;
#endif
        }
        if (srcDepth == 32 && dstDepth == 8)
            nearest = std::make_unique<NearestCache>(dst.colors);
    }

    // Rows of n pixels, `rows` of them, each stride bytes after the one
    // before (for either side).
    void Rect(const uint8_t* in, ptrdiff_t inStride, uint8_t* out, ptrdiff_t outStride, int32_t n, int32_t rows)
    {
#if CUBBIT_BYTE_PERMUTES
        if (srcDepth == 8 && dstDepth == 32 && planes != nullptr && n >= 24) {
            LookUpByPermutes<false>(*planes, in, inStride, out, outStride, n, rows);
            return;
        }
#endif
        for (int32_t j = 0; j < rows; ++j, in += inStride, out += outStride)
            Row(in, out, n);
    }

    // 8 -> 32 rows as Rect, each pixel also stored into `second` (ORed with
    // its alpha) in the same pass.
    void RectTwice(const uint8_t* in, ptrdiff_t inStride, uint8_t* out, ptrdiff_t outStride, SecondOutput second,
                   int32_t n, int32_t rows)
    {
#if CUBBIT_BYTE_PERMUTES
        if (planes != nullptr && n >= 24) {
            LookUpByPermutes<true>(*planes, in, inStride, out, outStride, n, rows, second);
            return;
        }
#endif
        for (int32_t j = 0; j < rows; ++j, in += inStride, out += outStride, second.row0 += second.stride) {
            uint32_t* d = reinterpret_cast<uint32_t*>(out);
            uint32_t* d2 = reinterpret_cast<uint32_t*>(second.row0);
            LookUpRow(in, d, n);
            for (int32_t x = 0; x < n; ++x)
                d2[x] = d[x] | second.alpha;
        }
    }

    // 8 -> 32: one table look-up per pixel. The indices are read eight at a
    // time and taken apart by shifts, which halves the loads of a byte-wise
    // loop; the look-ups themselves are independent and overlap.
    void LookUpRow(const uint8_t* in, uint32_t* d, int32_t n) const
    {
        static_assert(std::endian::native == std::endian::little, "the low byte of a word is its first pixel");
        int32_t x = 0;
#if CUBBIT_BYTE_PERMUTES
        // Shorter rows do not pay for loading the tables.
        if (planes != nullptr && n >= 24) {
            LookUpByPermutes<false>(*planes, in, 0, reinterpret_cast<uint8_t*>(d), 0, n, 1);
            return;
        }
#endif
        for (; x + 8 <= n; x += 8) {
            uint64_t v;
            std::memcpy(&v, in + x, sizeof v);
            d[x] = lut[v & 255];
            d[x + 1] = lut[(v >> 8) & 255];
            d[x + 2] = lut[(v >> 16) & 255];
            d[x + 3] = lut[(v >> 24) & 255];
            d[x + 4] = lut[(v >> 32) & 255];
            d[x + 5] = lut[(v >> 40) & 255];
            d[x + 6] = lut[(v >> 48) & 255];
            d[x + 7] = lut[v >> 56];
        }
        for (; x < n; ++x)
            d[x] = lut[in[x]];
    }

    // Converts n source pixels into destination values at out (a byte or a
    // 32-bit array, by the destination's depth).
    void Row(const uint8_t* in, void* out, int32_t n)
    {
        if (srcDepth == 8 && dstDepth == 8) {
            uint8_t* d = static_cast<uint8_t*>(out);
            if (indexMap == nullptr) {
                MoveBytes(d, in, size_t(n));
            } else {
                for (int32_t x = 0; x < n; ++x)
                    d[x] = indexMap[in[x]];
            }
        } else if (srcDepth == 8) {
            LookUpRow(in, static_cast<uint32_t*>(out), n);
        } else if (dstDepth == 32) {
            MoveBytes(out, in, size_t(n) * 4);
        } else {
            uint8_t* d = static_cast<uint8_t*>(out);
            const uint32_t* s = reinterpret_cast<const uint32_t*>(in);
            for (int32_t x = 0; x < n; ++x)
                d[x] = nearest->Get(s[x]);
        }
    }
};

template <typename T>
void CombineRow(T* d, const T* s, int32_t n, Op op)
{
    switch (op) {
    case Op::Copy:
        MoveBytes(d, s, size_t(n) * sizeof(T));
        break;
    case Op::Or:
        for (int32_t x = 0; x < n; ++x)
            d[x] = T(d[x] | s[x]);
        break;
    case Op::And:
        for (int32_t x = 0; x < n; ++x)
            d[x] = T(d[x] & s[x]);
        break;
    case Op::Xor:
        for (int32_t x = 0; x < n; ++x)
            d[x] = T(d[x] ^ s[x]);
        break;
    }
}

// Row buffers of the blits, kept between calls so that a blit allocates
// only when a row is wider than any before it on this thread.
std::vector<uint32_t>& GatherBuffer()
{
    thread_local std::vector<uint32_t> s_Buffer;
    return s_Buffer;
}
std::vector<uint32_t>& ConvertBuffer()
{
    thread_local std::vector<uint32_t> s_Buffer;
    return s_Buffer;
}

uint32_t* RowBuffer(std::vector<uint32_t>& buffer, int32_t w)
{
    if (buffer.size() < size_t(w))
        buffer.resize(size_t(w));
    return buffer.data();
}

// One blit after clipping: destination columns [dx, dx + w) of rows
// [dy, dy + h); destination row j reads source row srcRows[j], or sy + j when
// srcRows is null; destination column i reads source column srcCols[i], or
// sx + i when srcCols is null.
void BlitRows(const PixelView& dst, const PixelView& src, int32_t dx, int32_t dy, int32_t w, int32_t h,
              const int32_t* srcRows, int32_t sy, const int32_t* srcCols, int32_t sx, Op op,
              const uint8_t* indexMap)
{
    Conversion conv(src, dst, indexMap);
    const int srcBytes = src.depth / 8;
    const int dstBytes = dst.depth / 8;
    if (op == Op::Copy && srcRows == nullptr && srcCols == nullptr) {
        conv.Rect(src.Row(sy) + ptrdiff_t(sx) * srcBytes, src.stride, dst.Row(dy) + ptrdiff_t(dx) * dstBytes,
                  dst.stride, w, h);
        return;
    }
    uint32_t* gathered = srcCols != nullptr ? RowBuffer(GatherBuffer(), w) : nullptr;
    uint32_t* converted = op != Op::Copy ? RowBuffer(ConvertBuffer(), w) : nullptr;
    for (int32_t j = 0; j < h; ++j) {
        const uint8_t* srow = src.Row(srcRows != nullptr ? srcRows[j] : sy + j);
        uint8_t* drow = dst.Row(dy + j) + ptrdiff_t(dx) * dstBytes;
        const uint8_t* in = srow + ptrdiff_t(sx) * srcBytes;
        if (srcCols != nullptr) {
            if (srcBytes == 1) {
                uint8_t* g = reinterpret_cast<uint8_t*>(gathered);
                for (int32_t i = 0; i < w; ++i)
                    g[i] = srow[srcCols[i]];
            } else {
                const uint32_t* s32 = reinterpret_cast<const uint32_t*>(srow);
                for (int32_t i = 0; i < w; ++i)
                    gathered[i] = s32[srcCols[i]];
            }
            in = reinterpret_cast<const uint8_t*>(gathered);
        }
        if (op == Op::Copy) {
            conv.Row(in, drow, w);
            continue;
        }
        conv.Row(in, converted, w);
        if (dstBytes == 1)
            CombineRow(drow, reinterpret_cast<const uint8_t*>(converted), w, op);
        else
            CombineRow(reinterpret_cast<uint32_t*>(drow), converted, w, op);
    }
}

// A copy of a view's pixels, when source and destination share memory.
struct Snapshot {
    std::vector<uint32_t> storage;
    PixelView view;
};

bool Overlaps(const PixelView& a, const PixelView& b)
{
    auto range = [](const PixelView& v, const uint8_t*& lo, const uint8_t*& hi) {
        const uint8_t* first = v.Row(0);
        const uint8_t* last = v.Row(v.height - 1);
        lo = std::min(first, last);
        hi = std::max(first, last) + ptrdiff_t(v.width) * (v.depth / 8);
    };
    const uint8_t *alo, *ahi, *blo, *bhi;
    range(a, alo, ahi);
    range(b, blo, bhi);
    return alo < bhi && blo < ahi;
}

void TakeSnapshot(const PixelView& v, Snapshot& out)
{
    const size_t rowBytes = size_t(v.width) * size_t(v.depth / 8);
    const size_t words = (rowBytes + 3) / 4;
    out.storage.assign(words * size_t(v.height), 0);
    out.view = v;
    out.view.row0 = reinterpret_cast<uint8_t*>(out.storage.data());
    out.view.stride = ptrdiff_t(words * 4);
    for (int32_t y = 0; y < v.height; ++y)
        std::memcpy(out.view.Row(y), v.Row(y), rowBytes);
}

// 8 -> 32 rows into `out`, converted once in one pass; the rows whose
// pixels differ from `second`'s (ORed with its alpha) are then stored there
// as well. Returns the first and the last such row (both -1: none differs).
std::pair<int32_t, int32_t> ConvertChangedRows(Conversion& conv, const uint8_t* in, ptrdiff_t inStride,
                                               uint8_t* out, ptrdiff_t outStride, SecondOutput second, int32_t n,
                                               int32_t rows)
{
    conv.Rect(in, inStride, out, outStride, n, rows);
    int32_t first = -1;
    int32_t last = -1;
    for (int32_t j = 0; j < rows; ++j, out += outStride, second.row0 += second.stride) {
        const auto* d = reinterpret_cast<const uint32_t*>(out);
        auto* shown = reinterpret_cast<uint32_t*>(second.row0);
        if (second.alpha == 0) {
            if (std::memcmp(d, shown, size_t(n) * sizeof(uint32_t)) == 0)
                continue;
            std::memcpy(shown, d, size_t(n) * sizeof(uint32_t));
        } else {
            uint32_t diff = 0;
            for (int32_t x = 0; x < n; ++x)
                diff |= (d[x] | second.alpha) ^ shown[x];
            if (diff == 0)
                continue;
            for (int32_t x = 0; x < n; ++x)
                shown[x] = d[x] | second.alpha;
        }
        if (first < 0)
            first = j;
        last = j;
    }
    return {first, last};
}

// An 8 -> 32 copy into a window's surface that the backend lets us write a
// second time straight into what the desktop shows: each pixel is converted
// once and stored into both, so the present has nothing left to copy for
// the rectangle. The surface keeps every pixel (repaints and screen reads
// take them from it). False, with nothing written, when the backend has no
// such place or the rectangle does not lie wholly in it.
bool WriteThrough(DrawContext& dc, const PixelView& dst, const PixelView& src, int32_t dx, int32_t dy, int32_t w,
                  int32_t h, int32_t sx, int32_t sy)
{
    Backend::DirectPixels direct;
    if (!CurrentBackend().DirectClientPixels(dc.window, direct) || direct.pixels == nullptr ||
        int64_t(dx) + w > direct.width || int64_t(dy) + h > direct.height)
        return false;
    Conversion conv(src, dst, nullptr);
    SecondOutput second;
    second.row0 = reinterpret_cast<uint8_t*>(direct.pixels + ptrdiff_t(dy) * direct.pitch + dx);
    second.stride = direct.pitch * ptrdiff_t(sizeof(uint32_t));
    second.alpha = direct.alpha;
    if (!direct.shownAsIs) {
        conv.RectTwice(src.Row(sy) + sx, src.stride, dst.Row(dy) + ptrdiff_t(dx) * 4, dst.stride, second, w, h);
        MarkWritten(dc, Rect{dx, dy, dx + w, dy + h}, direct.serial);
        return true;
    }
    // The desktop shows the place as it is: only the rows whose pixels
    // change there are written, and the span from the first to the last of
    // them presented (a part of the frame that is redrawn every frame with
    // the same pixels costs no present).
    const auto [first, last] = ConvertChangedRows(conv, src.Row(sy) + sx, src.stride,
                                                  dst.Row(dy) + ptrdiff_t(dx) * 4, dst.stride, second, w, h);
    if (first >= 0)
        MarkWritten(dc, Rect{dx, dy + first, dx + w, dy + last + 1}, direct.serial);
    return true;
}

// The unscaled blit: both rectangles clipped together.
void UnscaledBlit(const PixelView& dst, const PixelView& src, int64_t dx, int64_t dy, int64_t w, int64_t h,
                  int64_t sx, int64_t sy, Op op, const uint8_t* indexMap, DrawContext* marked)
{
    auto cut = [&](int64_t& d, int64_t& s, int64_t& n, int64_t dLimit, int64_t sLimit) {
        int64_t lead = std::max<int64_t>({0, -d, -s});
        d += lead;
        s += lead;
        n -= lead;
        n = std::min({n, dLimit - d, sLimit - s});
    };
    cut(dx, sx, w, dst.width, src.width);
    cut(dy, sy, h, dst.height, src.height);
    if (w <= 0 || h <= 0)
        return;
    if (marked != nullptr && marked->isWindow && op == Op::Copy && indexMap == nullptr && src.depth == 8 &&
        dst.depth == 32 &&
        WriteThrough(*marked, dst, src, int32_t(dx), int32_t(dy), int32_t(w), int32_t(h), int32_t(sx), int32_t(sy)))
        return;
    BlitRows(dst, src, int32_t(dx), int32_t(dy), int32_t(w), int32_t(h), nullptr, int32_t(sy), nullptr,
             int32_t(sx), op, indexMap);
    if (marked != nullptr)
        MarkDrawn(*marked, Rect{int32_t(dx), int32_t(dy), int32_t(dx + w), int32_t(dy + h)});
}

// A side of a blit rectangle: origin and extent, where a negative extent e
// at origin o covers [o + e + 1, o + 1) in mirror order.
struct Span {
    int64_t start = 0;
    int64_t length = 0;
    bool mirrored = false;
};

Span Normalise(int64_t origin, int64_t extent)
{
    if (extent >= 0)
        return Span{origin, extent, false};
    return Span{origin + extent + 1, -extent, true};
}

// For every destination position of one axis that lies inside the
// destination, the source position under its centre; keeps the contiguous
// run of positions whose source lies inside the source.
void MapAxis(const Span& d, const Span& s, int64_t dLimit, int64_t sLimit, int32_t& first, std::vector<int32_t>& map)
{
    map.clear();
    const bool mirror = d.mirrored != s.mirrored;
    const int64_t lo = std::max<int64_t>(0, -d.start);
    const int64_t hi = std::min<int64_t>(d.length, dLimit - d.start);
    first = 0;
    bool started = false;
    for (int64_t i = lo; i < hi; ++i) {
        const int64_t base = int64_t(((2 * Int128(i) + 1) * s.length) / (2 * Int128(d.length)));
        int64_t src = s.start + (mirror ? s.length - 1 - base : base);
        if (src < 0 || src >= sLimit) {
            if (started)
                break;
            continue;
        }
        if (!started) {
            first = int32_t(d.start + i);
            started = true;
        }
        map.push_back(int32_t(src));
    }
}

void StretchBlit(const PixelView& dst, const PixelView& src, const Span& dxs, const Span& dys, const Span& sxs,
                 const Span& sys, Op op, const uint8_t* indexMap, DrawContext* marked)
{
    if (dxs.length == 0 || dys.length == 0 || sxs.length == 0 || sys.length == 0)
        return;
    if (dxs.length == sxs.length && dys.length == sys.length && dxs.mirrored == sxs.mirrored &&
        dys.mirrored == sys.mirrored) {
        UnscaledBlit(dst, src, dxs.start, dys.start, dxs.length, dys.length, sxs.start, sys.start, op, indexMap,
                     marked);
        return;
    }
    int32_t x0 = 0, y0 = 0;
    std::vector<int32_t> cols, rows;
    MapAxis(dxs, sxs, dst.width, src.width, x0, cols);
    MapAxis(dys, sys, dst.height, src.height, y0, rows);
    if (cols.empty() || rows.empty())
        return;
    const int32_t w = int32_t(cols.size()), h = int32_t(rows.size());
    BlitRows(dst, src, x0, y0, w, h, rows.data(), 0, cols.data(), 0, op, indexMap);
    if (marked != nullptr)
        MarkDrawn(*marked, Rect{x0, y0, x0 + w, y0 + h});
}

bool PatternFill(DrawContext& dc, int64_t x, int64_t y, int64_t w, int64_t h, uint32_t op)
{
    if (!IsPatternOp(op))
        return false;
    PixelView v = TargetOf(dc);
    if (!v.Valid())
        return false;
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    const int64_t l = std::max<int64_t>(x, 0), t = std::max<int64_t>(y, 0);
    const int64_t r = std::min<int64_t>(x + w, v.width), b = std::min<int64_t>(y + h, v.height);
    if (l >= r || t >= b)
        return true;
    const uint32_t mask = v.mono ? 0x01 : v.depth == 8 ? 0xFF : 0x00FFFFFF;
    uint32_t pattern = 0;
    bool hasPattern = false;
    if (BrushObject* brush = LiveBrush(dc.brush); brush != nullptr && !brush->isNull) {
        pattern = ValueInView(v, ResolveColor(dc, brush->color));
        hasPattern = true;
    }
    if ((op == rop::PatternCopy || op == rop::PatternXor) && !hasPattern)
        return true;
    for (int64_t yy = t; yy < b; ++yy) {
        uint8_t* row = v.Row(int32_t(yy));
        for (int64_t xx = l; xx < r; ++xx) {
            uint32_t d = v.depth == 8 ? row[xx] : reinterpret_cast<uint32_t*>(row)[xx];
            switch (op) {
            case rop::PatternCopy: d = pattern; break;
            case rop::PatternXor: d ^= pattern; break;
            case rop::Invert: d = ~d; break;
            case rop::Black: d = 0; break;
            default: d = mask; break;
            }
            d &= mask;
            if (v.depth == 8)
                row[xx] = uint8_t(d);
            else
                reinterpret_cast<uint32_t*>(row)[xx] = d;
        }
    }
    MarkDrawn(dc, Rect{int32_t(l), int32_t(t), int32_t(r), int32_t(b)});
    return true;
}

bool ContextBlit(DcHandle dst, int64_t dx, int64_t dy, int64_t dw, int64_t dh, DcHandle src, int64_t sx, int64_t sy,
                 int64_t sw, int64_t sh, uint32_t op, bool stretch)
{
    DrawContext* d = LiveContext(dst);
    if (d == nullptr)
        return false;
    if (IsPatternOp(op))
        return PatternFill(*d, dx, dy, dw, dh, op);
    Op o;
    DrawContext* s = LiveContext(src);
    if (s == nullptr || !SourceOp(op, o))
        return false;
    PixelView dv = TargetOf(*d);
    PixelView sv = TargetOf(*s);
    if (!dv.Valid() || !sv.Valid())
        return false;
    Snapshot snap;
    if (Overlaps(dv, sv)) {
        TakeSnapshot(sv, snap);
        sv = snap.view;
    }
    // 1-bit sources take the destination's text (0) and background (1)
    // colours; colours going into a 1-bit bitmap become black or white.
    ColorQuad monoColors[256] = {};
    uint8_t monoMap[256] = {};
    const uint8_t* map = nullptr;
    if (sv.mono && !dv.mono) {
        const uint32_t ink = ResolveColor(*d, d->textColor), paper = ResolveColor(*d, d->backColor);
        auto quad = [](uint32_t rgb) { return ColorQuad{uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), 0}; };
        monoColors[0] = quad(ink);
        monoColors[1] = quad(paper);
        sv.colors = monoColors;
        if (dv.depth == 8) {
            monoMap[0] = NearestIndex(dv.colors, ink);
            monoMap[1] = NearestIndex(dv.colors, paper);
            map = monoMap;
        }
    } else if (dv.mono && !sv.mono && sv.depth == 8) {
        for (int i = 0; i < 256; ++i)
            monoMap[i] = NearestIndex(dv.colors, PixelOf(sv.colors[i]));
        map = monoMap;
    }
    if (!stretch) {
        if (dw > 0 && dh > 0)
            UnscaledBlit(dv, sv, dx, dy, dw, dh, sx, sy, o, map, d);
        return true;
    }
    StretchBlit(dv, sv, Normalise(dx, dw), Normalise(dy, dh), Normalise(sx, sw), Normalise(sy, sh), o, map, d);
    return true;
}

} // namespace

bool CopyPixels(DcHandle dst, int32_t dx, int32_t dy, int32_t w, int32_t h, DcHandle src, int32_t sx, int32_t sy,
                uint32_t op)
{
    return ContextBlit(dst, dx, dy, w, h, src, sx, sy, w, h, op, false);
}

bool StretchCopy(DcHandle dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, DcHandle src, int32_t sx, int32_t sy,
                 int32_t sw, int32_t sh, uint32_t op)
{
    return ContextBlit(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, op, true);
}

bool PaintPattern(DcHandle dst, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t op)
{
    DrawContext* d = LiveContext(dst);
    if (d == nullptr)
        return false;
    return PatternFill(*d, x, y, w, h, op);
}

// ---------------------------------------------------------------------------
// Packed pixels

namespace {

// A packed image (or the band of its lines that a buffer holds) as an 8- or
// 32-bit view in top-down picture coordinates. Depths 1, 4 and 24, and
// 32-bit pixels that are not 4-byte aligned, are converted into `converted`.
struct PackedSource {
    PixelView view;
    ColorQuad table[256];
    std::vector<uint32_t> converted;
    int32_t imageHeight = 0;
    bool topDown = false;
    int32_t bandTop = 0;      // picture row of the view's row 0
    int lines = 0;            // lines held, after clipping
};

bool OpenPacked(const PackedImage& image, int firstLine, int lineCount, PackedSource& out)
{
    const BitmapInfoHeader* h = image.header;
    if (h == nullptr || image.bits == nullptr || h->compression != 0)
        return false;
    const int bpp = h->bitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return false;
    if (h->width <= 0 || h->width > kMaxBitmapSide || h->height == 0 || h->height < -kMaxBitmapSide ||
        h->height > kMaxBitmapSide)
        return false;
    const int32_t height = h->height < 0 ? -h->height : h->height;
    const uint32_t rowBytes = PackedRowBytes(h->width, bpp);
    if (firstLine < 0 || lineCount <= 0 || firstLine >= height)
        return false;
    const int lines = std::min(lineCount, height - firstLine);
    if (size_t(rowBytes) * size_t(lines) > image.bitsLength)
        return false;
    if (bpp <= 8) {
        const int count = std::min({image.colorCount, 1 << bpp, 256});
        if (count > 0 && image.colors == nullptr)
            return false;
        for (int i = 0; i < 256; ++i)
            out.table[i] = i < count ? image.colors[i] : ColorQuad{};
    }
    out.imageHeight = height;
    out.topDown = h->height < 0;
    out.lines = lines;
    out.bandTop = out.topDown ? firstLine : height - firstLine - lines;

    // Stored line k of the band (0 = firstLine) as a picture row of the band.
    const uint8_t* bits = image.bits;
    auto stored = [&](int32_t bandRow) {
        const int32_t k = out.topDown ? bandRow : lines - 1 - bandRow;
        return bits + size_t(k) * rowBytes;
    };

    PixelView& v = out.view;
    v.width = h->width;
    v.height = lines;
    v.colors = out.table;
    const bool aligned = reinterpret_cast<uintptr_t>(bits) % 4 == 0;
    if (bpp == 8 || (bpp == 32 && aligned)) {
        v.depth = bpp;
        v.row0 = const_cast<uint8_t*>(stored(0));
        v.stride = out.topDown ? ptrdiff_t(rowBytes) : -ptrdiff_t(rowBytes);
        return true;
    }
    v.depth = bpp <= 8 ? 8 : 32;
    const size_t words = v.depth == 8 ? (size_t(v.width) + 3) / 4 : size_t(v.width);
    out.converted.assign(words * size_t(lines), 0);
    v.row0 = reinterpret_cast<uint8_t*>(out.converted.data());
    v.stride = ptrdiff_t(words * 4);
    for (int32_t y = 0; y < lines; ++y) {
        const uint8_t* s = stored(y);
        uint8_t* d = v.Row(y);
        for (int32_t x = 0; x < v.width; ++x) {
            switch (bpp) {
            case 1: d[x] = (s[x >> 3] >> (7 - (x & 7))) & 1; break;
            case 4: d[x] = (x & 1) ? (s[x >> 1] & 0xF) : (s[x >> 1] >> 4); break;
            case 24: {
                const uint8_t* p = s + size_t(x) * 3;
                const uint32_t value = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
                std::memcpy(d + size_t(x) * 4, &value, 4);
                break;
            }
            default: std::memcpy(d + size_t(x) * 4, s + size_t(x) * 4, 4); break;
            }
        }
    }
    return true;
}

// 8-bit packed pixels on an 8-bit target keep their indices when the two
// colour tables agree, and are mapped to the target's nearest colours when
// they do not.
const uint8_t* IndexMapFor(const PackedSource& src, const PixelView& dst, uint8_t* storage)
{
    if (src.view.depth != 8 || dst.depth != 8)
        return nullptr;
    bool same = true;
    for (int i = 0; i < 256 && same; ++i)
        same = PixelOf(src.table[i]) == PixelOf(dst.colors[i]);
    if (same)
        return nullptr;
    for (int i = 0; i < 256; ++i)
        storage[i] = NearestIndex(dst.colors, PixelOf(src.table[i]));
    return storage;
}

// A source rectangle's vertical side in picture rows of the band: y is
// measured from the bottom edge of a bottom-up image.
Span SourceRows(const PackedSource& src, int64_t y, int64_t extent)
{
    Span s = Normalise(y, extent);
    if (!src.topDown)
        s.start = src.imageHeight - s.start - s.length;
    s.start -= src.bandTop;
    return s;
}

} // namespace

int DrawPackedPixels(DcHandle dc, int32_t destX, int32_t destY, int32_t width, int32_t height, int32_t srcX,
                     int32_t srcY, int firstLine, int lineCount, const PackedImage& image)
{
    DrawContext* d = LiveContext(dc);
    if (d == nullptr)
        return 0;
    PackedSource src;
    if (!OpenPacked(image, firstLine, lineCount, src))
        return 0;
    PixelView dv = TargetOf(*d);
    if (!dv.Valid())
        return 0;
    if (width > 0 && height > 0) {
        uint8_t mapStorage[256];
        const uint8_t* map = IndexMapFor(src, dv, mapStorage);
        const Span rows = SourceRows(src, srcY, height);
        UnscaledBlit(dv, src.view, destX, destY, width, height, srcX, rows.start, Op::Copy, map, d);
    }
    return src.lines;
}

int StretchPackedPixels(DcHandle dc, int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight, int32_t srcX,
                        int32_t srcY, int32_t srcWidth, int32_t srcHeight, const PackedImage& image, uint32_t op)
{
    DrawContext* d = LiveContext(dc);
    if (d == nullptr || image.header == nullptr)
        return 0;
    const int32_t rows = destHeight < 0 ? -destHeight : destHeight;
    if (IsPatternOp(op))
        return PatternFill(*d, destX, destY, destWidth, destHeight, op) ? rows : 0;
    Op o;
    if (!SourceOp(op, o))
        return 0;
    PackedSource src;
    const int32_t imageHeight = image.header->height < 0 ? -image.header->height : image.header->height;
    if (!OpenPacked(image, 0, imageHeight, src))
        return 0;
    PixelView dv = TargetOf(*d);
    if (!dv.Valid())
        return 0;
    uint8_t mapStorage[256];
    const uint8_t* map = IndexMapFor(src, dv, mapStorage);
    StretchBlit(dv, src.view, Normalise(destX, destWidth), Normalise(destY, destHeight), Normalise(srcX, srcWidth),
                SourceRows(src, srcY, srcHeight), o, map, d);
    return rows;
}

BitmapHandle CreateBitmapFromPixels(DcHandle, const PackedImage& image)
{
    if (image.header == nullptr)
        return nullptr;
    const int32_t imageHeight = image.header->height < 0 ? -image.header->height : image.header->height;
    PackedSource src;
    if (!OpenPacked(image, 0, imageHeight, src))
        return nullptr;
    BitmapHandle bitmap = CreateDisplayBitmap(nullptr, image.header->width, imageHeight);
    BitmapObject* b = LiveBitmap(bitmap);
    if (b == nullptr)
        return nullptr;
    UnscaledBlit(ViewOfBitmap(*b), src.view, 0, 0, src.view.width, src.view.height, 0, 0, Op::Copy, nullptr, nullptr);
    return bitmap;
}

int ReadBitmapPixels(BitmapHandle bitmap, int firstLine, int lineCount, void* out, size_t outLength,
                     BitmapInfoHeader& header, ColorQuad* colors)
{
    BitmapObject* b = LiveBitmap(bitmap);
    if (b == nullptr)
        return 0;
    const int bpp = header.bitCount == 0 && out == nullptr ? b->bitCount : header.bitCount;
    if (bpp != 8 && bpp != 24 && bpp != 32)
        return 0;
    const uint32_t rowBytes = PackedRowBytes(b->width, bpp);
    if (out == nullptr) {
        header.size = kBitmapInfoHeaderSize;
        header.width = b->width;
        header.height = b->height;
        header.planes = 1;
        header.bitCount = uint16_t(bpp);
        header.compression = 0;
        header.sizeImage = rowBytes * uint32_t(b->height);
        if (bpp == 8 && colors != nullptr) {
            if (b->bitCount == 8) {
                std::copy(b->colors, b->colors + 256, colors);
            } else {
                PaletteEntry system[256];
                SystemPaletteEntries(0, 256, system);
                for (int i = 0; i < 256; ++i)
                    colors[i] = ColorQuad{system[i].blue, system[i].green, system[i].red, 0};
            }
        }
        return b->height;
    }
    const int32_t outHeight = header.height < 0 ? -header.height : header.height;
    if (header.width != b->width || outHeight != b->height || header.compression != 0)
        return 0;
    if (firstLine < 0 || lineCount <= 0 || firstLine >= b->height)
        return 0;
    const int lines = std::min(lineCount, b->height - firstLine);
    if (size_t(rowBytes) * size_t(lines) > outLength)
        return 0;
    if (bpp == 8 && b->bitCount == 32 && colors == nullptr)
        return 0;
    if (bpp == 8 && b->bitCount == 8 && colors != nullptr)
        std::copy(b->colors, b->colors + 256, colors);

    const PixelView v = ViewOfBitmap(*b);
    const bool topDown = header.height < 0;
    std::unique_ptr<NearestCache> nearest;
    if (bpp == 8 && b->bitCount == 32)
        nearest = std::make_unique<NearestCache>(colors);
    uint8_t* dst = static_cast<uint8_t*>(out);
    for (int k = 0; k < lines; ++k) {
        const int32_t line = firstLine + k;
        const int32_t y = topDown ? line : b->height - 1 - line;
        const uint8_t* s = v.Row(y);
        uint8_t* d = dst + size_t(k) * rowBytes;
        std::memset(d, 0, rowBytes);
        for (int32_t x = 0; x < b->width; ++x) {
            uint32_t rgb = 0;
            if (b->bitCount == 8) {
                if (bpp == 8) {
                    d[x] = s[x];
                    continue;
                }
                rgb = PixelOf(b->colors[s[x]]);
            } else {
                std::memcpy(&rgb, s + size_t(x) * 4, 4);
                if (bpp == 8) {
                    d[x] = nearest->Get(rgb);
                    continue;
                }
            }
            uint8_t* p = d + size_t(x) * size_t(bpp / 8);
            p[0] = uint8_t(rgb);
            p[1] = uint8_t(rgb >> 8);
            p[2] = uint8_t(rgb >> 16);
        }
    }
    return lines;
}

} // namespace plat
