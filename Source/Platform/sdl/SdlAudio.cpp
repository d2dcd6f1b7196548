// The sound output of the real program: one SDL audio device, 16-bit stereo
// at the rate SDL offers, whose callback pulls frames from the mixer. SDL's
// audio subsystem starts on first use and stops with the device. SDL falls
// back on its "dummy" driver (or "disk") when no real one opens; the game
// would then play into nothing, so such a driver is refused unless
// SDL_AUDIODRIVER asks for it by name, and opening fails (the game warns).

#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "Platform/Audio/AudioOutput.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/sdl/SdlBackend.h"

namespace plat {

namespace {

// Frames per callback: about 23 ms at 44100.
constexpr Uint16 kCallbackFrames = 1024;
constexpr int kWantedRate = 44100;

bool SilentDriver(const char* driver)
{
    return driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0);
}

class SdlAudioOutput final : public AudioOutput {
public:
    SdlAudioOutput(SDL_AudioDeviceID device, uint32_t rate) : m_Device(device), m_Rate(rate) {}

    ~SdlAudioOutput() override
    {
        // Waits for a callback in progress; the mixer lock is not held here.
        SDL_CloseAudioDevice(m_Device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    uint32_t Rate() const override { return m_Rate; }
    void Start() override { SDL_PauseAudioDevice(m_Device, 0); }

private:
    SDL_AudioDeviceID m_Device;
    uint32_t m_Rate;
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

void Pull(void* userdata, Uint8* stream, int len)
{
    auto* renderer = static_cast<AudioRenderer*>(userdata);
    renderer->Render(reinterpret_cast<int16_t*>(stream), uint32_t(len) / 4);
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
    want.callback = Pull;
    want.userdata = &renderer;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        error = std::string("no sound device (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlAudioOutput>(device, uint32_t(have.freq));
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
