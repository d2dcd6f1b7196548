// BabyDemo: opens a window on the starter playroom with the first baby,
// made and initialised as the game makes it, its universal balls marked and
// numbered. A fixed script (see BabyDemoScene.h) shows the three neutral
// poses, leans the baby and picks it up (the Held state keeps the lean),
// switches it to another state (the body levels over a few frames), lets
// it play, and then plays the player's hand: picks it up with a right
// press, carries it to the room's edge, drops it over the large toy (it
// glides down beside it), sends it off screen (it comes back) and puts it
// to sleep (it snores, the log at the bottom left lists each snoring
// request, and wakes). Once the script is over the mouse is yours:
// right-click the baby's body to pick it up, drag it (it stops at the
// room's edges), let go to drop it (beside the chest or the record, it
// glides down beside them). Keys also make a baby of another body file or
// figure variant, and age it:
//   1 2 3  sitting, lying, on all fours
//   B      a new baby of the next body file (shift: the one before)
//   V      a new baby of the next figure variant ("cu", "sh", "cr")
//   A      the baby ten older (shift: ten younger)
//   T  R   tilt, roll the baby further (shift: the other way)
//   H      the Held state           S  the Sleep state
//   L      the Locomote state       P  the baby plays on its own
//   N      numbers on the marks and the log on or off
//   O      the baby off screen (it comes back)
//   Z      the baby to sleep (Sleep0), its snoring in the log
//   W      the thumbnail written to "BabyThumbnail.bmp"
//   Esc    ends the demo
//
//   BabyDemo [milliseconds]
//
// Runs for the given time (default 40000 ms) at about 30 frames a second.
// Under a virtual display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/BabyDemo 8000

#include <cstdio>
#include <memory>

#include "BabyDemoScene.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "DemoRunner.h"
#include "Platform/Input/Input.h"
#include "Platform/Input/Keyboard.h"

namespace {

constexpr int cBabyDemoShiftKey = 0x10;
constexpr int cBabyDemoAgeStep = 10;
constexpr const char* cBabyDemoThumbnailFile = "BabyThumbnail.bmp";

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
        BabyDemoScene& scene = GetScene();
        switch (message.message) {
        case plat::msg::LeftButtonDown:
        case plat::msg::LeftButtonUp:
            m_Left = message.message == plat::msg::LeftButtonDown;
            break;
        case plat::msg::RightButtonDown:
        case plat::msg::RightButtonUp:
            m_Right = message.message == plat::msg::RightButtonDown;
            break;
        default:
            break;
        }
        if (message.message >= plat::msg::MouseFirst && message.message <= plat::msg::MouseLast) {
            // The player's mouse once the script is over.
            if (scene.Done())
                scene.SetMouse(XPoint(message.x, message.y), m_Left, m_Right);
            return false;
        }
        if (message.message != plat::msg::KeyDown)
            return false;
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
        case 'O':
            scene.SendOffScreen();
            break;
        case 'Z':
            scene.PutToSleep();
            break;
        case 'W':
            if (!scene.WriteThumbnail(cBabyDemoThumbnailFile))
                std::fprintf(stderr, "BabyDemo: the thumbnail could not be written to %s\n", cBabyDemoThumbnailFile);
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool m_Labels = true;
    bool m_Left = false;
    bool m_Right = false;
};

} // namespace

int main(int argc, char** argv)
{
    return RunDemo({"BabyDemo", "Cubbit baby", cBabyDemoWidth, cBabyDemoHeight, 33},
        DemoDuration(argc, argv, 40000), [] { return std::make_unique<BabyDemoLoop>(); });
}
