#pragma once
// Little-endian binary data: the one place the program turns bytes into
// numbers and back.
//
// - LoadLE / StoreLE read and write one integer at a fixed place in memory
//   the caller has already checked the size of (a header of known length).
// - ByteReader reads fields one after another from a span and checks the
//   bounds itself: a read past the end, a seek outside the data or a text
//   longer than its limit fails the reader. The failure is sticky: every
//   later read fails too and yields zeros (or an empty span or text), so a
//   record reader reads its fields and asks Ok() once, then says what was
//   wrong in its own words. A failed read never moves the position.
// - ByteWriter appends the same fields to a byte vector.
//
// Every integer is little-endian whatever the machine; signed integers are
// two's complement.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace plat {

template <typename T>
constexpr T LoadLE(const uint8_t* p)
{
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    U v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v = static_cast<U>(v | (static_cast<U>(p[i]) << (8 * i)));
    return static_cast<T>(v);
}

template <typename T>
constexpr void StoreLE(uint8_t* p, T value)
{
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    const U v = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The same for callers that hold bytes as char (file images in strings).
template <typename T>
T LoadLE(const char* p)
{
    return LoadLE<T>(reinterpret_cast<const uint8_t*>(p));
}
template <typename T>
void StoreLE(char* p, T value)
{
    StoreLE<T>(reinterpret_cast<uint8_t*>(p), value);
}

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data) : m_Data(data) {}
    // A null pointer reads as no data.
    ByteReader(const void* data, size_t size)
        : m_Data(static_cast<const uint8_t*>(data), data != nullptr ? size : 0)
    {
    }

    uint8_t U8() { return Take<uint8_t>(); }
    uint16_t U16() { return Take<uint16_t>(); }
    uint32_t U32() { return Take<uint32_t>(); }
    uint64_t U64() { return Take<uint64_t>(); }
    int8_t I8() { return Take<int8_t>(); }
    int16_t I16() { return Take<int16_t>(); }
    int32_t I32() { return Take<int32_t>(); }
    int64_t I64() { return Take<int64_t>(); }

    // The next n bytes (a fixed field or a run of data), viewed in place.
    std::span<const uint8_t> Bytes(size_t n);
    // Copies the next n bytes to out; on failure out is left unchanged.
    bool Copy(void* out, size_t n);
    // A text of n bytes in place (a fixed-size field, taken whole).
    std::string_view Chars(size_t n);
    // A text led by its length as a 16- or 32-bit number; fails when the
    // length is above maxLength or runs past the end.
    std::string_view Text16(size_t maxLength);
    std::string_view Text32(size_t maxLength);

    // Moves to an absolute offset; fails beyond the end (the end itself is
    // a valid place).
    bool Seek(size_t offset);
    bool Skip(size_t n);

    // Marks the data as bad (a field read well but holds a value the caller
    // rejects), so the one check at the end catches it.
    void Fail() { m_Failed = true; }

    bool Ok() const { return !m_Failed; }
    bool AtEnd() const { return m_Pos == m_Data.size(); }
    size_t Position() const { return m_Pos; }
    size_t Remaining() const { return m_Data.size() - m_Pos; }
    size_t Size() const { return m_Data.size(); }

private:
    // Reserves n bytes at the position; null (and the reader failed) when
    // they are not all there.
    const uint8_t* Claim(size_t n);
    // The text after a length field read from `start`.
    std::string_view TextAfter(size_t start, size_t length, size_t maxLength);

    template <typename T>
    T Take()
    {
        const uint8_t* p = Claim(sizeof(T));
        return p != nullptr ? LoadLE<T>(p) : T{0};
    }

    std::span<const uint8_t> m_Data;
    size_t m_Pos = 0;
    bool m_Failed = false;
};

class ByteWriter {
public:
    // Appends to out (which may already hold bytes).
    explicit ByteWriter(std::vector<uint8_t>& out) : m_Out(out) {}

    void U8(uint8_t v) { m_Out.push_back(v); }
    void U16(uint16_t v) { Put(v); }
    void U32(uint32_t v) { Put(v); }
    void U64(uint64_t v) { Put(v); }
    void I8(int8_t v) { Put(v); }
    void I16(int16_t v) { Put(v); }
    void I32(int32_t v) { Put(v); }
    void I64(int64_t v) { Put(v); }

    void Bytes(const void* data, size_t n);
    void Bytes(std::span<const uint8_t> data) { Bytes(data.data(), data.size()); }
    void Chars(std::string_view text) { Bytes(text.data(), text.size()); }
    // n zero bytes.
    void Zeros(size_t n) { m_Out.resize(m_Out.size() + n, 0); }
    // Zero bytes up to the next multiple of `alignment` (counted from the
    // start of the vector).
    void PadTo(size_t alignment);
    // A text led by its length; the caller has checked that it fits the
    // length field.
    void Text16(std::string_view text);
    void Text32(std::string_view text);

    // Overwrites a 32-bit field written earlier (a size or offset known
    // only later). `at` plus 4 must lie within what is written.
    void PatchU32(size_t at, uint32_t v) { StoreLE<uint32_t>(m_Out.data() + at, v); }

    size_t Size() const { return m_Out.size(); }

private:
    template <typename T>
    void Put(T v)
    {
        const size_t at = m_Out.size();
        m_Out.resize(at + sizeof(T));
        StoreLE<T>(m_Out.data() + at, v);
    }

    std::vector<uint8_t>& m_Out;
};

} // namespace plat
