// BabyFaceDemo: the first baby of the program folder in the starter
// playroom showing what it feels. A fixed script (see BabyFaceDemoScene.h)
// gives it each emotion at a low and a high strength, changes its mood,
// tires it, makes it cry and soothes it, and sends it crawling to the floor
// and to the toy; the screen-area band and the corner it would flee to are
// drawn over the room, and an overlay names the expression, the face
// channels' scripts and the crying phase. Keys and clicks:
//   0 to 6  emotion happy, sad, angry, disgust, curious, naughty, surprised
//           (a high strength; with Shift a low one)   X   no emotion
//   M       the next mood (even, sad, cross, happy)
//   T       tired (Energy 0; again: rested)
//   C       cry about the diaper   K   tickle   S   soothe
//   click   on the toy: crawl to it; elsewhere: crawl to the point
//   Esc     ends the demo
//
//   BabyFaceDemo [milliseconds]
//
// Runs for the given time (default 40000 ms) at about 30 frames a second.
// Under a virtual display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/BabyFaceDemo 40000

#include <iterator>
#include <memory>

#include "BabyFaceDemoScene.h"
#include "Characters/EmotionManager.h"
#include "DemoRunner.h"
#include "Platform/Input/Input.h"
#include "Platform/Input/Keyboard.h"

namespace {

constexpr int cFaceDemoShiftKey = 0x10;
constexpr int cFaceDemoMoods[][2] = {{EmotionManager::cBaseMoodLevel, 0}, {-60, 0}, {-60, 2}, {60, 0}};

class BabyFaceDemoLoop : public SceneLoop<BabyFaceDemoScene> {
public:
    BabyFaceDemoLoop() : SceneLoop<BabyFaceDemoScene>(76u) { GetScene().SetText(true); }

    bool Input(const plat::InputMessage& message) override
    {
        BabyFaceDemoScene& scene = GetScene();
        if (message.message == plat::msg::LeftButtonDown) {
            scene.Click(message.x, message.y);
            return false;
        }
        if (message.message != plat::msg::KeyDown)
            return false;
        const bool shift = plat::IsKeyDown(cFaceDemoShiftKey);
        if (message.key >= '0' && message.key <= '6') {
            scene.Feel(static_cast<int>(message.key - '0'),
                shift ? BabyFaceDemoScene::cLowStrength : BabyFaceDemoScene::cHighStrength);
            return false;
        }
        switch (message.key) {
        case 0x1B:
            return true;
        case 'X':
            scene.Feel(-1, 0);
            break;
        case 'M':
            m_Mood = (m_Mood + 1) % static_cast<int>(std::size(cFaceDemoMoods));
            scene.SetMood(cFaceDemoMoods[m_Mood][0], cFaceDemoMoods[m_Mood][1]);
            break;
        case 'T':
            m_Tired = !m_Tired;
            scene.SetEnergy(m_Tired ? 0 : 100);
            break;
        case 'C':
            scene.Cry();
            break;
        case 'K':
            scene.Tickle();
            break;
        case 'S':
            scene.Soothe();
            break;
        default:
            break;
        }
        return false;
    }

private:
    int m_Mood = 0;
    bool m_Tired = false;
};

} // namespace

int main(int argc, char** argv)
{
    return RunDemo({"BabyFaceDemo", "Cubbit baby faces", cBabyFaceDemoWidth, cBabyFaceDemoHeight, 33},
        DemoDuration(argc, argv, 40000), [] { return std::make_unique<BabyFaceDemoLoop>(); });
}
