// RoomsDemo: opens a window on the starter playroom (its room module from
// the program folder) with the toy chest, the button bar, three starter
// toys, a stand-in character and a window in the back wall, driven by a
// fixed script (see RoomsDemoScene.h): clicks open and shut the window and
// dig holes and drop dirt by the ground, footsteps sound, soap bubbles are
// blown, the main window is moved and resized, and the game goes to the
// nursery, which opens at the same place and size, and back. Keys:
//   F      footsteps on the current room's floor
//   Esc    ends the demo
//
//   RoomsDemo [milliseconds]
//
// Runs for the given time (default 12000 ms) at about 30 frames a second.
// Under a virtual display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/RoomsDemo 8000

#include <memory>

#include "DemoRunner.h"
#include "Platform/Input/Input.h"
#include "RoomsDemoScene.h"

namespace {

class RoomsDemoLoop : public SceneLoop<RoomsDemoScene> {
public:
    bool Input(const plat::InputMessage& message) override
    {
        if (message.message != plat::msg::KeyDown)
            return false;
        if (message.key == 0x1B)
            return true;
        if (message.key == 'F')
            GetScene().Footsteps();
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    return RunDemo({"RoomsDemo", "Cubbit rooms", cRoomsDemoWidth, cRoomsDemoHeight, 33},
        DemoDuration(argc, argv, 12000), [] { return std::make_unique<RoomsDemoLoop>(); });
}
