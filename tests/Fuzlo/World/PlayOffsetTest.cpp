// A room taller than its window is shown from its bottom, where its floor
// lies: the play offset for each window size, and the room's contents kept
// at their place in the room's art through entering, leaving and resizing,
// while what travels with the player keeps its place in the window.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Shell/FuzloApp.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/Sprite_BBar_X1.h"
#include "World/SurfaceMap.h"
#include "WorldFixture.h"
#include "WorldLog.h"

namespace {

class PlayOffsetTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        SafeStringCopy(g_ShlGlobals->m_programFolder, m_Sandbox.Program().string().c_str(),
            sizeof g_ShlGlobals->m_programFolder);
    }

    // A room of `rows` rows of 8-pixel cells (four columns), its floor from
    // y = 500 down.
    DownloadArea* Room(const std::string& name, int32_t rows)
    {
        const std::string map = "Art/Sprites/Area/" + name + "/" + name + ".srf";
        m_Sandbox.Write(map,
            SurfaceMapBytes(rows, std::vector<uint8_t>(size_t(rows) * 4, 3), {500, 500, 500, 500}, {0, 0, 0, 0}));
        auto* room = Register(new DownloadArea, name.c_str());
        room->SetSurfaceMap(new SurfaceMap(("\\Art\\Sprites\\Area\\" + name + "\\" + name + ".srf").c_str(), nullptr));
        return room;
    }

    void Resize(int32_t width, int32_t height) { g_FuzloApp.DoWM_SIZE(m_Main, 0, width, height); }

    static XRect Shifted(const XRect& r, int32_t dy) { return XRect(r.left, r.top + dy, r.right, r.bottom + dy); }
};

TEST_F(PlayOffsetTest, AWindowShorterThanTheRoomShowsItsBottom)
{
    DownloadArea* tall = Room("Tall", 96);    // 768 high, as the starter rooms
    DownloadArea* higher = Room("Higher", 200); // taller than any room window
    DownloadArea* low = Room("Low", 16);      // 128 high
    struct Case {
        int32_t width, height;
        int32_t tall, higher;
    };
    const Case cases[] = {
        {1024, 768, 0, 0}, {912, 624, 144, 144}, {800, 540, 228, 228}, {550, 390, 378, 378}, {1024, 900, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tall->PlayOffsetFor(c.width, c.height), XPoint(0, c.tall)) << c.width << "x" << c.height;
        EXPECT_EQ(higher->PlayOffsetFor(c.width, c.height), XPoint(0, c.higher)) << c.width << "x" << c.height;
        EXPECT_EQ(low->PlayOffsetFor(c.width, c.height), XPoint(0, 0)) << c.width << "x" << c.height;
    }
    // A minimised window (0 by 0) leaves the offset as it is.
    g_ShlGlobals->m_clipOffset = XPoint(0, 40);
    tall->AdjustClipping(0, 0);
    EXPECT_EQ(g_ShlGlobals->m_clipOffset, XPoint(0, 40));
    tall->AdjustClipping(800, 540);
    EXPECT_EQ(g_ShlGlobals->m_clipOffset, XPoint(0, 228));
    // The floor's queries answer in the window.
    EXPECT_EQ(tall->GetHorizonAt(XPoint(8, 300)), 500 - 228);
}

TEST_F(PlayOffsetTest, TheRoomsContentsKeepTheirPlaceInTheArtAndTheBarItsPlaceInTheWindow)
{
    DownloadArea* tall = Room("Tall", 96);
    DownloadArea* low = Room("Low", 16);
    auto* toy = new LogZura("toy", nullptr, LogKind{.voda = true});
    g_Oberon.AddZura(*toy);
    toy->SetPhysical(false);
    g_Oberon.MoveZuraToHost(*toy, *tall, -1);
    // Where the toy lies in the room's art (and in its saved contents).
    const XRect art(100, 600, 140, 640);
    toy->SetDrawRect(art);
    Sprite_BBar_X1* bar = g_BBar_X1.Get();
    ASSERT_NE(bar, nullptr);

    Resize(800, 540);
    ASSERT_EQ(g_ShlGlobals->GetShlRect(), XRect(0, 0, 800, 540));
    ASSERT_EQ(Go("Tall"), tall);
    EXPECT_EQ(g_ShlGlobals->m_clipOffset, XPoint(0, 228));
    EXPECT_EQ(toy->GetDrawRect(), Shifted(art, -228));

    // The window grows: the view follows it and the toy stays in the art.
    Resize(912, 624);
    EXPECT_EQ(g_ShlGlobals->m_clipOffset, XPoint(0, 144));
    EXPECT_EQ(toy->GetDrawRect(), Shifted(art, -144));
    g_FuzloApp.DoDrawFrame();
    const XRect barRect = bar->GetDrawRect();

    // Left behind, the toy lies at its place in the art; the bar comes along
    // at its place in the window; a room no taller than the window has no
    // offset.
    ASSERT_EQ(Go("Low"), low);
    EXPECT_EQ(g_ShlGlobals->m_clipOffset, XPoint(0, 0));
    EXPECT_EQ(toy->GetDrawRect(), art);
    EXPECT_EQ(bar->GetInHost(), low);
    EXPECT_EQ(bar->GetDrawRect(), barRect);

    // Back at the rooms' largest window: the art as it is.
    Resize(1024, 768);
    ASSERT_EQ(Go("Tall"), tall);
    EXPECT_EQ(g_ShlGlobals->m_clipOffset, XPoint(0, 0));
    EXPECT_EQ(toy->GetDrawRect(), art);
}

} // namespace
