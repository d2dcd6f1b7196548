// StageDemo: opens a window and shows film-strip sprites moving over a tiled
// floor, composed by the stage (see StageDemoScene.h). The palette and the
// film strips come from the starter content next to the program
// ("Art\palette.bmp", "Art\Sprites\Ball\Ball.flm", "Art\Sprites\Star\Star.flm").
//
//   StageDemo [milliseconds]
//
// Runs for the given time (default 10000 ms) or until a key or mouse button
// is pressed in the window, at about 30 frames a second. Runs under a
// virtual display too:
//   xvfb-run -a build/<config>/bin/StageDemo 3000

#include <memory>

#include "DemoRunner.h"
#include "StageDemoScene.h"

int main(int argc, char** argv)
{
    return RunDemo({"StageDemo", "Cubbit stage", cStageDemoWidth, cStageDemoHeight, 33},
        DemoDuration(argc, argv, 10000), [] { return std::make_unique<SceneLoop<StageDemoScene>>(); });
}
