// Hosts that fill themselves with toys from an add-on module, and banner
// tables found in a module's resources. The add-on is the fixture module
// Blocks.toy (fixtures/CMakeLists.txt): item 0 a toy, item 1 an object that
// is not a toy, item 2 a class the module does not have.

#include <cstring>
#include <filesystem>

#include "Foundation/DownloadInfo.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "ObjectsFixture.h"
#include "Objects/ToySprite.h"

namespace fs = std::filesystem;

namespace {

const fs::path cFillBlocks = fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "objects" / "Blocks.toy";

class HostFillTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        const fs::path voda = m_Sandbox.Program() / "Resource" / "Voda";
        fs::create_directories(voda);
        fs::copy_file(cFillBlocks, voda / "Blocks.toy");
        DownloadInfo::LoadAll();
    }

    void TearDown() override
    {
        ObjectsTest::TearDown();
        DownloadInfo::GetToyInfo().RemoveAll();
        XLibraryList::s_FreeDLLs();
    }

    // A host that fills itself from the module when it is set up.
    struct Filling : TestZura {
        using TestZura::TestZura;
        void RealFillOnce() override
        {
            made.push_back(InitFillVoda("Blocks", 0, XPoint(100, 100)));
            made.push_back(InitFillVoda("Blocks", 0, 1));
        }
        std::vector<ToySprite*> made;
    };
};

TEST_F(HostFillTest, FillsOnceWithToysFromTheModule)
{
    auto* crib = Make<Filling>("crib", XRect(0, 0, 10, 10), m_Room);
    crib->InitHost(eOpen_Full, true, 3);
    ASSERT_EQ(crib->made.size(), 2u);
    ToySprite* byPoint = crib->made[0];
    ToySprite* bySlot = crib->made[1];
    ASSERT_NE(byPoint, nullptr);
    ASSERT_NE(bySlot, nullptr);
    // A deep host without its own MoveZuraInside takes nothing at -1; the
    // slot form puts the toy in its slot.
    EXPECT_EQ(Contents(*crib), (std::vector<ZuraSprite*>{nullptr, bySlot, nullptr}));
    EXPECT_TRUE(bySlot->GetHasBeenAdded());
    EXPECT_TRUE(bySlot->GetZNow());
    EXPECT_EQ(bySlot->GetAddY(), 0);
    EXPECT_EQ(byPoint->GetDrawPoint(), XPoint(100, 100));
    EXPECT_TRUE(byPoint->GetClipable());
    // A taken slot is refused, and so is a slot outside the host.
    EXPECT_EQ(crib->InitFillVoda("Blocks", 0, 1), nullptr);
    EXPECT_EQ(crib->InitFillVoda("Blocks", 0, 3), nullptr);
    EXPECT_EQ(crib->InitFillVoda("Blocks", 0, -1), nullptr);
}

TEST_F(HostFillTest, ByPointMovesTheToyInUnlessTheHostIsFull)
{
    TestZura* basket = MakeHost("basket", XRect(0, 0, 10, 10), m_Room, eOpen_Full);
    ToySprite* toy = basket->InitFillVoda("Blocks", 0, XPoint(-500, -500));
    ASSERT_NE(toy, nullptr);
    EXPECT_EQ(toy->GetInHost(), basket);
    // Centred where asked, even outside the room: the clip flag is off for
    // the move.
    EXPECT_EQ(toy->GetDrawPoint(), XPoint(-500, -500));
    TestZura* shelf = MakeHost("shelf", XRect(0, 0, 10, 10), m_Room, eOpen_Full, true, 1);
    ASSERT_NE(shelf->InitFillVoda("Blocks", 0, 0), nullptr);
    const int32_t objects = g_Oberon.GetFastList().GetSize();
    EXPECT_EQ(shelf->InitFillVoda("Blocks", 0, XPoint(5, 5)), nullptr);
    EXPECT_EQ(g_Oberon.GetFastList().GetSize(), objects);
}

TEST_F(HostFillTest, EveryFailureGivesNullAndAddsNothing)
{
    TestZura* basket = MakeHost("basket", XRect(0, 0, 10, 10), m_Room, eOpen_Full);
    const int32_t objects = g_Oberon.GetFastList().GetSize();
    const std::string longItem(400, 'B');
    struct Case {
        const char* what;
        const char* item;
        int variant;
    };
    const Case cases[] = {
        {"module missing", "Nowhere", 0},
        {"not a toy", "Blocks", 1},
        {"class missing", "Blocks", 2},
        {"item not in the catalogue", "Blocks", 7},
        {"name too long for a path", longItem.c_str(), 0},
        {"no name", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(basket->InitFillVoda(c.item, c.variant, XPoint(5, 5)), nullptr);
        EXPECT_EQ(basket->InitFillVoda(c.item, c.variant, 0), nullptr);
        EXPECT_EQ(g_Oberon.GetFastList().GetSize(), objects);
        EXPECT_TRUE(basket->GetHostContents().GetSize() == 0);
    }
}

TEST_F(HostFillTest, BannerTableIsFoundInTheModuleAndOnDisk)
{
    TestZura* basket = MakeHost("basket", XRect(0, 0, 10, 10), m_Room, eOpen_Full);
    ToySprite* toy = basket->InitFillVoda("Blocks", 0, XPoint(5, 5));
    ASSERT_NE(toy, nullptr);
    const char* path = "\\Art\\Sprites\\Voda\\Block\\BEvent_Block.txt";
    toy->GetBannerDataFromFile(path, toy->GetBEvent());
    ASSERT_EQ(toy->GetBEvent().GetSize(), 2);
    EXPECT_STREQ(toy->GetBEvent(0).m_Text, "A block the size of a fist. Stack them!");
    EXPECT_EQ(toy->GetBEvent(0).m_Duration, 70);

    // The same table on disk, read by an object without a module.
    m_Sandbox.Write("Art/Sprites/Voda/Block/BEvent_Block.txt",
        "A block the size of a fist. Stack them!\tX\t0\t0\t0\t0\t-1\t-1\t-1\t-1\t-1\t-1\t0\t1\t70\t0\r\n"
        "Blocks tumble when the tower grows too tall.\tX\t0\t0\t7\t0\t-1\t-1\t-1\t-1\t-1\t-1\t0\t1\t70\t0\r\n");
    TestZura* plain = Make("plain", XRect(), m_Room);
    plain->GetBannerDataFromFile(path, plain->GetBEvent());
    ASSERT_EQ(plain->GetBEvent().GetSize(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(std::memcmp(&plain->GetBEvent(i), &toy->GetBEvent(i), sizeof(Banner)), 0) << i;
}

} // namespace
