// The summing stream the baby files take their checksums with: the sum of
// every byte written, whether it still waits in the 512-byte put area or
// has been added when the area filled.

#include <gtest/gtest.h>

#include <string>

#include "Records/ChecksumStream.h"

namespace {

TEST(ChecksumStreamTest, SumsEveryByteAcrossThePutArea)
{
    // Lengths around one and two full put areas, and one far past 16 bits.
    for (size_t length : {0u, 1u, 511u, 512u, 513u, 1024u, 1025u, 300000u}) {
        SCOPED_TRACE(length);
        chksum_ostream sum;
        const std::string bytes(length, '\xFF');
        sum.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(sum.good());
        EXPECT_EQ(sum.GetSum(), 255u * length);
        EXPECT_EQ(sum.GetChecksum(), static_cast<uint16_t>(255u * length));
    }
}

TEST(ChecksumStreamTest, BytesCountAsUnsignedWhicheverWayTheyArrive)
{
    // The same bytes put one at a time, as a block and as a number, with a
    // flush between (it keeps the pending bytes): the same sum.
    std::string bytes;
    for (int i = 0; i < 700; ++i)
        bytes.push_back(static_cast<char>(i * 37));
    uint32_t expected = 0;
    for (char c : bytes)
        expected += static_cast<unsigned char>(c);

    chksum_ostream byByte;
    for (char c : bytes)
        byByte.put(c);
    chksum_ostream flushed;
    flushed.write(bytes.data(), 100);
    flushed.flush();
    flushed.write(bytes.data() + 100, static_cast<std::streamsize>(bytes.size() - 100));
    flushed.flush();
    EXPECT_EQ(byByte.GetSum(), expected);
    EXPECT_EQ(flushed.GetSum(), expected);
    EXPECT_TRUE(flushed.good());

    chksum_ostream number;
    number << 1234; // '1' '2' '3' '4'
    EXPECT_EQ(number.GetChecksum(), 49 + 50 + 51 + 52);
}

} // namespace
