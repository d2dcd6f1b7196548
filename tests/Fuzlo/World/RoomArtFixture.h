#pragma once
// A small world (a current room "Room" and "Limbo", the cursor hand, a mouse
// driven frame by frame) with a room-art film strip written into the
// sandbox's "\Art\Sprites\Area\" folder, for the buttons and decorations.

#include <filesystem>
#include <string>
#include <vector>

#include "Fuzlo/Objects/GrabFixture.h"
#include "Graphics/XDrawPort.h"
#include "World/Sprite_Bi_State_Zura.h"
#include "filmstrip/FilmstripWriter.h"

// "Test.flm" on a 300 x 300 canvas. Each rectangle is the frame's bounds.
inline constexpr char cRoomArtStrip[] = R"(canvas 300 300
group First
frame
rect 0 0 10 10 30
end
group Door_State1
frame
rect 20 30 60 90 40
end
frame
rect 20 30 60 90 41
end
group Btn_Lit
frame
rect 100 100 140 120 50
end
group Btn_Depressed
frame
rect 100 100 140 110 51
end
group Pane_State1
frame
rect 200 20 240 60 60
end
group PaneOpen
frame
rect 200 20 240 50 61
end
frame
rect 200 20 240 40 62
end
group PaneShut
frame
rect 200 20 240 60 63
end
group Clock
frame
rect 150 150 170 180 70
end
group MobileA
frame
rect 250 200 260 210 80
end
frame
rect 250 200 270 210 81
end
group MobilePlace
frame
rect 240 190 280 230 82
end
)";

// A decoration that records the sounds it plays.
class RecordingDecoration : public Sprite_Bi_State_Zura {
public:
    using Sprite_Bi_State_Zura::Sprite_Bi_State_Zura;
    DxSHandle PlaySoundIndex(int index, bool, int volume, int, int) const override
    {
        m_Played.push_back(index);
        m_Volumes.push_back(volume);
        return DxSHandle();
    }
    void on_default_state() override { m_Hooks.push_back(0); }
    void on_non_default_state() override { m_Hooks.push_back(1); }

    mutable std::vector<int> m_Played;
    mutable std::vector<int> m_Volumes;
    std::vector<int> m_Hooks;
};

class RoomArtTest : public GrabTest {
protected:
    void SetUp() override
    {
        GrabTest::SetUp();
        WriteAreaStrip("Test.flm", cRoomArtStrip);
    }

    void TearDown() override
    {
        g_ShlGlobals->m_clipOffset = XPoint(0, 0);
        GrabTest::TearDown();
    }

    void WriteAreaStrip(const char* name, const char* description)
    {
        const std::filesystem::path dir = m_Sandbox.Program() / "Art" / "Sprites" / "Area";
        std::filesystem::create_directories(dir);
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(description, dir), dir / name);
    }

    // A decoration on "Test.flm" with the usual arguments, initialised and
    // moved into the room.
    RecordingDecoration* MakeDecoration(const char* name, bool clickable, bool save = false, int32_t tx = 0,
                                        int32_t ty = 0, Sprite_Bi_State_Zura* leader1 = nullptr,
                                        Sprite_Bi_State_Zura* leader2 = nullptr,
                                        Sprite_Bi_State_Zura::StateCallback callback = nullptr,
                                        void* data = nullptr)
    {
        auto* d = new RecordingDecoration(name, callback, data, leader1, leader2, false, clickable,
                                          leader1 != nullptr ? "PaneOpen" : nullptr, nullptr,
                                          leader1 != nullptr ? "PaneShut" : nullptr, nullptr, save, tx, ty,
                                          leader1 != nullptr, true, nullptr, nullptr);
        d->Init(GetNewSessionID(1000), nullptr, "Test.flm", nullptr);
        g_Oberon.MoveZuraToHere(*d, -1);
        return d;
    }

    // A click: the button goes down in one frame and up in the next.
    void Click(XPoint p)
    {
        Rest(p);
        Frame(p, true);
        Rest(p);
    }

    // Pixels other than 0 that the sprite draws into a clean 300 x 300 port.
    static int Painted(ZuraSprite& sprite)
    {
        XDrawPort port;
        const XRect size(0, 0, 300, 300);
        port.XInitPort(&size, 8, false, false, false);
        int n = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                port.GetBits()[y * port.GetRowBytes() + x] = 0;
        sprite.Draw(nullptr, nullptr, &port, EStackDraw());
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                n += port.GetBits()[y * port.GetRowBytes() + x] != 0 ? 1 : 0;
        return n;
    }
};
