#pragma once
// Sound engine tests on the headless device at 4000 frames per second, with
// 8-bit mono waves at that rate, so a recorded sample is (byte - 128) x 256.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Audio/SyncEvent.h"
#include "Platform/Backend.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Sound/CDxSound.h"

namespace dxtest {

constexpr uint32_t kRate = 4000;
using Bytes = std::vector<uint8_t>;

// A RIFF WAVE image of 8-bit mono PCM (or another format when asked).
inline Bytes WaveImage(const Bytes& data, uint32_t rate = kRate, uint16_t channels = 1, uint16_t bits = 8,
                       int blockAlign = -1)
{
    Bytes out;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    const uint16_t align = blockAlign < 0 ? uint16_t(channels * bits / 8) : uint16_t(blockAlign);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put(uint32_t(4 + 8 + 16 + 8 + data.size() + (data.size() & 1)), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * align, 4);
    put(align, 2);
    put(bits, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(uint32_t(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() & 1)
        out.push_back(0);
    return out;
}

// `size` bytes of a pattern that never holds silence (0x80).
inline Bytes Pattern(size_t size, int seed = 0)
{
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = uint8_t(0x90 + (i * 7 + size_t(seed) * 13) % 100);
    return b;
}

// The plays in the device's log, in order.
inline std::vector<plat::AudioLogEntry> PlaysOf(const plat::HeadlessAudio& audio)
{
    std::vector<plat::AudioLogEntry> out;
    for (const plat::AudioLogEntry& e : audio.Log())
        if (e.kind == plat::AudioOp::Kind::Play)
            out.push_back(e);
    return out;
}

// Which sound each play was, by its data: `soundOf` maps the data hash a
// sound's play carries to the sound's index; -1 for data not in it.
inline std::vector<int> SoundsPlayed(const plat::HeadlessAudio& audio, const std::map<uint64_t, int>& soundOf)
{
    std::vector<int> out;
    for (const plat::AudioLogEntry& e : PlaysOf(audio)) {
        auto it = soundOf.find(e.dataHash);
        out.push_back(it != soundOf.end() ? it->second : -1);
    }
    return out;
}

inline int16_t Sample(uint8_t byte)
{
    return int16_t((int(byte) - 128) * 256);
}

class DxSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Backend = &plat::InstallHeadlessBackend();
        Audio().SetRate(kRate);
        SetDxSoundInitFailureForTesting(false);
    }

    void TearDown() override
    {
        m_Engines.clear();
        SetDxSoundInitFailureForTesting(false);
        SetDsPrintHookForTesting(nullptr);
    }

    plat::HeadlessAudio& Audio() { return m_Backend->Audio(); }

    CDxSound& Start()
    {
        m_Engines.push_back(std::make_unique<CDxSound>());
        EXPECT_TRUE(m_Engines.back()->Init(nullptr, 2));
        return *m_Engines.back();
    }

    // Plays a wave image under `name` as the facade does: the cache first.
    static DxSHandle PlayImage(CDxSound& engine, const char* name, const Bytes& image, const CDxSoundFX& fx = {},
                               const void* group = nullptr)
    {
        DxSHandle h = engine.PlayCachedSound(name, fx, group);
        if (h.IsValid())
            return h;
        return engine.CacheAndPlaySound(name, image.data(), uint32_t(image.size()), fx, group);
    }

    // Left channel of the recording.
    std::vector<int16_t> Left() const
    {
        const std::vector<int16_t> all = m_Backend->Audio().Recording();
        std::vector<int16_t> left(all.size() / 2);
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = all[2 * i];
        return left;
    }

    static uint32_t Position(uint32_t slot)
    {
        uint32_t pos = 0;
        EXPECT_EQ(CDxSound::s_aSI[slot].m_pDSBuff.GetCurrentPosition(pos), plat::AudioResult::Ok);
        return pos;
    }

    // A new stream thread registers once the table lock is free, after its
    // creator returned: a step or a stop tracks only threads that wait.
    static bool ThreadsWaiting(int count)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (plat::WaitingThreads() < count) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    static bool Playing(uint32_t slot) { return (CDxSound::s_aSI[slot].GetStatus() & plat::kBufferPlaying) != 0; }

    plat::HeadlessBackend* m_Backend = nullptr;
    std::vector<std::unique_ptr<CDxSound>> m_Engines;
};

} // namespace dxtest
