// FigureToyDemo: opens a window on a playroom with a shelf, a stand-in
// character drawn from the starter baby's figure and the starter figure
// toy; a fixed script drops and throws the toy, carries it to the
// character, which takes it to its mouth, and stretches it between the
// mouth and the hand (see FigureToyDemoScene.h). The starter content comes
// from next to the program.
//
//   FigureToyDemo [milliseconds]
//
// Runs for the given time (default 20000 ms) or until a key or mouse button
// is pressed in the window, at about 30 frames a second. Runs under a
// virtual display too:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/FigureToyDemo 3000

#include <memory>

#include "DemoRunner.h"
#include "FigureToyDemoScene.h"

int main(int argc, char** argv)
{
    return RunDemo({"FigureToyDemo", "Cubbit figure toy", cFigureToyDemoWidth, cFigureToyDemoHeight, 33},
        DemoDuration(argc, argv, 20000), [] { return std::make_unique<SceneLoop<FigureToyDemoScene>>(); });
}
