#pragma once
// The fonts of the adoption dialogs. Stand-in of the dialogs: only the flag
// that makes them be built again (raised after a change of display).

class AdoptFonts {
public:
    bool m_Rebuild = false;
};

// Null until the adoption dialogs make their fonts.
extern AdoptFonts* g_AdoptFonts;
