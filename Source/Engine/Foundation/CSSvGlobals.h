#pragma once
// The screen-saver settings and the facts of a start as the screen saver.
// One instance, g_SSvGlobals (see CShlGlobals.h).

#include <cstdint>

class CSSvGlobals {
public:
    CSSvGlobals() = default;
    ~CSSvGlobals() = default;

    CSSvGlobals(const CSSvGlobals&) = delete;
    CSSvGlobals& operator=(const CSSvGlobals&) = delete;

    // Reads the screen-saver values, then SetNumAdoptedFuzlo.
    void LoadGlobals();
    // Writes "SSV Num Adopted" and "SSV Showcase Msg".
    void SaveGlobals();
    // The adopted babies less two for each dependent one and one for each
    // holding an unborn offspring (at least 0); stored, written as "SSV Num
    // Adopted" and returned.
    int32_t SetNumAdoptedFuzlo();

    int32_t m_ssvMode = 0;               // "SSV Mode"
    int32_t m_ssvSlideDelay = 20;        // "SSV Slide Delay"
    bool m_ssvPlaySound = true;          // "SSV Play Sound"
    bool m_ssvUseWallpaper = false;      // "SSV Use Wallpaper"
    bool m_preview = false;              // the command line began with "/sp"
    // The number given after the first three characters of the
    // screen-saver option.
    uint32_t m_parentWindow = 0;
    // The program runs as the system's screen saver.
    bool m_screenSaverMode = false;
    bool m_ssvShowcaseMsg = true;        // "SSV Showcase Msg"
    // Written by the screen-saver area when it sets up its window, read
    // when it exits.
    bool m_ssvAreaState = false;
    // Set by a saver stub's activation: the end of the saver asks for the
    // desktop's password (first parameter's low half non-zero) ...
    bool m_checkPassword = false;
    // ... and the stub's window that asked, as the message carried it: only
    // ever compared and looked up among the live windows (plat::IsLiveWindow),
    // never followed.
    intptr_t m_requesterWindow = 0;
    int32_t m_ssvNumAdopted = 0;         // "SSV Num Adopted"
};
