#pragma once
// Devices driven by control codes: open a device by its path, send it codes
// with input and output bytes, close it. The program knows one device, the
// cursor-speed device, which slows the pointer down while the player handles
// a character. Paths have the form "\\.\" followed by the device's name
// (case ignored); anything else names no device, and nothing but a device is
// ever opened. A call that fails leaves its reason in LastDeviceError.
//
// The cursor-speed device's codes (each buffer 4 bytes, little-endian):
//   1  out: the device's version (kCursorSpeedVersion)
//   2  in: a value, kept
//   3  in: the speed in force: kCursorSpeedNormal is normal; smaller values
//      slow the pointer in proportion; larger ones count as normal
//   4  in: a value, kept
//   5  in: a value, kept
//   6  the program is active
//   7  back to normal speed
// The pointer is slowed only while a speed below normal is in force, the
// program's window has the focus and the pointer is inside it.
//
// Where the pointer can be moved by the program (the SDL backend on X11) the
// device exists; elsewhere opening it answers "not found". The headless
// backend's device is scripted by tests (HeadlessBackend.h).
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

namespace plat {

using DeviceHandle = intptr_t; // 0: none

namespace deverr {
constexpr uint32_t FileNotFound = 2;
constexpr uint32_t InvalidHandle = 6;
constexpr uint32_t DeviceNotFunctioning = 31;
constexpr uint32_t NotSupported = 50;
constexpr uint32_t InvalidParameter = 87;
} // namespace deverr

// Open's creation mode and flag as the device client passes them.
constexpr uint32_t kDeviceCreateNew = 1;
constexpr uint32_t kDeviceDeleteOnClose = 0x04000000;

// The cursor-speed device's name, its normal speed and its version.
constexpr const char* kCursorSpeedDeviceName = "MMouse.VxD";
constexpr uint32_t kCursorSpeedNormal = 0xFFFF;
constexpr uint32_t kCursorSpeedVersion = 0x0100;

// One open device as a backend makes it.
class DeviceEndpoint {
public:
    virtual ~DeviceEndpoint() = default;
    // Carries out the code; false with `error` set when it fails. `returned`
    // is the count of output bytes written.
    virtual bool Control(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                         uint32_t& returned, uint32_t& error) = 0;
    // The device is closed whatever the answer; false with `error` set when
    // closing reported a failure.
    virtual bool Close(uint32_t& error) { return true; }
};

// The cursor-speed device's own working: the codes above over the pointer's
// slowing (CursorSlowFactor). The backends' devices are this one.
class CursorSpeedDevice : public DeviceEndpoint {
public:
    CursorSpeedDevice();
    // Speed back to normal.
    ~CursorSpeedDevice() override;
    bool Control(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize, uint32_t& returned,
                 uint32_t& error) override;
    bool Close(uint32_t& error) override;

    uint32_t Speed() const { return m_Speed; }
    bool Active() const { return m_Active; }
    // The values kept for codes 2, 4 and 5.
    uint32_t Kept(uint32_t code) const;

private:
    uint32_t m_Speed = kCursorSpeedNormal;
    bool m_Active = false;
    uint32_t m_Kept[3] = {};
};

// Opens the device the path names. A handle, or 0 with the last error 2
// (no such device here) or 50 (the device exists but cannot be driven).
DeviceHandle OpenDevice(const char* path, uint32_t access, uint32_t share, uint32_t creation, uint32_t flags);

// Sends the code; true on success. `returned` (may be null) gets the count of
// output bytes written. An unknown handle fails with error 6.
bool ControlDevice(DeviceHandle device, uint32_t code, const void* in, uint32_t inSize, void* out,
                   uint32_t outSize, uint32_t* returned);

// Closes the handle; false when the device reported a failure (the handle is
// gone either way) or the handle is unknown.
bool CloseDevice(DeviceHandle device);

// The reason the last failing call of this service gave.
uint32_t LastDeviceError();

// A text for an error number of this service (any number gives a text).
std::string DeviceErrorText(uint32_t error);

// How much the pointer's motion inside the focused window is scaled now:
// 1.0 normal, less while a slower speed is in force.
double CursorSlowFactor();

} // namespace plat
