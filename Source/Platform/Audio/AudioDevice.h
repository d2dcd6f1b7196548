#pragma once
// The sound device: one per process, opened through the current backend
// (SDL's audio device, or the stepped headless device of tests). The game
// makes static sound buffers on it from a PCM format and a size, fills them
// through two-region locks, and plays them once or looping; the mixer adds
// every playing buffer into the device's 16-bit stereo output, resampled
// from the buffer's frequency, with its volume and pan. Position
// notifications signal events as the play position passes given offsets,
// and when the buffer stops.
//
// Locks: every device and buffer call takes the mixer lock, a plain mutex
// of this layer. A caller that has a lock of its own around these calls
// (the sound engine's table lock) takes it first; the mixer never calls out
// to anything but SyncEvent::Set (whose lock is a leaf) and the backend, so
// the order is always "caller's lock, then the mixer lock", never reverse.
//
// Handles are checked: a SoundBuffer names one buffer by slot and
// generation. Once the buffer is released, or the device it was made on is
// closed, every call through any copy of the handle fails with
// AudioResult::InvalidCall and touches nothing.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "Platform/Audio/SyncEvent.h"

namespace plat {

class Backend;

// Results: 0 is success; every failure is negative. The names follow the
// kinds of failure a sound engine tells apart (AudioResultName).
enum class AudioResult : int32_t {
    Ok = 0,
    Allocated = -1,            // the device is in use elsewhere
    ControlUnavail = -2,       // the buffer lacks the control asked for
    InvalidCall = -3,          // not valid now (a released or stale buffer, a playing buffer's notifications)
    PrioLevelNeeded = -4,
    BadFormat = -5,            // a format the mixer cannot play
    NoDriver = -6,             // no sound device could be opened
    AlreadyInitialized = -7,   // the device is open already
    BufferLost = -8,
    OtherAppHasPrio = -9,
    Uninitialized = -10,       // the device is not open
    InvalidParam = -11,        // a value outside its range
    Generic = -12,
    OutOfMemory = -13,         // the buffer could not be made
    Unsupported = -14,
    NoAggregation = -15,
};

inline bool Failed(AudioResult r) { return static_cast<int32_t>(r) < 0; }

// "Ok", "BadFormat", ...; "Unknown" for other values.
const char* AudioResultName(AudioResult r);
// One line saying what the result means.
const char* AudioResultText(AudioResult r);

constexpr uint16_t kPcmFormatTag = 1;

// A wave format, field for field as a RIFF "fmt " chunk holds it.
struct PcmFormat {
    uint16_t formatTag = kPcmFormatTag;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;

    static PcmFormat Make(uint16_t channels, uint32_t rate, uint16_t bits)
    {
        PcmFormat f;
        f.channels = channels;
        f.samplesPerSec = rate;
        f.bitsPerSample = bits;
        f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
        f.avgBytesPerSec = rate * f.blockAlign;
        return f;
    }
    bool operator==(const PcmFormat&) const = default;
};

// Ranges of the buffer controls.
constexpr int32_t kVolumeMin = -10000;    // hundredths of a decibel: silence
constexpr int32_t kVolumeMax = 0;         // full volume
constexpr int32_t kPanLeft = -10000;      // right channel silent
constexpr int32_t kPanCenter = 0;
constexpr int32_t kPanRight = 10000;      // left channel silent
constexpr uint32_t kFrequencyOriginal = 0;  // the format's own rate
constexpr uint32_t kFrequencyMin = 100;
constexpr uint32_t kFrequencyMax = 100000;
constexpr uint32_t kBufferBytesMin = 4;
constexpr uint32_t kBufferBytesMax = 0x0FFFFFFF;

// A volume in hundredths of a decibel as an amplitude factor: 1 from 0 up,
// 0 from kVolumeMin down.
float VolumeGain(int32_t hundredthsDb);

// A mixed sample as the output's 16 bits: rounded half away from zero and
// clipped to -32768..32767, as std::lround and a clamp give it, without a
// library call per sample. NaN gives -32768 (as lround's answer clamped
// does on this machine), an infinity the end of its own sign.
int16_t MixToSample(float mixed);

// Whether the mixer takes its vector path where the processor has one (on
// unless turned off); the samples are the same either way, which the
// mixer's tests compare.
void SetVectorMixing(bool on);

// BadFormat unless the mixer can play the format: PCM, 1 or 2 channels, 8
// or 16 bits, block alignment channels x bytes per sample, a rate within
// kFrequencyMin..kFrequencyMax.
AudioResult CheckPlayableFormat(const PcmFormat& format);

// Status bits of a buffer.
constexpr uint32_t kBufferPlaying = 0x1;
constexpr uint32_t kBufferLooping = 0x4;

// Capability flags of the device.
namespace caps {
constexpr uint32_t PrimaryMono = 0x1;
constexpr uint32_t PrimaryStereo = 0x2;
constexpr uint32_t Primary8Bit = 0x4;
constexpr uint32_t Primary16Bit = 0x8;
constexpr uint32_t ContinuousRate = 0x10;
constexpr uint32_t EmulDriver = 0x20;
constexpr uint32_t Certified = 0x40;
constexpr uint32_t SecondaryMono = 0x100;
constexpr uint32_t SecondaryStereo = 0x200;
constexpr uint32_t Secondary8Bit = 0x400;
constexpr uint32_t Secondary16Bit = 0x800;
} // namespace caps

struct AudioCaps {
    uint32_t flags = 0;
    uint32_t minSecondarySampleRate = 0;
    uint32_t maxSecondarySampleRate = 0;
    uint32_t primaryBuffers = 0;
    uint32_t mixRate = 0;              // frames per second of the output
    uint32_t outputChannels = 0;
    uint32_t outputBits = 0;
    uint32_t maxBufferBytes = 0;
    uint32_t buffersInUse = 0;
};

// The offset of a notification signalled when the buffer stops.
constexpr uint32_t kNotifyAtStop = 0xFFFFFFFFu;

// A notification: the event is set when the play position reaches the
// offset (kNotifyAtStop: whenever a playing buffer stops, by Stop, by
// reaching its end unlooped, by being released, or by the device closing).
// The buffer holds the event only weakly: an event nobody keeps is not set.
struct BufferNotification {
    uint32_t offset = 0;
    std::shared_ptr<SyncEvent> event;
};

class SoundBuffer {
public:
    SoundBuffer() = default;

    bool IsNull() const { return m_Generation == 0; }
    // Whether the buffer still exists.
    bool IsLive() const;
    // Slot and generation in one number, for logs (0 for null).
    uint64_t Id() const { return (uint64_t(m_Slot) << 32) | m_Generation; }
    bool operator==(const SoundBuffer&) const = default;

    // Locks `bytes` from `offset` for writing: the first region runs to the
    // end of the buffer at most, the second (null and 0 when there is none)
    // goes on from its start. The regions hold the buffer's contents; they
    // reach the buffer at Unlock, which takes the same pointers and sizes.
    // One lock at a time per buffer.
    AudioResult Lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
                     uint32_t* secondBytes);
    AudioResult Unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes);

    // Plays from the current position, once to the end or round and round.
    AudioResult Play(bool looping);
    // Stops where it is (the position stays).
    AudioResult Stop();
    AudioResult SetCurrentPosition(uint32_t offset);
    AudioResult GetCurrentPosition(uint32_t& offset) const;
    // kBufferPlaying, kBufferLooping.
    AudioResult GetStatus(uint32_t& status) const;

    AudioResult SetVolume(int32_t volume);
    AudioResult GetVolume(int32_t& volume) const;
    AudioResult SetPan(int32_t pan);
    AudioResult GetPan(int32_t& pan) const;
    // kFrequencyOriginal or kFrequencyMin..kFrequencyMax; the getter
    // answers the rate in use.
    AudioResult SetFrequency(uint32_t frequency);
    AudioResult GetFrequency(uint32_t& frequency) const;

    AudioResult GetFormat(PcmFormat& format) const;
    uint32_t Size() const;   // 0 when not live

    // Replaces the notifications; the buffer must be stopped. Offsets are
    // below the size, or kNotifyAtStop; every event is given.
    AudioResult SetNotifications(std::span<const BufferNotification> notifications);

    // Releases the buffer (a playing one stops first, with its stop
    // notification) and makes this handle null. Nothing for a null or
    // stale handle.
    void Release();

private:
    friend struct AudioState;
    uint32_t m_Slot = 0;
    uint32_t m_Generation = 0;
};

// A source the mixer pulls besides the buffers (the music synthesizer).
// MixInto runs on the mixing thread under the mixer lock; it must take no
// lock of its own, and anything it shares with other threads is guarded by
// the mixer lock (AudioDevice::LockMixer).
class AudioSource {
public:
    // Adds `frames` frames of interleaved stereo at `rate` frames per second
    // into `mix`, in 16-bit sample units.
    virtual void MixInto(float* mix, uint32_t frames, uint32_t rate) = 0;
    // Under the mixer lock: true while the source would add only silence
    // and nothing in it waits for time to pass, so the output may stop
    // pulling it. Whatever makes it sound again calls
    // AudioDevice::WakeOutput.
    virtual bool Quiet() const { return false; }

protected:
    ~AudioSource() = default;
};

class AudioDevice {
public:
    // Opens the process's device through the current backend. NoDriver
    // when the backend has none (why, if asked), AlreadyInitialized when it
    // is open.
    static AudioResult Open(AudioDevice** device, std::string* why = nullptr);
    // The open device, or null.
    static AudioDevice* Current();

    // Closes the device: its buffers stop (with their stop notifications)
    // and go; their handles are stale from here on. While a source is
    // attached the output itself stays open for it and closes when the last
    // source leaves, unless the device was opened again meanwhile.
    void Close();
    bool IsOpen() const;

    AudioResult GetCaps(AudioCaps& caps) const;
    // The format the game asks the output to have. Whatever it says, the
    // device mixes 16-bit stereo at its own rate; the format is kept and
    // reported.
    AudioResult SetPrimaryFormat(const PcmFormat& format);
    AudioResult GetPrimaryFormat(PcmFormat& format) const;

    AudioResult CreateBuffer(const PcmFormat& format, uint32_t bytes, SoundBuffer& buffer);

    // Frames per second of the output; 0 when closed.
    uint32_t MixRate() const;

    // Attaches a source to the mix (Uninitialized when the device is closed;
    // attaching twice is one attachment), and detaches it: after
    // RemoveSource returns, the mixer no longer calls it. The backend going
    // away detaches every source.
    AudioResult AddSource(AudioSource* source);
    void RemoveSource(AudioSource* source);

    // The mixer lock, for a source's owner to change what MixInto reads.
    // Never call into the device while holding it.
    static std::unique_lock<std::mutex> LockMixer();
    // With the mixer lock held (from LockMixer): a source is about to
    // sound, so an output resting in silence starts pulling again.
    static void WakeOutput(const std::unique_lock<std::mutex>& held);

private:
    friend void CloseAudioDeviceOf(const Backend* backend);
    AudioDevice() = default;
    static AudioDevice* Instance();
    // Closes the output too when `withSources` or no source is attached.
    void CloseOutput(bool withSources);
};

// Closes the device when it was opened through this backend (the backend is
// going away).
void CloseAudioDeviceOf(const Backend* backend);

} // namespace plat
