// Streaming long sounds: a looping buffer of four blocks, refilled block by
// block by a thread of the stream's own as the play position leaves each
// block. At the end of a non-looping sound the buffer is filled with
// silence and stopped once the last data has played.

#include <algorithm>
#include <cstring>
#include <system_error>

#include "Sound/CDxSound.h"
#include "Sound/DxSoundCheck.h"

using plat::AudioResult;
using plat::SyncEvent;

namespace {

// Limits how long the creating thread waits for the new thread's start signal. It waits with s_CS
// held, so running out counts as a failed start.
constexpr uint32_t cStreamStartWaitMs = 3000;


} // namespace

// What the creating thread hands to the stream thread; valid until the
// thread has signalled `start`.
struct CDxSound::StreamingSoundInfo {
    CDxSound* pThis = nullptr;
    bool loop = false;
    uint32_t threadIndex = 0;
    uint32_t slot = 0;
    // Points at a local of CreateStreamSound, so the thread copies the handle before it signals
    // start.
    const DxSHandle* pHandle = nullptr;
    uint32_t bufferSize = 0;
    uint32_t blockSize = 0;
    std::shared_ptr<SyncEvent> block;
    // Either the caller's own stop event or one made for this stream. The buffer's stop
    // notification is tied to it as well.
    std::shared_ptr<SyncEvent> stop;
    std::shared_ptr<SyncEvent> die;
    std::shared_ptr<SyncEvent> start;
};

// The stream thread's own record of its buffer.
struct CDxSound::StreamingBufferInfo {
    bool loop = false;
    uint32_t dwNotifySize = 0;
    uint32_t bufferSize = 0;
    CSoundInfo* pSlot = nullptr;
    // Byte offset in the wave of the next data to copy, not a position in the device buffer.
    uint32_t progress = 0;
    // Offset in the device buffer of the next block to write. It stays a multiple of dwNotifySize
    // and wraps at bufferSize.
    uint32_t dwNextWriteOffset = 0;
    // Set once a non-looping wave has run out; from then on StuffBuffer writes only silence.
    bool end = false;
    plat::SoundBuffer pDSBuff;
};

uint32_t CDxSound::StreamBlockSize(const WaveFormat& format)
{
    const int64_t align = format.blockAlign;
    if (align == 0)
        return 0;
    // Signed 64-bit arithmetic lets the alignment step fall below zero without wrapping. At 44100
    // samples per second and a block alignment of 4, n is 22050 with remainder 2, giving 22050 - 2
    // - 4 = 22044. At a rate of 8 with alignment 8, n goes from 4 to -8 and the result is 0.
    int64_t n = int64_t{format.samplesPerSec} * 2 / eStreamBufferEvents;
    const int64_t remainder = n % align;
    if (remainder != 0)
        n = n - remainder - align;
    return n > 0 ? static_cast<uint32_t>(n) : 0;
}

// Finds the lowest index without a running thread and throws when all are taken. The index is not
// reserved here: the caller must keep s_CS until it has set the flag in m_hSoundThreads.
uint32_t CDxSound::GetSoundThreadIndex()
{
    std::lock_guard lock(s_CS);
    for (uint32_t i = 0; i < eMaxSoundThreads; ++i)
        if (!m_hSoundThreads[i])
            return i;
    DX_THROW("Sound thread index too large (%u)", eMaxSoundThreads);
}

// The thread object of an index whose thread has ended (its handle cleared)
// is joined before the index is used again; the ended thread no longer
// needs the table lock, so this may run under it.
void CDxSound::JoinEndedThread(uint32_t index)
{
    if (m_SoundThreadObjects[index].joinable())
        m_SoundThreadObjects[index].join();
}

// Claims a slot, builds the looping buffer and its notifications, starts the thread and only then
// plays. s_CS is held throughout, so the thread can signal its start but cannot touch the table
// until this method lets go. A failure after the slot was chosen empties the slot again and
// returns a default, invalid handle.
DxSHandle CDxSound::CreateStreamSound(CWave& wave, const CDxSoundFX& fx, const void* group,
                                      std::shared_ptr<SyncEvent> stopEvent)
{
    std::unique_lock lock(s_CS);
    int chosen = -1;
    bool threadStarted = false;
    uint32_t threadIndex = 0;
    DxSHandle result;
    StreamingSoundInfo start;
    try {
        const uint32_t n = ChooseSlot();
        chosen = static_cast<int>(n);
        CSoundInfo& slot = s_aSI[n];
        slot.m_eType = eStream;
        // Assigning through CWave replaces only the wave part of the slot; its handle keeps the
        // sound count that NewSound raises below.
        static_cast<CWave&>(slot) = wave;
        slot.m_FX = fx;

        const uint32_t block = slot.GetFormat() != nullptr ? StreamBlockSize(*slot.GetFormat()) : 0;
        const uint64_t bufferSize = uint64_t{block} * eStreamBufferEvents;
        // The wave must fill all four blocks at least once, because the thread begins reading at
        // the offset just past one buffer's worth.
        if (block == 0 || bufferSize > slot.Size())
            DX_THROW("Error determining size of streaming buffer sound %s", slot.Name());
        if (!InitDSBuffer(slot, static_cast<uint32_t>(bufferSize)))
            DX_THROW("Failed to init (streaming) DS buffer # %u", n);

        start.block = SyncEvent::Make(plat::EventReset::Auto);
        start.stop = stopEvent ? stopEvent : SyncEvent::Make(plat::EventReset::Auto);
        // Each of the first three positions marks the end of a block. The last sits one byte early
        // because offset 4 * block lies outside the buffer: with blocks of 22044 the positions are
        // 22044, 44088, 66132 and 88175.
        const plat::BufferNotification notes[eStreamBufferEvents + 1] = {
            {block, start.block},
            {2 * block, start.block},
            {3 * block, start.block},
            {4 * block - 1, start.block},
            {plat::kNotifyAtStop, start.stop},
        };
        DX_CHECK(slot.m_pDSBuff.SetNotifications(notes),
                 "pDSNotify->SetNotificationPositions(eStreamBufferEvents+1, dsbPosNotify) Failed");

        slot.m_Handle.NewSound(group, this);
        result = slot.m_Handle;

        start.pThis = this;
        start.loop = fx.GetLoop();
        start.slot = n;
        start.pHandle = &result;
        start.bufferSize = static_cast<uint32_t>(bufferSize);
        start.blockSize = block;
        start.die = m_hSoundThreadsDie;
        if (!start.die)
            DX_THROW("Failed to create event for streaming sound notify");
        start.start = SyncEvent::Make(plat::EventReset::Auto);

        threadIndex = GetSoundThreadIndex();
        start.threadIndex = threadIndex;
        // Assigning to a std::thread that is still joinable terminates the process, so the old
        // thread object is joined first.
        JoinEndedThread(threadIndex);
        try {
            m_SoundThreadObjects[threadIndex] = std::thread(sDoStream, this, &start);
        } catch (const std::system_error&) {
            // Turned into the exception type the outer handler catches, so the slot is cleaned up
            // in this case too.
            DX_THROW("Failed to start sDoStream thread.");
        }
        threadStarted = true;
        if (!start.start->Wait(cStreamStartWaitMs))
            DX_THROW("Tired of waiting for Stream Start Info to be received.");
        // The thread clears this flag only under s_CS, which is still held here, so the flag
        // cannot be set after the thread has already cleared it.
        m_hSoundThreads[threadIndex] = true;
        start.start.reset();

        // The device buffer loops even for a sound that does not; the sound's own loop flag only
        // decides what StuffBuffer writes at the end of the wave.
        const bool played = !plat::Failed(slot.m_pDSBuff.Play(true));
        slot.m_Paused = false;
        slot.m_Handle.Validate(played);
        result = slot.m_Handle;
        ++m_nStreamsStarted;
    } catch (const Exceptf& error) {
        dsprintf("%s", error.Text());
        if (chosen >= 0) {
            CSoundInfo& slot = s_aSI[chosen];
            slot.m_pDSBuff.Release();
            slot.Free();
            slot.m_Handle.Validate(false);
            slot.m_eType = eWhole;
        }
        result = DxSHandle();
        if (threadStarted) {
            // The thread is not terminated: its stop event ends it, and it
            // is joined once the table lock is free for it.
            dsprintf("Attempting to shut down stream thread.");
            start.stop->Set();
            // The thread takes s_CS on its way out, so joining it with the lock held would
            // deadlock. The join also keeps the locals start and result alive for as long as the
            // thread might read them.
            lock.unlock();
            m_SoundThreadObjects[threadIndex].join();
            lock.lock();
            m_hSoundThreads[threadIndex] = false;
        }
        start.start.reset();
    }
    lock.unlock();
    // The name comes from the caller's wave because the slot may have been freed above and is no
    // longer guarded.
    dsprintf("Leaving CreateStreamSound instance %u, soundname %s", m_nInstance, wave.GetFileName());
    return result;
}

void CDxSound::sDoStream(CDxSound* self, StreamingSoundInfo* start)
{
    self->doStream(start);
}

// Waits without the lock and takes s_CS for each event it handles. A block event refills one
// block; a stop or die event ends the thread. Reaching the end of the sound does not return
// directly: it stops the buffer, and the resulting stop event leads to the common exit.
void CDxSound::doStream(StreamingSoundInfo* start)
{
    // Everything is copied out before the start signal, since the creator's record may be gone
    // right after it. The shared pointers keep the events alive for the thread.
    DxSHandle handle = *start->pHandle;
    const uint32_t threadIndex = start->threadIndex;
    const uint32_t slotIndex = start->slot;
    const uint32_t block = start->blockSize;
    const uint32_t bufferSize = start->bufferSize;
    const bool loop = start->loop;
    std::shared_ptr<SyncEvent> blockEvent = start->block;
    std::shared_ptr<SyncEvent> stopEvent = start->stop;
    const std::shared_ptr<SyncEvent> dieEvent = start->die;
    const std::shared_ptr<SyncEvent> startEvent = start->start;
    startEvent->Set();
    start = nullptr;

    // Errors can be thrown with or without the lock held, so the handler asks this object before
    // locking.
    std::unique_lock lock(s_CS, std::defer_lock);
    StreamingBufferInfo sbi;
    uint32_t stopPosition = 0xFFFFFFFFu;
    bool stopArmed = false;
    try {
        if (slotIndex >= eMaxSounds || threadIndex >= eMaxSoundThreads)
            DX_THROW("Bad nThreadIndex (%u) or nSlot (%u)", threadIndex, slotIndex);
        lock.lock();
        m_hSoundThreadsKilled[threadIndex]->Reset();
        sbi.loop = loop;
        sbi.dwNotifySize = block;
        sbi.bufferSize = bufferSize;
        sbi.pSlot = &s_aSI[slotIndex];
        // The first bufferSize bytes of the wave count as already in the buffer. The first block
        // event therefore overwrites block 0, just played, with the data that follows them.
        sbi.progress = bufferSize;
        sbi.dwNextWriteOffset = 0;
        sbi.end = false;
        sbi.pDSBuff = sbi.pSlot->m_pDSBuff;
        lock.unlock();

        for (;;) {
            // The order matters: the index WaitAny returns is 0 for block, 1 for stop and 2 for
            // die.
            SyncEvent* const events[3] = {blockEvent.get(), stopEvent.get(), dieEvent.get()};
            const int which = plat::WaitAny(events);
            if (which == plat::kWaitTimedOut)
                DX_THROW("WaitForMultipleObjects ... FAILED ??? wow, heavy man.");
            lock.lock();
            if (which == 0) {
                // The slot may hold another sound by now, so nothing is written to it; the thread
                // goes back to waiting for stop or die.
                if (!handle.IsValid()) {
                    dsprintf("$$$$$$$$$$$$$    Instance %u, thread %u, While we where waiting for critical section, "
                             "someone invalidated buffer %u",
                             m_nInstance, threadIndex, slotIndex);
                    lock.unlock();
                    continue;
                }
                if (sbi.pDSBuff.IsNull())
                    DX_THROW("doStream found NULL m_pDSBuff.");
                sbi.pSlot->Renew();
                // The first match comes right after the last data was written, the second one full
                // turn of the buffer later. If the last data went into block 2, stopPosition is 3
                // * block: the next event arms the stop and silences block 3, further events
                // silence blocks 0, 1 and 2, and the one after that stops the buffer, when the
                // data has been heard.
                if (sbi.end && stopPosition == sbi.dwNextWriteOffset) {
                    if (stopArmed) {
                        DX_CHECK(sbi.pDSBuff.Stop(), "SBI.pDSBuff->Stop() Failed");
                        // Must be false, or the stop event that follows would be taken for a pause
                        // and the thread would keep waiting.
                        sbi.pSlot->m_Paused = false;
                        lock.unlock();
                        continue;
                    }
                    stopArmed = true;
                }
                if (!StuffBuffer(sbi)) {
                    dsprintf("StuffBuffer Failed, stopping sound.");
                    sbi.pDSBuff.Stop();
                    sbi.pSlot->m_Paused = false;
                }
                // Frozen once end is set, which leaves it at the offset just behind the block
                // holding the last data.
                if (!sbi.end)
                    stopPosition = (sbi.dwNextWriteOffset + block) % bufferSize;
                lock.unlock();
                continue;
            }
            // A pause stops the buffer, which signals the stop event: while
            // the slot is paused, or once it plays again (the pause was undone
            // before this thread had its turn), that stop does not end the
            // stream.
            if (which == 1 && (sbi.pSlot->m_Paused ||
                               (handle.IsValid() && (sbi.pSlot->GetStatus() & plat::kBufferPlaying) != 0))) {
                lock.unlock();
                continue;
            }
            if (which != 1 && which != 2)
                DX_THROW("WaitForMultipleObjects returned unexpected number");
            // Only a slot that still holds this sound is stopped; otherwise the stop would hit its
            // successor.
            if (handle.IsValid()) {
                DX_CHECK(sbi.pDSBuff.Stop(), "SBI.pDSBuff->Stop() Failed");
                sbi.pSlot->m_Paused = false;
                sbi.pSlot->m_Handle.Validate(false);
            }
            m_hSoundThreadsKilled[threadIndex]->Set();
            // Frees the index for reuse. Whoever sees this under s_CS can join at once, as the
            // thread does not take the lock again.
            m_hSoundThreads[threadIndex] = false;
            blockEvent.reset();
            stopEvent.reset();
            lock.unlock();
            return;
        }
    } catch (const Exceptf& error) {
        blockEvent.reset();
        stopEvent.reset();
        dsprintf("Ending streaming sound thread because:\n%s", error.Text());
        if (!lock.owns_lock())
            lock.lock();
        if (handle.IsValid() && !sbi.pDSBuff.IsNull()) {
            sbi.pDSBuff.Stop();
            sbi.pSlot->m_Paused = false;
        }
        if (threadIndex < eMaxSoundThreads && m_hSoundThreadsKilled[threadIndex])
            m_hSoundThreadsKilled[threadIndex]->Set();
        lock.unlock();
    }
}

// Writes the next block: data from where the stream is, silence after the
// end of a non-looping sound, the start again for a looping one.
bool CDxSound::StuffBuffer(StreamingBufferInfo& info)
{
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0;
    uint32_t n2 = 0;
    bool locked = false;
    try {
        if (info.pDSBuff.IsNull() || info.pSlot == nullptr)
            DX_THROW("doStream found NULL m_pDSBuff.");
        const CSoundInfo& slot = *info.pSlot;
        const WaveFormat* format = slot.GetFormat();
        // 8-bit PCM is unsigned with its midpoint at 0x80; wider integer samples are signed and
        // rest at 0.
        const uint8_t silence = format != nullptr && format->bitsPerSample == 8 ? 0x80 : 0;
        const uint32_t block = info.dwNotifySize;
        DX_CHECK(info.pDSBuff.Lock(info.dwNextWriteOffset, block, &p1, &n1, &p2, &n2),
                 "(rSBI.pDSBuff)->Lock( rSBI.dwNextWriteOffset , rSBI.dwNotifySize, &lp1, &dwLimitP1, &lp2, "
                 "&dwLimitP2, 0) Failed");
        locked = true;
        // Offsets are multiples of the block and the buffer is four blocks long, so a block never
        // wraps. The code below writes through p1 alone and relies on that.
        if (p2 != nullptr || n2 != 0 || n1 != block)
            DX_THROW("Stream buffer lock was not monolithic");
        auto* out = static_cast<uint8_t*>(p1);
        const uint8_t* data = slot.GetData();
        const uint32_t size = data != nullptr ? slot.Size() : 0;
        if (info.end) {
            info.progress = 0;
            std::memset(out, silence, block);
        } else {
            // The min keeps the unsigned subtraction from wrapping when progress lies past the
            // size.
            const uint32_t remaining = size - std::min(info.progress, size);
            if (remaining >= block) {
                std::memcpy(out, data + info.progress, block);
                info.progress += block;
            } else if (!info.loop || size == 0) {
                if (remaining > 0)
                    std::memcpy(out, data + info.progress, remaining);
                std::memset(out + remaining, silence, block - remaining);
                info.progress = 0;
                info.end = true;
            } else {
                uint32_t written = 0;
                // Size is not 0 here, or take would stay 0 and the loop would never finish. With
                // 10000 bytes left of 22044, the first pass copies those and the second copies
                // 12044 from the start; a wave shorter than a block would simply repeat.
                while (written < block) {
                    if (info.progress >= size)
                        info.progress = 0;
                    const uint32_t take = std::min(block - written, size - info.progress);
                    std::memcpy(out + written, data + info.progress, take);
                    written += take;
                    info.progress += take;
                }
            }
        }
        info.dwNextWriteOffset = (info.dwNextWriteOffset + block) % info.bufferSize;
        // Cleared before the call so that a failing Unlock is not repeated in the handler.
        locked = false;
        DX_CHECK(info.pDSBuff.Unlock(p1, n1, p2, n2),
                 "(rSBI.pDSBuff)->Unlock(lp1, dwLimitP1, lp2, dwLimitP2) Failed");
        return true;
    } catch (const Exceptf& error) {
        dsprintf("Unable to fill streaming Sound Buffer because\n%s", error.Text());
        if (locked)
            info.pDSBuff.Unlock(p1, n1, p2, n2);
        return false;
    }
}
