// BabyCareDemo: a dog and a cat of the pet demo's breed dressed in Pawcaps
// dropped on them, and the starter baby in the dressing room ("Garbstow") in a
// striped shirt, socks, a cap and the house diaper. A fixed script (see
// BabyCareDemoScene.h) takes garments off, shows pox spots, runs a fever,
// a day of play, praise and scolding, a dirty diaper off on the changing
// table, scrubbing with the brush and the watering can, and a bubble suit;
// then the keys and the mouse take over. An overlay lists the fever, the
// pox, the stages, the counts and the last garment taken off.
//   left click  takes the garment under the pointer off
//   V      a fever           0 .. 9   pox level 0, 10 .. 90 (0: 100)
//   N      a day of play     P  S     praise, scold
//   D      soil the diaper   C        onto the changing table
//   B  W   scrub with the brush, pour with the watering can (again: stop)
//   L      lift out in a bubble suit
//   T      the overlay's text on or off
//   Esc    ends the demo
//
//   BabyCareDemo [milliseconds]
//   BabyCareDemo yard [milliseconds]
//
// Runs for the given time (default 15000 ms) at about 30 frames a second.
// "yard" shows the back yard instead (BabyCareYardScene.h): a baby on the
// tub, the changing table, a pillow, the couch and the slide, and a visit
// to grandma's house; T turns its overlay's text on or off. The dressing
// room runs from a program folder of its own (the starter content and the
// pet demo's breed, which the program folder never holds), removed at the
// end; the program exports its symbols, as the breed's plug-in resolves
// the class library against it.
// Under a virtual display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/BabyCareDemo 15000

#include <filesystem>
#include <memory>
#include <string>

#include "BabyCareDemoScene.h"
#include "BabyCareYardScene.h"
#include "DemoRunner.h"
#include "TextToggleLoop.h"
#include "Platform/Input/Input.h"

namespace {

class BabyCareDemoLoop : public SceneLoop<BabyCareDemoScene> {
public:
    BabyCareDemoLoop() : SceneLoop<BabyCareDemoScene>(80u) { GetScene().SetText(true); }

    bool Input(const plat::InputMessage& message) override
    {
        BabyCareDemoScene& scene = GetScene();
        if (message.message == plat::msg::LeftButtonDown) {
            scene.Click(XPoint(message.x, message.y));
            return false;
        }
        if (message.message != plat::msg::KeyDown)
            return false;
        using Tool = BabyCareDemoScene::Tool;
        const int key = message.key;
        if (key >= '0' && key <= '9') {
            scene.Pox(key == '0' ? 100 : (key - '0') * 10);
            return false;
        }
        switch (key) {
        case 0x1B:
            return true;
        case 'V':
            scene.Fever();
            break;
        case 'N':
            scene.Day();
            break;
        case 'P':
            scene.Praise();
            break;
        case 'S':
            scene.Scold();
            break;
        case 'D':
            scene.Soil();
            break;
        case 'C':
            scene.ChangingTable();
            break;
        case 'B':
            m_Tool = m_Tool == Tool::Brush ? Tool::None : Tool::Brush;
            scene.Scrub(m_Tool);
            break;
        case 'W':
            m_Tool = m_Tool == Tool::Can ? Tool::None : Tool::Can;
            scene.Scrub(m_Tool);
            break;
        case 'L':
            scene.LiftOut();
            break;
        case 'T':
            m_Text = !m_Text;
            scene.SetText(m_Text);
            break;
        default:
            break;
        }
        return false;
    }

private:
    BabyCareDemoScene::Tool m_Tool = BabyCareDemoScene::Tool::None;
    bool m_Text = true;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "yard")
        return RunDemo({"BabyCareDemo", "Cubbit back yard", cBabyCareDemoWidth, cBabyCareDemoHeight, 33},
            DemoDuration(argc - 1, argv + 1, 20000),
            [] { return std::make_unique<TextToggleLoop<BabyCareYardScene>>(81u); });
    return RunDemoInOwnFolder({"BabyCareDemo", "Cubbit baby care", cBabyCareDemoWidth, cBabyCareDemoHeight, 33},
        DemoDuration(argc, argv, 15000),
        [](const std::filesystem::path& starter, const std::filesystem::path& program) {
            BabyCareDemoScene::PrepareProgramFolder(starter, CUBBIT_PET_DEMO_DIR, program);
        },
        [] { return std::make_unique<BabyCareDemoLoop>(); });
}
