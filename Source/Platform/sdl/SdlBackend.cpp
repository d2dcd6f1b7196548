#include "Platform/sdl/SdlBackend.h"

#include <SDL.h>

#include "Platform/Clock.h"

namespace plat {

std::unique_ptr<SdlBackend> SdlBackend::Create(std::string& error)
{
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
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

bool InstallSdlBackend(std::string& error)
{
    auto backend = SdlBackend::Create(error);
    if (!backend)
        return false;
    InstallBackend(std::move(backend));
    return true;
}

} // namespace plat
