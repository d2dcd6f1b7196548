// BabyDemo: opens a window on the starter playroom with the first baby,
// made and initialised as the game makes it, its universal balls marked and
// numbered. A fixed script (see BabyDemoScene.h) shows the three neutral
// poses, leans the baby and picks it up (the Held state keeps the lean),
// switches it to another state (the body levels over a few frames), and
// lets it play. Keys also make a baby of another body file or figure
// variant, and age it:
//   1 2 3  sitting, lying, on all fours
//   B      a new baby of the next body file (shift: the one before)
//   V      a new baby of the next figure variant ("cu", "sh", "cr")
//   A      the baby ten older (shift: ten younger)
//   T  R   tilt, roll the baby further (shift: the other way)
//   H      the Held state           S  the Sleep state
//   L      the Locomote state       P  the baby plays on its own
//   N      numbers on the marks on or off
//   Esc    ends the demo
//
//   BabyDemo [milliseconds]
//
// Runs for the given time (default 12000 ms) at about 30 frames a second.
// Under a virtual display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/BabyDemo 8000

#include <memory>

#include "BabyDemoScene.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "DemoRunner.h"
#include "Platform/Input/Input.h"
#include "Platform/Input/Keyboard.h"

namespace {

constexpr int cBabyDemoShiftKey = 0x10;
constexpr int cBabyDemoAgeStep = 10;

// The figure variants in turn: "cu" (any value but 2 and 3), "sh" (2), "cr"
// (3).
int NextBabyDemoVariant(int variant)
{
    return variant == 2 ? 3 : variant == 3 ? 1 : 2;
}

class BabyDemoLoop : public SceneLoop<BabyDemoScene> {
public:
    BabyDemoLoop() { GetScene().SetLabels(m_Labels); }

    bool Input(const plat::InputMessage& message) override
    {
        if (message.message != plat::msg::KeyDown)
            return false;
        BabyDemoScene& scene = GetScene();
        const int sign = plat::IsKeyDown(cBabyDemoShiftKey) ? -1 : 1;
        switch (message.key) {
        case 0x1B:
            return true;
        case '1':
        case '2':
        case '3':
            scene.ShowPose(static_cast<int>(message.key - '1'));
            break;
        case 'B':
            scene.SetBody(scene.Body() + sign);
            break;
        case 'V':
            scene.SetVariant(NextBabyDemoVariant(scene.Variant()));
            break;
        case 'A':
            scene.SetAge(scene.Age() + sign * cBabyDemoAgeStep);
            break;
        case 'T':
            scene.Lean(sign * BabyDemoScene::cTiltStep, 0);
            break;
        case 'R':
            scene.Lean(0, sign * BabyDemoScene::cRollStep);
            break;
        case 'H':
            scene.Hold();
            break;
        case 'S':
            scene.Switch(eBabyState_Sleep);
            break;
        case 'L':
            scene.Switch(eBabyState_Locomote);
            break;
        case 'P':
            scene.Play();
            break;
        case 'N':
            m_Labels = !m_Labels;
            scene.SetLabels(m_Labels);
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool m_Labels = true;
};

} // namespace

int main(int argc, char** argv)
{
    return RunDemo({"BabyDemo", "Cubbit baby", cBabyDemoWidth, cBabyDemoHeight, 33},
        DemoDuration(argc, argv, 12000), [] { return std::make_unique<BabyDemoLoop>(); });
}
