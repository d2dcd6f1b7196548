#pragma once
// The sound facade of sprites and areas. Only its life exists so far: it
// starts with no sound list loaded and releases nothing. The sound subsystem
// gives it its sound lists and playback.

#include "Foundation/XDownload.h"

class XSound : public XDownload {
public:
    XSound() = default;

    // Virtual operations in slot order: destructor, DoInitDownload (from
    // XDownload). Every sprite keeps these two as its first slots.
    ~XSound() override;

    // Mutes, respectively pauses, every sound of the program (true) or lets
    // them play again (false). Nothing plays yet; the state is kept.
    static void XSoundMuteAll(bool mute) { s_AllMuted = mute; }
    static void XSoundPauseAll(bool pause) { s_AllPaused = pause; }
    static bool GetAllMuted() { return s_AllMuted; }
    static bool GetAllPaused() { return s_AllPaused; }

private:
    static bool s_AllMuted;
    static bool s_AllPaused;
};
