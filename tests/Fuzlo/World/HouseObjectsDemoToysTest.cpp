// The house-objects demo's package segments, run headless on the starter
// content: the present opened, filled and closed again by the scripted
// hand, jiggling with a baby inside; a toy dropped onto a pillow and a
// baby let go over the other; the book turned to its end and back; the
// cars driving off on their own, then one steered by the arrow keys.

#include <algorithm>
#include <string>

#include "Behaviours/BabyBehaviourNames.h"
#include "HouseObjectsDemoFixture.h"
#include "HouseObjectsDemoToys.h"

namespace {

TEST_F(HouseObjectsDemoTest, ThePackagesToysPlayTheirParts)
{
    HouseObjectsDemoScene scene;
    const auto* present = dynamic_cast<const PresentDemoSegment*>(RunThrough(scene, "present"));
    ASSERT_NE(present, nullptr);
    EXPECT_TRUE(present->m_OpenedWithLidOff);
    EXPECT_TRUE(present->m_ClosedAtEnd);
    EXPECT_TRUE(present->m_BabyInside);
    EXPECT_EQ(present->m_InsideAtEnd, 3); // two toys and the lid
    EXPECT_GT(present->m_Jiggles, 0) << "the closed box jiggles with the baby inside";

    const auto* pillows = dynamic_cast<const PillowsDemoSegment*>(RunThrough(scene, "pillows"));
    ASSERT_NE(pillows, nullptr);
    EXPECT_GT(pillows->m_RestedAt.x, pillows->m_PillowRect.left);
    EXPECT_LT(pillows->m_RestedAt.x, pillows->m_PillowRect.right);
    // Resting on the pillow, above the floor it lies on.
    EXPECT_LT(pillows->m_RestedAt.y, pillows->m_PillowRect.bottom);
    // The baby let go over the blue pillow glides onto it and lies there.
    const std::vector<int>& states = pillows->m_BabyStates;
    const auto dropped = std::find(states.begin(), states.end(), int(eBabyState_DroppedOnPillow));
    ASSERT_NE(dropped, states.end());
    EXPECT_NE(std::find(dropped, states.end(), int(eBabyState_OnPillow)), states.end());
    const XRect& blue = pillows->m_BluePillowRect;
    EXPECT_GE(pillows->m_BabyOnPillowAt.x, blue.left);
    EXPECT_LT(pillows->m_BabyOnPillowAt.x, blue.right);

    const auto* book = dynamic_cast<const BookDemoSegment*>(RunThrough(scene, "book"));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->m_Pages, (std::vector<int>{1, 2, 3, 4, 5, 4, 3, 2, 1}));

    const auto* cars = dynamic_cast<const CarsDemoSegment*>(RunThrough(scene, "cars"));
    ASSERT_NE(cars, nullptr);
    ASSERT_EQ(cars->m_To.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_NE(cars->m_To[i], cars->m_From[i]) << "car " << i;
    // Up held: under way in one heading; Right held: it turns; let go of,
    // it rests.
    const auto begins = [](const std::vector<std::string>& groups, const char* prefix) {
        return std::any_of(groups.begin(), groups.end(), [prefix](const std::string& g) { return g.rfind(prefix, 0) == 0; });
    };
    ASSERT_FALSE(cars->m_UpGroups.empty());
    EXPECT_TRUE(begins(cars->m_UpGroups, "Driving"));
    const std::string heading = cars->m_UpGroups[0].substr(cars->m_UpGroups[0].size() - 2);
    for (const std::string& g : cars->m_UpGroups)
        EXPECT_EQ(g.substr(g.size() - 2), heading) << g;
    EXPECT_GT(cars->m_MovedWithUp, CarsDemoSegment::cUpFrames / 3);
    EXPECT_TRUE(begins(cars->m_RightGroups, "Turning"));
    EXPECT_TRUE(begins(cars->m_AfterGroups, "Resting"));
}

} // namespace
