#pragma once
// The headless sound device. Nothing plays by itself: the mix advances only
// when a test steps it, and every stepped frame goes into a recording the
// test reads. Every buffer operation is logged (format and effects on
// creation and play, where each stop happened and why, releases), so tests
// can ask which sound played with which values. Hooks make the device fail
// to open, refuse buffers, or claim an 8-bit primary format.
//
// A step mixes in short slices; after each slice it waits until every
// thread woken by a notification the slice set waits again (or has ended),
// so a test sees stream threads' refills without sleeping. The stepping
// thread must not hold a lock those threads take (the engine's table lock).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Platform/Audio/AudioOutput.h"

namespace plat {

class HeadlessBackend;

// One logged buffer operation: the operation as the device reported it
// (without its data) and, for a play, a hash of the buffer's contents.
struct AudioLogEntry : AudioOp {
    uint64_t dataHash = 0;
};

class HeadlessAudio {
public:
    // Frames per slice of a step.
    static constexpr uint32_t kSliceFrames = 256;
    // How long (real time) a step waits for woken threads to wait again.
    static constexpr uint32_t kSettleMilliseconds = 10000;

    explicit HeadlessAudio(HeadlessBackend& backend);
    ~HeadlessAudio();
    HeadlessAudio(const HeadlessAudio&) = delete;
    HeadlessAudio& operator=(const HeadlessAudio&) = delete;

    // --- Hooks ---
    void SetOpenFails(bool fails);
    void SetBufferCreationFails(bool fails);
    // The device claims no 16-bit primary format (it still mixes 16-bit).
    void SetPrimary8BitOnly(bool only);
    // The output rate of the next open (22050 at first).
    void SetRate(uint32_t framesPerSecond);

    bool IsOpen() const;
    uint32_t Rate() const;

    // --- Stepping ---
    // Mixes `frames` frames into the recording. False when the device is
    // closed (nothing is mixed) or woken threads did not wait again within
    // kSettleMilliseconds.
    bool Step(uint32_t frames);
    // The frames of `ms` milliseconds (fractions carried to the next call),
    // and the backend's stepped clock moves on by as much.
    bool StepMilliseconds(uint32_t ms);

    // Interleaved 16-bit stereo, every frame stepped since the last clear.
    std::vector<int16_t> Recording() const;
    size_t RecordedFrames() const;
    void ClearRecording();

    std::vector<AudioLogEntry> Log() const;
    void ClearLog();

    // The hash Play entries carry, for matching a sound's data.
    static uint64_t HashOf(std::span<const uint8_t> data);

    // The backend's OpenAudio.
    std::unique_ptr<AudioOutput> Open(AudioRenderer& renderer, std::string& error);

private:
    struct Shared;
    class Output;
    HeadlessBackend& m_Backend;
    std::shared_ptr<Shared> m_Shared;
    uint64_t m_MillisecondRemainder = 0;
};

} // namespace plat
