// The item table writer: the bytes the catalogue reads, the deliberately
// wrong tables the loader tests need, and items it refuses.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "itemtable/ItemTable.h"

namespace {

using itemtable::BuildTable;
using itemtable::Item;
using itemtable::ParseItem;

uint32_t U32At(const std::vector<uint8_t>& t, size_t at)
{
    return uint32_t(t[at]) | uint32_t(t[at + 1]) << 8 | uint32_t(t[at + 2]) << 16 | uint32_t(t[at + 3]) << 24;
}

TEST(ItemTable, ItemsAreLaidOutLittleEndianInFixedFields)
{
    const std::string longName(40, 'x');
    const std::vector<uint8_t> t =
        BuildTable({Item{"Zeduzozad_Barrel", "Barrel", 20100, 0}, Item{longName, "Negative", -2, 0x80000008u}});
    ASSERT_EQ(t.size(), 4u + 2 * 72);
    EXPECT_EQ(U32At(t, 0), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t[4])), "Zeduzozad_Barrel");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t[36])), "Barrel");
    EXPECT_EQ(t[68] | t[69] << 8, 20100);
    EXPECT_EQ(t[70] | t[71], 0) << "padding";
    // A name of 32 characters or more fills its field without a terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t[76]), 32), std::string(32, 'x'));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t[108])), "Negative");
    EXPECT_EQ(t[140] | t[141] << 8, 0xFFFE);
    EXPECT_EQ(U32At(t, 144), 0x80000008u);
}

TEST(ItemTable, CountAndSizeCanBeMadeWrongForTests)
{
    const std::vector<Item> two = {Item{"A", "A", 1, 0}, Item{"B", "B", 2, 0}};
    EXPECT_EQ(BuildTable(two, std::nullopt, -1).size(), 147u);
    EXPECT_EQ(BuildTable(two, std::nullopt, 1).size(), 149u);
    EXPECT_EQ(BuildTable(two, std::nullopt, -1000).size(), 0u) << "cut no further than empty";
    const std::vector<uint8_t> empty = BuildTable({}, 0);
    ASSERT_EQ(empty.size(), 4u);
    EXPECT_EQ(U32At(empty, 0), 0u);
    EXPECT_EQ(U32At(BuildTable(two, 7), 0), 7u);
}

TEST(ItemTable, ItemsAreParsedOrRefused)
{
    const auto good = ParseItem("Sprite_Ball|Big Ball|-32768|4294967295");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->className, "Sprite_Ball");
    EXPECT_EQ(good->displayName, "Big Ball");
    EXPECT_EQ(good->classID, -32768);
    EXPECT_EQ(good->flags, 4294967295u);
    EXPECT_TRUE(ParseItem("||0|0")) << "empty names are allowed";

    for (const char* bad : {"", "A|B|1", "A|B|1|0|extra", "A|B||0", "A|B|1x|0", "A|B|32768|0", "A|B|1|-1",
                            "A|B|1|4294967296", "A|B|99999999999999999999|0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseItem(bad));
    }
}

} // namespace
