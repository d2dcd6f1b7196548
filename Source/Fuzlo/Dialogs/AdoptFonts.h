#pragma once
// The fonts the naming, pledge and birth dialogs draw their titles (the big
// font) and running texts (the small font) with, made from the system's
// default GUI font. One instance, g_AdoptFonts, exists while such a dialog
// is open: its opener makes it and deletes it when it leaves.

#include <cstdint>
#include <string>

#include "Platform/Handles.h"

class AdoptFonts {
public:
    AdoptFonts() = default;
    ~AdoptFonts() { ClearFonts(); }
    AdoptFonts(const AdoptFonts&) = delete;
    AdoptFonts& operator=(const AdoptFonts&) = delete;

    // Makes the fonts that are missing, and all of them anew once the
    // display has changed:
    // - the large-fonts flag: the default GUI font is taller than 12 pixels;
    // - the big font: that font at 20 pixels, semi-bold;
    // - the small font: 11 pixels, semi-bold; with large fonts its face is
    //   the first of "Arial" and "Small Fonts" that is installed, else
    //   "MS Sans Serif".
    AdoptFonts* Init();
    // Deletes both fonts.
    void ClearFonts();
    // The display changed: every later Init makes both fonts anew.
    void DisplayChanged() { m_DisplayChanged = true; }
    // Font-family enumeration callback: 0 (stop) when the family enumerated
    // is the face wanted (a const char* in `wanted`).
    static int CheckIfFontInSystem(const char* family, intptr_t wanted);

    plat::FontHandle m_BigFont = nullptr;
    plat::FontHandle m_SmallFont = nullptr;
    std::string m_SmallFace; // the face the small font was made with
    bool m_DisplayChanged = false;
    bool m_LargeFonts = false;
};

// Null unless a dialog that draws with the fonts is open.
extern AdoptFonts* g_AdoptFonts;
