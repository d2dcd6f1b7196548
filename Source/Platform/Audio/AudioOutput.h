#pragma once
// What the sound device asks of a backend: an output that pulls mixed
// 16-bit stereo frames from the device's renderer (SDL from its audio
// thread, the headless device when a test steps it), and hooks through
// which a test device sees and steers buffer operations.

#include <cstdint>
#include <span>

#include "Platform/Audio/AudioDevice.h"

namespace plat {

class AudioRenderer {
public:
    // Mixes `frames` frames of interleaved 16-bit stereo into `out`; takes
    // the mixer lock and sets the notifications that come due. False when
    // nothing could sound: no buffer played and every source was quiet (the
    // frames are silence, and stay so until a buffer starts to play or a
    // source wakes the output).
    virtual bool Render(int16_t* out, uint32_t frames) = 0;

protected:
    ~AudioRenderer() = default;
};

// One operation on a buffer, as the device reports it to the output (under
// the mixer lock; `data` is the buffer's contents, valid during the call).
struct AudioOp {
    enum class Kind { Create, Release, Play, Stop, SetPosition, SetVolume, SetPan, SetFrequency };
    // Why a buffer stopped.
    enum class StopCause { Call, End, Release, Close };

    Kind kind = Kind::Create;
    SoundBuffer buffer;
    PcmFormat format;
    uint32_t bytes = 0;
    int32_t volume = 0;
    int32_t pan = 0;
    uint32_t frequency = 0;   // the rate in use
    bool looping = false;
    uint32_t position = 0;    // play position after the operation, bytes
    StopCause cause = StopCause::Call;
    std::span<const uint8_t> data;
};

class AudioOutput {
public:
    virtual ~AudioOutput();

    // Frames per second the output plays.
    virtual uint32_t Rate() const = 0;
    // Begins pulling frames (the device is ready for Render).
    virtual void Start() {}
    // Whether the device claims a 16-bit primary format (a test device may
    // claim only 8 bits).
    virtual bool Primary16Bit() const { return true; }
    // Ok, or the failure a buffer creation gets.
    virtual AudioResult AllowBuffer(const PcmFormat& format, uint32_t bytes) { return AudioResult::Ok; }
    // Told every buffer operation.
    virtual void Observe(const AudioOp& op) {}
    // Under the mixer lock: a source is about to sound.
    virtual void Wake() {}
};

} // namespace plat
