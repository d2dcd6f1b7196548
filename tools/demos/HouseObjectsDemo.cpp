// HouseObjectsDemo: opens a window on a playroom where the house's objects
// are shown one part after the other, driven by a fixed script of mouse
// moves and clicks (see HouseObjectsDemoScene.h). The content comes from
// next to the program.
//
//   HouseObjectsDemo [milliseconds]
//
// Runs for the given time (default 20000 ms) or until a key or mouse button
// is pressed in the window, at about 30 frames a second. Runs under a
// virtual display too:
//   xvfb-run -a -s "-screen 0 1024x768x24" build/<config>/bin/HouseObjectsDemo 6000

#include <memory>

#include "DemoRunner.h"
#include "HouseObjectsDemoScene.h"

int main(int argc, char** argv)
{
    return RunDemo({"HouseObjectsDemo", "Cubbit house objects", cHouseObjectsDemoWidth, cHouseObjectsDemoHeight, 33},
        DemoDuration(argc, argv, 20000), [] { return std::make_unique<SceneLoop<HouseObjectsDemoScene>>(); });
}
