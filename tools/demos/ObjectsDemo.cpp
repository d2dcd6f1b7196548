// ObjectsDemo: opens a window on a room of the world that holds starter toys
// wandering about and a basket carrying two blocks (see ObjectsDemoScene.h).
// The room's passes and depth sort run every frame, so a toy that walks in
// front of another is drawn in front of it. The starter content comes from
// next to the program (palette, film strips, banner tables).
//
//   ObjectsDemo [milliseconds]
//
// Runs for the given time (default 10000 ms) or until a key or mouse button
// is pressed in the window, at about 30 frames a second. Runs under a
// virtual display too:
//   xvfb-run -a build/<config>/bin/ObjectsDemo 3000

#include <memory>

#include "DemoRunner.h"
#include "ObjectsDemoScene.h"

int main(int argc, char** argv)
{
    return RunDemo({"ObjectsDemo", "Cubbit objects", cObjectsDemoWidth, cObjectsDemoHeight, 33},
        DemoDuration(argc, argv, 10000), [] { return std::make_unique<SceneLoop<ObjectsDemoScene>>(); });
}
