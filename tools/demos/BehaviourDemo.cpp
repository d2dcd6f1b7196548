// BehaviourDemo: opens a window on a room with three starter toys lying
// aside and a character of the starter baby's figure that chooses goals of
// our own and acts them out (see BehaviourDemoScene.h). A toy dropped near
// it makes it crawl to the toy and sit up by it; with nothing to do it
// looks about. A watch window lists its goals as they change. Keys:
//   1 2 3  drop that toy beside the character
//   F      drop the first toy far away (heard, but not worth a goal)
//   Esc    ends the demo
// With "--script" a fixed script drops the toys by itself.
//
//   BehaviourDemo [milliseconds] [--script]
//
// Runs for the given time (default 60000 ms) at about 30 frames a second.
// Under a virtual display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/BehaviourDemo 8000 --script

#include <cstring>
#include <memory>

#include "BehaviourDemoScene.h"
#include "DemoRunner.h"
#include "Platform/Input/Input.h"

namespace {

class BehaviourDemoLoop : public SceneLoop<BehaviourDemoScene> {
public:
    explicit BehaviourDemoLoop(bool scripted) : SceneLoop<BehaviourDemoScene>(scripted) {}

    bool Input(const plat::InputMessage& message) override
    {
        BehaviourDemoScene& scene = GetScene();
        if (message.message != plat::msg::KeyDown)
            return false;
        switch (message.key) {
        case 0x1B: return true;
        case '1': scene.DropToyNear(0); break;
        case '2': scene.DropToyNear(1); break;
        case '3': scene.DropToyNear(2); break;
        case 'F': scene.DropToy(0, cBehaviourDemoWidth - 20); break;
        default: break;
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    const bool scripted = argc > 2 && std::strcmp(argv[2], "--script") == 0;
    return RunDemo({"BehaviourDemo", "Cubbit behaviour", cBehaviourDemoWidth, cBehaviourDemoHeight, 33},
        DemoDuration(argc, argv, 60000), [scripted] { return std::make_unique<BehaviourDemoLoop>(scripted); });
}
