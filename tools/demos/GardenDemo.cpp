// GardenDemo: the things that grow and move in a garden of our own, played
// by a scripted pointer one topic after the other (see GardenDemoScene.h):
// a seed rooting in the garden patch and growing, eaten back and picked, a
// seed box refilled; a hole dug with clumps thrown out, a toy buried and
// taken out, the hole filled; the Flowers bowl with butterflies arriving,
// perching, lifting off at the pointer, coming in through the window and
// leaving. Keys:
//   Esc    ends the demo
//
//   GardenDemo [milliseconds]
//
// Runs for the given time (default 100000 ms) at about 30 frames a second.
// Under a virtual display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/GardenDemo 100000

#include <memory>

#include "DemoRunner.h"
#include "GardenDemoScene.h"
#include "Platform/Input/Input.h"

namespace {

class GardenDemoLoop : public SceneLoop<GardenDemoScene> {
public:
    GardenDemoLoop() : SceneLoop<GardenDemoScene>(121u) {}

    bool Input(const plat::InputMessage& message) override
    {
        return message.message == plat::msg::KeyDown && message.key == 0x1B;
    }
};

} // namespace

int main(int argc, char** argv)
{
    return RunDemo({"GardenDemo", "Cubbit garden", cGardenDemoWidth, cGardenDemoHeight, 33},
        DemoDuration(argc, argv, 100000), [] { return std::make_unique<GardenDemoLoop>(); });
}
