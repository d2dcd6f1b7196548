/*
 * Builds two text fonts from one stock description and owns them until they are cleared. Init can
 * be called repeatedly: it fills in whichever handle is null, and clears both first once a display
 * change was noted. It returns the object itself so that creation and setup can be chained.
 */
#include "Dialogs/AdoptFonts.h"

#include <cstdlib>
#include <cstring>

#include "Platform/Draw/Font.h"

AdoptFonts* g_AdoptFonts = nullptr;

namespace {

bool FaceInstalled(const char* face)
{
    // A result of 0 means found, because that is what the callback returns on a match.
    return plat::EnumerateFontFamilies(face, AdoptFonts::CheckIfFontInSystem, reinterpret_cast<intptr_t>(face)) == 0;
}

} // namespace

AdoptFonts* AdoptFonts::Init()
{
    const plat::FontSpec stock = plat::DefaultGuiFontSpec();
    // The height can be negative, so its size is compared: -13 counts as large, -12 does not.
    m_LargeFonts = std::abs(stock.height) > 12;
    if (m_DisplayChanged)
        ClearFonts();
    if (m_BigFont == nullptr) {
        plat::FontSpec big = stock;
        big.height = -20;
        big.weight = 600;
        m_BigFont = plat::CreateTextFont(big);
    }
    if (m_SmallFont == nullptr) {
        plat::FontSpec small = stock;
        small.height = -11;
        small.weight = 600;
        if (m_LargeFonts)
            small.face = FaceInstalled("Arial") ? "Arial" : FaceInstalled("Small Fonts") ? "Small Fonts" : "MS Sans Serif";
        m_SmallFace = small.face;
        m_SmallFont = plat::CreateTextFont(small);
    }
    return this;
}

void AdoptFonts::ClearFonts()
{
    if (m_BigFont != nullptr)
        plat::DestroyFont(m_BigFont);
    if (m_SmallFont != nullptr)
        plat::DestroyFont(m_SmallFont);
    // Nulling the handles makes a second clear harmless and lets Init create the fonts again.
    m_BigFont = m_SmallFont = nullptr;
}

int AdoptFonts::CheckIfFontInSystem(const char* family, intptr_t wanted)
{
    const char* face = reinterpret_cast<const char*>(wanted);
    return family != nullptr && face != nullptr && std::strcmp(family, face) == 0 ? 0 : 1;
}
