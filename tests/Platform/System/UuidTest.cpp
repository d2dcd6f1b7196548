/*
 * Checks that created identifiers differ and carry version 4, and that a replacement generator can
 * be put in and taken out.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/System/Uuid.h"

TEST(Uuid, CreatesDistinctVersionFourIdentifiers)
{
    uint8_t a[16], b[16];
    ASSERT_EQ(plat::CreateUuid(a), plat::UuidStatus::Ok);
    ASSERT_EQ(plat::CreateUuid(b), plat::UuidStatus::Ok);
    EXPECT_FALSE(plat::UuidEqual(a, b));
    EXPECT_TRUE(plat::UuidEqual(a, a));
    // The third field is stored little-endian: its version nibble is the top
    // nibble of byte 7.
    EXPECT_EQ(a[7] >> 4, 4);
}

TEST(Uuid, TestGeneratorReplacesTheService)
{
    // Fills the buffer yet reports failure, so the test sees both bytes and status passed through.
    plat::SetUuidGeneratorForTesting([](uint8_t out[16]) {
        std::memset(out, 0xAB, 16);
        return plat::UuidStatus::Failed;
    });
    uint8_t id[16] = {};
    EXPECT_EQ(plat::CreateUuid(id), plat::UuidStatus::Failed);
    EXPECT_EQ(id[15], 0xAB);
    // Null brings back the real generator.
    plat::SetUuidGeneratorForTesting(nullptr);
    EXPECT_EQ(plat::CreateUuid(id), plat::UuidStatus::Ok);
}
