// The floor of an idle game on this display: an 800 x 600 SDL window, woken
// every 30 ms, presenting a small rectangle that moves by a pixel each
// frame, with the SDL hints the game's backend sets (no signal handlers, no
// framebuffer acceleration: the window surface goes to the display by
// rectangle, as the game's does). It pumps the events each wake-up as a
// program must. No game code: what it costs is what any game costs here.
// With --sound it also keeps an SDL audio device open and playing for the
// whole run, asked for as the game's sound output asks (44,100 Hz, 16-bit
// stereo, 2,048 frames a callback, the rate SDL offers taken), its callback
// writing silence: the floor of a game whose sound output runs.
//
// Usage: idlefloor [MILLISECONDS] [--sound]  (runs that long, 20000 if not
// given; closing the window ends it sooner). It prints the audio format SDL
// gave. Exit code 1 when SDL, or with --sound its audio, cannot start.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void SDLCALL Silence(void*, Uint8* stream, int len)
{
    std::memset(stream, 0, size_t(len));
}

// The game's request: the same rate, format, channels and callback length,
// and the same changes allowed.
SDL_AudioDeviceID OpenSound()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "idlefloor: SDL's audio did not start: %s\n", SDL_GetError());
        return 0;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 2048;
    want.callback = &Silence;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device == 0) {
        std::fprintf(stderr, "idlefloor: no audio device: %s\n", SDL_GetError());
        return 0;
    }
    std::printf("idlefloor: audio driver %s, %d Hz, format 0x%04x, %d channels, %d frames a callback\n",
                SDL_GetCurrentAudioDriver(), have.freq, unsigned(have.format), int(have.channels), int(have.samples));
    std::fflush(stdout);
    SDL_PauseAudioDevice(device, 0);
    return device;
}

} // namespace

int main(int argc, char** argv)
{
    long runMs = 20000;
    bool sound = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sound") == 0)
            sound = true;
        else
            runMs = std::strtol(argv[i], nullptr, 10);
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS | SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "idlefloor: SDL did not start: %s\n", SDL_GetError());
        return 1;
    }
    const SDL_AudioDeviceID audio = sound ? OpenSound() : 0;
    if (sound && audio == 0) {
        SDL_Quit();
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("idle floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600, 0);
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr) {
        std::fprintf(stderr, "idlefloor: no window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 40, 60, 90));
    SDL_UpdateWindowSurface(window);
    const Uint32 start = SDL_GetTicks();
    Uint32 next = start;
    int frame = 0;
    for (bool running = true; running && long(SDL_GetTicks() - start) < runMs;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            running = running && event.type != SDL_QUIT;
        // The old place in the background colour, the new one lit: one
        // rectangle covering both is presented.
        const int x = 100 + frame % 200;
        SDL_Rect shown{x - 1, 280, 41, 40};
        SDL_FillRect(surface, &shown, SDL_MapRGB(surface->format, 40, 60, 90));
        SDL_Rect lit{x, 280, 40, 40};
        SDL_FillRect(surface, &lit, SDL_MapRGB(surface->format, 230, 180, 60));
        SDL_UpdateWindowSurfaceRects(window, &shown, 1);
        ++frame;
        next += 30;
        const Uint32 now = SDL_GetTicks();
        if (int32_t(next - now) > 0)
            SDL_Delay(next - now);
        else
            next = now;
    }
    if (audio != 0)
        SDL_CloseAudioDevice(audio);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
