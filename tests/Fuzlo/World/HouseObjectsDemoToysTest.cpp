// The house-objects demo's package segments, run headless on the starter
// content: the present opened, filled and closed again by the scripted
// hand; a toy dropped onto a pillow; the book turned to its end and back;
// the cars driving off on their own.

#include <cstring>

#include "HouseObjectsDemoFixture.h"
#include "HouseObjectsDemoToys.h"

namespace {

template <class T>
const T* Segment(HouseObjectsDemoScene& scene, const char* name)
{
    const HouseObjectsDemoScene::Segment* seen = nullptr;
    for (int frame = 0; frame < 8000 && !scene.Done(); ++frame) {
        const HouseObjectsDemoScene::Segment* current = scene.Current();
        if (current != nullptr && std::strcmp(current->Name(), name) == 0)
            seen = current;
        else if (seen != nullptr)
            break;
        scene.Step();
    }
    return dynamic_cast<const T*>(seen);
}

TEST_F(HouseObjectsDemoTest, ThePackagesToysPlayTheirParts)
{
    HouseObjectsDemoScene scene;
    const auto* present = Segment<PresentDemoSegment>(scene, "present");
    ASSERT_NE(present, nullptr);
    EXPECT_TRUE(present->m_OpenedWithLidOff);
    EXPECT_TRUE(present->m_ClosedAtEnd);
    EXPECT_EQ(present->m_InsideAtEnd, 3); // two toys and the lid

    const auto* pillows = Segment<PillowsDemoSegment>(scene, "pillows");
    ASSERT_NE(pillows, nullptr);
    EXPECT_GT(pillows->m_RestedAt.x, pillows->m_PillowRect.left);
    EXPECT_LT(pillows->m_RestedAt.x, pillows->m_PillowRect.right);
    // Resting on the pillow, above the floor it lies on.
    EXPECT_LT(pillows->m_RestedAt.y, pillows->m_PillowRect.bottom);

    const auto* book = Segment<BookDemoSegment>(scene, "book");
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->m_Pages, (std::vector<int>{1, 2, 3, 4, 5, 4, 3, 2, 1}));

    const auto* cars = Segment<CarsDemoSegment>(scene, "cars");
    ASSERT_NE(cars, nullptr);
    ASSERT_EQ(cars->m_To.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_NE(cars->m_To[i], cars->m_From[i]) << "car " << i;
}

} // namespace
