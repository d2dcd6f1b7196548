// The floor of an idle game on this display: an 800 x 600 SDL window, woken
// every 30 ms, presenting a small rectangle that moves by a pixel each
// frame, with the SDL hints the game's backend sets (no signal handlers, no
// framebuffer acceleration: the window surface goes to the display by
// rectangle, as the game's does). It pumps the events each wake-up as a
// program must. No game code: what it costs is what any game costs here.
//
// Usage: idlefloor [MILLISECONDS]  (runs that long, 20000 if not given;
// closing the window ends it sooner). Exit code 1 when SDL cannot start.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const long runMs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS | SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "idlefloor: SDL did not start: %s\n", SDL_GetError());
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
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
