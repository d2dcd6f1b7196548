/*
 * Keeps one process-wide sound device and its buffers, and hands callers small handles instead of
 * the objects. A SoundBuffer holds a slot number and a generation; its calls take the mixer lock,
 * look the pair up in AudioState and act only on a match. Changes to buffers are passed on to the
 * open output as AudioOp records while the lock is held. Opening the device installs the output
 * that buffer creation needs. Closing it empties the slots at once, but the output stays until the
 * last AudioSource is removed, unless the close drops the sources too.
 */
#include "Platform/Audio/AudioDevice.h"

#include <algorithm>
#include <cstring>

#include "Platform/Audio/AudioState.h"
#include "Platform/Backend.h"

namespace plat {

AudioOutput::~AudioOutput() = default;

namespace {

struct ResultInfo {
    AudioResult result;
    const char* name;
    const char* text;
};

// Searched from the top by InfoOf. A result without a row here still works as a code, but its name
// and text come out as the "Unknown" fallbacks.
constexpr ResultInfo kResults[] = {
    {AudioResult::Ok, "Ok", "The call succeeded."},
    {AudioResult::Allocated, "Allocated", "The sound device is in use by another program."},
    {AudioResult::ControlUnavail, "ControlUnavail", "The buffer was not made with the control asked for."},
    {AudioResult::InvalidCall, "InvalidCall", "The call is not valid now (a released buffer, or a playing one)."},
    {AudioResult::PrioLevelNeeded, "PrioLevelNeeded", "The call needs a higher cooperative level."},
    {AudioResult::BadFormat, "BadFormat", "The wave format cannot be played."},
    {AudioResult::NoDriver, "NoDriver", "No sound device could be opened."},
    {AudioResult::AlreadyInitialized, "AlreadyInitialized", "The sound device is open already."},
    {AudioResult::BufferLost, "BufferLost", "The buffer's memory was lost."},
    {AudioResult::OtherAppHasPrio, "OtherAppHasPrio", "Another program has the sound device."},
    {AudioResult::Uninitialized, "Uninitialized", "The sound device is not open."},
    {AudioResult::InvalidParam, "InvalidParam", "A value is outside its range."},
    {AudioResult::Generic, "Generic", "The sound device failed."},
    {AudioResult::OutOfMemory, "OutOfMemory", "There is no memory for the buffer."},
    {AudioResult::Unsupported, "Unsupported", "The call is not supported."},
    {AudioResult::NoAggregation, "NoAggregation", "The object does not support aggregation."},
};

// Returns null for a result that has no row, so callers must supply their own fallback. The
// pointer stays good for the life of the program because the table is static.
const ResultInfo* InfoOf(AudioResult r)
{
    for (const ResultInfo& info : kResults)
        if (info.result == r)
            return &info;
    return nullptr;
}

} // namespace

const char* AudioResultName(AudioResult r)
{
    const ResultInfo* info = InfoOf(r);
    return info != nullptr ? info->name : "Unknown";
}

const char* AudioResultText(AudioResult r)
{
    const ResultInfo* info = InfoOf(r);
    return info != nullptr ? info->text : "Unknown result.";
}

// Checks the fields one by one and gives the same BadFormat for each mismatch. CreateBuffer relies
// on it before dividing by blockAlign, since a format that passes has a blockAlign of at least 1.
AudioResult CheckPlayableFormat(const PcmFormat& f)
{
    if (f.formatTag != kPcmFormatTag)
        return AudioResult::BadFormat;
    if (f.channels < 1 || f.channels > 2)
        return AudioResult::BadFormat;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16)
        return AudioResult::BadFormat;
    // The frame size must agree with the other fields: 16-bit stereo needs 2 * 16 / 8 = 4, 8-bit
    // mono needs 1 * 8 / 8 = 1.
    if (f.blockAlign != f.channels * f.bitsPerSample / 8)
        return AudioResult::BadFormat;
    if (f.samplesPerSec < kFrequencyMin || f.samplesPerSec > kFrequencyMax)
        return AudioResult::BadFormat;
    return AudioResult::Ok;
}

// --- State ---

AudioState& AudioState::Get()
{
    // Never destroyed: stream threads may still touch buffers while the
    // program exits.
    static AudioState* state = new AudioState;
    return *state;
}

// Turns a handle into its buffer, or null if the handle is empty or outdated. Call it with the
// mixer lock held, and don't keep the pointer after letting go, because Release or a close
// destroys the object.
BufferState* AudioState::Find(const SoundBuffer& buffer)
{
    // Generation 0 marks the null handle. The slot is checked against the size because closing the
    // device empties the list while old handles may still carry larger slot numbers.
    if (buffer.m_Generation == 0 || buffer.m_Slot >= buffers.size())
        return nullptr;
    BufferState* b = buffers[buffer.m_Slot].get();
    // A slot is reused after Release, so the slot number alone is not enough. A handle to slot 2
    // with generation 7 finds nothing once slot 2 holds the buffer with generation 9.
    return b != nullptr && b->generation == buffer.m_Generation ? b : nullptr;
}

// Searches by address, so the buffer must still sit in its slot. After the slot is reset the
// answer is a null handle, which is why Release and CloseOutput report before they drop the
// buffer.
SoundBuffer AudioState::HandleOf(const BufferState& b)
{
    for (uint32_t slot = 0; slot < buffers.size(); ++slot)
        if (buffers[slot].get() == &b)
            return HandleOf(slot, b.generation);
    return SoundBuffer();
}

// Describes the buffer's present state to the output, so change the field first and report
// afterwards. The callers here hold the mixer lock and it is not recursive, so Observe must not
// call back into a method that takes it.
void AudioState::Report(AudioOp::Kind kind, const BufferState& b, AudioOp::StopCause cause)
{
    if (output == nullptr)
        return;
    AudioOp op;
    op.kind = kind;
    op.buffer = HandleOf(b);
    op.format = b.format;
    op.bytes = uint32_t(b.data.size());
    op.volume = b.volume;
    op.pan = b.pan;
    op.frequency = b.Rate();
    op.looping = b.looping;
    op.position = b.PositionBytes();
    op.cause = cause;
    op.data = b.data;
    output->Observe(op);
}

void AudioState::StopPlaying(BufferState& b, AudioOp::StopCause cause)
{
    if (!b.playing)
        return;
    // Cleared before the report and FireStop, so both already see a stopped buffer. The check
    // above makes a second stop do nothing, so one run of playing ends with one stop.
    b.playing = false;
    Report(AudioOp::Kind::Stop, b, cause);
    FireStop(b);
}

// --- Buffers ---

namespace {

// Runs `f` on the live buffer under the mixer lock; InvalidCall for a null
// or stale handle.
template <typename F>
AudioResult WithBuffer(const SoundBuffer& handle, F&& f)
{
    // The lock is held for the whole of `f`. A lambda passed in must therefore work on `s` and `b`
    // directly; calling another SoundBuffer or AudioDevice method that locks would deadlock.
    AudioState& s = AudioState::Get();
    std::lock_guard<std::mutex> hold(s.mixerLock);
    BufferState* b = s.Find(handle);
    if (b == nullptr)
        return AudioResult::InvalidCall;
    return f(s, *b);
}

} // namespace

bool SoundBuffer::IsLive() const
{
    // The answer holds only for the moment of the call: another thread may release the buffer as
    // soon as the lock is let go.
    return WithBuffer(*this, [](AudioState&, BufferState&) { return AudioResult::Ok; }) == AudioResult::Ok;
}

// Hands out a copy of the requested bytes, not the buffer's own memory, so the sound data stays
// unchanged until Unlock writes back. The pointers are good until Unlock, Release or a close of
// the device. Only one lock can be open per buffer, as a second would overwrite the copy.
AudioResult SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
                              uint32_t* secondBytes)
{
    if (first == nullptr || firstBytes == nullptr)
        return AudioResult::InvalidParam;
    return WithBuffer(*this, [&](AudioState&, BufferState& b) {
        const uint32_t size = uint32_t(b.data.size());
        if (b.locked)
            return AudioResult::InvalidCall;
        // With bytes no larger than the size, the wrapped part ends at or before the offset, so
        // the two parts cannot overlap.
        if (bytes == 0 || bytes > size || offset >= size)
            return AudioResult::InvalidParam;
        // A range that runs past the end continues at the start. In a 1000-byte buffer, offset 900
        // and 300 bytes give one = min(300, 100) = 100 and two = 200, which covers bytes 900 to
        // 999 and then 0 to 199.
        uint32_t one = std::min(bytes, size - offset);
        uint32_t two = bytes - one;
        // Refused before anything is changed, so a caller that cannot take the wrapped part does
        // not leave the buffer locked.
        if (two != 0 && (second == nullptr || secondBytes == nullptr))
            return AudioResult::InvalidParam;
        b.lockArea.assign(b.data.begin() + offset, b.data.begin() + offset + one);
        b.lockArea.insert(b.lockArea.end(), b.data.begin(), b.data.begin() + two);
        b.locked = true;
        b.lockOffset = offset;
        b.lockFirst = one;
        b.lockSecond = two;
        *first = b.lockArea.data();
        *firstBytes = one;
        // Both parts lie back to back in the one copy, so the second begins right after the first;
        // in the example above, at byte 100.
        if (second != nullptr)
            *second = two != 0 ? b.lockArea.data() + one : nullptr;
        if (secondBytes != nullptr)
            *secondBytes = two;
        return AudioResult::Ok;
    });
}

AudioResult SoundBuffer::Unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes)
{
    return WithBuffer(*this, [&](AudioState&, BufferState& b) {
        // The first pointer must be the one Lock gave out. A failed Unlock leaves the lock open,
        // so it can be tried again with the right values.
        if (!b.locked || first != b.lockArea.data())
            return AudioResult::InvalidCall;
        // The byte counts may be smaller than what was locked but not larger, which keeps both
        // copies below inside the buffer. The second pointer is looked at only when its count is
        // not zero.
        if (firstBytes > b.lockFirst || secondBytes > b.lockSecond ||
            (secondBytes != 0 && second != b.lockArea.data() + b.lockFirst))
            return AudioResult::InvalidParam;
        // Only what the caller says it wrote goes back.
        std::memcpy(b.data.data() + b.lockOffset, b.lockArea.data(), firstBytes);
        if (secondBytes != 0)
            std::memcpy(b.data.data(), b.lockArea.data() + b.lockFirst, secondBytes);
        b.locked = false;
        b.lockArea.clear();
        b.lockArea.shrink_to_fit();
        return AudioResult::Ok;
    });
}

// Does not touch the position, so playing goes on from where it stands; call SetCurrentPosition(0)
// first to begin at the start. On a buffer that is already playing it only updates looping and
// reports again.
AudioResult SoundBuffer::Play(bool looping)
{
    return WithBuffer(*this, [&](AudioState& s, BufferState& b) {
        b.looping = looping;
        b.playing = true;
        s.Report(AudioOp::Kind::Play, b);
        return AudioResult::Ok;
    });
}

AudioResult SoundBuffer::Stop()
{
    return WithBuffer(*this, [&](AudioState& s, BufferState& b) {
        // Stopping an idle buffer still succeeds and is still reported, but skips StopPlaying and
        // with it FireStop.
        if (b.playing)
            s.StopPlaying(b, AudioOp::StopCause::Call);
        else
            s.Report(AudioOp::Kind::Stop, b);
        return AudioResult::Ok;
    });
}

AudioResult SoundBuffer::SetCurrentPosition(uint32_t offset)
{
    return WithBuffer(*this, [&](AudioState& s, BufferState& b) {
        if (offset >= b.data.size())
            return AudioResult::InvalidParam;
        // Rounds down to a whole frame: offset 7 with 2-byte frames gives frame 3. Bytes left over
        // at the end belong to no frame, so in a 1001-byte buffer with 4-byte frames (250 frames)
        // offset 1000 gives frame 250 and wraps to 0.
        uint32_t frame = offset / b.frameBytes;
        // The frame number goes in the upper 32 bits, which leaves the lower 32 for a fraction of
        // a frame.
        b.position = uint64_t(frame < b.frames ? frame : 0) << 32;
        s.Report(AudioOp::Kind::SetPosition, b);
        return AudioResult::Ok;
    });
}

AudioResult SoundBuffer::GetCurrentPosition(uint32_t& offset) const
{
    return WithBuffer(*this, [&](AudioState&, BufferState& b) {
        offset = b.PositionBytes();
        return AudioResult::Ok;
    });
}

AudioResult SoundBuffer::GetStatus(uint32_t& status) const
{
    return WithBuffer(*this, [&](AudioState&, BufferState& b) {
        // The looping flag is kept after a stop, so it is reported only together with playing.
        status = (b.playing ? kBufferPlaying : 0) | (b.playing && b.looping ? kBufferLooping : 0);
        return AudioResult::Ok;
    });
}

AudioResult SoundBuffer::SetVolume(int32_t volume)
{
    return WithBuffer(*this, [&](AudioState& s, BufferState& b) {
        // Checked after the handle, so a stale handle gives InvalidCall even when the volume is
        // out of range too. A refused value leaves the old volume in place.
        if (volume < kVolumeMin || volume > kVolumeMax)
            return AudioResult::InvalidParam;
        b.volume = volume;
        s.Report(AudioOp::Kind::SetVolume, b);
        return AudioResult::Ok;
    });
}

AudioResult SoundBuffer::GetVolume(int32_t& volume) const
{
    return WithBuffer(*this, [&](AudioState&, BufferState& b) {
        volume = b.volume;
        return AudioResult::Ok;
    });
}

AudioResult SoundBuffer::SetPan(int32_t pan)
{
    return WithBuffer(*this, [&](AudioState& s, BufferState& b) {
        if (pan < kPanLeft || pan > kPanRight)
            return AudioResult::InvalidParam;
        b.pan = pan;
        s.Report(AudioOp::Kind::SetPan, b);
        return AudioResult::Ok;
    });
}

AudioResult SoundBuffer::GetPan(int32_t& pan) const
{
    return WithBuffer(*this, [&](AudioState&, BufferState& b) {
        pan = b.pan;
        return AudioResult::Ok;
    });
}

AudioResult SoundBuffer::SetFrequency(uint32_t frequency)
{
    return WithBuffer(*this, [&](AudioState& s, BufferState& b) {
        // kFrequencyOriginal is let through apart from the range check and stored as it is.
        // GetFrequency therefore answers with Rate() and not with this field.
        if (frequency != kFrequencyOriginal && (frequency < kFrequencyMin || frequency > kFrequencyMax))
            return AudioResult::InvalidParam;
        b.frequency = frequency;
        s.Report(AudioOp::Kind::SetFrequency, b);
        return AudioResult::Ok;
    });
}

AudioResult SoundBuffer::GetFrequency(uint32_t& frequency) const
{
    return WithBuffer(*this, [&](AudioState&, BufferState& b) {
        frequency = b.Rate();
        return AudioResult::Ok;
    });
}

AudioResult SoundBuffer::GetFormat(PcmFormat& format) const
{
    return WithBuffer(*this, [&](AudioState&, BufferState& b) {
        format = b.format;
        return AudioResult::Ok;
    });
}

// Gives 0 for a null or stale handle, as the result of WithBuffer is dropped and size keeps its
// first value.
uint32_t SoundBuffer::Size() const
{
    uint32_t size = 0;
    WithBuffer(*this, [&](AudioState&, BufferState& b) {
        size = uint32_t(b.data.size());
        return AudioResult::Ok;
    });
    return size;
}

AudioResult SoundBuffer::SetNotifications(std::span<const BufferNotification> notifications)
{
    return WithBuffer(*this, [&](AudioState&, BufferState& b) {
        if (b.playing)
            return AudioResult::InvalidCall;
        // All entries are checked before the old list is cleared, so one bad entry leaves the
        // earlier notifications in force. An empty span passes and simply removes them.
        for (const BufferNotification& n : notifications)
            if (n.event == nullptr || (n.offset != kNotifyAtStop && n.offset >= b.data.size()))
                return AudioResult::InvalidParam;
        b.notes.clear();
        for (const BufferNotification& n : notifications)
            b.notes.push_back(BufferState::Note{n.offset, n.event});
        return AudioResult::Ok;
    });
}

void SoundBuffer::Release()
{
    AudioState& s = AudioState::Get();
    {
        std::lock_guard<std::mutex> hold(s.mixerLock);
        if (BufferState* b = s.Find(*this)) {
            // The order matters: the stop and the release are reported while the slot still holds
            // the buffer, and only then is the slot emptied and offered for reuse. Other copies of
            // this handle become stale.
            s.StopPlaying(*b, AudioOp::StopCause::Release);
            s.Report(AudioOp::Kind::Release, *b);
            s.buffers[m_Slot].reset();
            s.freeSlots.push_back(m_Slot);
        }
    }
    *this = SoundBuffer();
}

// --- The device ---

AudioDevice* AudioDevice::Instance()
{
    // One object for the process; its methods act on the one state.
    static AudioDevice* device = new AudioDevice;
    return device;
}

// Sets *device only on Ok. If the device is open already, the caller gets AlreadyInitialized with
// a null pointer and can fetch the object through Current.
AudioResult AudioDevice::Open(AudioDevice** device, std::string* why)
{
    AudioState& s = AudioState::Get();
    if (device != nullptr)
        *device = nullptr;
    Backend& backend = CurrentBackend();
    {
        std::lock_guard<std::mutex> hold(s.mixerLock);
        if (s.output != nullptr) {
            // Whoever asks for the device again holds it: a close that
            // waited for the sources is off.
            s.closeDeferred = false;
            return AudioResult::AlreadyInitialized;
        }
    }
    // The backend is asked without the mixer lock: an SDL device may start
    // calling Render at once.
    std::string error;
    std::unique_ptr<AudioOutput> output = backend.OpenAudio(s, error);
    // An output with a rate of 0 counts as a failure and is destroyed on return; the shared state
    // has not been touched yet.
    if (output == nullptr || output->Rate() == 0) {
        if (why != nullptr)
            *why = error.empty() ? "no sound device" : error;
        return AudioResult::NoDriver;
    }
    AudioOutput* started = nullptr;
    {
        std::lock_guard<std::mutex> hold(s.mixerLock);
        s.output = std::move(output);
        s.owner = &backend;
        s.rate = s.output->Rate();
        // Until told otherwise the primary format is 8-bit stereo at 22050.
        s.primary = PcmFormat::Make(2, 22050, 8);
        started = s.output.get();
    }
    // Started only after the output, rate and primary format are in place, and outside the lock,
    // because Render may need that lock.
    started->Start();
    if (device != nullptr)
        *device = Instance();
    return AudioResult::Ok;
}

AudioDevice* AudioDevice::Current()
{
    AudioState& s = AudioState::Get();
    std::lock_guard<std::mutex> hold(s.mixerLock);
    return s.output != nullptr ? Instance() : nullptr;
}

void AudioDevice::Close()
{
    CloseOutput(false);
}

// Stops and drops the buffers in any case. With sources left and withSources false, the output
// keeps running and IsOpen stays true until RemoveSource takes the last one away.
void AudioDevice::CloseOutput(bool withSources)
{
    AudioState& s = AudioState::Get();
    std::unique_ptr<AudioOutput> output;
    {
        std::lock_guard<std::mutex> hold(s.mixerLock);
        if (s.output == nullptr)
            return;
        for (auto& b : s.buffers) {
            if (b == nullptr)
                continue;
            s.StopPlaying(*b, AudioOp::StopCause::Close);
            s.Report(AudioOp::Kind::Release, *b);
        }
        // nextGeneration is not reset, so handles from before the close cannot match new buffers
        // that get the same slot numbers after a reopen.
        s.buffers.clear();
        s.freeSlots.clear();
        if (withSources)
            s.sources.clear();
        if (!s.sources.empty()) {
            s.closeDeferred = true;
            return;
        }
        s.closeDeferred = false;
        // Moved out under the lock, so other callers see a closed device at once, even while the
        // output is still shutting down.
        output = std::move(s.output);
        s.owner = nullptr;
        s.rate = 0;
    }
    // Outside the lock: closing an SDL device waits for its thread, which
    // may be waiting for the mixer lock in Render.
    output.reset();
}

bool AudioDevice::IsOpen() const
{
    AudioState& s = AudioState::Get();
    std::lock_guard<std::mutex> hold(s.mixerLock);
    return s.output != nullptr;
}

AudioResult AudioDevice::GetCaps(AudioCaps& c) const
{
    AudioState& s = AudioState::Get();
    std::lock_guard<std::mutex> hold(s.mixerLock);
    if (s.output == nullptr)
        return AudioResult::Uninitialized;
    c = AudioCaps();
    c.flags = caps::PrimaryMono | caps::PrimaryStereo | caps::Primary8Bit | caps::ContinuousRate | caps::EmulDriver |
              caps::SecondaryMono | caps::SecondaryStereo | caps::Secondary8Bit | caps::Secondary16Bit;
    if (s.output->Primary16Bit())
        c.flags |= caps::Primary16Bit;
    c.minSecondarySampleRate = kFrequencyMin;
    c.maxSecondarySampleRate = kFrequencyMax;
    c.primaryBuffers = 1;
    c.mixRate = s.rate;
    c.outputChannels = 2;
    c.outputBits = 16;
    c.maxBufferBytes = kBufferBytesMax;
    // Each empty slot is also listed in freeSlots, so the difference counts live buffers: 5 slots
    // with 2 free give 3.
    c.buffersInUse = uint32_t(s.buffers.size() - s.freeSlots.size());
    return AudioResult::Ok;
}

AudioResult AudioDevice::SetPrimaryFormat(const PcmFormat& format)
{
    AudioResult check = CheckPlayableFormat(format);
    AudioState& s = AudioState::Get();
    std::lock_guard<std::mutex> hold(s.mixerLock);
    // A closed device is reported before a bad format, although the format was checked first.
    if (s.output == nullptr)
        return AudioResult::Uninitialized;
    if (Failed(check))
        return check;
    s.primary = format;
    return AudioResult::Ok;
}

AudioResult AudioDevice::GetPrimaryFormat(PcmFormat& format) const
{
    AudioState& s = AudioState::Get();
    std::lock_guard<std::mutex> hold(s.mixerLock);
    if (s.output == nullptr)
        return AudioResult::Uninitialized;
    format = s.primary;
    return AudioResult::Ok;
}

// Clears the caller's handle first, so it is null after any failure. The checks come before memory
// or a slot is taken, and the output itself may refuse the buffer through AllowBuffer.
AudioResult AudioDevice::CreateBuffer(const PcmFormat& format, uint32_t bytes, SoundBuffer& buffer)
{
    buffer = SoundBuffer();
    AudioState& s = AudioState::Get();
    std::lock_guard<std::mutex> hold(s.mixerLock);
    if (s.output == nullptr)
        return AudioResult::Uninitialized;
    if (AudioResult check = CheckPlayableFormat(format); Failed(check))
        return check;
    if (bytes < kBufferBytesMin || bytes > kBufferBytesMax)
        return AudioResult::InvalidParam;
    if (AudioResult allowed = s.output->AllowBuffer(format, bytes); Failed(allowed))
        return allowed;
    auto b = std::make_unique<BufferState>();
    b->format = format;
    b->frameBytes = format.blockAlign;
    b->frames = bytes / format.blockAlign;
    try {
        // Fills the buffer with silence: 8-bit samples are unsigned with their middle at 0x80,
        // 16-bit samples are signed with theirs at 0.
        b->data.assign(bytes, format.bitsPerSample == 8 ? 0x80 : 0);
    } catch (const std::bad_alloc&) {
        return AudioResult::OutOfMemory;
    }
    b->generation = s.nextGeneration++;
    // When the counter wraps it skips 0, which would make the new handle look null to Find.
    if (s.nextGeneration == 0)
        s.nextGeneration = 1;
    uint32_t slot;
    if (!s.freeSlots.empty()) {
        slot = s.freeSlots.back();
        s.freeSlots.pop_back();
        s.buffers[slot] = std::move(b);
    } else {
        slot = uint32_t(s.buffers.size());
        s.buffers.push_back(std::move(b));
    }
    buffer = AudioState::HandleOf(slot, s.buffers[slot]->generation);
    // Must come after the buffer is in its slot, or Report would find no handle for it.
    s.Report(AudioOp::Kind::Create, *s.buffers[slot]);
    return AudioResult::Ok;
}

uint32_t AudioDevice::MixRate() const
{
    AudioState& s = AudioState::Get();
    std::lock_guard<std::mutex> hold(s.mixerLock);
    return s.rate;
}

// Adding a source twice has no further effect, so one RemoveSource is enough. The list holds a
// plain pointer and does not own the source, which must be removed before it is destroyed.
AudioResult AudioDevice::AddSource(AudioSource* source)
{
    if (source == nullptr)
        return AudioResult::InvalidParam;
    AudioState& s = AudioState::Get();
    std::lock_guard<std::mutex> hold(s.mixerLock);
    if (s.output == nullptr)
        return AudioResult::Uninitialized;
    if (std::find(s.sources.begin(), s.sources.end(), source) == s.sources.end())
        s.sources.push_back(source);
    return AudioResult::Ok;
}

void AudioDevice::RemoveSource(AudioSource* source)
{
    AudioState& s = AudioState::Get();
    bool close;
    {
        std::lock_guard<std::mutex> hold(s.mixerLock);
        std::erase(s.sources, source);
        // Decided under the lock but carried out after it, since CloseOutput takes the same lock.
        // If Open was called in the meantime, closeDeferred is off and the device stays open.
        close = s.sources.empty() && s.closeDeferred && s.output != nullptr;
    }
    if (close)
        Instance()->CloseOutput(false);
}

// The caller owns the lock until the returned object goes away. Until then, the same thread must
// not call buffer or device methods that lock the mixer themselves.
std::unique_lock<std::mutex> AudioDevice::LockMixer()
{
    return std::unique_lock<std::mutex>(AudioState::Get().mixerLock);
}

// Takes the lock from LockMixer as proof that the output cannot be moved away during the call.
// With a lock on another mutex, or one already let go, it does nothing.
void AudioDevice::WakeOutput(const std::unique_lock<std::mutex>& held)
{
    AudioState& s = AudioState::Get();
    if (held.mutex() == &s.mixerLock && held.owns_lock() && s.output != nullptr)
        s.output->Wake();
}

void CloseAudioDeviceOf(const Backend* backend)
{
    AudioState& s = AudioState::Get();
    bool ours;
    {
        std::lock_guard<std::mutex> hold(s.mixerLock);
        // Only a device opened by this backend is closed; one that belongs to another backend is
        // left running.
        ours = s.output != nullptr && s.owner == backend;
    }
    // The sources are dropped too, so this close cannot be put off and the output is gone on
    // return.
    if (ours)
        AudioDevice::Instance()->CloseOutput(true);
}

} // namespace plat
