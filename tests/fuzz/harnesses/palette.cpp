// The palette text ("\Art\pal.out": three heading lines, then red, green and
// blue in hexadecimal for each of the 256 entries) read as the game builds
// its palette when the palette bitmap is missing, then used: the palette
// made and colours looked up in it.

#include "FuzzHarness.h"
#include "Graphics/XDrawPort.h"

CUBBIT_FUZZ_HARNESS(palette)
{
    fuzz::SetUpEnvironment();
    fuzz::RemoveProgramFile("Art/palette.bmp");
    fuzz::WriteProgramFile("Art/pal.out", std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::IgnoringEngineErrors([] {
        XDrawPort::ReCreatePalette();
        for (int i = 0; i < 256; i += 17) {
            const XRGBColor color = XDrawPort::IndexToXRGB(i);
            static_cast<void>(XDrawPort::XRGBToIndex(color));
            static_cast<void>(XDrawPort::ColorDistance(i, 255 - i));
        }
    });
}
