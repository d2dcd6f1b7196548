// The device-control service over the headless backend's scripted
// cursor-speed device.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Platform/Input/DeviceControl.h"
#include "Platform/headless/HeadlessBackend.h"

namespace {

// Exercises opening, controlling and closing a device against the headless backend, whose script
// decides how the device answers. Each test installs the backend and sets a script before it
// opens, then judges calls by their return value, LastDeviceError and CursorSlowFactor. The factor
// is read without a handle, so the tests also check that a close puts it back to 1.0. Tables of
// cases run through one loop per test.
constexpr const char* cDeviceTestPath = "\\\\.\\MMouse.VxD";

// Joins four bytes, lowest first, so 00 80 00 00 gives 0x8000. Each byte is widened to uint32_t
// before its shift, which keeps a top byte of 0x80 or more out of the sign bit of an int.
uint32_t DeviceTestWordOf(const uint8_t* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// A result of 0 means the open failed.
plat::DeviceHandle DeviceTestOpen(const char* path = cDeviceTestPath)
{
    return plat::OpenDevice(path, 0, 0, plat::kDeviceCreateNew, plat::kDeviceDeleteOnClose);
}

TEST(DeviceControlTest, TheScriptsAnswerTheirErrorsAndOnlyADevicePathIsOpened)
{
    plat::HeadlessBackend& backend = plat::InstallHeadlessBackend();
    struct Case {
        plat::CursorSpeedScript script;
        const char* path;
        bool opens;
        uint32_t error;
        // The rise expected in DeviceOpenCount. It tells apart two failures with the same
        // FileNotFound error: 1 when the backend was asked and had no device, 0 when the path was
        // turned down before reaching it.
        int backendAsked;
    };
    // 314 characters that begin with the accepted path, so a comparison of the prefix alone would
    // let it through. The string must outlive the table, which keeps only its c_str() pointer.
    const std::string overlong = std::string("\\\\.\\MMouse.VxD") + std::string(300, 'x');
    // The name matches in either case, but a missing prefix, a trailing dot or a ".." step is
    // refused. Failing still opens: its errors come from the later calls.
    const Case cases[] = {
        {plat::CursorSpeedScript::Absent, cDeviceTestPath, false, plat::deverr::FileNotFound, 1},
        {plat::CursorSpeedScript::Refusing, cDeviceTestPath, false, plat::deverr::NotSupported, 1},
        {plat::CursorSpeedScript::Failing, cDeviceTestPath, true, 0, 1},
        {plat::CursorSpeedScript::Recording, "\\\\.\\mmouse.VXD", true, 0, 1},
        {plat::CursorSpeedScript::Recording, "MMouse.VxD", false, plat::deverr::FileNotFound, 0},
        {plat::CursorSpeedScript::Recording, "\\\\.\\MMouse.VxD.", false, plat::deverr::FileNotFound, 0},
        {plat::CursorSpeedScript::Recording, "\\\\.\\..\\MMouse.VxD", false, plat::deverr::FileNotFound, 0},
        {plat::CursorSpeedScript::Recording, "/dev/null", false, plat::deverr::FileNotFound, 0},
        {plat::CursorSpeedScript::Recording, "", false, plat::deverr::FileNotFound, 0},
        {plat::CursorSpeedScript::Recording, nullptr, false, plat::deverr::FileNotFound, 0},
        {plat::CursorSpeedScript::Recording, overlong.c_str(), false, plat::deverr::FileNotFound, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path != nullptr ? c.path : "(null)");
        backend.SetCursorSpeedScript(c.script);
        // The count runs on across rows, so each row compares the difference.
        const int asked = backend.DeviceOpenCount();
        const plat::DeviceHandle device = DeviceTestOpen(c.path);
        EXPECT_EQ(device != 0, c.opens);
        EXPECT_EQ(backend.DeviceOpenCount() - asked, c.backendAsked);
        // The error is compared only after a failed open. The result of the close is not checked,
        // because under Failing the close itself returns false.
        if (!c.opens)
            EXPECT_EQ(plat::LastDeviceError(), c.error);
        else
            plat::CloseDevice(device);
    }
}

TEST(DeviceControlTest, TheDeviceSlowsInProportionBelowNormalAndKeepsItsValues)
{
    plat::HeadlessBackend& backend = plat::InstallHeadlessBackend();
    backend.SetCursorSpeedScript(plat::CursorSpeedScript::Recording);
    const plat::DeviceHandle device = DeviceTestOpen();
    ASSERT_NE(device, 0);
    uint8_t out[4] = {};
    // Starts at a value other than 4, so the check below proves the call wrote it.
    uint32_t returned = 99;
    ASSERT_TRUE(plat::ControlDevice(device, 1, nullptr, 0, out, 4, &returned));
    EXPECT_EQ(returned, 4u);
    EXPECT_EQ(DeviceTestWordOf(out), plat::kCursorSpeedVersion);

    struct Case {
        uint32_t speed;
        double factor;
    };
    // The factor is speed / 65535, held at 1.0 from 0xFFFF up: 0x8000 gives about 0.5, and
    // 0xFFFFFFFF counts as a large unsigned speed, not as -1. The last row leaves the factor near
    // 0.1, so code 7 has a slowdown to undo.
    const Case cases[] = {{0x8000, 32768.0 / 65535}, {0xFFFF, 1.0}, {0x10000, 1.0}, {0xFFFFFFFF, 1.0}, {0, 0.0},
        {6553, 6553.0 / 65535}};
    for (const Case& c : cases) {
        const uint8_t in[4] = {uint8_t(c.speed), uint8_t(c.speed >> 8), uint8_t(c.speed >> 16), uint8_t(c.speed >> 24)};
        EXPECT_TRUE(plat::ControlDevice(device, 3, in, 4, nullptr, 0, nullptr));
        EXPECT_DOUBLE_EQ(plat::CursorSlowFactor(), c.factor) << c.speed;
    }
    // Code 7 restores normal speed; closing does too.
    EXPECT_TRUE(plat::ControlDevice(device, 7, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_EQ(plat::CursorSlowFactor(), 1.0);
    // Speed 0x8000, lowest byte first, so the cursor is slowed when the handle closes.
    const uint8_t half[4] = {0x00, 0x80, 0, 0};
    EXPECT_TRUE(plat::ControlDevice(device, 3, half, 4, nullptr, 0, nullptr));
    EXPECT_TRUE(plat::CloseDevice(device));
    EXPECT_EQ(plat::CursorSlowFactor(), 1.0);
}

TEST(DeviceControlTest, BadCallsFailWithTheirErrorAndChangeNothing)
{
    plat::HeadlessBackend& backend = plat::InstallHeadlessBackend();
    backend.SetCursorSpeedScript(plat::CursorSpeedScript::Recording);
    const plat::DeviceHandle device = DeviceTestOpen();
    // Speed 0x1000 would give a factor of about 0.06 if a rejected call applied it, which the
    // check for 1.0 would catch.
    const uint8_t slow[4] = {0x00, 0x10, 0, 0};
    uint8_t small[2] = {};
    struct Case {
        plat::DeviceHandle handle;
        uint32_t code;
        const void* in;
        uint32_t inSize;
        void* out;
        uint32_t outSize;
        uint32_t error;
    };
    // Each row has one fault: a handle other than the open one, a code just outside 1 to 7, three
    // input bytes where four are needed, a null input with a size, or two bytes of room for the
    // four-byte version.
    const Case cases[] = {
        {device + 1000, 7, nullptr, 0, nullptr, 0, plat::deverr::InvalidHandle},
        {device, 0, nullptr, 0, nullptr, 0, plat::deverr::InvalidParameter},
        {device, 8, nullptr, 0, nullptr, 0, plat::deverr::InvalidParameter},
        {device, 3, slow, 3, nullptr, 0, plat::deverr::InvalidParameter},
        {device, 3, nullptr, 4, nullptr, 0, plat::deverr::InvalidParameter},
        {device, 1, nullptr, 0, small, 2, plat::deverr::InvalidParameter},
    };
    for (const Case& c : cases) {
        // Set to nonzero so that the 0 expected below shows a failed call clears the count.
        uint32_t returned = 5;
        EXPECT_FALSE(plat::ControlDevice(c.handle, c.code, c.in, c.inSize, c.out, c.outSize, &returned)) << c.code;
        EXPECT_EQ(plat::LastDeviceError(), c.error) << c.code;
        EXPECT_EQ(returned, 0u);
        EXPECT_EQ(plat::CursorSlowFactor(), 1.0);
    }
    EXPECT_TRUE(plat::CloseDevice(device));
    EXPECT_FALSE(plat::CloseDevice(device)); // closed already
    EXPECT_EQ(plat::LastDeviceError(), plat::deverr::InvalidHandle);

    // The failing script fails every call and its close.
    backend.SetCursorSpeedScript(plat::CursorSpeedScript::Failing);
    const plat::DeviceHandle failing = DeviceTestOpen();
    ASSERT_NE(failing, 0);
    EXPECT_FALSE(plat::ControlDevice(failing, 6, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_EQ(plat::LastDeviceError(), plat::deverr::DeviceNotFunctioning);
    EXPECT_FALSE(plat::CloseDevice(failing));
    EXPECT_FALSE(plat::DeviceErrorText(plat::deverr::DeviceNotFunctioning).empty());
    // A code without a text of its own gets this fallback with its decimal number.
    EXPECT_EQ(plat::DeviceErrorText(12345), "Unknown error 12345.");
}

} // namespace
