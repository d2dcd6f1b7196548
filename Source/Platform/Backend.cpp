/*
 * Holds the one current backend in a function-local static slot, which is filled with a headless
 * backend if it is asked for while still empty. Installing another one replaces and destroys what
 * the slot held.
 */
#include "Platform/Backend.h"

#include "Platform/Audio/AudioOutput.h"
#include "Platform/System/ShellOpen.h"
#include "Platform/headless/HeadlessBackend.h"

namespace plat {

Backend::~Backend() = default;

intptr_t Backend::ShellOpen(const ShellOpenRequest& request)
{
    return ShellOpenOnDesktop(request);
}

std::unique_ptr<AudioOutput> Backend::OpenAudio(AudioRenderer& renderer, std::string& error)
{
    error = std::string("the ") + Name() + " backend has no sound device";
    return nullptr;
}

namespace {
std::unique_ptr<Backend>& InstalledBackend()
{
    static std::unique_ptr<Backend> s_Backend;
    return s_Backend;
}
} // namespace

Backend& CurrentBackend()
{
    auto& slot = InstalledBackend();
    if (!slot)
        slot = std::make_unique<HeadlessBackend>();
    return *slot;
}

void InstallBackend(std::unique_ptr<Backend> backend)
{
    // Must come before the assignment, which destroys the old backend.
    CloseAudioDeviceOf(InstalledBackend().get());
    InstalledBackend() = std::move(backend);
}

HeadlessBackend& InstallHeadlessBackend()
{
    auto backend = std::make_unique<HeadlessBackend>();
    // Taken before the move; the object keeps its address, so the reference holds until another
    // backend is installed.
    HeadlessBackend& ref = *backend;
    InstallBackend(std::move(backend));
    return ref;
}

} // namespace plat
