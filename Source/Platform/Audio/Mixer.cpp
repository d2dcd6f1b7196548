// The mixer: every playing buffer, resampled linearly from its frequency to
// the output rate, with the gain of its volume and its pan (attenuation of
// the other channel), summed and clipped to 16 bits. Notifications come due
// as the play positions pass their offsets; they are set here, under the
// mixer lock and under no other lock of the layer.

#include <cmath>

#include "Platform/Audio/AudioState.h"

namespace plat {

namespace {

// One channel of one frame, scaled to 16-bit range.
float Sample(const BufferState& b, uint32_t frame, int channel)
{
    const uint8_t* p = b.data.data() + size_t(frame) * b.frameBytes;
    if (b.format.bitsPerSample == 8)
        return float((int(p[channel]) - 128) * 256);
    const uint8_t* s = p + channel * 2;
    return float(int16_t(uint16_t(s[0] | (s[1] << 8))));
}

} // namespace

float VolumeGain(int32_t hundredthsDb)
{
    if (hundredthsDb <= kVolumeMin)
        return 0.0f;
    if (hundredthsDb >= 0)
        return 1.0f;
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

namespace {

// MixToSample's work, inlined into the mixer's loop over every sample.
inline int16_t ToSample(float mixed)
{
    if (!(mixed > -32768.0f))
        return -32768;
    if (mixed >= 32767.0f)
        return 32767;
    // Both the whole part and what is left of it are exact in a float.
    const int whole = static_cast<int>(mixed);
    const float rest = mixed - static_cast<float>(whole);
    return static_cast<int16_t>(whole + (rest >= 0.5f ? 1 : 0) - (rest <= -0.5f ? 1 : 0));
}

} // namespace

int16_t MixToSample(float mixed)
{
    return ToSample(mixed);
}

void AudioState::FirePassed(BufferState& b, uint64_t fromBytes, uint64_t advanced)
{
    const uint64_t span = b.SpanBytes();
    if (advanced == 0 || span == 0)
        return;
    for (const BufferState::Note& note : b.notes) {
        if (note.offset == kNotifyAtStop)
            continue;
        // Reached when the cursor moves onto or past the offset.
        uint64_t ahead = (note.offset + span - fromBytes % span) % span;
        if (advanced >= span || (ahead != 0 && ahead <= advanced)) {
            if (auto event = note.event.lock())
                event->Set();
        }
    }
}

void AudioState::FireStop(BufferState& b)
{
    for (const BufferState::Note& note : b.notes) {
        if (note.offset != kNotifyAtStop)
            continue;
        if (auto event = note.event.lock())
            event->Set();
    }
}

void AudioState::MixBuffer(BufferState& b, float* out, uint32_t count)
{
    const uint64_t end = uint64_t(b.frames) << 32;
    const uint64_t step = (uint64_t(b.Rate()) << 32) / rate;
    const float gain = VolumeGain(b.volume);
    const float left = gain * (b.pan > 0 ? VolumeGain(-b.pan) : 1.0f);
    const float right = gain * (b.pan < 0 ? VolumeGain(b.pan) : 1.0f);
    const bool stereo = b.format.channels == 2;
    const uint64_t startFrame = b.position >> 32;
    uint64_t advanced = 0;   // whole frames passed, unwrapped

    for (uint32_t i = 0; i < count; ++i) {
        uint32_t frame = uint32_t(b.position >> 32);
        float frac = float(uint32_t(b.position)) * (1.0f / 4294967296.0f);
        uint32_t next = frame + 1 < b.frames ? frame + 1 : (b.looping ? 0 : frame);
        float l0 = Sample(b, frame, 0);
        float l1 = Sample(b, next, 0);
        float vl = l0 + (l1 - l0) * frac;
        float vr = vl;
        if (stereo) {
            float r0 = Sample(b, frame, 1);
            float r1 = Sample(b, next, 1);
            vr = r0 + (r1 - r0) * frac;
        }
        out[2 * i] += vl * left;
        out[2 * i + 1] += vr * right;

        uint64_t before = b.position >> 32;
        b.position += step;
        advanced += (b.position >> 32) - before;
        if (b.position >= end) {
            if (!b.looping)
                break;
            b.position %= end;
        }
    }
    FirePassed(b, startFrame * b.frameBytes, advanced * b.frameBytes);
    if (!b.looping && b.position >= end) {
        // The end of an unlooped buffer: it stops and rewinds.
        b.position = 0;
        StopPlaying(b, AudioOp::StopCause::End);
    }
}

bool AudioState::Render(int16_t* out, uint32_t frames)
{
    std::lock_guard<std::mutex> hold(mixerLock);
    mix.assign(size_t(frames) * 2, 0.0f);
    bool live = false;
    if (output != nullptr && rate != 0) {
        for (auto& b : buffers) {
            if (b != nullptr && b->playing) {
                live = true;
                MixBuffer(*b, mix.data(), frames);
            }
        }
        for (AudioSource* source : sources) {
            source->MixInto(mix.data(), frames, rate);
            live = live || !source->Quiet();
        }
    }
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = ToSample(mix[i]);
    return live;
}

} // namespace plat
