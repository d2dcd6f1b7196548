// BabyPlayDemo: two babies of the program folder in the starter playroom
// with a low table, a large soft box, a block bucket and a ball. The first
// baby walks down into the table's foot and stops there, drawn behind the
// table, nudging it now and then; the second builds a tower of blocks from
// the bucket. A fixed script (see BabyPlayDemoScene.h) tickles the first
// baby, has it try to stand and throw the ball at the other. The mouse
// tickles (press on a baby with the empty hand and rub) and tugs (hold the
// button on what a baby holds). The overlay shows the first baby's state,
// the pointer's speed scale and the laughs of its tickle. Keys:
//   S      the first baby tries to stand (hold its hand with the button)
//   T      the first baby throws the ball at the other
//   W      the first baby walks to the table again
//   B      the second baby plays blocks again
//   Esc    ends the demo
//
//   BabyPlayDemo [music|standing|blocks|book|chase] [milliseconds]
//
// Runs for the given time (default 15000 ms; the topics 30000 ms) at about
// 30 frames a second. "music" shows the drum, the piano and a jam the
// pointer joins with drum beats; "standing" a baby helped to stand and one
// helped to walk; "blocks" three builders at the bucket and a tower
// knocked down; "book" a picture book and records of each style; "chase" a
// butterfly and a mouse chased (BabyPlayDemoScene.h). The keys above are
// the room's.
// Under a virtual display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/BabyPlayDemo 15000

#include <memory>
#include <string>

#include "BabyPlayDemoScene.h"
#include "DemoRunner.h"
#include "Platform/Input/Input.h"

namespace {

class BabyPlayDemoLoop : public SceneLoop<BabyPlayDemoScene> {
public:
    explicit BabyPlayDemoLoop(BabyPlayTopic topic) : SceneLoop<BabyPlayDemoScene>(78u, topic)
    {
        GetScene().SetText(true);
    }

    bool Input(const plat::InputMessage& message) override
    {
        BabyPlayDemoScene& scene = GetScene();
        if (message.message >= plat::msg::MouseFirst && message.message <= plat::msg::MouseLast) {
            if (message.message == plat::msg::LeftButtonDown)
                m_Left = true;
            else if (message.message == plat::msg::LeftButtonUp)
                m_Left = false;
            scene.Pointer(XPoint(message.x, message.y), m_Left);
            return false;
        }
        if (message.message != plat::msg::KeyDown)
            return false;
        if (scene.Topic() != BabyPlayTopic::Room)
            return message.key == 0x1B;
        switch (message.key) {
        case 0x1B:
            return true;
        case 'S':
            scene.TryToStand();
            break;
        case 'T':
            scene.Throw();
            break;
        case 'W':
            scene.Walk();
            break;
        case 'B':
            scene.PlayBlocks();
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool m_Left = false;
};

} // namespace

int main(int argc, char** argv)
{
    const std::string first = argc >= 2 ? argv[1] : "";
    const BabyPlayTopic topic = first == "music"      ? BabyPlayTopic::Music
                                : first == "standing" ? BabyPlayTopic::Standing
                                : first == "blocks"   ? BabyPlayTopic::Blocks
                                : first == "book"     ? BabyPlayTopic::Book
                                : first == "chase"    ? BabyPlayTopic::Chase
                                                      : BabyPlayTopic::Room;
    const int skip = topic == BabyPlayTopic::Room ? 0 : 1;
    return RunDemo({"BabyPlayDemo", "Cubbit baby play", cBabyPlayDemoWidth, cBabyPlayDemoHeight, 33},
        DemoDuration(argc - skip, argv + skip, skip == 0 ? 15000 : 30000),
        [topic] { return std::make_unique<BabyPlayDemoLoop>(topic); });
}
