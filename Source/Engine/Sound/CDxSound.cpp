/*
 * Plays sounds from a table of buffer slots, s_aSI, shared with the output device by all CDxSound
 * instances. A request by name first looks for a matching cached slot; otherwise the wave is
 * loaded and either streamed or copied whole into a slot chosen by ChooseSlot. Callers keep a
 * DxSHandle, and later commands compare it with the handle in its slot through GetSI, ignoring one
 * that no longer matches. The recursive mutex s_CS guards the table, so methods holding it can
 * call one another. Init has to open the device before buffers can be made.
 */
#include "Sound/CDxSound.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "Sound/DxSoundCheck.h"

using plat::AudioResult;
using plat::SyncEvent;

namespace {

// The largest age a slot can have. Free gives it to an instance's slots, so FindBufferToUse takes
// them first among slots in the same playing state.
constexpr uint32_t cOldest = 0xFFFFFFFFu;
constexpr uint32_t cPrimaryRate = 22050;
// Limits only the first wait in EndStreams; the joins after it have no time limit.
constexpr uint32_t cStreamsEndWaitMs = 2000;

// Atomic, because these can be set on one thread while another reads them without holding s_CS.
std::atomic<DsPrintHook> s_DsPrintHook{nullptr};
std::atomic<bool> s_InitFailure{false};


} // namespace

plat::PcmFormat DevicePcmFormat(const WaveFormat& w)
{
    plat::PcmFormat f;
    f.formatTag = w.formatTag;
    f.channels = w.channels;
    f.samplesPerSec = w.samplesPerSec;
    f.avgBytesPerSec = w.avgBytesPerSec;
    f.blockAlign = w.blockAlign;
    f.bitsPerSample = w.bitsPerSample;
    return f;
}

void SetDsPrintHookForTesting(DsPrintHook hook)
{
    s_DsPrintHook.store(hook);
}

void SetDxSoundInitFailureForTesting(bool fails)
{
    s_InitFailure.store(fails);
}

void CDxSound::dsprintf(const char* format, ...)
{
    // Read once, so the null test and the call use the same hook even if another thread replaces
    // it in between. With no hook set, the text is dropped before any formatting.
    const DsPrintHook hook = s_DsPrintHook.load();
    if (hook == nullptr || format == nullptr)
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    // Longer texts are cut to 1023 characters plus the terminator. After a formatting error the
    // buffer's content is not reliable, so it is made empty.
    if (std::vsnprintf(text, sizeof text, format, args) < 0)
        text[0] = '\0';
    va_end(args);
    hook(text);
}

// ---- statics ----

uint32_t CDxSound::CSoundInfo::s_numSI = 0;
// Constructors run in index order and each takes the next s_numSI, so slot i's handle carries
// number i. GetSI and IsValid depend on this to get from a handle to its slot.
CDxSound::CSoundInfo CDxSound::s_aSI[CDxSound::eMaxSounds];
// Slots 0 to s_nBuffersUsed - 1 have been handed out. The count is also the index of the next
// fresh slot while it is below eMaxSounds.
uint32_t CDxSound::s_nBuffersUsed = 0;
std::recursive_mutex CDxSound::s_CS;
plat::AudioDevice* CDxSound::s_pDS = nullptr;
plat::AudioDevice* CDxSound::s_pPDSB = nullptr;
uint32_t CDxSound::s_nDxSoundRef = 0;

// ---- handles ----

bool DxSHandle::IsValid()
{
    std::lock_guard lock(CDxSound::s_CS);
    // The number is tested before it indexes the table. A mismatch is remembered in m_Valid, so a
    // handle found stale stays invalid without another comparison.
    if (m_Valid && (m_BufferID >= CDxSound::eMaxSounds || *this != CDxSound::s_aSI[m_BufferID].m_Handle))
        m_Valid = false;
    return m_Valid;
}

const char* DxSHandle::GetName()
{
    std::lock_guard lock(CDxSound::s_CS);
    return IsValid() ? CDxSound::s_aSI[m_BufferID].Name() : nullptr;
}

// ---- slots ----

CDxSound::CSoundInfo::CSoundInfo()
    : m_Handle(s_numSI++)
{
}

AudioResult CDxSound::CSoundInfo::Play()
{
    return Play(m_FX);
}

// A stream plays looping whatever its values say: its thread ends it.
AudioResult CDxSound::CSoundInfo::Play(const CDxSoundFX& fx)
{
    // Renew comes before the buffer test, so it takes effect even when nothing can be played.
    Renew();
    if (m_pDSBuff.IsNull())
        return AudioResult::Generic;
    const AudioResult r = m_pDSBuff.Play(fx.GetLoop() || m_eType == eStream);
    m_Paused = false;
    return r;
}

AudioResult CDxSound::CSoundInfo::Stop()
{
    if (m_pDSBuff.IsNull())
        return AudioResult::Generic;
    const AudioResult r = m_pDSBuff.Stop();
    // Clearing the mark keeps PauseAll(false) from restarting a sound that was stopped while
    // paused. The pausing methods therefore stop the buffer directly instead of calling this.
    m_Paused = false;
    return r;
}

AudioResult CDxSound::CSoundInfo::GetStatus(uint32_t& status) const
{
    if (m_pDSBuff.IsNull())
        return AudioResult::Generic;
    return m_pDSBuff.GetStatus(status);
}

uint32_t CDxSound::CSoundInfo::GetStatus() const
{
    uint32_t status = 0;
    // A missing buffer or a failed query reads as 0, which has no playing bit, so GetIsPlaying
    // then answers false.
    return plat::Failed(GetStatus(status)) ? 0 : status;
}

int32_t CDxSound::CSoundInfo::GetVolume() const
{
    int32_t v = 0;
    // A missing buffer and a failed query both give 0, which the caller cannot tell from a real 0.
    // GetPan and GetPitch follow the same rule.
    return m_pDSBuff.IsNull() || plat::Failed(m_pDSBuff.GetVolume(v)) ? 0 : v;
}

int32_t CDxSound::CSoundInfo::GetPan() const
{
    int32_t v = 0;
    return m_pDSBuff.IsNull() || plat::Failed(m_pDSBuff.GetPan(v)) ? 0 : v;
}

uint32_t CDxSound::CSoundInfo::GetPitch() const
{
    uint32_t v = 0;
    return m_pDSBuff.IsNull() || plat::Failed(m_pDSBuff.GetFrequency(v)) ? 0 : v;
}

// ---- life ----

CDxSound::CDxSound()
{
    ++s_nDxSoundRef;
    // This is the count of live instances, not a unique identifier: with two made and one
    // destroyed, the next one is number 2 again.
    m_nInstance = s_nDxSoundRef;
}

CDxSound::~CDxSound()
{
    // Streams are ended even when Init failed, because destroying a std::thread that is still
    // joinable terminates the program.
    if (m_bInitialized)
        Free();
    else
        EndStreams();
    // The count still includes this instance, so 1 means the last one. Slots are then handed out
    // from 0 again, and InitDSBuffer releases whatever buffer a slot still holds before making a
    // new one.
    if (s_nDxSoundRef == 1) {
        std::lock_guard lock(s_CS);
        if (s_pDS != nullptr)
            s_pDS->Close();
        s_nBuffersUsed = 0;
        s_pDS = nullptr;
        s_pPDSB = nullptr;
    }
    m_bInitialized = false;
    --s_nDxSoundRef;
}

bool CDxSound::Init(plat::WindowHandle, uint32_t)
{
    bool ok = false;
    try {
        // An existing die event means this instance was initialized before; its threads have to
        // end before their events are replaced.
        if (m_hSoundThreadsDie)
            Free();
        // The killed events start set, so a thread place that was never used counts as ended and
        // does not hold up the wait in EndStreams. The die event starts clear and is manual-reset,
        // so a single Set reaches all waiting threads.
        for (auto& killed : m_hSoundThreadsKilled)
            killed = SyncEvent::Make(plat::EventReset::Manual, true);
        m_hSoundThreadsDie = SyncEvent::Make(plat::EventReset::Manual, false);

        // A device closed behind the engine's back (its backend went away)
        // is no device.
        if (s_pDS != nullptr && !s_pDS->IsOpen()) {
            s_pDS = nullptr;
            s_pPDSB = nullptr;
        }
        // The device is shared: an instance that finds one already open skips this block and uses
        // it.
        if (s_pDS == nullptr) {
            plat::AudioDevice* device = nullptr;
            std::string why;
            AudioResult r = plat::AudioDevice::Open(&device, &why);
            // A device opened elsewhere in the program is adopted rather than treated as an error,
            // unless there is no current one after all.
            if (r == AudioResult::AlreadyInitialized) {
                device = plat::AudioDevice::Current();
                r = device != nullptr ? AudioResult::Ok : AudioResult::Generic;
            }
            if (plat::Failed(r)) {
                // The reason is passed as an argument and not as the format, so a percent sign in
                // it prints as it stands. DX_CHECK then throws Exceptf for the failed result,
                // which takes control to the catch below and makes Init answer false.
                dsprintf("%s", why.c_str());
                DX_CHECK(r, "CoCreateInstance(CLSID_DirectSound, NULL, CLSCTX_INPROC_SERVER, IID_IDirectSound, "
                            "(void**)&s_pDS) Failed");
            }
            s_pDS = device;
            DX_CHECK(s_pDS->GetCaps(m_DSCaps), "s_pDS->GetCaps(&m_DSCaps) Failed");
            DumpCaps();
            m_BitsPerSample = (m_DSCaps.flags & plat::caps::Primary16Bit) != 0 ? 16 : 8;
            s_pPDSB = s_pDS;
            const plat::PcmFormat wf = plat::PcmFormat::Make(2, cPrimaryRate, m_BitsPerSample);
            // SetDxSoundInitFailureForTesting makes this step report Generic, so the failure path
            // can be run on a working device.
            DX_CHECK(s_InitFailure.load() ? AudioResult::Generic : s_pPDSB->SetPrimaryFormat(wf),
                     "s_pPDSB->SetFormat(&wf) Failed");
        }
        ok = true;
    } catch (const Exceptf& error) {
        dsprintf("%s", error.Text());
    }
    m_bInitialized = ok;
    return ok;
}

void CDxSound::Free()
{
    // Called before the lock is taken, because it joins the threads: one waiting for s_CS while
    // this thread held it could never finish.
    EndStreams();
    std::lock_guard lock(s_CS);
    for (uint32_t i = 0; i < s_nBuffersUsed; ++i) {
        CSoundInfo& slot = s_aSI[i];
        // The table is shared, so sounds started by other instances are left playing.
        if (slot.m_Handle.GetThisID() != this)
            continue;
        if (!slot.m_pDSBuff.IsNull())
            slot.m_pDSBuff.Stop();
        slot.m_Paused = false;
        // The slot keeps its data and buffer, so a matching request can still find it in the cache
        // until the slot is reused.
        slot.m_Age = cOldest;
    }
}

// Signals this instance's threads to end and waits for them. Threads are
// never terminated: every wait of theirs includes the die event, so after
// the time-out they are joined all the same.
void CDxSound::EndStreams()
{
    // The event is reset at the end of this method, so a second call, such as the destructor's
    // after Free, returns here.
    if (!m_hSoundThreadsDie)
        return;
    {
        // The inner block releases s_CS before the waits, leaving it free for threads that need it
        // to finish.
        std::lock_guard lock(s_CS);
        m_hSoundThreadsDie->Set();
    }
    SyncEvent* killed[eMaxSoundThreads];
    for (uint32_t i = 0; i < eMaxSoundThreads; ++i)
        killed[i] = m_hSoundThreadsKilled[i].get();
    if (!plat::WaitAll(killed, cStreamsEndWaitMs)) {
        std::lock_guard lock(s_CS);
        for (uint32_t i = 0; i < eMaxSoundThreads; ++i)
            if (m_hSoundThreads[i])
                dsprintf("Sound thread %u seems stuck, terminating..", i);
    }
    for (auto& thread : m_SoundThreadObjects)
        if (thread.joinable())
            thread.join();
    std::lock_guard lock(s_CS);
    for (uint32_t i = 0; i < eMaxSoundThreads; ++i) {
        m_hSoundThreads[i] = false;
        m_hSoundThreadsKilled[i].reset();
    }
    m_hSoundThreadsDie.reset();
}

// ---- playing ----

DxSHandle CDxSound::Play(const char* name, const CDxSoundFX& fx, const void* group)
{
    DxSHandle handle = PlayCachedSound(name, fx, group);
    // An invalid handle means the cache had no playable match. A null name stops here too, before
    // it could reach Create.
    if (handle.IsValid() || name == nullptr)
        return handle;
    CWave wave;
    try {
        if (wave.Create(name))
            return CacheAndPlaySound(wave, fx, group);
    } catch (const Exceptf& error) {
        dsprintf("%s", error.Text());
    }
    return DxSHandle();
}

DxSHandle CDxSound::Play(const char* name, bool loop)
{
    return Play(name, CDxSoundFX(0, 0, 0, loop), nullptr);
}

DxSHandle CDxSound::PlayCachedSound(const char* name, const CDxSoundFX& fx, const void* group)
{
    if (name == nullptr)
        return DxSHandle();
    // Held from the search through the play, so no other thread can take over the slot in between.
    std::lock_guard lock(s_CS);
    const int slot = FindCachedSound(name, fx, group);
    if (slot < 0)
        return DxSHandle();
    // Ageing comes before Play because Play renews its slot; the other order would age the new
    // sound along with the rest.
    AgeAllSounds();
    try {
        DX_CHECK(s_aSI[slot].Play(fx), "s_aSI[nSlot].Play(rFX) Failed");
    } catch (const Exceptf& error) {
        dsprintf("Failed to play sound %s buffer number %d %s", name, slot, error.Text());
        return DxSHandle();
    }
    // Requests with the same name, values and group share one slot and one handle, so stopping the
    // sound through one copy stops it for all holders.
    return s_aSI[slot].m_Handle;
}

DxSHandle CDxSound::CacheAndPlaySound(const char* name, const void* image, uint32_t size, const CDxSoundFX& fx,
                                      const void* group)
{
    if (name == nullptr)
        return DxSHandle();
    // The cache is not searched here: each successful call loads the image again and looks for a
    // place of its own.
    CWave wave;
    if (!wave.Create(name, image, size))
        return DxSHandle();
    return CacheAndPlaySound(wave, fx, group, nullptr);
}

DxSHandle CDxSound::CacheAndPlaySound(CWave& wave, const CDxSoundFX& fx, const void* group,
                                      std::shared_ptr<SyncEvent> stopEvent)
{
    // Long waves are streamed while fewer than eMaxSoundThreads streams have been started. If no
    // valid stream comes of it, the wave is still played whole below.
    if (m_nStreamsStarted < eMaxSoundThreads && wave.GetDuration() >= eStreamDuration) {
        DxSHandle streamed = CreateStreamSound(wave, fx, group, stopEvent);
        if (streamed.IsValid())
            return streamed;
    }
    std::lock_guard lock(s_CS);
    // Stays -1 until a slot is picked, which lets the catch block and the return tell a failure
    // before the choice from one after it.
    int chosen = -1;
    try {
        const uint32_t n = ChooseSlot();
        chosen = static_cast<int>(n);
        CSoundInfo& slot = s_aSI[n];
        // Only the wave part of the slot is assigned; its handle, buffer and age stay. Wave and
        // effect values must be in place before InitDSBuffer, which reads both.
        static_cast<CWave&>(slot) = wave;
        slot.m_FX = fx;
        slot.m_eType = eWhole;
        if (!InitDSBuffer(slot, 0))
            DX_THROW("Failed to init DS buffer # %u", n);
        slot.m_Paused = false;
        if (stopEvent) {
            // Registered before Play, so that even a sound that ends at once signals its stop.
            const plat::BufferNotification note{plat::kNotifyAtStop, stopEvent};
            DX_CHECK(slot.m_pDSBuff.SetNotifications({&note, 1}),
                     "pDSNotify->SetNotificationPositions(1, &dsbPosNotify) Failed");
        }
        const bool played = !plat::Failed(slot.Play());
        // A failed play leaves the slot's handle invalid, and the copy returned below tells the
        // caller so. NewSound is given the group and this instance, which the group operations and
        // Free later compare.
        slot.m_Handle.Validate(played);
        if (played)
            slot.m_Handle.NewSound(group, this);
        else
            dsprintf("New sound NOT PLAYED, %s", slot.Name());
    } catch (const Exceptf& error) {
        dsprintf("%s", error.Text());
        if (chosen >= 0)
            s_aSI[chosen].m_Handle.Validate(false);
    }
    return chosen >= 0 ? s_aSI[chosen].m_Handle : DxSHandle();
}

// ---- the table ----

void CDxSound::AgeAllSounds()
{
    std::lock_guard lock(s_CS);
    for (uint32_t i = 0; i < s_nBuffersUsed; ++i)
        s_aSI[i].Age();
}

int CDxSound::FindCachedSound(const char* name, const CDxSoundFX& fx, const void* group)
{
    std::lock_guard lock(s_CS);
    for (uint32_t i = 0; i < s_nBuffersUsed; ++i) {
        const CSoundInfo& slot = s_aSI[i];
        // Effect values are part of the match, so one name played with and without looping takes
        // two slots. Streams are left out, since their buffer need not hold the whole sound.
        if (slot.m_Handle.GetGroupID() == group && slot.m_FX == fx && slot.m_eType == eWhole
            && std::strcmp(slot.Name(), name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// The next slot not yet handed out; with all handed out, a slot without a
// buffer (nothing in it can play), else a stopped slot before a playing one,
// the oldest first, the lower index on equal ages.
uint32_t CDxSound::FindBufferToUse()
{
    std::lock_guard lock(s_CS);
    // The count is not raised here but in InitDSBuffer on success, so a slot whose buffer could
    // not be made is offered again next time.
    if (s_nBuffersUsed < eMaxSounds)
        return s_nBuffersUsed;
    int candidate = -1;
    bool candidatePlaying = false;
    for (uint32_t i = 0; i < eMaxSounds; ++i) {
        CSoundInfo& slot = s_aSI[i];
        if (!slot.m_pDSBuff.IsLive()) {
            candidate = static_cast<int>(i);
            candidatePlaying = false;
            break;
        }
        uint32_t status = 0;
        try {
            DX_CHECK(slot.GetStatus(status), "s_aSI[nSlot].GetStatus(dwStatus) Failed");
        } catch (const Exceptf& error) {
            dsprintf("Failed to GetStatus of s_aSI[%u]\n%s", i, error.Text());
            // A slot with an unknown status is passed over. If this happens to all of them,
            // candidate stays -1 and the throw below ends the request.
            continue;
        }
        const bool playing = (status & plat::kBufferPlaying) != 0;
        // With slot 0 playing at age 9, slot 1 stopped at age 3 and slot 2 stopped at age 5, the
        // choice goes from 0 to 1 to 2. The strict comparison of ages keeps the lower index on a
        // tie.
        if (candidate < 0 || (!playing && candidatePlaying)
            || (playing == candidatePlaying && slot.m_Age > s_aSI[candidate].m_Age)) {
            candidate = static_cast<int>(i);
            candidatePlaying = playing;
        }
    }
    if (candidate < 0)
        DX_THROW("Bad nSlotToUse found (%d)", static_cast<int>(eMaxSounds));
    CSoundInfo& victim = s_aSI[candidate];
    if (candidatePlaying) {
        // Until a new sound validates the handle again, the slot belongs to no group and
        // PauseAll(false) does not resume it.
        victim.m_Handle.Validate(false);
        victim.m_Paused = false;
        victim.m_eType = eWhole;
        DX_CHECK(victim.m_pDSBuff.Stop(), "s_aSI[nSlotToUse].m_pDSBuff->Stop() Failed");
    }
    victim.m_pDSBuff.Release();
    return static_cast<uint32_t>(candidate);
}

// Makes the slot's buffer (`bytes`, or the whole data when 0) holding the
// start of its data, with the slot's effect values. A buffer made before a
// failure is released, so the slot holds none.
bool CDxSound::InitDSBuffer(CSoundInfo& slot, uint32_t bytes)
{
    std::lock_guard lock(s_CS);
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0;
    uint32_t n2 = 0;
    bool locked = false;
    try {
        if (s_pDS == nullptr)
            DX_THROW("DirectSound Object not Created...");
        if (slot.GetFormat() == nullptr || slot.GetData() == nullptr)
            DX_THROW("InitDSBuffer sent a Sound Info with bad wave...");
        slot.m_pDSBuff.Release();
        // A size given by the caller may differ from the data's length, so the copies below are
        // limited by both.
        const uint32_t size = bytes != 0 ? bytes : slot.Size();
        DX_CHECK(s_pDS->CreateBuffer(DevicePcmFormat(*slot.GetFormat()), size, slot.m_pDSBuff),
                 "s_pDS->CreateSoundBuffer(&DSBuffDesc, &rSI.m_pDSBuff, NULL) Failed");
        DX_CHECK(slot.m_pDSBuff.Lock(0, size, &p1, &n1, &p2, &n2),
                 "(rSI.m_pDSBuff)->Lock( 0, DSBuffDesc.dwBufferBytes, &lp1, &dwLimitP1, &lp2, &dwLimitP2, 0) "
                 "Failed");
        locked = true;
        // The lock can return the region in two parts. For 800 bytes of data in parts of 600 and
        // 400, the first copy takes 600 and the second min(400, 200) = 200.
        const uint32_t first = std::min(n1, slot.Size());
        std::memcpy(p1, slot.GetData(), first);
        if (p2 != nullptr)
            std::memcpy(p2, slot.GetData() + first, std::min(n2, slot.Size() - first));
        // Cleared before Unlock is tried, so a failing Unlock is not repeated in the catch block.
        locked = false;
        DX_CHECK(slot.m_pDSBuff.Unlock(p1, n1, p2, n2),
                 "(rSI.m_pDSBuff)->Unlock(lp1, dwLimitP1, lp2, dwLimitP2) Failed");
        DX_CHECK(slot.m_pDSBuff.SetVolume(slot.m_FX.GetVolume()),
                 "rSI.m_pDSBuff->SetVolume(rSI.m_FX.GetVolume()) Failed");
        DX_CHECK(slot.m_pDSBuff.SetPan(slot.m_FX.GetPan()), "rSI.m_pDSBuff->SetPan(rSI.m_FX.GetPan()) Failed");
        DX_CHECK(slot.m_pDSBuff.SetFrequency(slot.m_FX.GetPitch()),
                 "rSI.m_pDSBuff->SetFrequency(rSI.m_FX.GetPitch()) Failed");
        // Raised only after all steps have succeeded. Once it reaches eMaxSounds, slots are reused
        // and it stays there.
        if (s_nBuffersUsed < eMaxSounds)
            ++s_nBuffersUsed;
        return true;
    } catch (const Exceptf& error) {
        dsprintf("%s", error.Text());
        if (locked)
            slot.m_pDSBuff.Unlock(p1, n1, p2, n2);
        slot.m_pDSBuff.Release();
        return false;
    }
}

uint32_t CDxSound::ChooseSlot()
{
    const uint32_t n = FindBufferToUse();
    // Checked before the caller uses the number as an index into s_aSI.
    if (n >= eMaxSounds)
        DX_THROW("FindBufferToUse returned bad number %u eMaxSounds = %u.", n, eMaxSounds);
    return n;
}

CDxSound::CSoundInfo* CDxSound::GetSI(const DxSHandle& handle)
{
    std::lock_guard lock(s_CS);
    const uint32_t id = handle.GetBufferID();
    // The range test protects the index, and comparing whole handles rejects one left over from an
    // earlier sound. The pointer is good only while the caller holds s_CS, since the slot may be
    // reused afterwards; callers therefore lock before calling.
    if (id < eMaxSounds && handle == s_aSI[id].m_Handle)
        return &s_aSI[id];
    return nullptr;
}

// ---- by handle ----

void CDxSound::Play(const DxSHandle& handle)
{
    std::lock_guard lock(s_CS);
    CSoundInfo* slot = GetSI(handle);
    if (slot == nullptr)
        return;
    AgeAllSounds();
    if (plat::Failed(slot->Play()))
        dsprintf("Error playing sound by SoundHandle");
}

void CDxSound::Play(const DxSHandle& handle, const CDxSoundFX& fx)
{
    std::lock_guard lock(s_CS);
    // The table ages here even when the handle turns out to be stale, whereas the overload without
    // effect values looks the handle up first.
    AgeAllSounds();
    CSoundInfo* slot = GetSI(handle);
    if (slot == nullptr)
        return;
    slot->m_FX = fx;
    if (plat::Failed(slot->Play()))
        dsprintf("Error playing sound by SoundHandle");
}

void CDxSound::Pause(const DxSHandle& handle)
{
    std::lock_guard lock(s_CS);
    CSoundInfo* slot = GetSI(handle);
    if (slot == nullptr || slot->m_pDSBuff.IsNull())
        return;
    // PauseAll(false) looks for this mark. The buffer is stopped directly because CSoundInfo::Stop
    // would clear it, and the position is not reset as it is in Stop.
    slot->m_Paused = true;
    slot->m_pDSBuff.Stop();
}

void CDxSound::Stop(const DxSHandle& handle)
{
    std::lock_guard lock(s_CS);
    CSoundInfo* slot = GetSI(handle);
    if (slot == nullptr)
        return;
    // A whole sound is rewound so its next play begins at the start. A stream's position is left
    // alone.
    if (!plat::Failed(slot->Stop()) && slot->m_eType != eStream)
        slot->m_pDSBuff.SetCurrentPosition(0);
}

void CDxSound::SetEffects(const DxSHandle& handle, const CDxSoundFX& fx)
{
    std::lock_guard lock(s_CS);
    CSoundInfo* slot = GetSI(handle);
    if (slot == nullptr)
        return;
    try {
        if (!slot->m_pDSBuff.IsNull()) {
            DX_CHECK(slot->m_pDSBuff.SetVolume(fx.GetVolume()), "pSI->m_pDSBuff->SetVolume(rSFX.GetVolume()) Failed");
            DX_CHECK(slot->m_pDSBuff.SetFrequency(fx.GetPitch()),
                     "pSI->m_pDSBuff->SetFrequency(rSFX.GetPitch()) Failed");
            DX_CHECK(slot->m_pDSBuff.SetPan(fx.GetPan()), "pSI->m_pDSBuff->SetPan(rSFX.GetPan()) Failed");
        }
        // Stored last, so a failing buffer call keeps the old values on record, though calls made
        // before it have already taken effect. The stored values also decide later cache matches.
        // Without a buffer they are only recorded.
        slot->m_FX = fx;
    } catch (const Exceptf& error) {
        dsprintf("%s", error.Text());
    }
}

bool CDxSound::GetIsPlaying(const DxSHandle& handle)
{
    std::lock_guard lock(s_CS);
    const CSoundInfo* slot = GetSI(handle);
    // A stale handle and a paused sound both answer false.
    return slot != nullptr && (slot->GetStatus() & plat::kBufferPlaying) != 0;
}

// ---- over slots ----

void CDxSound::StopMySounds()
{
    std::lock_guard lock(s_CS);
    for (uint32_t i = 0; i < s_nBuffersUsed; ++i)
        if (s_aSI[i].m_Handle.GetThisID() == this)
            Stop(DxSHandle(s_aSI[i].m_Handle));
}

void CDxSound::StopAll()
{
    std::lock_guard lock(s_CS);
    // Unlike StopMySounds, this reaches the sounds of all instances.
    for (uint32_t i = 0; i < s_nBuffersUsed; ++i)
        Stop(DxSHandle(s_aSI[i].m_Handle));
}

bool CDxSound::IsInGroup(uint32_t index, const void* group)
{
    std::lock_guard lock(s_CS);
    if (index >= eMaxSounds)
        return false;
    DxSHandle& handle = s_aSI[index].m_Handle;
    // The slot's own handle is tested here, so IsValid comes down to its valid flag.
    return handle.IsValid() && handle.GetGroupID() == group;
}

void CDxSound::GPlay(const void* group)
{
    std::lock_guard lock(s_CS);
    // The table ages once for the whole group, not once for each member started.
    AgeAllSounds();
    for (uint32_t i = 0; i < eMaxSounds; ++i)
        if (IsInGroup(i, group) && plat::Failed(s_aSI[i].Play()))
            dsprintf("Error in GPlay playing slot %u", i);
}

void CDxSound::GPause(const void* group)
{
    std::lock_guard lock(s_CS);
    for (uint32_t i = 0; i < eMaxSounds; ++i)
        if (IsInGroup(i, group))
            Pause(DxSHandle(s_aSI[i].m_Handle));
}

void CDxSound::GStop(const void* group)
{
    std::lock_guard lock(s_CS);
    for (uint32_t i = 0; i < eMaxSounds; ++i)
        if (IsInGroup(i, group))
            Stop(DxSHandle(s_aSI[i].m_Handle));
}

void CDxSound::GSetEffects(const void* group, const CDxSoundFX& fx)
{
    std::lock_guard lock(s_CS);
    for (uint32_t i = 0; i < eMaxSounds; ++i)
        if (IsInGroup(i, group))
            SetEffects(DxSHandle(s_aSI[i].m_Handle), fx);
}

namespace {

// Runs `visit` on every handed-out slot that has a buffer, under the table
// lock; nothing while the device has no primary format.
template <typename Visit>
void ForEachUsedBuffer(Visit visit)
{
    if (CDxSound::s_pPDSB == nullptr)
        return;
    std::lock_guard lock(CDxSound::s_CS);
    for (uint32_t i = 0; i < CDxSound::s_nBuffersUsed; ++i)
        if (CDxSound::s_aSI[i].m_pDSBuff.IsLive())
            visit(CDxSound::s_aSI[i]);
}

} // namespace

// Unmuting sets full volume, not each slot's own. A failing buffer call
// throws its text out of the operation.
void CDxSound::MuteAll(bool mute)
{
    // The slot's m_FX is not touched, so its own volume stays on record for a later SetEffects. No
    // mute state is kept either: a buffer made after muting starts at its own volume.
    ForEachUsedBuffer([mute](CSoundInfo& slot) {
        DX_CHECK(slot.m_pDSBuff.SetVolume(mute ? plat::kVolumeMin : plat::kVolumeMax),
                 "s_aSI[i].m_pDSBuff->SetVolume( bState ? DSBVOLUME_MIN : DSBVOLUME_MAX) Failed");
    });
}

void CDxSound::PauseAll(bool pause)
{
    ForEachUsedBuffer([pause](CSoundInfo& slot) {
        if (pause) {
            uint32_t status = 0;
            DX_CHECK(slot.GetStatus(status), "s_aSI[i].GetStatus(dwStatus) Failed");
            // Only playing slots are marked, so a sound that had already ended is not started by
            // the matching resume.
            if ((status & plat::kBufferPlaying) != 0) {
                slot.m_Paused = true;
                DX_CHECK(slot.m_pDSBuff.Stop(), "s_aSI[i].m_pDSBuff->Stop() Failed");
            }
        } else if (slot.m_Handle.IsValid() && slot.m_Paused) {
            // Only marked slots with a valid handle resume. Playing the buffer directly skips
            // Renew, so resuming does not make the sound count as newly used.
            slot.m_Paused = false;
            DX_CHECK(slot.m_pDSBuff.Play(slot.m_FX.GetLoop() || slot.m_eType == eStream),
                     "s_aSI[i].m_pDSBuff->Play(0,0, ( (s_aSI[i].m_FX.GetLoop() == true) || (eStream == "
                     "s_aSI[i].m_eType)) ? DSBPLAY_LOOPING :0) Failed");
        }
    });
}

// ---- texts ----

void CDxSound::ShowDSError(AudioResult result)
{
    struct Entry {
        AudioResult result;
        const char* name;
    };
    static constexpr Entry cNames[] = {
        {AudioResult::Allocated, "DSERR_ALLOCATED"},
        {AudioResult::ControlUnavail, "DSERR_CONTROLUNAVAIL"},
        {AudioResult::InvalidCall, "DSERR_INVALIDCALL"},
        {AudioResult::PrioLevelNeeded, "DSERR_PRIOLEVELNEEDED"},
        {AudioResult::BadFormat, "DSERR_BADFORMAT"},
        {AudioResult::NoDriver, "DSERR_NODRIVER"},
        {AudioResult::AlreadyInitialized, "DSERR_ALREADYINITIALIZED"},
        {AudioResult::BufferLost, "DSERR_BUFFERLOST"},
        {AudioResult::OtherAppHasPrio, "DSERR_OTHERAPPHASPRIO"},
        {AudioResult::Uninitialized, "DSERR_UNINITIALIZED"},
        {AudioResult::InvalidParam, "DSERR_INVALIDPARAM"},
        {AudioResult::Generic, "DSERR_GENERIC"},
        {AudioResult::OutOfMemory, "DSERR_OUTOFMEMORY"},
        {AudioResult::Unsupported, "DSERR_UNSUPPORTED"},
        {AudioResult::NoAggregation, "DSERR_NOAGGREGATION"},
    };
    for (const Entry& e : cNames) {
        if (e.result == result) {
            dsprintf("%s: %s", e.name, plat::AudioResultText(result));
            return;
        }
    }
    // Reached by any result not in the table, Ok included.
    dsprintf("Unknown Error Code: %d", static_cast<int>(result));
}

void CDxSound::DumpCaps()
{
    plat::AudioCaps caps;
    // A missing device is turned into Uninitialized, so it throws like a failed query. Init calls
    // this inside its try block, so a failure here makes Init fail as well.
    DX_CHECK(s_pDS != nullptr ? s_pDS->GetCaps(caps) : AudioResult::Uninitialized,
             "s_pDS->GetCaps(&dsCaps) Failed");
    struct Flag {
        uint32_t bit;
        const char* name;
    };
    static constexpr Flag cFlags[] = {
        {plat::caps::Certified, "DSCAPS_CERTIFIED"},
        {plat::caps::ContinuousRate, "DSCAPS_CONTINUOUSRATE"},
        {plat::caps::EmulDriver, "DSCAPS_EMULDRIVER"},
        {plat::caps::Primary16Bit, "DSCAPS_PRIMARY16BIT"},
        {plat::caps::Primary8Bit, "DSCAPS_PRIMARY8BIT"},
        {plat::caps::PrimaryMono, "DSCAPS_PRIMARYMONO"},
        {plat::caps::PrimaryStereo, "DSCAPS_PRIMARYSTEREO"},
        {plat::caps::Secondary16Bit, "DSCAPS_SECONDARY16BIT"},
        {plat::caps::Secondary8Bit, "DSCAPS_SECONDARY8BIT"},
        {plat::caps::SecondaryMono, "DSCAPS_SECONDARYMONO"},
        {plat::caps::SecondaryStereo, "DSCAPS_SECONDARYSTEREO"},
    };
    for (const Flag& f : cFlags)
        if ((caps.flags & f.bit) != 0)
            dsprintf("%s", f.name);
    dsprintf("dwMinSecondarySampleRate = %u", caps.minSecondarySampleRate);
    dsprintf("dwMaxSecondarySampleRate = %u", caps.maxSecondarySampleRate);
    dsprintf("dwPrimaryBuffers = %u", caps.primaryBuffers);
    dsprintf("dwMixRate = %u", caps.mixRate);
    dsprintf("dwOutputChannels = %u", caps.outputChannels);
    dsprintf("dwOutputBits = %u", caps.outputBits);
    dsprintf("dwMaxBufferBytes = %u", caps.maxBufferBytes);
    dsprintf("dwBuffersInUse = %u", caps.buffersInUse);
}

bool CDxSound::HasSoundThread(uint32_t index)
{
    std::lock_guard lock(s_CS);
    // An index outside the table answers false before the array is read.
    return index < eMaxSoundThreads && m_hSoundThreads[index];
}
