// The house-objects demo's package segments, run headless on the starter
// content: the present opened, filled and closed again by the scripted
// hand; a toy dropped onto a pillow; the book turned to its end and back;
// the cars driving off on their own.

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
    EXPECT_EQ(present->m_InsideAtEnd, 3); // two toys and the lid

    const auto* pillows = dynamic_cast<const PillowsDemoSegment*>(RunThrough(scene, "pillows"));
    ASSERT_NE(pillows, nullptr);
    EXPECT_GT(pillows->m_RestedAt.x, pillows->m_PillowRect.left);
    EXPECT_LT(pillows->m_RestedAt.x, pillows->m_PillowRect.right);
    // Resting on the pillow, above the floor it lies on.
    EXPECT_LT(pillows->m_RestedAt.y, pillows->m_PillowRect.bottom);

    const auto* book = dynamic_cast<const BookDemoSegment*>(RunThrough(scene, "book"));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->m_Pages, (std::vector<int>{1, 2, 3, 4, 5, 4, 3, 2, 1}));

    const auto* cars = dynamic_cast<const CarsDemoSegment*>(RunThrough(scene, "cars"));
    ASSERT_NE(cars, nullptr);
    ASSERT_EQ(cars->m_To.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_NE(cars->m_To[i], cars->m_From[i]) << "car " << i;
}

} // namespace
