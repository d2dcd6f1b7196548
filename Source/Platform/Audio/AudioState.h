#pragma once
// Inside the sound device: the buffers, the output and the mixer lock.
// Only AudioDevice.cpp and Mixer.cpp see this.

#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Audio/AudioOutput.h"

namespace plat {

struct BufferState {
    uint32_t generation = 0;
    PcmFormat format;
    uint32_t frameBytes = 0;
    uint32_t frames = 0;            // whole frames in the data
    std::vector<uint8_t> data;

    // A lock hands out copies; Unlock writes them back under the mixer
    // lock, so the mixer never reads memory another thread writes.
    bool locked = false;
    uint32_t lockOffset = 0;
    std::vector<uint8_t> lockArea;
    uint32_t lockFirst = 0;
    uint32_t lockSecond = 0;

    bool playing = false;
    bool looping = false;
    uint64_t position = 0;          // frames, 32.32 fixed point
    int32_t volume = 0;
    int32_t pan = 0;
    uint32_t frequency = 0;         // 0: the format's rate

    struct Note {
        uint32_t offset = 0;
        std::weak_ptr<SyncEvent> event;
    };
    std::vector<Note> notes;

    uint32_t Rate() const { return frequency != 0 ? frequency : format.samplesPerSec; }
    uint32_t PositionBytes() const { return uint32_t(position >> 32) * frameBytes; }
    uint32_t SpanBytes() const { return frames * frameBytes; }
};

struct AudioState final : AudioRenderer {
    std::mutex mixerLock;
    std::unique_ptr<AudioOutput> output;   // null while the device is closed
    const Backend* owner = nullptr;
    PcmFormat primary;
    uint32_t rate = 0;
    std::vector<std::unique_ptr<BufferState>> buffers;   // by slot
    std::vector<uint32_t> freeSlots;
    uint32_t nextGeneration = 1;
    std::vector<float> mix;                               // scratch, stereo
    std::vector<AudioSource*> sources;                    // pulled after the buffers
    bool closeDeferred = false;                           // Close waits for the sources

    static AudioState& Get();

    // The live buffer a handle names, or null (under the mixer lock).
    BufferState* Find(const SoundBuffer& buffer);
    static SoundBuffer HandleOf(uint32_t slot, uint32_t generation)
    {
        SoundBuffer b;
        b.m_Slot = slot;
        b.m_Generation = generation;
        return b;
    }
    SoundBuffer HandleOf(const BufferState& b);

    void Report(AudioOp::Kind kind, const BufferState& b, AudioOp::StopCause cause = AudioOp::StopCause::Call);
    // Stops a playing buffer and sets its stop notifications.
    void StopPlaying(BufferState& b, AudioOp::StopCause cause);
    // Sets the notifications whose offsets lie after `fromBytes` up to
    // `fromBytes + advanced` (unwrapped, within the buffer's span).
    static void FirePassed(BufferState& b, uint64_t fromBytes, uint64_t advanced);
    static void FireStop(BufferState& b);

    bool Render(int16_t* out, uint32_t frames) override;
    void MixBuffer(BufferState& b, float* out, uint32_t frames);
};

} // namespace plat
