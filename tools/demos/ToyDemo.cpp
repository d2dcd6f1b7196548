// ToyDemo: opens a window on a room with the starter toy Plinkbell, made
// from its add-on module, and the banner strip cycling the starter tips; a
// fixed script picks the toy up with the mouse (its event banner cuts in)
// and puts it down, heats it until it steams and cools it until the steam
// goes (see ToyDemoScene.h). The starter content comes from next to the
// program (palette, the steam lines, the strip's art and tables,
// Resource/Voda/Plinkbell.toy).
//
//   ToyDemo [milliseconds]
//
// Runs for the given time (default 10000 ms) or until a key or mouse button
// is pressed in the window, at about 30 frames a second. Runs under a
// virtual display too:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/ToyDemo 3000

#include <memory>

#include "DemoRunner.h"
#include "ToyDemoScene.h"

int main(int argc, char** argv)
{
    return RunDemo({"ToyDemo", "Cubbit toy", cToyDemoWidth, cToyDemoHeight, 33}, DemoDuration(argc, argv, 10000),
        [] { return std::make_unique<SceneLoop<ToyDemoScene>>(); });
}
