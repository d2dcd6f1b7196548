// The sound output of the real program: one SDL audio device, 16-bit stereo
// at the rate SDL offers, whose callback pulls frames from the mixer. SDL's
// audio subsystem starts on first use and stops with the device. SDL falls
// back on its "dummy" driver (or "disk") when no real one opens; the game
// would then play into nothing, so such a driver is refused unless
// SDL_AUDIODRIVER asks for it by name, and opening fails (the game warns).
//
// SDL's audio thread wakes once a callback (every 46 ms) for as long as the
// device is open, paused or not. After half a second in which no buffer
// played and every source (the music) was quiet, the output rests: the callback writes
// silence without asking the mixer, and a thread of the output's own closes
// the SDL device. The next buffer that starts to play (or song) opens it again (its
// opening is the start delay of that sound; while the device is still open
// the sound starts at the next callback).

#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "Platform/Audio/AudioOutput.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/sdl/SdlBackend.h"

namespace plat {

namespace {

// Frames per callback: about 46 ms at 44100. The audio thread wakes once a
// callback while anything plays (a sleeping baby's breathing keeps it open),
// so the length is the trade between the CPU an idle game spends and how
// late a sound starts after it is asked for (up to one callback more than
// the driver's own buffering); streamed sounds refill blocks of an eighth
// of a second and more, well above it.
constexpr Uint16 kCallbackFrames = 2048;
constexpr int kWantedRate = 44100;

bool SilentDriver(const char* driver)
{
    return driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0);
}

// The silence after which the output rests: half a second.
constexpr uint32_t kRestAfterDivisor = 2;

class SdlAudioOutput final : public AudioOutput {
public:
    SdlAudioOutput(AudioRenderer& renderer, const SDL_AudioSpec& want) : m_Renderer(renderer), m_Want(want)
    {
        m_Want.callback = &SdlAudioOutput::Pull;
        m_Want.userdata = this;
    }

    // Opens the SDL device (paused) at the rate SDL offers; false with
    // SDL's error in `error`. Opened again after a rest, the device keeps
    // that rate, which the mixer mixes for. The callback's length is the
    // driver's when it differs: the mixer renders any length, and SDL would
    // otherwise put every callback through a conversion stream of its own
    // to cut the driver's blocks from ours (copies a callback, and a
    // block's more delay). The format and channels the mixer writes are
    // kept; SDL converts only when the driver refuses them, said once in
    // the debug print.
    bool OpenDevice(std::string& error)
    {
        SDL_AudioSpec have{};
        const bool first = m_Rate == 0;
        const int allowed = SDL_AUDIO_ALLOW_SAMPLES_CHANGE | (first ? SDL_AUDIO_ALLOW_FREQUENCY_CHANGE : 0);
        m_Device = SDL_OpenAudioDevice(nullptr, 0, &m_Want, &have, allowed);
        if (m_Device == 0) {
            error = SDL_GetError();
            return false;
        }
        if (first) {
            m_Rate = uint32_t(have.freq);
            m_Want.freq = have.freq;
            SayObtained(have);
        }
        return true;
    }

    ~SdlAudioOutput() override
    {
        {
            std::lock_guard<std::mutex> hold(m_CloserLock);
            m_Quit = true;
        }
        m_CloserWake.notify_one();
        if (m_Closer.joinable())
            m_Closer.join();
        // Waits for a callback in progress; the mixer lock is not held here.
        std::lock_guard<std::mutex> hold(m_DeviceLock);
        if (m_Device != 0)
            SDL_CloseAudioDevice(m_Device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    uint32_t Rate() const override { return m_Rate; }

    void Start() override
    {
        m_Closer = std::thread([this] { CloseWhileResting(); });
        std::lock_guard<std::mutex> hold(m_DeviceLock);
        SDL_PauseAudioDevice(m_Device, 0);
    }

    // Under the mixer lock. A buffer starting to play, or a source about to
    // sound, ends the rest; the
    // device is opened again when the rest closed it. The new device's
    // thread starts paused and so does not call Pull (nor wait for the
    // mixer lock) before it is unpaused here.
    void Observe(const AudioOp& op) override
    {
        if (op.kind == AudioOp::Kind::Play)
            Wake();
    }

    void Wake() override
    {
        std::lock_guard<std::mutex> hold(m_DeviceLock);
        m_Resting.store(false, std::memory_order_release);
        if (m_Device != 0)
            return;
        std::string error;
        if (!OpenDevice(error)) {
            OutputDebugText(("sound: the device did not open again (" + error + ")\n").c_str());
            return;
        }
        SDL_PauseAudioDevice(m_Device, 0);
    }

private:
    static void SDLCALL Pull(void* userdata, Uint8* stream, int len)
    {
        auto* self = static_cast<SdlAudioOutput*>(userdata);
        const uint32_t frames = uint32_t(len) / 4;
        if (self->m_Resting.load(std::memory_order_acquire)) {
            std::memset(stream, 0, size_t(len));
            return;
        }
        if (self->m_Renderer.Render(reinterpret_cast<int16_t*>(stream), frames)) {
            self->m_QuietFrames = 0;
            return;
        }
        self->m_QuietFrames += frames;
        if (self->m_QuietFrames < self->m_Rate / kRestAfterDivisor)
            return;
        self->m_QuietFrames = 0;
        self->m_Resting.store(true, std::memory_order_release);
        {
            std::lock_guard<std::mutex> hold(self->m_CloserLock);
            self->m_CloseAsked = true;
        }
        self->m_CloserWake.notify_one();
    }

    void SayObtained(const SDL_AudioSpec& have) const
    {
        char text[200];
        std::snprintf(text, sizeof text, "sound: %s driver, %d Hz, format 0x%04x, %d channels, %d frames a callback%s\n",
                      SDL_GetCurrentAudioDriver(), have.freq, unsigned(have.format), int(have.channels),
                      int(have.samples),
                      have.format != m_Want.format || have.channels != m_Want.channels
                          ? " (SDL converts from the mixer's 16-bit stereo)"
                          : "");
        OutputDebugText(text);
    }

    // The closing thread: closes the device each time the callback asks,
    // unless a buffer began to play meanwhile. Closing waits for the
    // callback in progress, which takes no lock while resting.
    void CloseWhileResting()
    {
        for (;;) {
            {
                std::unique_lock<std::mutex> hold(m_CloserLock);
                m_CloserWake.wait(hold, [this] { return m_CloseAsked || m_Quit; });
                if (m_Quit)
                    return;
                m_CloseAsked = false;
            }
            std::lock_guard<std::mutex> hold(m_DeviceLock);
            if (m_Device != 0 && m_Resting.load(std::memory_order_acquire)) {
                SDL_CloseAudioDevice(m_Device);
                m_Device = 0;
            }
        }
    }

    AudioRenderer& m_Renderer;
    SDL_AudioSpec m_Want;
    uint32_t m_Rate = 0;
    // The device (0 while resting closed it) and the rest flag; the flag is
    // set by the callback and cleared under m_DeviceLock.
    std::mutex m_DeviceLock;
    SDL_AudioDeviceID m_Device = 0;
    std::atomic<bool> m_Resting{false};
    uint32_t m_QuietFrames = 0; // the callback's own
    std::mutex m_CloserLock;
    std::condition_variable m_CloserWake;
    bool m_CloseAsked = false;
    bool m_Quit = false;
    std::thread m_Closer;
};

// ALSA's library writes each complaint to standard error itself: a machine
// without a sound card gets a hundred lines and more at every start. Its
// error handler (and SDL's log) is pointed at the program's debug print
// before SDL's audio starts (RouteSoundLibraryComplaints, below); SDL opens
// the same library, so the handler holds for it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                  ...);

void AlsaComplaint(const char*, int, const char* function, int, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    if (std::vsnprintf(text, sizeof text, format, args) < 0)
        text[0] = '\0';
    va_end(args);
    OutputDebugText(("ALSA: " + std::string(function != nullptr ? function : "") + ": " + text + "\n").c_str());
}

void SdlLogLine(void*, int, SDL_LogPriority, const char* message)
{
    OutputDebugText(("SDL: " + std::string(message != nullptr ? message : "") + "\n").c_str());
}

// The terminal hears once per run that no device was found; the reason
// goes to the debug print.
void SayNoDeviceOnce(const std::string& error)
{
    static std::atomic<bool> said{false};
    OutputDebugText(("sound: " + error + "\n").c_str());
    if (!said.exchange(true))
        std::fputs("Cubbit: no sound device was found; playing without sound\n", stderr);
}

std::unique_ptr<AudioOutput> OpenSdlAudio(AudioRenderer& renderer, std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL's audio did not start (") + SDL_GetError() + ")";
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (SilentDriver(driver)) {
        const char* asked = std::getenv("SDL_AUDIODRIVER");
        if (asked == nullptr || std::strstr(asked, driver) == nullptr) {
            error = std::string("no sound device (only SDL's \"") + driver +
                    "\" audio driver started; set SDL_AUDIODRIVER to ask for it)";
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
    }
    SDL_AudioSpec want{};
    want.freq = kWantedRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kCallbackFrames;
    auto output = std::make_unique<SdlAudioOutput>(renderer, want);
    if (!output->OpenDevice(error)) {
        error = "no sound device (" + error + ")";
        output.reset();
        return nullptr;
    }
    return output;
}

} // namespace

void RouteSoundLibraryComplaints()
{
    static std::once_flag once;
    std::call_once(once, [] {
        SDL_LogSetOutputFunction(&SdlLogLine, nullptr);
        // Kept loaded for the rest of the process, as the handler must stay.
        if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
            using SetHandler = int (*)(AlsaErrorHandler);
            if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
                set(&AlsaComplaint);
        }
    });
}

std::unique_ptr<AudioOutput> SdlBackend::OpenAudio(AudioRenderer& renderer, std::string& error)
{
    RouteSoundLibraryComplaints();
    std::unique_ptr<AudioOutput> output = OpenSdlAudio(renderer, error);
    if (output == nullptr)
        SayNoDeviceOnce(error);
    return output;
}

} // namespace plat
