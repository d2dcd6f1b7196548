// The mixer: every playing buffer, resampled linearly from its frequency to
// the output rate, with the gain of its volume and its pan (attenuation of
// the other channel), summed and clipped to 16 bits. Notifications come due
// as the play positions pass their offsets; they are set here, under the
// mixer lock and under no other lock of the layer.

#include <algorithm>
#include <atomic>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#define CUBBIT_MIX_VECTORS 1
#else
#define CUBBIT_MIX_VECTORS 0
#endif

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

#if CUBBIT_MIX_VECTORS

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// MixStretch for 16-bit mono, eight output frames a step, for the frames
// whose next source frame is the one after theirs (the frame before the
// last at most): the same arithmetic lane by lane, so the same samples. The
// position is kept as its whole frame and its fraction in 32 bits each, the
// fraction's carry added to the frame. Each lane gathers the 32 bits at its
// frame, which hold that frame and the next. Returns the frames mixed (a
// multiple of eight); the caller mixes the rest.
__attribute__((target("avx2"))) uint32_t MixMono16Vectors(const uint8_t* data, uint64_t position, uint64_t step,
                                                          float left, float right, float* out, uint32_t count)
{
    const uint32_t whole = count & ~7u;
    if (whole == 0)
        return 0;
    alignas(32) uint32_t fraction0[8];
    alignas(32) uint32_t frame0[8];
    for (uint32_t j = 0; j < 8; ++j) {
        const uint64_t p = position + j * step;
        fraction0[j] = uint32_t(p);
        frame0[j] = uint32_t(p >> 32);
    }
    __m256i fraction = _mm256_load_si256(reinterpret_cast<const __m256i*>(fraction0));
    __m256i frame = _mm256_load_si256(reinterpret_cast<const __m256i*>(frame0));
    const uint64_t step8 = 8 * step;
    const __m256i fractionStep = _mm256_set1_epi32(int(uint32_t(step8)));
    const __m256i frameStep = _mm256_set1_epi32(int(uint32_t(step8 >> 32)));
    const __m256i signBit = _mm256_set1_epi32(int(0x80000000u));
    const __m256i lowHalf = _mm256_set1_epi32(0xFFFF);
    const __m256 halfWord = _mm256_set1_ps(65536.0f);
    const __m256 toFraction = _mm256_set1_ps(1.0f / 4294967296.0f);
    const __m256 gainLeft = _mm256_set1_ps(left);
    const __m256 gainRight = _mm256_set1_ps(right);
    for (uint32_t i = 0; i < whole; i += 8) {
        // float(fraction) rounded once, as the scalar conversion rounds it:
        // both halves are exact, their sum is rounded.
        const __m256 high = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(fraction, 16)), halfWord);
        const __m256 low = _mm256_cvtepi32_ps(_mm256_and_si256(fraction, lowHalf));
        const __m256 frac = _mm256_mul_ps(_mm256_add_ps(high, low), toFraction);
        const __m256i pair = _mm256_i32gather_epi32(reinterpret_cast<const int*>(data), _mm256_slli_epi32(frame, 1), 1);
        const __m256 s0 = _mm256_cvtepi32_ps(_mm256_srai_epi32(_mm256_slli_epi32(pair, 16), 16));
        const __m256 s1 = _mm256_cvtepi32_ps(_mm256_srai_epi32(pair, 16));
        const __m256 v = _mm256_add_ps(s0, _mm256_mul_ps(_mm256_sub_ps(s1, s0), frac));
        const __m256 l = _mm256_mul_ps(v, gainLeft);
        const __m256 r = _mm256_mul_ps(v, gainRight);
        // Interleaved: frames 0-3 of the step, then 4-7.
        const __m256 lr0 = _mm256_unpacklo_ps(l, r);
        const __m256 lr1 = _mm256_unpackhi_ps(l, r);
        float* at = out + 2 * size_t(i);
        _mm256_storeu_ps(at, _mm256_add_ps(_mm256_loadu_ps(at), _mm256_permute2f128_ps(lr0, lr1, 0x20)));
        _mm256_storeu_ps(at + 8, _mm256_add_ps(_mm256_loadu_ps(at + 8), _mm256_permute2f128_ps(lr0, lr1, 0x31)));
        const __m256i next = _mm256_add_epi32(fraction, fractionStep);
        // An unsigned compare by the flipped sign bits: all ones where the
        // fraction wrapped, which takes one off the subtraction.
        const __m256i carry =
            _mm256_cmpgt_epi32(_mm256_xor_si256(fraction, signBit), _mm256_xor_si256(next, signBit));
        frame = _mm256_sub_epi32(_mm256_add_epi32(frame, frameStep), carry);
        fraction = next;
    }
    return whole;
}

#endif

// The switch the mixer's tests turn the vector path off with.
std::atomic<bool> s_MixVectors{true};

// MixStretch for 16-bit mono: the stretch's frames whose next source frame
// follows theirs go eight at a time where the processor can.
uint64_t MixStretchMono16(const BufferState& b, uint64_t position, uint64_t step, float left, float right,
                          float* out, uint32_t count)
{
#if CUBBIT_MIX_VECTORS
    const uint64_t lastStart = b.frames >= 2 ? uint64_t(b.frames - 1) << 32 : 0;
    if (position < lastStart && b.data.size() >= size_t(b.frames) * 2 &&
        s_MixVectors.load(std::memory_order_relaxed) && HasAvx2()) {
        uint64_t inside = count;
        if (step != 0)
            inside = std::min<uint64_t>(count, (lastStart - position + step - 1) / step);
        const uint32_t done = MixMono16Vectors(b.data.data(), position, step, left, right, out, uint32_t(inside));
        position += done * step;
        out += 2 * size_t(done);
        count -= done;
    }
#endif
    return MixStretch<false, false>(b, position, step, left, right, out, count);
}

} // namespace

void SetVectorMixing(bool on)
{
    s_MixVectors.store(on, std::memory_order_relaxed);
}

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

#if CUBBIT_MIX_VECTORS

// ToSample on sixteen samples a step: the same compares, truncation and
// rounding lane by lane. Returns the samples converted (a multiple of
// sixteen); the caller converts the rest.
__attribute__((target("avx2"))) size_t ToSamplesVectors(const float* in, int16_t* out, size_t count)
{
    const size_t whole = count & ~size_t(15);
    const __m256 bottom = _mm256_set1_ps(-32768.0f);
    const __m256 top = _mm256_set1_ps(32767.0f);
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 minusHalf = _mm256_set1_ps(-0.5f);
    for (size_t i = 0; i < whole; i += 16) {
        __m256i rounded[2];
        for (int k = 0; k < 2; ++k) {
            const __m256 mixed = _mm256_loadu_ps(in + i + 8 * k);
            const __m256 low = _mm256_blendv_ps(bottom, mixed, _mm256_cmp_ps(mixed, bottom, _CMP_GT_OQ));
            const __m256 clamped = _mm256_blendv_ps(top, low, _mm256_cmp_ps(low, top, _CMP_LT_OQ));
            const __m256i truncated = _mm256_cvttps_epi32(clamped);
            const __m256 rest = _mm256_sub_ps(clamped, _mm256_cvtepi32_ps(truncated));
            // The compares give all ones (minus one) where they hold.
            const __m256i up = _mm256_castps_si256(_mm256_cmp_ps(rest, half, _CMP_GE_OQ));
            const __m256i down = _mm256_castps_si256(_mm256_cmp_ps(rest, minusHalf, _CMP_LE_OQ));
            rounded[k] = _mm256_add_epi32(_mm256_sub_epi32(truncated, up), down);
        }
        // The pack works within each half: put the four quarters in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(rounded[0], rounded[1]), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), packed);
    }
    return whole;
}

#endif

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
                                : MixStretchMono16(b, from, step, left, right, at, n);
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
    size_t i = 0;
#if CUBBIT_MIX_VECTORS
    if (s_MixVectors.load(std::memory_order_relaxed) && HasAvx2())
        i = ToSamplesVectors(mix.data(), out, mix.size());
#endif
    for (; i < mix.size(); ++i)
        out[i] = ToSample(mix[i]);
    return live;
}

} // namespace plat
