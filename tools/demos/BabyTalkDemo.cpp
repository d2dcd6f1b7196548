// BabyTalkDemo: two babies of the program folder, Ava and Pip, in the
// starter playroom with the starter toy, named a ball. A fixed script (see
// BabyTalkDemoScene.h) lets them meet, holds the toy out to them, says a
// name, praises, names the ball (a teaching conversation follows and is
// answered), scolds, hushes, names the other baby and makes a sound the
// recogniser does not know; then holds a block out (a baby names it),
// names the ball again and answers the baby's word with "no" (a
// correction), says a toy word the babies do not know (they imitate it),
// says "no" (they sulk), dresses Pip (it crawls to the mirror and looks
// into it) and lets Ava's diaper run out (she poops); then leaves them to
// talk on their own, and Ava reads the toys picture book while the ball's
// word is said; an overlay lists each baby's voice focus, diversion,
// favourites, word strength, relationship value, goals and what it is
// saying. Keys
// say more through the scripted recogniser (the words reach the babies as
// the session hands them over):
//   1 2    Ava's name, Pip's name
//   G      "good baby" (praise)      N   "no" (scolding)
//   H      "shh" (hushing)           B   "ball" (the toy's name)
//   U      a sound not recognised    T   hold the toy out, or put it down
//   K      hold the block out, or put it down
//   D      dress Pip                 P   Ava's diaper runs out
//   R      Ava reads the picture book
//   Esc    ends the demo
//
//   BabyTalkDemo [milliseconds]
//
// Runs for the given time (default 85000 ms, the whole script) at about 30 frames a second.
// Under a virtual display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/BabyTalkDemo 85000

#include <memory>

#include "BabyTalkDemoScene.h"
#include "DemoRunner.h"
#include "Platform/Input/Input.h"

namespace {

class BabyTalkDemoLoop : public SceneLoop<BabyTalkDemoScene> {
public:
    BabyTalkDemoLoop() : SceneLoop<BabyTalkDemoScene>(79u) { GetScene().SetText(true); }

    bool Input(const plat::InputMessage& message) override
    {
        if (message.message != plat::msg::KeyDown)
            return false;
        BabyTalkDemoScene& scene = GetScene();
        switch (message.key) {
        case 0x1B:
            return true;
        case '1':
            scene.SayName(0);
            break;
        case '2':
            scene.SayName(1);
            break;
        case 'G':
            scene.Say(BabyTalkDemoScene::cPraiseWords);
            break;
        case 'R':
            scene.ReadBook(0);
            break;
        case 'N':
            scene.Say(BabyTalkDemoScene::cScoldWords);
            break;
        case 'H':
            scene.Say(BabyTalkDemoScene::cHushWords);
            break;
        case 'B':
            scene.Say(BabyTalkDemoScene::cBallWords);
            break;
        case 'U':
            scene.Say(BabyTalkDemoScene::cUnrecognisedWords);
            break;
        case 'T':
            m_Held = !m_Held;
            scene.HoldToy(m_Held);
            break;
        case 'K':
            m_BlockHeld = !m_BlockHeld;
            scene.HoldBlock(m_BlockHeld);
            break;
        case 'D':
            scene.Dress(1);
            break;
        case 'P':
            scene.RunOutDiaper(0);
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool m_Held = false;
    bool m_BlockHeld = false;
};

} // namespace

int main(int argc, char** argv)
{
    return RunDemo({"BabyTalkDemo", "Cubbit baby talk", cBabyTalkDemoWidth, cBabyTalkDemoHeight, 33},
        DemoDuration(argc, argv, 85000), [] { return std::make_unique<BabyTalkDemoLoop>(); });
}
