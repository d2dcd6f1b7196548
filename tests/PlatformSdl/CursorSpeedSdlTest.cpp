// The cursor-speed device on X11: with a slower speed in force, the player's
// pointer motion inside the focused window is scaled; normal speed and the
// loss of the focus stop the slowing.

#include "SdlTestSupport.h"

#include <X11/extensions/XTest.h>

#include <cstdlib>

#include "Platform/Input/Cursor.h"
#include "Platform/Input/DeviceControl.h"
#include "Platform/Input/Keyboard.h"

namespace {

class CursorSpeedSdlTest : public sdltest::SdlDesktopTest {
protected:
    void SetSpeed(uint32_t speed)
    {
        const uint8_t in[4] = {uint8_t(speed), uint8_t(speed >> 8), uint8_t(speed >> 16), uint8_t(speed >> 24)};
        ASSERT_TRUE(plat::ControlDevice(m_Device, 3, in, 4, nullptr, 0, nullptr));
    }

    // Moves the pointer as the player would (absolute motion) and lets the
    // window system take it in; answers where the pointer ends.
    int32_t MoveTo(int x, int y)
    {
        XTestFakeMotionEvent(m_X, -1, x, y, CurrentTime);
        XSync(m_X, False);
        int32_t px = 0;
        int32_t py = 0;
        int32_t lastX = -1;
        int stable = 0;
        // Until the place holds for a few looks (our warp comes after the
        // player's motion).
        PumpUntil(
            [&] {
                plat::GetPointerPosition(px, py);
                stable = px == lastX ? stable + 1 : 0;
                lastX = px;
                return stable >= 10;
            },
            2000);
        return px;
    }

    void Focus(Window window)
    {
        XSetInputFocus(m_X, window, RevertToPointerRoot, CurrentTime);
        XSync(m_X, False);
        ASSERT_TRUE(PumpUntil([] { return plat::ProgramHasFocus(); }));
    }

    plat::DeviceHandle m_Device = 0;
};

TEST_F(CursorSpeedSdlTest, AMoveInsideTheFocusedWindowEndsInProportionShort)
{
    m_Device = plat::OpenDevice("\\\\.\\MMouse.VxD", 0, 0, plat::kDeviceCreateNew, plat::kDeviceDeleteOnClose);
    ASSERT_NE(m_Device, 0) << plat::LastDeviceError();
    plat::WindowHandle w = MakeWindow("slowed", plat::ws::Popup, 50, 50, 400, 200);
    plat::ShowOrHideWindow(w, plat::show::Show);
    ASSERT_TRUE(PumpUntil([&] { return XWindowNamed("slowed") != 0; }));
    Focus(XWindowNamed("slowed"));

    // Each measure starts from a motion of its own, which sets where the
    // slowing counts from.
    const auto moved = [&](int fromX, int by) {
        const int32_t start = MoveTo(fromX, 100);
        return MoveTo(start + by, 100) - start;
    };
    SetSpeed(0x8000); // about half
    EXPECT_NEAR(moved(100, 200), 100, 1);
    EXPECT_NEAR(moved(300, -160), -80, 1);

    // Normal speed: the whole motion.
    SetSpeed(plat::kCursorSpeedNormal);
    EXPECT_EQ(moved(100, 200), 200);

    // Slowed again, then the focus goes: the whole motion.
    SetSpeed(0x4000);
    EXPECT_NEAR(moved(100, 200), 50, 1);
    XSetInputFocus(m_X, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(m_X, False);
    ASSERT_TRUE(PumpUntil([] { return !plat::ProgramHasFocus(); }));
    EXPECT_EQ(moved(100, 200), 200);

    // Outside the window nothing is slowed even with the focus.
    Focus(XWindowNamed("slowed"));
    XTestFakeMotionEvent(m_X, -1, 500, 400, CurrentTime);
    EXPECT_EQ(MoveTo(600, 400), 600);
    EXPECT_TRUE(plat::CloseDevice(m_Device));
    EXPECT_EQ(plat::CursorSlowFactor(), 1.0);
}

} // namespace
