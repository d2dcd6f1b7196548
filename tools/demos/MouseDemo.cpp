// MouseDemo: opens a window on the demo room (a room module with two mouse
// holes, a piece of cheese, a jar and an item on its floor) with a ball, two
// mice and a cockroach made from the starter mouse files (see
// MouseDemoScene.h). The creatures come out, go to the cheese and carry it
// home; D brings in a dog, which sends them running; a press on a creature
// dangles it from the hand, and letting go drops it. It copies what it
// needs from next to the program (palette, FzlFiles/Mouse) and the room
// module from the pet demo's plug-in folder into a folder of its own, with
// settings of its own, and removes the folder at the end.
//
//   MouseDemo [milliseconds]
//
// Runs for the given time (default 60000 ms) or until Escape, at about 30
// frames a second. Runs under a virtual display too:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/MouseDemo 3000

#include <filesystem>
#include <memory>

#include "DemoRunner.h"
#include "MouseDemoScene.h"
#include "Platform/Input/Input.h"

namespace {

class MouseDemoLoop : public SceneLoop<MouseDemoScene> {
public:
    bool Input(const plat::InputMessage& message) override
    {
        MouseDemoScene& scene = GetScene();
        switch (message.message) {
        case plat::msg::MouseMove:
            scene.PointAt(XPoint(message.x, message.y));
            return false;
        case plat::msg::LeftButtonDown:
            scene.PointAt(XPoint(message.x, message.y));
            scene.Press(true);
            return false;
        case plat::msg::LeftButtonUp:
            scene.Press(false);
            return false;
        case plat::msg::KeyDown:
            if (message.key == 0x1B)
                return true;
            if (message.key == 'D')
                scene.BringDog();
            return false;
        default:
            return false;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    return RunDemoInOwnFolder({"MouseDemo", "Cubbit mice", cMouseDemoWidth, cMouseDemoHeight, 33},
        DemoDuration(argc, argv, 60000),
        [](const std::filesystem::path& starter, const std::filesystem::path& program) {
            MouseDemoScene::PrepareProgramFolder(starter, CUBBIT_PET_DEMO_DIR, program);
        },
        [] { return std::make_unique<MouseDemoLoop>(); });
}
