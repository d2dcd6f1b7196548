/*
 * Exercises the little-endian byte writer and reader against each other and against bytes spelled
 * out by hand. One test writes each kind of field into a vector, compares the whole layout, then
 * reads the fields back in the same order, since the data carries no type marks. The other two
 * cover the bounds: a failed read leaves the position alone and blocks later reads, while standing
 * exactly at the end is still valid.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Files/ByteStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(ByteStream, WriterLaysOutEveryFieldLittleEndianAndTheReaderTakesItBack)
{
    Bytes out;
    plat::ByteWriter w(out);
    w.U8(0x01);
    w.U16(0x0302);
    w.U32(0x07060504);
    w.U64(0x0F0E0D0C0B0A0908ull);
    // Small negative numbers show the two's complement bytes: -2 becomes FE, and -3 in 16 bits
    // becomes FD FF.
    w.I8(-2);
    w.I16(-3);
    w.I32(-4);
    w.I64(-5);
    w.Text16("ab");
    w.Text32("c");
    w.Chars("XY");
    // 41 bytes are written by now, so padding to a multiple of 4 adds three zeros and the next
    // field starts at offset 44.
    w.PadTo(4);
    const size_t patched = w.Size();
    w.U32(0);
    // Overwrites the four placeholder bytes at offset 44 in place; the total stays 48.
    w.PatchU32(patched, 0xA1B2C3D4);

    const Bytes expected = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
                            0x0F, 0xFE, 0xFD, 0xFF, 0xFC, 0xFF, 0xFF, 0xFF, 0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                            0xFF, 0xFF, 0x02, 0x00, 'a',  'b',  0x01, 0x00, 0x00, 0x00, 'c',  'X',  'Y',  0x00,
                            0x00, 0x00, 0xD4, 0xC3, 0xB2, 0xA1};
    ASSERT_EQ(out, expected);

    plat::ByteReader r{std::span<const uint8_t>(out)};
    EXPECT_EQ(r.U8(), 0x01);
    EXPECT_EQ(r.U16(), 0x0302);
    EXPECT_EQ(r.U32(), 0x07060504u);
    EXPECT_EQ(r.U64(), 0x0F0E0D0C0B0A0908ull);
    EXPECT_EQ(r.I8(), -2);
    EXPECT_EQ(r.I16(), -3);
    EXPECT_EQ(r.I32(), -4);
    EXPECT_EQ(r.I64(), -5);
    // The argument is the longest length accepted, not the length to read; "ab" sits exactly on
    // the limit and passes.
    EXPECT_EQ(r.Text16(2), "ab");
    EXPECT_EQ(r.Text32(10), "c");
    EXPECT_EQ(r.Chars(2), "XY");
    EXPECT_TRUE(r.Skip(3));
    EXPECT_EQ(r.U32(), 0xA1B2C3D4u);
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.AtEnd());

    // Offset 16 holds the I16 field (FD FF), and offsets 18 to 21 the I32 field.
    EXPECT_EQ(plat::LoadLE<int16_t>(expected.data() + 16), -3);
    uint8_t four[4];
    plat::StoreLE<int32_t>(four, -4);
    EXPECT_EQ(Bytes(four, four + 4), Bytes(expected.begin() + 18, expected.begin() + 22));
}

// Every way of running out of data fails the reader in the same way: the
// read yields zero or nothing, the position stays, and every later read
// fails as well.
TEST(ByteStream, AReadPastTheEndFailsTheReaderForGood)
{
    // Read as a Text16, the first two bytes announce 6 characters, but only 5 bytes follow.
    const Bytes data = {0x06, 0x00, 'a', 'b', 'c', 0x11, 0x22};
    const struct {
        const char* name;
        void (*read)(plat::ByteReader&);
        size_t positionAfter; // where the failed read left the reader
    } cases[] = {
        {"u32 at 5 of 7", [](plat::ByteReader& r) { r.Skip(5), (void)r.U32(); }, 5},
        {"u64", [](plat::ByteReader& r) { (void)r.U64(); }, 0},
        {"text longer than the data", [](plat::ByteReader& r) { (void)r.Text16(100); }, 0},
        {"text over its limit", [](plat::ByteReader& r) { (void)r.Text16(4); }, 0},
        {"text32 whose length field is cut", [](plat::ByteReader& r) { r.Skip(4), (void)r.Text32(100); }, 4},
        {"bytes", [](plat::ByteReader& r) { (void)r.Bytes(8); }, 0},
        {"skip", [](plat::ByteReader& r) { r.Skip(8); }, 0},
        {"seek beyond the end", [](plat::ByteReader& r) { r.Seek(8); }, 0},
        {"copy", [](plat::ByteReader& r) {
             uint8_t out[8] = {};
             EXPECT_FALSE(r.Copy(out, sizeof out));
         }, 0},
        {"rejected field", [](plat::ByteReader& r) { r.Fail(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plat::ByteReader r(data.data(), data.size());
        c.read(r);
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(r.Position(), c.positionAfter);
        // Sticky: even a read that would fit now fails and yields zero.
        EXPECT_TRUE(r.Seek(0) == false);
        // The byte at position 0 is 0x06, so a zero here can only come from the failed state.
        EXPECT_EQ(r.U8(), 0);
        EXPECT_TRUE(r.Bytes(1).empty());
        EXPECT_EQ(r.Text16(10), "");
        EXPECT_FALSE(r.Ok());
    }
}

TEST(ByteStream, TheEndIsAValidPlaceAndEmptyDataReadsNothing)
{
    const Bytes data = {1, 2, 3};
    plat::ByteReader r(data.data(), data.size());
    EXPECT_TRUE(r.Seek(3));
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_TRUE(r.Bytes(0).empty());
    EXPECT_TRUE(r.Ok());
    // Reaching the end is no failure, so the reader can still go back: bytes 2 and 3 give 0x0302.
    EXPECT_TRUE(r.Seek(1));
    EXPECT_EQ(r.U16(), 0x0302);

    plat::ByteReader none(nullptr, 10); // a null pointer is no data
    EXPECT_EQ(none.Size(), 0u);
    EXPECT_EQ(none.U8(), 0);
    EXPECT_FALSE(none.Ok());
}

} // namespace
