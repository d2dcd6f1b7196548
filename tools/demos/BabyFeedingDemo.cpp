// BabyFeedingDemo: a baby of the program folder in the starter playroom
// with the toy chest, toys and the starter food, the Crumblet. A fixed
// script (see BabyFeedingDemoScene.h) holds the food near its face until it
// reaches for it, feeds it by hand (the mouth opens, it bites, chews and
// swallows), feeds it a second one that it spits across the room, knocks a
// toy out of the chest, bumps the toys near it, marks its hoard point and
// each toy finder's pick, throws a toy and follows the player into the
// nursery and back, then sets out a kitchen in the family room (the baby
// seated in the feeding chair with a jar on its tray, fed a treat, held a
// bottle, fed a cracker from a box and a cookie from a jar it opens, tugging
// at a second bottle, scooping from the jar; two babies fighting at a food
// bowl that runs empty); an
// overlay lists its state, goals, feeding fields, body, the picks and the
// kitchen's food. Keys:
//   O      hold a Crumblet near the baby's face    L   let go
//   H      feed it by hand (shift: one it comes to hate)
//   K      knock a toy out of the chest           B   bump the toys near it
//   M      mark the hoard point and the picks     T   throw a toy
//   R      to the nursery and back
//   Esc    ends the demo
//
//   BabyFeedingDemo [milliseconds]
//   BabyFeedingDemo corner [milliseconds]
//
// Runs for the given time (default 65000 ms) at about 30 frames a second.
// "corner" shows the kitchen corner instead (BabyFeedingCornerScene.h):
// babies let go into the feeding chair and the tub, onto a pillow and a
// couch, then the dropper and a bottle held to the seated baby, and last
// the spoon fed to it from the bowl on its tray (default 28000 ms); T
// turns its overlay's text on or off.
// Under a virtual display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/BabyFeedingDemo 65000

#include <memory>
#include <string>

#include "BabyFeedingCornerScene.h"
#include "BabyFeedingDemoScene.h"
#include "DemoRunner.h"
#include "TextToggleLoop.h"
#include "Platform/Input/Input.h"
#include "Platform/Input/Keyboard.h"

namespace {

constexpr int cFeedingDemoShiftKey = 0x10;

class BabyFeedingDemoLoop : public SceneLoop<BabyFeedingDemoScene> {
public:
    BabyFeedingDemoLoop() : SceneLoop<BabyFeedingDemoScene>(77u) { GetScene().SetText(true); }

    bool Input(const plat::InputMessage& message) override
    {
        if (message.message != plat::msg::KeyDown)
            return false;
        BabyFeedingDemoScene& scene = GetScene();
        switch (message.key) {
        case 0x1B:
            return true;
        case 'O':
            scene.OfferFood();
            break;
        case 'L':
            scene.LetGo();
            break;
        case 'H':
            scene.OfferFood();
            scene.HandFeed(plat::IsKeyDown(cFeedingDemoShiftKey));
            break;
        case 'K':
            scene.KnockToyOutOfChest();
            break;
        case 'B':
            scene.BumpToys();
            break;
        case 'M':
            scene.MarkPicks();
            break;
        case 'T':
            scene.ThrowToy();
            break;
        case 'R':
            scene.ChangeRoom();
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
    if (argc >= 2 && std::string(argv[1]) == "corner")
        return RunDemo({"BabyFeedingDemo", "Cubbit kitchen corner", cBabyFeedingDemoWidth, cBabyFeedingDemoHeight, 33},
            DemoDuration(argc - 1, argv + 1, 28000),
            [] { return std::make_unique<TextToggleLoop<BabyFeedingCornerScene>>(78u); });
    return RunDemo({"BabyFeedingDemo", "Cubbit baby feeding", cBabyFeedingDemoWidth, cBabyFeedingDemoHeight, 33},
        DemoDuration(argc, argv, 65000), [] { return std::make_unique<BabyFeedingDemoLoop>(); });
}
