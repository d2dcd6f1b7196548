// WorldDemo: opens a window on the starter playroom, whose background shows
// its surface map (a colour per surface type and the floor line), with
// starter toys walking along the floor line; now and then one is deleted
// and another walks in (see WorldDemoScene.h). The starter content comes
// from next to the program (palette, film strips, the playroom's map).
//
//   WorldDemo [milliseconds]
//
// Runs for the given time (default 10000 ms) or until a key or mouse button
// is pressed in the window, at about 30 frames a second. Runs under a
// virtual display too:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/WorldDemo 3000

#include <memory>

#include "DemoRunner.h"
#include "WorldDemoScene.h"

int main(int argc, char** argv)
{
    return RunDemo({"WorldDemo", "Cubbit playroom", cWorldDemoWidth, cWorldDemoHeight, 33},
        DemoDuration(argc, argv, 10000), [] { return std::make_unique<SceneLoop<WorldDemoScene>>(); });
}
