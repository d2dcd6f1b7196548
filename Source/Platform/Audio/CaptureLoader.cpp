/*
 * Delivers 16-bit mono samples to a caller's sink, either from a capture device opened through
 * SDL2 functions found at run time or from a WAV file standing in for one. Constructing
 * CaptureLibrary settles the kind of device from the environment and, for SDL, loads the library
 * and its functions. OpenDefault then turns that choice into a source or a reason for failing, and
 * nothing reaches the sink until the source is started. An SDL source calls back through the
 * library's function pointers even in its destructor, so it must be destroyed before the library
 * is unloaded.
 */
#include "Platform/Audio/CaptureLoader.h"

#include <dlfcn.h>
#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace plat {

namespace {

constexpr const char* cSdlLibrary = "libSDL2-2.0.so.0";
constexpr uint32_t cSdlInitAudio = 0x10;
constexpr uint16_t cSdlS16Lsb = 0x8010;

// SDL2's audio spec, as its ABI lays it out.
struct SdlAudioSpec {
    // SDL reads and fills this through void pointers, so the compiler cannot catch a field of the
    // wrong width or order.
    int freq;
    uint16_t format;
    uint8_t channels;
    uint8_t silence;
    uint16_t samples;
    uint16_t padding;
    uint32_t size;
    void (*callback)(void*, uint8_t*, int);
    void* userdata;
};

// The WAV file as 16-bit mono samples at `rate` (nearest sample taken);
// false when libsndfile cannot read it.
bool LoadWav(const std::string& path, int rate, std::vector<int16_t>& out)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return false;
    // The channel count sizes the frame and divides the sum below, and a sample rate of 0 would
    // make the step 0 and the resampling loop endless.
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0) {
        sf_close(file);
        return false;
    }
    std::vector<int16_t> frame(static_cast<size_t>(info.channels));
    std::vector<int16_t> mono;
    while (sf_readf_short(file, frame.data(), 1) == 1) {
        // Channels are averaged, so a stereo frame of 100 and 300 becomes 200.
        long sum = 0;
        for (int16_t s : frame)
            sum += s;
        mono.push_back(static_cast<int16_t>(sum / info.channels));
    }
    sf_close(file);
    out.clear();
    // Source samples per output sample. From 44100 to 16000 the step is 2.75625, and with the
    // fraction dropped the samples taken are 0, 2, 5, 8; from 8000 to 16000 it is 0.5 and each
    // sample is taken twice.
    const double step = static_cast<double>(info.samplerate) / rate;
    for (double at = 0; static_cast<size_t>(at) < mono.size(); at += step)
        out.push_back(mono[static_cast<size_t>(at)]);
    return true;
}

// Plays the file's samples into the sink, then silence: in real time on a
// thread of its own, or by Pump alone.
class WavCaptureSource : public CaptureSource {
public:
    WavCaptureSource(std::vector<int16_t> samples, int rate, bool paced, CaptureSink sink, void* user)
        : m_Samples(std::move(samples)), m_Rate(rate), m_Paced(paced), m_Sink(sink), m_User(user)
    {
    }
    ~WavCaptureSource() override { Stop(); }

    bool Start() override
    {
        m_Running = true;
        // A thread that is still joinable is kept, since assigning over it would end the process.
        if (m_Paced && !m_Thread.joinable())
            m_Thread = std::thread([this] { Run(); });
        return true;
    }
    void Stop() override
    {
        {
            // Changed under the mutex so that the stop cannot slip in between Run's check of the
            // flag and its wait, where the wake would be missed.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Running = false;
        }
        m_Wake.notify_all();
        // Joined with the mutex released, because Run has to take it again to leave its wait. A
        // second Stop finds nothing to join.
        if (m_Thread.joinable())
            m_Thread.join();
    }
    size_t Pump(size_t bytes) override
    {
        if (m_Paced || !m_Running)
            return 0;
        Feed(bytes / 2);
        // Only whole samples are fed: a request for 5 bytes sends 2 samples and answers 4.
        return bytes / 2 * 2;
    }

private:
    void Feed(size_t samples)
    {
        std::vector<uint8_t> bytes(samples * 2);
        for (size_t i = 0; i < samples; ++i) {
            // Past the end of the file the samples are zeros. The index outlives Stop, so a
            // restarted source goes on from where it was.
            const int16_t s = m_Next < m_Samples.size() ? m_Samples[m_Next] : 0;
            ++m_Next;
            // Low byte first whatever the host's byte order: -2 is sent as FE FF.
            bytes[2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(s) & 0xFF);
            bytes[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8);
        }
        m_Sink(m_User, bytes.data(), bytes.size());
    }
    void Run()
    {
        const auto start = std::chrono::steady_clock::now();
        size_t fed = 0;
        std::unique_lock<std::mutex> lock(m_Mutex);
        while (m_Running) {
            // Waiting releases the mutex, which lets Stop in. An early or spurious wake does no
            // harm, as the amount due comes from the clock.
            m_Wake.wait_for(lock, std::chrono::milliseconds(20));
            if (!m_Running)
                break;
            // Measured from the start rather than from the last wake, so late wakes and rounding
            // do not add up. At 16000 a wake after 20 ms feeds 320 samples, and one at 50 ms makes
            // 800 due and feeds the other 480.
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const auto due = static_cast<size_t>(seconds * m_Rate);
            if (due > fed) {
                // The sink runs with the mutex held, so Stop waits for a call in progress and must
                // not be called from the sink.
                Feed(due - fed);
                fed = due;
            }
        }
    }

    std::vector<int16_t> m_Samples;
    size_t m_Next = 0;
    int m_Rate;
    bool m_Paced;
    CaptureSink m_Sink;
    void* m_User;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_Running = false;
    std::thread m_Thread;
};

} // namespace

// A device opened through SDL2's loaded functions.
class SdlCaptureSource : public CaptureSource {
public:
    SdlCaptureSource(CaptureLibrary& library, CaptureSink sink, void* user)
        : m_Library(library), m_Sink(sink), m_User(user)
    {
    }
    ~SdlCaptureSource() override
    {
        if (m_Device != 0) {
            m_Library.m_Pause(m_Device, 1);
            m_Library.m_Close(m_Device);
        }
    }
    bool Open(int rate)
    {
        SdlAudioSpec want{};
        want.freq = rate;
        want.format = cSdlS16Lsb;
        want.channels = 1;
        want.samples = 512;
        // A lambda without captures converts to the plain function pointer SDL needs; userdata
        // brings the object back, so it must stay at one address while the device is open.
        want.callback = [](void* self, uint8_t* bytes, int count) {
            auto* source = static_cast<SdlCaptureSource*>(self);
            if (count > 0)
                source->m_Sink(source->m_User, bytes, static_cast<size_t>(count));
        };
        want.userdata = this;
        SdlAudioSpec have{};
        // No changes allowed: SDL converts to the format asked for.
        m_Device = m_Library.m_OpenDevice(nullptr, 1, &want, &have, 0);
        return m_Device != 0;
    }
    bool Start() override
    {
        m_Library.m_Pause(m_Device, 0);
        return true;
    }
    void Stop() override { m_Library.m_Pause(m_Device, 1); }

private:
    CaptureLibrary& m_Library;
    CaptureSink m_Sink;
    void* m_User;
    uint32_t m_Device = 0;
};

CaptureLibrary::CaptureLibrary()
{
    const char* device = std::getenv("CUBBIT_CAPTURE_DEVICE");
    const std::string chosen = device != nullptr ? device : "";
    // Matches only at the start of the value. A value that fits none of these forms falls through
    // to the SDL library.
    if (chosen.rfind("wav:", 0) == 0) {
        m_Kind = Kind::Wav;
        m_WavPath = chosen.substr(4);
        return;
    }
    if (chosen.rfind("wavstep:", 0) == 0) {
        m_Kind = Kind::WavStep;
        m_WavPath = chosen.substr(8);
        return;
    }
    if (chosen == "none") {
        m_Kind = Kind::None;
        return;
    }
    const char* named = std::getenv("CUBBIT_CAPTURE_LIBRARY");
    m_Handle = dlopen(named != nullptr && named[0] != '\0' ? named : cSdlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (m_Handle == nullptr)
        return;
    // Casts each symbol to the type of the member it is stored in; a symbol the library lacks
    // leaves that member null.
    auto look = [this](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(m_Handle, name));
    };
    look(m_InitSubSystem, "SDL_InitSubSystem");
    look(m_QuitSubSystem, "SDL_QuitSubSystem");
    look(m_Count, "SDL_GetNumAudioDevices");
    look(m_OpenDevice, "SDL_OpenAudioDevice");
    look(m_Pause, "SDL_PauseAudioDevice");
    look(m_Close, "SDL_CloseAudioDevice");
    // Counting needs the audio subsystem; opening needs pause and close.
    if (m_InitSubSystem == nullptr || m_QuitSubSystem == nullptr)
        m_Count = nullptr;
    if (m_Pause == nullptr || m_Close == nullptr)
        m_OpenDevice = nullptr;
}

CaptureLibrary::~CaptureLibrary()
{
    Unload();
}

std::unique_ptr<CaptureSource> CaptureLibrary::OpenDefault(int rate, CaptureSink sink, void* user, Open& result)
{
    switch (m_Kind) {
    case Kind::None: result = Open::NoDevice; return nullptr;
    case Kind::Wav:
    case Kind::WavStep: {
        // The file is read at each open, so an unreadable one shows up here as Failed while Loaded
        // still answers true.
        std::vector<int16_t> samples;
        if (!LoadWav(m_WavPath, rate, samples)) {
            result = Open::Failed;
            return nullptr;
        }
        result = Open::Opened;
        return std::make_unique<WavCaptureSource>(std::move(samples), rate, m_Kind == Kind::Wav, sink, user);
    }
    case Kind::Sdl: break;
    }
    if (m_Handle == nullptr) {
        result = Open::NoLibrary;
        return nullptr;
    }
    if (m_Count == nullptr) {
        result = Open::NoEnumerate;
        return nullptr;
    }
    if (m_OpenDevice == nullptr) {
        result = Open::NoCreate;
        return nullptr;
    }
    // Started once for all sources and matched by the single quit in Unload. After a failure the
    // flag stays false, so the next open tries again.
    if (!m_AudioStarted) {
        if (m_InitSubSystem(cSdlInitAudio) != 0) {
            result = Open::Failed;
            return nullptr;
        }
        m_AudioStarted = true;
    }
    // The argument 1 asks for capture devices; SDL may answer -1 when it cannot list them, which
    // counts as none here.
    if (m_Count(1) <= 0) {
        result = Open::NoDevice;
        return nullptr;
    }
    auto source = std::make_unique<SdlCaptureSource>(*this, sink, user);
    if (!source->Open(rate)) {
        result = Open::Failed;
        return nullptr;
    }
    result = Open::Opened;
    return source;
}

int CaptureLibrary::Unload()
{
    // Makes a repeated call harmless, such as the destructor's after an explicit Unload.
    if (m_Handle == nullptr)
        return 0;
    // Has to come before dlclose, since the function lives in the library being unloaded.
    if (m_AudioStarted && m_QuitSubSystem != nullptr)
        m_QuitSubSystem(cSdlInitAudio);
    m_AudioStarted = false;
    const int result = dlclose(m_Handle);
    m_Handle = nullptr;
    m_Count = nullptr;
    m_OpenDevice = nullptr;
    return result;
}

} // namespace plat
