// The house-objects demo's furniture segments, run headless on the starter
// content: the crib filled through the scripted hand, then the cabinet
// opened and filled, its box taking its lid.

#include "HouseObjectsDemoFixture.h"
#include "HouseObjectsDemoFurniture.h"

namespace {

TEST_F(HouseObjectsDemoTest, TheHandFillsTheCribAndTheCabinet)
{
    HouseObjectsDemoScene scene;
    const auto* crib = dynamic_cast<const CribDemoSegment*>(RunThrough(scene, "crib"));
    ASSERT_NE(crib, nullptr);
    EXPECT_EQ(crib->m_ToysInCrib, 3);
    const XRect& rails = crib->m_CribRect;
    for (const XPoint& p : crib->m_Pinned) {
        EXPECT_GT(p.x, rails.left + 10);
        EXPECT_LT(p.x, rails.right - 10);
        EXPECT_GT(p.y, rails.top);
        EXPECT_LT(p.y, rails.bottom);
    }

    const auto* cabinet = dynamic_cast<const CabinetDemoSegment*>(RunThrough(scene, "cabinet"));
    ASSERT_NE(cabinet, nullptr);
    EXPECT_TRUE(cabinet->m_Open);
    EXPECT_TRUE(cabinet->m_LidInBox);
    EXPECT_EQ(cabinet->m_BoxSpot, 4);
    EXPECT_EQ(cabinet->m_ToySpot, 0);
    EXPECT_EQ(cabinet->m_ItemsOnShelves, 2);
}

} // namespace
