// The speech layer's capture device under SDL: 16 kHz mono 16-bit input
// from SDL's default capture device (with the "disk" driver, the file
// SDL_DISKAUDIOFILEIN names), collected by SDL's audio thread into a
// bounded ring of two seconds; when the reader falls behind, the oldest
// samples go. While nobody listens the device is closed (Pause).

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "Platform/Speech/SpeechRecogniser.h"
#include "Platform/sdl/SdlBackend.h"

namespace plat {

namespace {

class SdlCaptureSource : public SpeechAudioSource {
public:
    static constexpr size_t cRingSamples = 2 * cSampleRate;

    ~SdlCaptureSource() override { Close(); }

    bool Open() override
    {
        // The capture device may be the first SDL opens: ALSA's complaints
        // about a missing card go to the debug print, not the terminal.
        RouteSoundLibraryComplaints();
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        SDL_AudioSpec want{};
        want.freq = cSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        want.callback = &SdlCaptureSource::Fill;
        want.userdata = this;
        SDL_AudioSpec have{};
        m_Device = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
        if (m_Device == 0)
            return false;
        SDL_PauseAudioDevice(m_Device, 0);
        return true;
    }

    int Read(int16_t* out, int count) override
    {
        std::unique_lock<std::mutex> hold(m_Lock);
        m_Ready.wait_for(hold, std::chrono::milliseconds(100), [this] { return !m_Ring.empty(); });
        int n = 0;
        while (n < count && !m_Ring.empty()) {
            out[n++] = m_Ring.front();
            m_Ring.pop_front();
        }
        return n;
    }

    void Close() override
    {
        if (m_Device != 0)
            SDL_CloseAudioDevice(m_Device);
        m_Device = 0;
    }

    // Paused, the device is closed and what it had collected dropped.
    bool Pause(bool paused) override
    {
        if (paused) {
            Close();
            std::lock_guard<std::mutex> hold(m_Lock);
            m_Ring.clear();
            return true;
        }
        return m_Device != 0 || Open();
    }

private:
    static void SDLCALL Fill(void* user, Uint8* stream, int length)
    {
        auto* self = static_cast<SdlCaptureSource*>(user);
        const auto* samples = reinterpret_cast<const int16_t*>(stream);
        {
            std::lock_guard<std::mutex> hold(self->m_Lock);
            for (int i = 0; i < length / 2; ++i)
                self->m_Ring.push_back(samples[i]);
            while (self->m_Ring.size() > cRingSamples)
                self->m_Ring.pop_front();
        }
        self->m_Ready.notify_one();
    }

    SDL_AudioDeviceID m_Device = 0;
    std::mutex m_Lock;
    std::condition_variable m_Ready;
    std::deque<int16_t> m_Ring;
};

} // namespace

std::unique_ptr<SpeechAudioSource> MakeSdlCaptureSource()
{
    return std::make_unique<SdlCaptureSource>();
}

void InstallSdlSpeechCapture()
{
    SetSpeechCaptureFactory(&MakeSdlCaptureSource);
}

} // namespace plat
