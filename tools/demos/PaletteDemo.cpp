// PaletteDemo: opens a window and shows the game palette through draw ports
// (see PaletteDemoDraw.h). The palette comes from the starter content next
// to the program ("Art\palette.bmp", else "Art\pal.out").
//
//   PaletteDemo [milliseconds]
//
// Shows the picture for the given time (default 5000 ms) or until a key or
// mouse button is pressed in the window. Runs under a virtual display too:
//   xvfb-run -a build/<config>/bin/PaletteDemo 3000

#include <memory>

#include "DemoRunner.h"
#include "PaletteDemoDraw.h"

namespace {

// The picture is redrawn every frame as the game would.
class PaletteLoop : public DemoLoop {
public:
    bool Frame(uint32_t) override { return m_Scene.ShowFrame(); }

private:
    PaletteDemoScene m_Scene;
};

} // namespace

int main(int argc, char** argv)
{
    return RunDemo({"PaletteDemo", "Cubbit palette", cPaletteDemoWidth, cPaletteDemoHeight, 100},
        DemoDuration(argc, argv, 5000), [] { return std::make_unique<PaletteLoop>(); });
}
