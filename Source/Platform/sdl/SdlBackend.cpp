#include "Platform/sdl/SdlBackend.h"

#include <SDL.h>

#include "Platform/Clock.h"
#include "Platform/Input.h"

namespace plat {

std::unique_ptr<SdlBackend> SdlBackend::Create(std::string& error)
{
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS | SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<SdlBackend>(new SdlBackend());
}

SdlBackend::~SdlBackend()
{
    SDL_Quit();
}

uint32_t SdlBackend::Milliseconds()
{
    return MonotonicMilliseconds();
}

void SdlBackend::Sleep(uint32_t ms)
{
    SDL_Delay(ms);
}

DisplayInfo SdlBackend::Display()
{
    DisplayInfo info;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0) {
        info.width = mode.w;
        info.height = mode.h;
    }
    // Drawing happens in our own 32-bit surfaces whatever the screen's mode.
    info.bitsPerPixel = 32;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        info.workLeft = usable.x;
        info.workTop = usable.y;
        info.workRight = usable.x + usable.w;
        info.workBottom = usable.y + usable.h;
    } else {
        info.workLeft = info.workTop = 0;
        info.workRight = info.width;
        info.workBottom = info.height;
    }
    return info;
}

namespace {

// The message number an SDL input event stands for; 0 for other events.
uint32_t MessageOf(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_KEYDOWN: return msg::KeyDown;
    case SDL_KEYUP: return msg::KeyUp;
    case SDL_MOUSEMOTION: return msg::MouseMove;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        bool twice = down && e.button.clicks >= 2;
        if (e.button.button == SDL_BUTTON_LEFT)
            return twice ? msg::LeftButtonDoubleClick : down ? msg::LeftButtonDown : msg::LeftButtonUp;
        if (e.button.button == SDL_BUTTON_RIGHT)
            return twice ? msg::RightButtonDoubleClick : down ? msg::RightButtonDown : msg::RightButtonUp;
        return twice ? msg::MiddleButtonDoubleClick : down ? msg::MiddleButtonDown : msg::MiddleButtonUp;
    }
    default: return 0;
    }
}

} // namespace

bool SdlBackend::PeekInput(uint32_t first, uint32_t last, bool remove, InputMessage* out)
{
    SDL_PumpEvents();
    SDL_Event events[64];
    int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_MOUSEWHEEL);
    for (int i = 0; i < n; ++i) {
        uint32_t m = MessageOf(events[i]);
        if (m == 0 || m < first || m > last)
            continue;
        if (out != nullptr) {
            out->message = m;
            out->key = 0;
            if (events[i].type == SDL_KEYDOWN || events[i].type == SDL_KEYUP)
                out->key = static_cast<uint32_t>(events[i].key.keysym.sym);
            SDL_GetGlobalMouseState(&out->x, &out->y);
        }
        if (remove) {
            // Take out exactly this event: drain the input events and put
            // back all but it, in order.
            SDL_Event all[64];
            int m2 = SDL_PeepEvents(all, 64, SDL_GETEVENT, SDL_KEYDOWN, SDL_MOUSEWHEEL);
            int skip = i;
            for (int j = 0; j < m2; ++j)
                if (j != skip)
                    SDL_PushEvent(&all[j]);
        }
        return true;
    }
    return false;
}

void SdlBackend::CursorPosition(int32_t& x, int32_t& y)
{
    SDL_GetGlobalMouseState(&x, &y);
}

bool InstallSdlBackend(std::string& error)
{
    auto backend = SdlBackend::Create(error);
    if (!backend)
        return false;
    InstallBackend(std::move(backend));
    return true;
}

} // namespace plat
