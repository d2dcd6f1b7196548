#pragma once
// Short row fills of the rasterisers (ball rows, line and polygon spans).
//
// Rows are mostly 1 to 130 bytes. Left to itself, GCC turns a memset whose
// length it can bound into `rep stos`, whose start-up cost is larger than
// the whole store at these lengths; these fills store 16-byte vectors
// instead, the first and last ones overlapping the rest, so a row of any
// length costs a handful of stores and no call.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace span_fill_detail {
using Bytes16 = unsigned char __attribute__((vector_size(16)));

inline void Store16(unsigned char* p, Bytes16 v)
{
    std::memcpy(p, &v, sizeof v);
}

} // namespace span_fill_detail

// Fills of one value whose vector and words are made once for many rows (a
// ball's rows share their colour).
class SpanFiller {
public:
    explicit SpanFiller(unsigned char value)
        : m_value(value), m_w64(0x0101010101010101ull * value), m_w32(0x01010101u * value)
    {
        m_v = span_fill_detail::Bytes16{} + value;
    }

    // Sets n bytes from p to the value.
    [[gnu::always_inline]] void operator()(unsigned char* p, std::size_t n) const
    {
        using namespace span_fill_detail;
        if (n >= 16) {
            // A ball's rows are mostly 16 to 48 bytes: two or three stores,
            // the last one overlapping.
            Store16(p, m_v);
            Store16(p + n - 16, m_v);
            if (n > 32) {
                Store16(p + 16, m_v);
                for (std::size_t i = 32; i + 16 < n; i += 16)
                    Store16(p + i, m_v);
            }
        } else if (n >= 8) {
            std::memcpy(p, &m_w64, 8);
            std::memcpy(p + n - 8, &m_w64, 8);
        } else if (n >= 4) {
            std::memcpy(p, &m_w32, 4);
            std::memcpy(p + n - 4, &m_w32, 4);
        } else if (n >= 2) {
            const auto w16 = static_cast<uint16_t>(m_w32);
            std::memcpy(p, &w16, 2);
            std::memcpy(p + n - 2, &w16, 2);
        } else if (n == 1) {
            *p = m_value;
        }
    }

    // Sets n bytes from p and n bytes from q (spans that do not overlap):
    // the rows of a ball come in pairs of one width, so the pair shares
    // one size test.
    [[gnu::always_inline]] void Two(unsigned char* p, unsigned char* q, std::size_t n) const
    {
        using namespace span_fill_detail;
        if (n >= 16) {
            Store16(p, m_v);
            Store16(q, m_v);
            Store16(p + n - 16, m_v);
            Store16(q + n - 16, m_v);
            if (n > 32) {
                for (std::size_t i = 16; i + 16 < n; i += 16) {
                    Store16(p + i, m_v);
                    Store16(q + i, m_v);
                }
            }
        } else if (n >= 8) {
            std::memcpy(p, &m_w64, 8);
            std::memcpy(q, &m_w64, 8);
            std::memcpy(p + n - 8, &m_w64, 8);
            std::memcpy(q + n - 8, &m_w64, 8);
        } else {
            (*this)(p, n);
            (*this)(q, n);
        }
    }

private:
    span_fill_detail::Bytes16 m_v;
    unsigned char m_value;
    uint64_t m_w64;
    uint32_t m_w32;
};

// Sets n bytes from p to value.
inline void FillSpan(unsigned char* p, unsigned char value, std::size_t n)
{
    const SpanFiller fill(value);
    fill(p, n);
}
