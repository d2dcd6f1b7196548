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
template <bool Eight>
inline float SampleAt(const uint8_t* data, uint32_t frame, uint32_t frameBytes, int channel)
{
    const uint8_t* p = data + size_t(frame) * frameBytes;
    if constexpr (Eight) {
        return float((int(p[channel]) - 128) * 256);
    } else {
        const uint8_t* s = p + channel * 2;
        return float(int16_t(uint16_t(s[0] | (s[1] << 8))));
    }
}

// `count` output frames of one buffer from `position` on, resampled and
// added into out. The caller makes sure that every frame read lies inside
// the data: the stretch ends at the first step that reaches the end.
template <bool Eight, bool Stereo>
uint64_t MixStretch(const BufferState& b, uint64_t position, uint64_t step, float left, float right, float* out,
                    uint32_t count)
{
    const uint8_t* data = b.data.data();
    const uint32_t frameBytes = b.frameBytes;
    const uint32_t last = b.frames - 1;
    const uint32_t wrap = b.looping ? 0 : last;
    for (uint32_t i = 0; i < count; ++i, position += step) {
        const uint32_t frame = uint32_t(position >> 32);
        const float frac = float(uint32_t(position)) * (1.0f / 4294967296.0f);
        const uint32_t next = frame < last ? frame + 1 : wrap;
        const float l0 = SampleAt<Eight>(data, frame, frameBytes, 0);
        const float l1 = SampleAt<Eight>(data, next, frameBytes, 0);
        const float vl = l0 + (l1 - l0) * frac;
        float vr = vl;
        if constexpr (Stereo) {
            const float r0 = SampleAt<Eight>(data, frame, frameBytes, 1);
            const float r1 = SampleAt<Eight>(data, next, frameBytes, 1);
            vr = r0 + (r1 - r0) * frac;
        }
        out[2 * i] += vl * left;
        out[2 * i + 1] += vr * right;
    }
    return position;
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

// MixToSample's work, inlined into the mixer's loop over every sample. The
// clamp comes first (a value outside the range, or not a number, rounds to
// the end it is clamped to), then the rounding half away from zero; no
// branch, so the loop runs on whole vectors.
inline int16_t ToSample(float mixed)
{
    const float low = mixed > -32768.0f ? mixed : -32768.0f;
    const float clamped = low < 32767.0f ? low : 32767.0f;
    // Both the whole part and what is left of it are exact in a float.
    const int whole = static_cast<int>(clamped);
    const float rest = clamped - static_cast<float>(whole);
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
    const bool eight = b.format.bitsPerSample == 8;
    const uint64_t startFrame = b.position >> 32;
    uint64_t advanced = 0;   // whole frames passed, unwrapped

    // Stretches of output frames in which the position stays inside the
    // data; each ends at the step that reaches the end, where an unlooped
    // buffer stops and a looped one wraps.
    uint32_t done = 0;
    while (done < count) {
        uint32_t n = count - done;
        if (step != 0 && b.position < end) {
            const uint64_t toEnd = (end - b.position + step - 1) / step;
            if (toEnd < n)
                n = uint32_t(toEnd);
        }
        const uint64_t from = b.position;
        float* at = out + 2 * size_t(done);
        if (eight)
            b.position = stereo ? MixStretch<true, true>(b, from, step, left, right, at, n)
                                : MixStretch<true, false>(b, from, step, left, right, at, n);
        else
            b.position = stereo ? MixStretch<false, true>(b, from, step, left, right, at, n)
                                : MixStretch<false, false>(b, from, step, left, right, at, n);
        advanced += (b.position >> 32) - (from >> 32);
        done += n;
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
