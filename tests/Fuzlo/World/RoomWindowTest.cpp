// The room window (shut, it draws its own picture; a click opens and shuts
// it and its window record) and the two-state decorations a point may lie
// over while they are open.

#include <gtest/gtest.h>

#include "Objects/SessionID.h"
#include "RoomArtFixture.h"
#include "World/Sprite_Window.h"

namespace {

// "Window" has all three groups; "Shade" only its whole picture; "Blind"
// neither.
constexpr char cWindowStrip[] = R"(canvas 300 300
group Window_State1
frame
rect 20 30 60 90 40
end
frame
rect 20 30 60 90 41
end
group Window_State0
frame
rect 20 30 60 60 42
end
group Window_Entire
frame
rect 10 10 80 100 43
end
group Shade_Entire
frame
rect 100 100 150 130 44
end
group Blind_Other
frame
rect 200 200 220 220 45
end
)";

class RoomWindowTest : public RoomArtTest {
protected:
    void SetUp() override
    {
        RoomArtTest::SetUp();
        WriteAreaStrip("Window.flm", cWindowStrip);
    }

    Sprite_Window* MakeWindow(const char* name)
    {
        auto* window = new Sprite_Window(name, nullptr, nullptr, false, true, false);
        window->Init(GetNewSessionID(1000), nullptr, "Window.flm", nullptr);
        g_Oberon.MoveZuraToHere(*window, -1);
        return window;
    }

    // Pixels the sprite draws at its draw rectangle into a clean port.
    static int PaintedAt(ZuraSprite& sprite, int colour)
    {
        XDrawPort port;
        const XRect size(0, 0, 300, 300);
        port.XInitPort(&size, 8, false, false, false);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                port.GetBits()[y * port.GetRowBytes() + x] = 0;
        const XRect at = sprite.GetDrawRect();
        sprite.Draw(&size, &at, &port, EStackDraw());
        int n = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                n += port.GetBits()[y * port.GetRowBytes() + x] == colour ? 1 : 0;
        return n;
    }
};

TEST_F(RoomWindowTest, ShutItDrawsItsShutPictureOpenItsAnimationAndWithoutTheGroupNothing)
{
    Sprite_Window* window = MakeWindow("Window");
    EXPECT_EQ(window->GetState(), e_bi_state_zura_default);
    EXPECT_EQ(PaintedAt(*window, 42), 40 * 30);
    EXPECT_EQ(PaintedAt(*window, 40), 0);
    window->m_State = e_bi_state_zura_non_default;
    EXPECT_EQ(PaintedAt(*window, 42), 0);
    EXPECT_EQ(PaintedAt(*window, 40), 40 * 60);

    Sprite_Window* shade = MakeWindow("Shade");
    int drawn = 0;
    for (int colour = 1; colour < 256; ++colour)
        drawn += PaintedAt(*shade, colour);
    EXPECT_EQ(drawn, 0);
}

TEST_F(RoomWindowTest, AClickOpensAndShutsItAndItsWindowRecord)
{
    m_Room->GetWindowFrames().SetSize(1);
    Sprite_Window* window = MakeWindow("Window");
    window->SetWindowRecordIndex(0);
    const XPoint on(40, 50);
    Click(on);
    EXPECT_EQ(window->GetState(), e_bi_state_zura_non_default);
    EXPECT_EQ(m_Room->GetWindowFrames()[0].m_Flag, 1);
    Click(on);
    EXPECT_EQ(window->GetState(), e_bi_state_zura_default);
    EXPECT_EQ(m_Room->GetWindowFrames()[0].m_Flag, 0);
}

TEST_F(RoomWindowTest, APointLiesOverAnOpenDecorationsStateOneOrWholePicture)
{
    Sprite_Window* window = MakeWindow("Window");
    Sprite_Window* shade = MakeWindow("Shade");
    Sprite_Window* blind = MakeWindow("Blind");
    struct Case {
        XPoint p;
        bool over;
    };
    // Shut decorations count for nothing.
    for (const XPoint p : {XPoint(30, 40), XPoint(120, 110), XPoint(210, 210)})
        EXPECT_FALSE(m_Room->point_is_over_transitional_background_sprite(p));
    window->m_State = e_bi_state_zura_non_default;
    shade->m_State = e_bi_state_zura_non_default;
    blind->m_State = e_bi_state_zura_non_default;
    const Case cases[] = {
        // "Window_State1": 20, 30 to 60, 90, left and top inside, right and
        // bottom outside.
        {XPoint(20, 30), true},  {XPoint(59, 89), true},  {XPoint(60, 50), false}, {XPoint(40, 90), false},
        {XPoint(19, 50), false}, {XPoint(40, 29), false}, {XPoint(12, 12), false},
        // "Shade_Entire": 100, 100 to 150, 130.
        {XPoint(100, 100), true}, {XPoint(149, 129), true}, {XPoint(150, 110), false},
        // "Blind" has neither group.
        {XPoint(210, 210), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Room->point_is_over_transitional_background_sprite(c.p), c.over) << c.p.x << "," << c.p.y;
}

} // namespace
