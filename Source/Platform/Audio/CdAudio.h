#pragma once
// CD audio: a command service in the shape of a multimedia control device.
// A device is opened by its type text ("cdaudio") and named afterwards by
// the identifier the open hands out; commands on it set the time format,
// play from and to a position, stop, pause, resume and close. Every command
// answers 0 on success and a non-zero error code otherwise.
//
// This system has no CD audio device: the service in use by default refuses
// every open (the identifier stays as it was) and answers every command with
// "invalid device". Tests install a service of their own (a scripted drive)
// with SetCdAudioServiceForTesting.
//
// Positions in the tracks-minutes-seconds-frames format hold the track in
// the low byte, the minutes, seconds and frames in the bytes above it.

#include <cstdint>

namespace plat {

// Error codes of the service.
namespace cderr {
constexpr uint32_t Ok = 0;
constexpr uint32_t InvalidDevice = 257;    // no open device has this identifier
constexpr uint32_t CannotLoadDriver = 266; // no device of this type exists
constexpr uint32_t OutOfRange = 263;       // a position past the medium
} // namespace cderr

// Time formats.
constexpr uint32_t kCdTimeFormatMilliseconds = 0;
constexpr uint32_t kCdTimeFormatTmsf = 10;

// Open parameters: the device identifier is written by a successful open.
struct CdOpenParams {
    uintptr_t callback = 0;
    uint32_t deviceId = 0;
    const char* deviceType = nullptr;
    const char* element = nullptr;
    const char* alias = nullptr;
};

struct CdSetParams {
    uintptr_t callback = 0;
    uint32_t timeFormat = 0;
    uint32_t audio = 0;
};

struct CdPlayParams {
    uintptr_t callback = 0;
    uint32_t from = 0;
    uint32_t to = 0;
};

// Which fields of the play parameters a play command uses; without either
// it plays on from the current position.
namespace cdplay {
constexpr uint32_t From = 0x4;
constexpr uint32_t To = 0x8;
} // namespace cdplay

// The position of the start of a track in the tracks-minutes-seconds-frames
// format.
constexpr uint32_t CdTrackPosition(uint32_t track)
{
    return track & 0xFFu;
}

class CdAudioService {
public:
    virtual ~CdAudioService() = default;
    // Opens a device by its type; on success writes its identifier into
    // params.deviceId.
    virtual uint32_t Open(CdOpenParams& params) = 0;
    virtual uint32_t SetTimeFormat(uint32_t device, const CdSetParams& params) = 0;
    virtual uint32_t Play(uint32_t device, uint32_t flags, const CdPlayParams& params) = 0;
    virtual uint32_t Stop(uint32_t device) = 0;
    virtual uint32_t Pause(uint32_t device) = 0;
    virtual uint32_t Resume(uint32_t device) = 0;
    virtual uint32_t Close(uint32_t device) = 0;
};

// The service in use: the system's (no device) unless a test installed one.
CdAudioService& CurrentCdAudio();

// Tests: the service to use from now on (not owned); null goes back to the
// system's.
void SetCdAudioServiceForTesting(CdAudioService* service);

} // namespace plat
