#include "Sound/SimpleSoundPlayer.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "Foundation/CShlGlobals.h"
#include "Platform/Audio/AudioDevice.h"
#include "Platform/Files/FileStatus.h"
#include "Platform/Files/Paths.h"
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

// The file form's state: whether its last sound was started (and not
// purged), and whether that went through the device (whose buffer then
// tells the end).
std::mutex s_FileLock;
bool s_FileSounding = false;
uint32_t s_FileSerial = 0;
bool s_FileOnDevice = false;
plat::SoundBuffer s_FileBuffer;
std::vector<SimpleSoundFileCall> s_FileLog;

void LogFileCall(bool purge, const char* path, uint32_t flags, bool played)
{
    SimpleSoundFileCall call;
    call.purge = purge;
    if (path != nullptr)
        std::snprintf(call.path, sizeof call.path, "%s", path);
    call.flags = flags;
    call.played = played;
    s_FileLog.push_back(call);
}

// The file's bytes: a regular file of at most cMaxSoundFileBytes.
bool ReadSoundFile(const char* path, std::vector<uint8_t>& bytes)
{
    // A native absolute path is taken whole, whatever its length; a game
    // path that the program folder makes too long is refused, not cut.
    std::string full = path;
    if (path[0] != '/') {
        char buffer[cMaxPath];
        CShlGlobals::MakeFullPath(path, buffer);
        if (std::strlen(buffer) >= static_cast<size_t>(cMaxPath) - 1)
            return false;
        full = buffer;
    }
    plat::FileStatus status;
    if (!plat::StatPath(full, status) || !status.isRegular || status.size <= 0
        || status.size > static_cast<int64_t>(cMaxSoundFileBytes))
        return false;
    FILE* file = plat::OpenFile(full, "rb");
    if (file == nullptr)
        return false;
    bytes.resize(static_cast<size_t>(status.size));
    const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return read == bytes.size();
}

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

int PlaySimpleSoundFile(const char* path, uint32_t flags)
{
    std::lock_guard fileLock(s_FileLock);
    ++s_FileSerial;
    std::vector<uint8_t> bytes;
    const bool readable = path != nullptr && ReadSoundFile(path, bytes);
    const uint32_t memoryFlags = (flags & ~(cSndFilename | cSndNoWait | cSndPurge)) | cSndMemory | cSndNoDefault;
    int played = 0;
    if (readable) {
        played = PlaySimpleSound(bytes.data(), static_cast<uint32_t>(bytes.size()), memoryFlags);
    } else {
        // A sound that cannot play still replaces the last one.
        std::lock_guard lock(s_DeviceLock);
        s_Playing.Release();
    }
    s_FileSounding = played != 0;
    {
        std::lock_guard lock(s_DeviceLock);
        s_FileOnDevice = played != 0 && s_Player.load() == PlayThroughDevice;
        s_FileBuffer = s_FileOnDevice ? s_Playing : plat::SoundBuffer();
    }
    LogFileCall(false, path, flags, played != 0);
    return played;
}

void PurgeSimpleSound()
{
    std::lock_guard fileLock(s_FileLock);
    {
        std::lock_guard lock(s_DeviceLock);
        if (s_FileOnDevice && s_Playing == s_FileBuffer)
            s_Playing.Release();
        s_FileBuffer = plat::SoundBuffer();
        s_FileOnDevice = false;
    }
    s_FileSounding = false;
    LogFileCall(true, nullptr, cSndPurge, false);
}

bool IsSimpleSoundPlaying()
{
    std::lock_guard fileLock(s_FileLock);
    if (!s_FileSounding)
        return false;
    if (!s_FileOnDevice)
        return true;
    std::lock_guard lock(s_DeviceLock);
    uint32_t status = 0;
    return s_Playing == s_FileBuffer && s_FileBuffer.IsLive() && !plat::Failed(s_FileBuffer.GetStatus(status))
        && (status & plat::kBufferPlaying) != 0;
}

std::vector<SimpleSoundFileCall>& SimpleSoundFileLog()
{
    return s_FileLog;
}

uint32_t SimpleSoundFileSerial()
{
    std::lock_guard fileLock(s_FileLock);
    return s_FileSerial;
}
