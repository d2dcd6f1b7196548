// FurnitureDemo: opens a window on the furniture room: a door, a window
// whose pane follows its sash, a chest of drawers with a stain on its
// drawer, a cabinet with two shelves and a supply closet of the starter
// items with its scroll buttons. A fixed script opens and shuts things,
// scrolls the closet, puts an item on a shelf, drops another back into the
// closet, and leaves and enters the room again (see FurnitureDemoScene.h).
// The content comes from next to the program.
//
//   FurnitureDemo [milliseconds]
//
// Runs for the given time (default 8000 ms) or until a key or mouse button
// is pressed in the window, at about 30 frames a second. Runs under a
// virtual display too:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/FurnitureDemo 6000

#include <memory>

#include "DemoRunner.h"
#include "FurnitureDemoScene.h"

int main(int argc, char** argv)
{
    return RunDemo({"FurnitureDemo", "Cubbit furniture", cFurnitureDemoWidth, cFurnitureDemoHeight, 33},
        DemoDuration(argc, argv, 8000), [] { return std::make_unique<SceneLoop<FurnitureDemoScene>>(); });
}
