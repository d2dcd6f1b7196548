// The live key state: a scripted player's keys over the device's own.

#include <gtest/gtest.h>

#include "Platform/Input/Keyboard.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/headless/HeadlessBackend.h"

namespace {

// Checks that scripted keys add to the backend's own keys, and that holding at least one scripted
// key makes the program count as focused even while the backend says it is not. Focus follows the
// backend again once the last scripted key is up.
TEST(KeyboardTest, ScriptedKeysAreHeldInTheProgramsWindowUntilReleased)
{
    plat::HeadlessBackend& backend = plat::InstallHeadlessBackend();
    backend.SetFocus(false);
    backend.SetKeyDown(plat::vk::Down, true);
    // Down is already held on the device, yet that alone gives no focus.
    EXPECT_FALSE(plat::ProgramHasFocus());

    plat::SetScriptedKeyDown(plat::vk::Up, true);
    plat::SetScriptedKeyDown(plat::vk::Left, true);
    EXPECT_TRUE(plat::IsKeyDown(plat::vk::Up));
    EXPECT_TRUE(plat::ProgramHasFocus()) << "pressed into our own window";
    EXPECT_TRUE(plat::IsKeyDown(plat::vk::Down)) << "the device's keys still count";
    EXPECT_FALSE(plat::IsKeyDown(plat::vk::Right));

    plat::SetScriptedKeyDown(plat::vk::Up, false);
    EXPECT_FALSE(plat::IsKeyDown(plat::vk::Up));
    EXPECT_TRUE(plat::ProgramHasFocus()) << "Left is still held";
    plat::ReleaseScriptedKeys();
    EXPECT_FALSE(plat::IsKeyDown(plat::vk::Left));
    EXPECT_FALSE(plat::ProgramHasFocus()) << "the device's focus again";
    backend.SetFocus(true);
    backend.SetKeyDown(plat::vk::Down, false);
}

} // namespace
