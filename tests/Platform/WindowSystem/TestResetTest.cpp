// The reset the shared test main runs after every test, on windows a test
// left open.

#include <gtest/gtest.h>

#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "support/GlobalReset.h"

TEST(TestResetTest, WindowLeftWaitingForPaintDoesNotStallTheReset)
{
    // A Paint stays in the queue until the window is painted: draining the
    // queue must not wait for a paint that nobody will do.
    plat::WindowHandle window = plat::CreateMainWindow("left open", 32, 24);
    ASSERT_NE(window, nullptr);
    plat::InvalidateWindowArea(window, nullptr, false);
    ResetGlobalState();
    plat::WindowMessage message;
    EXPECT_FALSE(plat::PeekWindowMessage(message, window, plat::msg::Paint, plat::msg::Paint, plat::peek::NoRemove));
    plat::DestroyMainWindow(window);
}
