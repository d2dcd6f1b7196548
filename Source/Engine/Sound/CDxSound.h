#pragma once
// The sound engine. Every engine instance shares the process's one audio
// device and a fixed table of 80 sound slots (CDxSound::s_aSI): each slot
// holds one wave, its device buffer, the effect values it plays with, an age
// and the handle of the sound it holds now. A sound is played by file name
// (found again in the table when the same file plays with the same values
// and group) or from a wave; long sounds stream through a small looping
// buffer fed by a thread of their own. One process-wide recursive lock,
// s_CS, guards the table against those threads.

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Audio/SyncEvent.h"
#include "Platform/Handles.h"
#include "Sound/CWave.h"

// Effect values in the device's units: volume in hundredths of a decibel (0
// full, -10000 silent), pan -10000 (left) to 10000 (right), pitch in Hz (0:
// the wave's own rate), and the loop flag. Equality looks at volume, pan and
// pitch only.
class CDxSoundFX {
public:
    CDxSoundFX() = default;
    CDxSoundFX(int32_t volume, int32_t pan, uint32_t pitch, bool loop)
        : m_Volume(volume)
        , m_Pan(pan)
        , m_Pitch(pitch)
        , m_Loop(loop)
    {
    }

    bool operator==(const CDxSoundFX& other) const
    {
        return m_Volume == other.m_Volume && m_Pan == other.m_Pan && m_Pitch == other.m_Pitch;
    }

    int32_t GetVolume() const { return m_Volume; }
    int32_t GetPan() const { return m_Pan; }
    uint32_t GetPitch() const { return m_Pitch; }
    bool GetLoop() const { return m_Loop; }
    void SetVolume(int32_t volume) { m_Volume = volume; }
    void SetPan(int32_t pan) { m_Pan = pan; }
    void SetPitch(uint32_t pitch) { m_Pitch = pitch; }
    void SetLoop(bool loop) { m_Loop = loop; }

private:
    int32_t m_Volume = 0;
    int32_t m_Pan = 0;
    uint32_t m_Pitch = 0;
    bool m_Loop = false;
};

// The handle of a sound: the slot, how many sounds the slot had held when
// this one started, a valid flag, the caller's group id and the engine
// instance that started it. It stays valid while the slot holds that sound.
class DxSHandle {
public:
    DxSHandle() = default;
    explicit DxSHandle(uint32_t bufferId)
        : m_BufferID(bufferId)
    {
    }

    void NewSound(const void* groupId, const void* thisId)
    {
        ++m_SoundID;
        SetGroupID(groupId, thisId);
        m_Valid = true;
    }
    void BumpSoundID() { ++m_SoundID; }
    void SetGroupID(const void* groupId, const void* thisId)
    {
        m_GroupID = groupId;
        m_ThisID = thisId;
    }
    void Validate(bool valid) { m_Valid = valid; }

    uint32_t GetBufferID() const { return m_BufferID; }
    uint32_t GetSoundID() const { return m_SoundID; }
    const void* GetGroupID() const { return m_GroupID; }
    const void* GetThisID() const { return m_ThisID; }

    // Whether the handle still names its slot's sound; when it no longer
    // does, its own valid flag is cleared.
    bool IsValid();
    // The file name of the slot's wave while the handle is valid, else null.
    const char* GetName();

    // Same slot, sound and instance, both valid (the group id is not compared).
    bool operator==(const DxSHandle& other) const
    {
        return m_BufferID == other.m_BufferID && m_SoundID == other.m_SoundID && m_ThisID == other.m_ThisID
            && m_Valid && other.m_Valid;
    }
    bool operator!=(const DxSHandle& other) const { return !(*this == other); }

private:
    uint32_t m_BufferID = 0;
    uint32_t m_SoundID = 0;
    bool m_Valid = false;
    const void* m_GroupID = nullptr;
    const void* m_ThisID = nullptr;
};

class CDxSound {
public:
    static constexpr uint32_t eMaxSounds = 80;
    static constexpr uint32_t eMaxSoundThreads = 8;
    static constexpr uint32_t eStreamBufferEvents = 4;
    // A wave whose duration is at least this is streamed.
    static constexpr uint32_t eStreamDuration = 3000;
    enum SoundType : uint32_t { eWhole = 0, eStream = 1 };

    // One slot of the table: a wave and what plays it.
    class CSoundInfo : public CWave {
    public:
        CSoundInfo();

        void Age()
        {
            if (m_Age != 0xFFFFFFFFu)
                ++m_Age;
        }
        void Renew() { m_Age = 0; }

        // Age 0, plays the buffer (looping with the slot's, respectively the
        // given, loop flag) and clears paused.
        plat::AudioResult Play();
        plat::AudioResult Play(const CDxSoundFX& fx);
        // Stops the buffer and clears paused; Generic without a buffer.
        plat::AudioResult Stop();
        plat::AudioResult GetStatus(uint32_t& status) const;
        // The buffer's status, volume, pan and frequency; 0 without a buffer
        // or when the call fails.
        uint32_t GetStatus() const;
        int32_t GetVolume() const;
        int32_t GetPan() const;
        uint32_t GetPitch() const;
        const char* Name() const { return GetFileName(); }

        plat::SoundBuffer m_pDSBuff;
        CDxSoundFX m_FX;
        uint32_t m_Age = 0xFFFFFFFFu;
        DxSHandle m_Handle;
        uint32_t m_eType = eWhole;
        bool m_Paused = false;

        // Numbers the slots in construction order.
        static uint32_t s_numSI;
    };

    // A queued sound. No queue exists; the record is kept for its shape.
    struct QueueInfo {
        CWave wave;
        uint32_t values[8] = {};
    };

    CDxSound();
    virtual ~CDxSound();
    CDxSound(const CDxSound&) = delete;
    CDxSound& operator=(const CDxSound&) = delete;

    // Starts the engine: opens the device on the first start. The window and
    // level are those of the system's cooperative level; the device keeps no
    // such thing.
    bool Init(plat::WindowHandle window, uint32_t level);
    // Ends this instance's streams and stops its slots.
    void Free();

    DxSHandle Play(const char* name, const CDxSoundFX& fx, const void* group);
    DxSHandle Play(const char* name, bool loop);
    DxSHandle PlayCachedSound(const char* name, const CDxSoundFX& fx, const void* group);
    DxSHandle CacheAndPlaySound(const char* name, const void* image, uint32_t size, const CDxSoundFX& fx,
                                const void* group);
    DxSHandle CacheAndPlaySound(CWave& wave, const CDxSoundFX& fx, const void* group,
                                std::shared_ptr<plat::SyncEvent> stopEvent = nullptr);
    DxSHandle CreateStreamSound(CWave& wave, const CDxSoundFX& fx, const void* group,
                                std::shared_ptr<plat::SyncEvent> stopEvent = nullptr);

    void Play(const DxSHandle& handle);
    void Play(const DxSHandle& handle, const CDxSoundFX& fx);
    void Pause(const DxSHandle& handle);
    void Stop(const DxSHandle& handle);
    void SetEffects(const DxSHandle& handle, const CDxSoundFX& fx);
    bool GetIsPlaying(const DxSHandle& handle);

    void StopMySounds();
    void StopAll();
    void GPlay(const void* group);
    void GPause(const void* group);
    void GStop(const void* group);
    void GSetEffects(const void* group, const CDxSoundFX& fx);
    bool IsInGroup(uint32_t index, const void* group);

    static void MuteAll(bool mute);
    static void PauseAll(bool pause);

    // The bytes of one block of a stream of the format: half a second of
    // samples (counted as samples, not bytes), less a remainder and one
    // block alignment when not a multiple of it. 0 when the format cannot
    // stream (no block alignment, or nothing left after the alignment step).
    static uint32_t StreamBlockSize(const WaveFormat& format);

    // The slot a handle names while it is that slot's current sound.
    static CSoundInfo* GetSI(const DxSHandle& handle);

    // Passes a description of a device result to the debug print.
    static void ShowDSError(plat::AudioResult result);
    // Prints the device's capabilities.
    void DumpCaps();

    // The engine's one debug print. It prints nothing; a test may capture
    // its texts (SetDsPrintHookForTesting).
    static void dsprintf(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;

    bool IsInitialized() const { return m_bInitialized; }
    uint16_t GetBitsPerSample() const { return m_BitsPerSample; }
    uint32_t GetInstanceNumber() const { return m_nInstance; }
    uint32_t GetStreamsStarted() const { return m_nStreamsStarted; }
    // Whether a stream thread runs at the index (tests).
    bool HasSoundThread(uint32_t index);

    static CSoundInfo s_aSI[eMaxSounds];
    static uint32_t s_nBuffersUsed;
    static std::recursive_mutex s_CS;
    static plat::AudioDevice* s_pDS;
    // The device stands for the primary buffer too: set once its format is.
    static plat::AudioDevice* s_pPDSB;
    static uint32_t s_nDxSoundRef;

private:
    struct StreamingSoundInfo;
    struct StreamingBufferInfo;

    static void AgeAllSounds();
    static int FindCachedSound(const char* name, const CDxSoundFX& fx, const void* group);
    static uint32_t FindBufferToUse();
    // FindBufferToUse, throwing on a result past the table.
    static uint32_t ChooseSlot();
    static bool InitDSBuffer(CSoundInfo& slot, uint32_t bytes);
    static bool StuffBuffer(StreamingBufferInfo& info);
    static void sDoStream(CDxSound* self, StreamingSoundInfo* start);
    void doStream(StreamingSoundInfo* start);
    uint32_t GetSoundThreadIndex();
    void EndStreams();
    void JoinEndedThread(uint32_t index);

    plat::AudioCaps m_DSCaps{};
    uint32_t m_nInstance = 0;
    bool m_bInitialized = false;
    uint16_t m_BitsPerSample = 0;
    uint8_t m_Reserved[24] = {};
    uint32_t m_nStreamsStarted = 0;
    std::shared_ptr<plat::SyncEvent> m_hSoundThreadsDie;
    // A thread "handle" is set while its thread runs; the thread object is
    // joined once it has ended (threads are never terminated).
    bool m_hSoundThreads[eMaxSoundThreads] = {};
    std::thread m_SoundThreadObjects[eMaxSoundThreads];
    std::shared_ptr<plat::SyncEvent> m_hSoundThreadsKilled[eMaxSoundThreads];
    uint32_t m_Reserved2 = 0;
};

// The device's format record of a wave format.
plat::PcmFormat DevicePcmFormat(const WaveFormat& format);

// Tests: every text of dsprintf goes to `hook` (null: nowhere again).
using DsPrintHook = void (*)(const char* text);
void SetDsPrintHookForTesting(DsPrintHook hook);
// Tests: the next Init that opens the device fails at the primary format.
void SetDxSoundInitFailureForTesting(bool fails);
