// HouseDemo: opens a window on a plain playroom with the button bar, driven
// by a fixed script: the mouse rests on each button, drags the bar through
// the four corners, opens the house map and clicks the nursery, which the
// game switches to, while a scripted speech level steps the meter (see
// HouseDemoScene.h). The starter content comes from next to the program
// (palette, the bar's and the map's film strips).
//
//   HouseDemo [milliseconds]
//
// Runs for the given time (default 10000 ms) or until a key or mouse button
// is pressed in the window, at about 30 frames a second. Runs under a
// virtual display too:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/HouseDemo 3000

#include <memory>

#include "DemoRunner.h"
#include "HouseDemoScene.h"

int main(int argc, char** argv)
{
    return RunDemo({"HouseDemo", "Cubbit house", cHouseDemoWidth, cHouseDemoHeight, 33},
        DemoDuration(argc, argv, 10000), [] { return std::make_unique<SceneLoop<HouseDemoScene>>(); });
}
