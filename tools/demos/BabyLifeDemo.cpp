// BabyLifeDemo: two babies of the program folder in the starter playroom,
// the first with its slider window ("Show Slider Brain"), living a day in a
// minute. A fixed script (see BabyLifeDemoScene.h) lets them meet, drops,
// throws, puts away and deletes the starter toy near them, feeds one and
// starves the other, soils a diaper, ages a baby and runs time fast; an
// overlay lists each baby's goal slots, last events, tiredness and its
// relationship value to the other. Keys:
//   F      time fast on or off (many frames per drawn frame)
//   E  S   feed, starve the first baby (shift: the second)
//   D      soil the first baby's diaper (shift: the second)
//   +  -   fatter, thinner          A   six days older
//   1 2 3 4  drop, throw, put away, delete the toy
//   Esc    ends the demo
//
//   BabyLifeDemo [milliseconds]
//
// Runs for the given time (default 15000 ms) at about 30 frames a second.
// Under a virtual display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/BabyLifeDemo 15000

#include <memory>

#include "BabyLifeDemoScene.h"
#include "DemoRunner.h"
#include "Platform/Input/Input.h"
#include "Platform/Input/Keyboard.h"

namespace {

constexpr int cLifeDemoShiftKey = 0x10;

class BabyLifeDemoLoop : public SceneLoop<BabyLifeDemoScene> {
public:
    BabyLifeDemoLoop() : SceneLoop<BabyLifeDemoScene>(75u, true) { GetScene().SetText(true); }

    bool Input(const plat::InputMessage& message) override
    {
        if (message.message != plat::msg::KeyDown)
            return false;
        BabyLifeDemoScene& scene = GetScene();
        const int baby = plat::IsKeyDown(cLifeDemoShiftKey) ? 1 : 0;
        switch (message.key) {
        case 0x1B:
            return true;
        case 'F':
            scene.SetFast(!scene.Fast());
            break;
        case 'E':
            scene.Feed(baby);
            break;
        case 'S':
            scene.Starve(baby);
            break;
        case 'D':
            scene.Soil(baby);
            break;
        case 0xBB: // '+'
            scene.Fatten(baby, 10);
            break;
        case 0xBD: // '-'
            scene.Fatten(baby, -10);
            break;
        case 'A':
            scene.Age(baby, 6);
            break;
        case '1':
            scene.DropToy();
            break;
        case '2':
            scene.ThrowToy();
            break;
        case '3':
            scene.StoreToy();
            break;
        case '4':
            scene.DeleteToy();
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    return RunDemo({"BabyLifeDemo", "Cubbit baby life", cBabyLifeDemoWidth, cBabyLifeDemoHeight, 33},
        DemoDuration(argc, argv, 15000), [] { return std::make_unique<BabyLifeDemoLoop>(); });
}
