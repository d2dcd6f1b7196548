#pragma once
// The capture device of the speech audio driver (capture/, Hearloop), which
// loads it as an outside speech engine's audio source would: nothing here
// is linked into the driver but this file pair, libdl and libsndfile.
//
// The device is chosen by CUBBIT_CAPTURE_DEVICE:
//  - unset or empty: the system's default capture device through SDL2's
//    audio functions, looked up at run time in "libSDL2-2.0.so.0" (or the
//    library CUBBIT_CAPTURE_LIBRARY names);
//  - "wav:<file>": a headless device that plays the WAV file (any rate and
//    channel count, made 16-bit mono at the capture rate) in real time and
//    then silence;
//  - "wavstep:<file>": the same, fed only by Pump (tests);
//  - "none": a system without a capture device.
// Captured bytes go to the sink on the device's own thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

using CaptureSink = void (*)(void* user, const uint8_t* bytes, size_t count);

class CaptureSource {
public:
    virtual ~CaptureSource() = default;
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    // Feeds up to `bytes` bytes at once (the stepped WAV device); the bytes
    // fed. Other devices feed on their own and answer 0.
    virtual size_t Pump(size_t bytes) { return 0; }
};

// The loaded capture functions: the SDL2 library or the WAV device.
class CaptureLibrary {
public:
    enum class Open {
        Opened,      // a device
        NoLibrary,   // the library could not be loaded
        NoEnumerate, // no function to count the devices
        NoCreate,    // no function to open one
        Failed,      // the device could not be opened
        NoDevice,    // the system has no capture device
    };

    // Loads what CUBBIT_CAPTURE_DEVICE chooses; Loaded() tells whether the
    // library (or the headless device) is there.
    CaptureLibrary();
    ~CaptureLibrary();
    CaptureLibrary(const CaptureLibrary&) = delete;
    CaptureLibrary& operator=(const CaptureLibrary&) = delete;

    bool Loaded() const { return m_Handle != nullptr || m_Kind != Kind::Sdl; }
    bool HasEnumerate() const { return m_Kind != Kind::Sdl || m_Count != nullptr; }
    bool HasCreate() const { return m_Kind != Kind::Sdl || m_OpenDevice != nullptr; }
    // Opens the default device: 16-bit signed little-endian mono samples at
    // `rate`, sent to the sink while started.
    std::unique_ptr<CaptureSource> OpenDefault(int rate, CaptureSink sink, void* user, Open& result);
    // Unloads the library; 0, or dlclose's answer.
    int Unload();

private:
    enum class Kind { Sdl, Wav, WavStep, None };
    Kind m_Kind = Kind::Sdl;
    std::string m_WavPath;
    void* m_Handle = nullptr;
    bool m_AudioStarted = false;
    int (*m_InitSubSystem)(uint32_t) = nullptr;
    void (*m_QuitSubSystem)(uint32_t) = nullptr;
    int (*m_Count)(int) = nullptr;
    uint32_t (*m_OpenDevice)(const char*, int, const void*, void*, int) = nullptr;
    void (*m_Pause)(uint32_t, int) = nullptr;
    void (*m_Close)(uint32_t) = nullptr;
    friend class SdlCaptureSource;
};

} // namespace plat
