/*
 * Routes control codes to open devices through a table of handles. OpenDevice checks the path,
 * asks the backend for an endpoint and files it under a new number; ControlDevice and CloseDevice
 * find it again by that number, and failures in any of the three leave their reason in the table.
 * CursorSpeedDevice is the endpoint's working: it writes the speed to a variable shared by the
 * whole file, and CursorSlowFactor turns that into a scale for the pointer.
 */
#include "Platform/Input/DeviceControl.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "Platform/Backend.h"

namespace plat {

namespace {

// The open devices by handle; handles count up from 1 and are never reused
// while the program runs.
struct OpenDeviceTable {
    std::map<DeviceHandle, std::unique_ptr<DeviceEndpoint>> open;
    DeviceHandle next = 1;
    uint32_t lastError = 0;
};

// Never destroyed: the shell's globals close their device while the
// program's own globals are torn down at exit, after a static table would be.
OpenDeviceTable& OpenDevices()
{
    static OpenDeviceTable* table = new OpenDeviceTable;
    return *table;
}

// The speed the open cursor-speed device has in force, and whether one is
// open: the pointer's slowing reads it.
uint32_t s_CursorSpeedInForce = kCursorSpeedNormal;

// Copies bytes before combining them, so the buffer needs no alignment and the host's byte order
// does not matter. Bytes 00 80 00 00 give 0x8000.
uint32_t ReadDeviceControlWord(const void* in)
{
    uint8_t b[4];
    std::memcpy(b, in, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void WriteDeviceControlWord(void* out, uint32_t value)
{
    const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    std::memcpy(out, b, 4);
}

// "\\.\" and then the name, ignoring case; nothing else names a device.
bool PathNamesDevice(const char* path, const char* name)
{
    if (path == nullptr || std::strncmp(path, "\\\\.\\", 4) != 0)
        return false;
    const char* p = path + 4;
    for (; *p != '\0' && *name != '\0'; ++p, ++name) {
        const auto a = static_cast<unsigned char>(*p);
        const auto b = static_cast<unsigned char>(*name);
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
        if (lower(a) != lower(b))
            return false;
    }
    // Both strings must end together, so a path that is only a prefix of the name, or runs on past
    // it, does not match.
    return *p == '\0' && *name == '\0';
}

} // namespace

// The speed in force belongs to the file, not to the object, so making or destroying any device of
// this class sets it back to normal.
CursorSpeedDevice::CursorSpeedDevice()
{
    s_CursorSpeedInForce = kCursorSpeedNormal;
}

CursorSpeedDevice::~CursorSpeedDevice()
{
    s_CursorSpeedInForce = kCursorSpeedNormal;
}

uint32_t CursorSpeedDevice::Kept(uint32_t code) const
{
    switch (code) {
    case 2: return m_Kept[0];
    case 4: return m_Kept[1];
    case 5: return m_Kept[2];
    default: return 0;
    }
}

bool CursorSpeedDevice::Control(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize,
                                uint32_t& returned, uint32_t& error)
{
    returned = 0;
    // Codes 2 to 5 read four bytes from the input and code 1 writes four to the output. The
    // buffers are checked here, before the switch, because the cases use them without looking
    // again.
    const bool takesWord = code >= 2 && code <= 5;
    if (code < 1 || code > 7 || (takesWord && (in == nullptr || inSize < 4)) ||
        (code == 1 && (out == nullptr || outSize < 4))) {
        error = deverr::InvalidParameter;
        return false;
    }
    switch (code) {
    case 1:
        WriteDeviceControlWord(out, kCursorSpeedVersion);
        returned = 4;
        break;
    case 2: m_Kept[0] = ReadDeviceControlWord(in); break;
    case 3:
        // The value is stored as given, even above normal; CursorSlowFactor does the limiting when
        // it reads it.
        m_Speed = ReadDeviceControlWord(in);
        s_CursorSpeedInForce = m_Speed;
        break;
    case 4: m_Kept[1] = ReadDeviceControlWord(in); break;
    case 5: m_Kept[2] = ReadDeviceControlWord(in); break;
    case 6: m_Active = true; break;
    case 7:
        m_Speed = kCursorSpeedNormal;
        s_CursorSpeedInForce = m_Speed;
        break;
    default: break;
    }
    return true;
}

bool CursorSpeedDevice::Close(uint32_t&)
{
    m_Speed = kCursorSpeedNormal;
    s_CursorSpeedInForce = m_Speed;
    return true;
}

DeviceHandle OpenDevice(const char* path, uint32_t, uint32_t, uint32_t, uint32_t)
{
    OpenDeviceTable& table = OpenDevices();
    if (!PathNamesDevice(path, kCursorSpeedDeviceName)) {
        table.lastError = deverr::FileNotFound;
        return 0;
    }
    // Preset so that a backend which returns no device and leaves the error alone still reports a
    // reason.
    uint32_t error = deverr::FileNotFound;
    std::unique_ptr<DeviceEndpoint> device = CurrentBackend().OpenCursorSpeedDevice(error);
    if (!device) {
        table.lastError = error != 0 ? error : deverr::FileNotFound;
        return 0;
    }
    // Counting starts at 1, which leaves 0 free to mean failure.
    const DeviceHandle handle = table.next++;
    table.open.emplace(handle, std::move(device));
    return handle;
}

bool ControlDevice(DeviceHandle device, uint32_t code, const void* in, uint32_t inSize, void* out,
                   uint32_t outSize, uint32_t* returned)
{
    OpenDeviceTable& table = OpenDevices();
    // Cleared before the lookup, so the caller reads 0 after every kind of failure.
    if (returned != nullptr)
        *returned = 0;
    const auto it = table.open.find(device);
    if (it == table.open.end()) {
        table.lastError = deverr::InvalidHandle;
        return false;
    }
    uint32_t count = 0;
    uint32_t error = 0;
    if (!it->second->Control(code, in, inSize, out, outSize, count, error)) {
        // A device that fails without a reason must not leave 0 behind, since DeviceErrorText
        // words 0 as success.
        table.lastError = error != 0 ? error : deverr::DeviceNotFunctioning;
        return false;
    }
    if (returned != nullptr)
        *returned = count;
    return true;
}

bool CloseDevice(DeviceHandle device)
{
    OpenDeviceTable& table = OpenDevices();
    const auto it = table.open.find(device);
    if (it == table.open.end()) {
        table.lastError = deverr::InvalidHandle;
        return false;
    }
    // The endpoint leaves the table before Close runs, so the handle is gone whatever Close
    // answers. The endpoint itself is destroyed on return.
    std::unique_ptr<DeviceEndpoint> endpoint = std::move(it->second);
    table.open.erase(it);
    uint32_t error = 0;
    const bool closed = endpoint->Close(error);
    if (!closed)
        table.lastError = error != 0 ? error : deverr::DeviceNotFunctioning;
    return closed;
}

uint32_t LastDeviceError()
{
    // Successful calls do not clear this, so it tells something only right after a call that
    // failed.
    return OpenDevices().lastError;
}

std::string DeviceErrorText(uint32_t error)
{
    switch (error) {
    case 0: return "The operation completed successfully.";
    case deverr::FileNotFound: return "The system cannot find the file specified.";
    case deverr::InvalidHandle: return "The handle is invalid.";
    case deverr::DeviceNotFunctioning: return "A device attached to the system is not functioning.";
    case deverr::NotSupported: return "The request is not supported.";
    case deverr::InvalidParameter: return "The parameter is incorrect.";
    default: {
        // The longest text, for 4294967295, has 25 characters and fits with its terminator.
        char text[48];
        std::snprintf(text, sizeof text, "Unknown error %u.", static_cast<unsigned>(error));
        return text;
    }
    }
}

double CursorSlowFactor()
{
    // At or above normal the factor is exactly 1.0. Below it the factor is the ratio: 0x8000 gives
    // 32768 / 65535, about 0.5, and 0 gives 0.0.
    if (s_CursorSpeedInForce >= kCursorSpeedNormal)
        return 1.0;
    return static_cast<double>(s_CursorSpeedInForce) / kCursorSpeedNormal;
}

} // namespace plat
