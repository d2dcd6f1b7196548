/*
 * Drives a mouse device driver through numbered control codes. Open stores the device handle,
 * which the other operations need before they send anything, and then asks for a 32-bit value with
 * code 1. Requests go out through Send, which records success or failure in m_status, so the
 * status always describes the latest call only. Arguments travel as four bytes, low byte first,
 * and the copies behind the getters change only once the driver has accepted the value.
 */
#include "Characters/MMouseDriver.h"

#include <cstdio>
#include <string>

#include "Platform/Input/DeviceControl.h"
#include "Platform/System/DebugOutput.h"

namespace {

void MouseDriverDebugLine(const char* text)
{
    plat::OutputDebugText(text);
    plat::OutputDebugText("\n");
}

} // namespace

MMouseDriver::~MMouseDriver()
{
    if (!IsOpen())
        return;
    if (!plat::CloseDevice(m_handle))
        MouseDriverDebugLine(plat::DeviceErrorText(plat::LastDeviceError()).c_str());
    m_handle = 0;
}

int32_t MMouseDriver::Open(const char* name)
{
    char path[cPathSize];
    // Bounded: an overlong name is cut, and a cut name names no device.
    const int length = std::snprintf(path, sizeof path, "\\\\.\\%s", name != nullptr ? name : cDefaultName);
    plat::DeviceHandle handle = 0;
    // snprintf returns the length the whole path would need, so 260 or more means it was cut. The
    // prefix takes 4 characters, which leaves room for a name of up to 255.
    if (length > 0 && length < cPathSize)
        handle = plat::OpenDevice(path, 0, 0, plat::kDeviceCreateNew, plat::kDeviceDeleteOnClose);
    if (handle == 0) {
        // When no open was tried, the last device error would belong to some earlier call, so a
        // path that did not fit is reported as not found.
        const uint32_t error = length > 0 && length < cPathSize ? plat::LastDeviceError() : plat::deverr::FileNotFound;
        if (error == plat::deverr::NotSupported)
            MouseDriverDebugLine("MMouse.VxD is claiming to not support DeviceIoControl.");
        else if (error == plat::deverr::FileNotFound)
            MouseDriverDebugLine("File Not Found, MMouse.VxD");
        m_handle = 0;
        return 0;
    }
    // The handle must be stored before the query, because Send uses m_handle. A failed query
    // leaves the device open, and Open then answers 1.
    m_handle = handle;
    uint8_t out[4] = {};
    // The driver's answer is read low byte first: 78 56 34 12 becomes 0x12345678. Going through
    // bytes keeps the result independent of the machine's byte order.
    if (Send(cCodeQuery, nullptr, 0, out, sizeof out))
        m_queried = uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16 | uint32_t(out[3]) << 24;
    return m_status;
}

bool MMouseDriver::Send(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize)
{
    uint32_t returned = 0;
    const bool ok = plat::ControlDevice(m_handle, code, in, inSize, out, outSize, &returned);
    m_status = ok ? 0 : 1;
    return ok;
}

namespace {

// The 4-byte little-endian input buffer of a value.
struct MouseDriverWord {
    explicit MouseDriverWord(int32_t value)
    {
        // Shifting an unsigned copy keeps negative values well defined: -2 becomes FE FF FF FF.
        const auto v = static_cast<uint32_t>(value);
        bytes[0] = uint8_t(v);
        bytes[1] = uint8_t(v >> 8);
        bytes[2] = uint8_t(v >> 16);
        bytes[3] = uint8_t(v >> 24);
    }
    uint8_t bytes[4];
};

} // namespace

int32_t MMouseDriver::SetParameter(const int32_t* value)
{
    if (!IsOpen() || value == nullptr)
        return 0;
    const MouseDriverWord word(*value);
    if (Send(cCodeParameter, word.bytes, 4, nullptr, 0)) {
        // All three entries receive the same value.
        for (int32_t& kept : m_lastParameter)
            kept = *value;
    }
    return m_status;
}

int32_t MMouseDriver::SetSpeedScale(const float* factor)
{
    if (!IsOpen() || factor == nullptr)
        return 0;
    // Not-a-number fails the test too, so it is never sent.
    if (*factor <= 1.0f) {
        // The product is at most the base speed; a factor far below zero
        // is held at the smallest value the buffer carries.
        const double product = static_cast<double>(m_baseSpeed) * static_cast<double>(*factor);
        // The cast drops the fraction: 65535 times 0.5 is 32767.5 and is sent as 32767. The lower
        // bound matters because converting a double outside the int32_t range is undefined.
        const auto speed = product < -2147483648.0 ? INT32_MIN : static_cast<int32_t>(product);
        const MouseDriverWord word(speed);
        if (Send(cCodeSpeed, word.bytes, 4, nullptr, 0))
            m_scale = *factor;
    }
    // A factor above 1.0 makes no call, so the answer is then the status of the previous one.
    return m_status;
}

int32_t MMouseDriver::SendCode4(const int32_t* value)
{
    if (!IsOpen() || value == nullptr)
        return 0;
    const MouseDriverWord word(*value);
    Send(cCode4, word.bytes, 4, nullptr, 0);
    return m_status;
}

int32_t MMouseDriver::SendCode5(const int32_t* value)
{
    if (!IsOpen() || value == nullptr)
        return 0;
    const MouseDriverWord word(*value);
    Send(cCode5, word.bytes, 4, nullptr, 0);
    return m_status;
}

void MMouseDriver::Activate()
{
    if (IsOpen())
        Send(cCodeActivate, nullptr, 0, nullptr, 0);
}

void MMouseDriver::Deactivate()
{
    if (IsOpen())
        Send(cCodeDeactivate, nullptr, 0, nullptr, 0);
}

void MMouseDriver::Reset()
{
    if (!IsOpen())
        return;
    // Each step overwrites m_status, so after Reset it tells only how the final speed call went.
    // Scale 1.0 sends the full base speed, 65535.
    Deactivate();
    const int32_t zero = 0;
    SetParameter(&zero);
    const float normal = 1.0f;
    SetSpeedScale(&normal);
}
