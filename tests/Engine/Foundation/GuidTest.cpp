/*
 * Checks XGUID: its all-zero default, the making of new identifiers, and its raw 16-byte stream
 * form. Tests that need known bytes install FakeGenerator through SetUuidGeneratorForTesting, so
 * that MakeGUID draws from it. The fake reports whatever s_FakeStatus holds at that moment, so the
 * status has to be set before MakeGUID is called.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Foundation/XGUID.h"
#include "Platform/System/Uuid.h"

namespace {

plat::UuidStatus s_FakeStatus = plat::UuidStatus::Ok;

// Fills bytes 0x10..0x1F and reports s_FakeStatus.
plat::UuidStatus FakeGenerator(uint8_t out[16])
{
    for (int i = 0; i < 16; ++i)
        out[i] = static_cast<uint8_t>(0x10 + i);
    return s_FakeStatus;
}

class GuidTest : public ::testing::Test {
protected:
    XGUID Fake()
    {
        s_FakeStatus = plat::UuidStatus::Ok;
        plat::SetUuidGeneratorForTesting(FakeGenerator);
        XGUID id;
        id.MakeGUID();
        // Left installed, the fake would hand the same sixteen bytes to later MakeGUID calls.
        plat::SetUuidGeneratorForTesting(nullptr);
        return id;
    }
};

} // namespace

TEST_F(GuidTest, DefaultIsAllZeroAndEqualsInvalidID)
{
    XGUID id;
    // The length is given explicitly because a zero byte would end a C string at once.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(id.Bytes()), 16), std::string(16, '\0'));
    EXPECT_TRUE(id == XGUID::c_InvalidID);
    EXPECT_FALSE(id != XGUID::c_InvalidID);
}

TEST_F(GuidTest, MakeGUIDGivesDistinctIdentifiers)
{
    XGUID a, b;
    ASSERT_TRUE(a.MakeGUID());
    ASSERT_TRUE(b.MakeGUID());
    EXPECT_TRUE(a != XGUID::c_InvalidID);
    EXPECT_TRUE(a != b);
    XGUID c;
    c = a;
    EXPECT_TRUE(c == a);
}

TEST_F(GuidTest, MakeGUIDReportsServiceStatus)
{
    plat::SetUuidGeneratorForTesting(FakeGenerator);
    const struct {
        plat::UuidStatus status;
        bool expected;
    } cases[] = {
        { plat::UuidStatus::Ok, true },
        { plat::UuidStatus::LocalOnly, true },
        { plat::UuidStatus::Failed, false },
    };
    for (const auto& c : cases) {
        s_FakeStatus = c.status;
        XGUID id;
        EXPECT_EQ(id.MakeGUID(), c.expected) << static_cast<int>(c.status);
        // The bytes are checked in the Failed case too: MakeGUID returns false there, yet the
        // identifier holds what the generator wrote.
        EXPECT_EQ(id.Bytes()[0], 0x10);
        EXPECT_EQ(id.Bytes()[15], 0x1F);
    }
}

TEST_F(GuidTest, StreamsSixteenBytesAsHeldAndBack)
{
    const XGUID id = Fake();
    std::ostringstream out;
    id.StreamOut(out);
    std::string expected;
    for (int i = 0; i < 16; ++i)
        expected.push_back(static_cast<char>(0x10 + i));
    EXPECT_EQ(out.str(), expected);

    std::istringstream in(out.str());
    XGUID back;
    back.StreamIn(in);
    EXPECT_FALSE(in.fail());
    EXPECT_TRUE(back == id);
}

TEST_F(GuidTest, TruncatedStreamFailsAndKeepsIdentifier)
{
    const XGUID id = Fake();
    // 0x55 lies outside the fake's range 0x10 to 0x1F, so even a partial overwrite by these ten
    // bytes would show in the comparison.
    std::istringstream in(std::string(10, '\x55'));
    XGUID kept = id;
    kept.StreamIn(in);
    EXPECT_TRUE(in.fail());
    EXPECT_TRUE(kept == id);
}
