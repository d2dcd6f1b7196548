/*
 * The device mixes only when stepped: Open hands out an Output and remembers its renderer, and
 * Step pulls frames from that renderer slice by slice into a recording. The Output reports each
 * buffer operation through Observe, which appends it to a bounded log. Handle and Output share one
 * state block behind one lock, so hooks set on the handle take effect in the Output, and
 * destroying the Output marks the device closed. The lock is released around Render, because
 * rendering can come back into Observe and take it again.
 */
#include "Platform/headless/HeadlessAudio.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "Platform/Audio/SyncEvent.h"
#include "Platform/headless/HeadlessBackend.h"

namespace plat {

namespace {
// Operations the log keeps: the newest, so that a long run (a benchmark, a
// whole-program test) does not grow it without bound.
constexpr size_t kLogEntries = 16384;
} // namespace

// What the device's output and the test's handle share; the output may
// outlive the handle (the device is closed after the backend goes).
struct HeadlessAudio::Shared {
    mutable std::mutex lock;   // taken after the mixer lock, never before
    bool openFails = false;
    bool buffersFail = false;
    bool primary8BitOnly = false;
    uint32_t rate = 22050;
    uint32_t openRate = 0;                // 0 while closed
    // Doubles as the open flag: it is set by Open, cleared by the Output's destructor, and null
    // makes Step return false.
    AudioRenderer* renderer = nullptr;
    std::vector<int16_t> recording;
    std::deque<AudioLogEntry> log;   // at most kLogEntries, oldest first
};

class HeadlessAudio::Output final : public AudioOutput {
public:
    Output(std::shared_ptr<Shared> shared, uint32_t rate) : m_Shared(std::move(shared)), m_Rate(rate) {}

    ~Output() override
    {
        std::lock_guard<std::mutex> hold(m_Shared->lock);
        m_Shared->renderer = nullptr;
        m_Shared->openRate = 0;
    }

    uint32_t Rate() const override { return m_Rate; }

    bool Primary16Bit() const override
    {
        std::lock_guard<std::mutex> hold(m_Shared->lock);
        return !m_Shared->primary8BitOnly;
    }

    AudioResult AllowBuffer(const PcmFormat&, uint32_t) override
    {
        std::lock_guard<std::mutex> hold(m_Shared->lock);
        return m_Shared->buffersFail ? AudioResult::OutOfMemory : AudioResult::Ok;
    }

    // The contents are hashed before the lock is taken, so a long buffer does not hold up other
    // users of the shared state. The entry keeps no view of the data, since the log can outlive
    // the buffer.
    void Observe(const AudioOp& op) override
    {
        AudioLogEntry e;
        static_cast<AudioOp&>(e) = op;
        e.data = {};
        if (op.kind == AudioOp::Kind::Play)
            e.dataHash = HashOf(op.data);
        std::lock_guard<std::mutex> hold(m_Shared->lock);
        if (m_Shared->log.size() == kLogEntries)
            m_Shared->log.pop_front();
        m_Shared->log.push_back(e);
    }

private:
    std::shared_ptr<Shared> m_Shared;
    uint32_t m_Rate;
};

HeadlessAudio::HeadlessAudio(HeadlessBackend& backend) : m_Backend(backend), m_Shared(std::make_shared<Shared>()) {}

HeadlessAudio::~HeadlessAudio() = default;

void HeadlessAudio::SetOpenFails(bool fails)
{
    std::lock_guard<std::mutex> hold(m_Shared->lock);
    m_Shared->openFails = fails;
}

void HeadlessAudio::SetBufferCreationFails(bool fails)
{
    std::lock_guard<std::mutex> hold(m_Shared->lock);
    m_Shared->buffersFail = fails;
}

void HeadlessAudio::SetPrimary8BitOnly(bool only)
{
    std::lock_guard<std::mutex> hold(m_Shared->lock);
    m_Shared->primary8BitOnly = only;
}

void HeadlessAudio::SetRate(uint32_t framesPerSecond)
{
    std::lock_guard<std::mutex> hold(m_Shared->lock);
    m_Shared->rate = framesPerSecond;
}

bool HeadlessAudio::IsOpen() const
{
    std::lock_guard<std::mutex> hold(m_Shared->lock);
    return m_Shared->renderer != nullptr;
}

// While the device is open this is the rate it was opened with, so a SetRate in between changes
// neither the step length nor the running output. After SetRate(44100) on a device opened at 22050
// it still answers 22050, until the device is closed.
uint32_t HeadlessAudio::Rate() const
{
    std::lock_guard<std::mutex> hold(m_Shared->lock);
    return m_Shared->renderer != nullptr ? m_Shared->openRate : m_Shared->rate;
}

std::unique_ptr<AudioOutput> HeadlessAudio::Open(AudioRenderer& renderer, std::string& error)
{
    std::lock_guard<std::mutex> hold(m_Shared->lock);
    if (m_Shared->openFails) {
        error = "the headless sound device was told to fail";
        return nullptr;
    }
    m_Shared->renderer = &renderer;
    m_Shared->openRate = m_Shared->rate;
    return std::make_unique<Output>(m_Shared, m_Shared->rate);
}

// With 256 frames to a slice, 600 frames are mixed as 256, 256 and 88.
bool HeadlessAudio::Step(uint32_t frames)
{
    std::vector<int16_t> slice;
    bool settled = true;
    while (frames > 0) {
        // Read anew for each slice, because a thread woken by the previous slice may have closed
        // the device.
        AudioRenderer* renderer;
        {
            std::lock_guard<std::mutex> hold(m_Shared->lock);
            renderer = m_Shared->renderer;
        }
        if (renderer == nullptr)
            return false;
        uint32_t n = std::min(frames, kSliceFrames);
        slice.resize(size_t(n) * 2);
        // Render takes the mixer lock, and the log's lock under it, so it
        // is called without the log's lock.
        BeginWakeTracking();
        renderer->Render(slice.data(), n);
        EndWakeTracking();
        {
            std::lock_guard<std::mutex> hold(m_Shared->lock);
            m_Shared->recording.insert(m_Shared->recording.end(), slice.begin(), slice.end());
        }
        // The wait stands on the left of && so that it runs for every slice, even after an earlier
        // one timed out; one timeout makes the whole step answer false.
        settled = WaitForWokenThreads(kSettleMilliseconds) && settled;
        frames -= n;
    }
    return settled;
}

// At 22050 frames a second, 1 ms is 22.05 frames: the call steps 22 and carries 50 thousandths.
// The twentieth such call reaches 23000 and steps 23, so short steps add up without drift. The
// product is taken in 64 bits, as 200000 ms at this rate would already exceed 32.
bool HeadlessAudio::StepMilliseconds(uint32_t ms)
{
    uint64_t scaled = uint64_t(ms) * Rate() + m_MillisecondRemainder;
    m_MillisecondRemainder = scaled % 1000;
    // The clock moves before the mix, and also when the device is closed and Step mixes nothing.
    m_Backend.AdvanceMilliseconds(ms);
    return Step(uint32_t(scaled / 1000));
}

std::vector<int16_t> HeadlessAudio::Recording() const
{
    std::lock_guard<std::mutex> hold(m_Shared->lock);
    return m_Shared->recording;
}

size_t HeadlessAudio::RecordedFrames() const
{
    std::lock_guard<std::mutex> hold(m_Shared->lock);
    return m_Shared->recording.size() / 2;
}

void HeadlessAudio::ClearRecording()
{
    std::lock_guard<std::mutex> hold(m_Shared->lock);
    m_Shared->recording.clear();
}

std::vector<AudioLogEntry> HeadlessAudio::Log() const
{
    std::lock_guard<std::mutex> hold(m_Shared->lock);
    return {m_Shared->log.begin(), m_Shared->log.end()};
}

void HeadlessAudio::ClearLog()
{
    std::lock_guard<std::mutex> hold(m_Shared->lock);
    m_Shared->log.clear();
}

uint64_t HeadlessAudio::HashOf(std::span<const uint8_t> data)
{
    // FNV-1a, 64 bits.
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t byte : data) {
        h ^= byte;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::unique_ptr<AudioOutput> HeadlessBackend::OpenAudio(AudioRenderer& renderer, std::string& error)
{
    return m_Audio.Open(renderer, error);
}

} // namespace plat
