/*
 * Hands out the CD audio service in use: the one a test installed when there is one, otherwise a
 * built-in one that answers each command with an error.
 */
#include "Platform/Audio/CdAudio.h"

#include <atomic>

namespace plat {

namespace {

// No CD audio device exists here: no open succeeds, so no identifier ever
// names an open device.
class NoCdAudio final : public CdAudioService {
public:
    uint32_t Open(CdOpenParams&) override { return cderr::CannotLoadDriver; }
    uint32_t SetTimeFormat(uint32_t, const CdSetParams&) override { return cderr::InvalidDevice; }
    uint32_t Play(uint32_t, uint32_t, const CdPlayParams&) override { return cderr::InvalidDevice; }
    uint32_t Stop(uint32_t) override { return cderr::InvalidDevice; }
    uint32_t Pause(uint32_t) override { return cderr::InvalidDevice; }
    uint32_t Resume(uint32_t) override { return cderr::InvalidDevice; }
    uint32_t Close(uint32_t) override { return cderr::InvalidDevice; }
};

NoCdAudio g_NoCdAudio;
// Null selects g_NoCdAudio. A caller that already holds a reference keeps the service it got, so
// the installed one must outlive such uses.
std::atomic<CdAudioService*> g_TestService{nullptr};

} // namespace

CdAudioService& CurrentCdAudio()
{
    // One load serves both the null test and the dereference, so a store in between cannot slip a
    // null past the test.
    CdAudioService* service = g_TestService.load();
    return service != nullptr ? *service : g_NoCdAudio;
}

void SetCdAudioServiceForTesting(CdAudioService* service)
{
    g_TestService.store(service);
}

} // namespace plat
