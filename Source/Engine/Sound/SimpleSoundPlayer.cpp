#include "Sound/SimpleSoundPlayer.h"

#include <atomic>

namespace {

std::atomic<SimpleSoundPlayer> s_Player{nullptr};

} // namespace

int PlaySimpleSound(const void* image, uint32_t size, uint32_t flags)
{
    SimpleSoundPlayer player = s_Player.load();
    return player != nullptr ? player(image, size, flags) : 0;
}

void SetSimpleSoundPlayer(SimpleSoundPlayer player)
{
    s_Player.store(player);
}
