#include "Sound/SimpleSoundPlayer.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "Platform/Audio/AudioDevice.h"
#include "Sound/CDxSound.h"
#include "Sound/CWave.h"

namespace {

std::mutex s_DeviceLock;
plat::SoundBuffer s_Playing;

// Plays the image through the open sound device in a buffer of its own,
// beside the engine's slots; a new play replaces the one before. Nothing
// plays (0) without an open device or with a wave the device refuses. The
// call never waits for the end: nothing here keeps the device going.
int PlayThroughDevice(const void* image, uint32_t size, uint32_t flags)
{
    plat::AudioDevice* device = plat::AudioDevice::Current();
    if (device == nullptr || image == nullptr || (flags & cSndMemory) == 0)
        return 0;
    CWave wave;
    if (!wave.Create("", image, size) || wave.GetFormat() == nullptr || wave.GetData() == nullptr)
        return 0;
    const plat::PcmFormat format = DevicePcmFormat(*wave.GetFormat());

    std::lock_guard lock(s_DeviceLock);
    s_Playing.Release();
    plat::SoundBuffer buffer;
    if (plat::Failed(device->CreateBuffer(format, wave.Size(), buffer)))
        return 0;
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0;
    uint32_t n2 = 0;
    if (plat::Failed(buffer.Lock(0, wave.Size(), &p1, &n1, &p2, &n2))) {
        buffer.Release();
        return 0;
    }
    std::memcpy(p1, wave.GetData(), n1);
    buffer.Unlock(p1, n1, p2, n2);
    if (plat::Failed(buffer.Play((flags & cSndLoop) != 0))) {
        buffer.Release();
        return 0;
    }
    s_Playing = buffer;
    return 1;
}

std::atomic<SimpleSoundPlayer> s_Player{PlayThroughDevice};

} // namespace

int PlaySimpleSound(const void* image, uint32_t size, uint32_t flags)
{
    SimpleSoundPlayer player = s_Player.load();
    return player != nullptr ? player(image, size, flags) : 0;
}

void SetSimpleSoundPlayer(SimpleSoundPlayer player)
{
    s_Player.store(player);
}

SimpleSoundPlayer DeviceSoundPlayer()
{
    return PlayThroughDevice;
}
