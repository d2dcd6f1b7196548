// CharacterDemo: opens a window on a room with three starter toys and a
// character of the starter baby's figure whose mind comes from
// content/minds/ (see CharacterDemoScene.h). A bar per toy (top left, in
// toy order) shows the character's attitude towards it: the inherited part
// in blue, the learned part added in green or taken back in red. Keys act
// on the toy under the pointer:
//   R  reward playing with the toy      D  discipline it
//   X  relax fears                      F  forget the other baby
//   E  add an emotion                   Q  delete the current emotion
//   H  give it hiccups                  G  make it full (again: not)
//   U  make it unwell (again: well)     S  put it to sleep (again: wake)
//   C  roll the labelled chance         O  report a drama occurrence
//   T  talk to the character (it is the voice focus for ten seconds)
//   B  held down: hold the baby (the pointer slows down inside the window)
//   Esc ends the demo
// The character blinks; under the bars three brains (centering, sine,
// square) are drawn as traces. A watch window lists the emotions, a second
// one the sounds the baby asked for, the named chances and the drama
// urgencies, once a second. The character cries while it turns its head
// from side to side; two territory marks, two holes, a feeding chair and a
// pillow are drawn, what the character's queries answer framed in white.
// With "--script" the fixed script runs the same
// actions by itself.
//
//   CharacterDemo [milliseconds] [--script]
//
// Runs for the given time (default 60000 ms) at about 30 frames a second.
// Under a virtual display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/CharacterDemo 5000 --script

#include <cstring>
#include <memory>

#include "CharacterDemoScene.h"
#include "DemoRunner.h"
#include "Platform/Input/Input.h"

namespace {

class CharacterDemoLoop : public SceneLoop<CharacterDemoScene> {
public:
    explicit CharacterDemoLoop(bool scripted) : SceneLoop<CharacterDemoScene>(CUBBIT_CONTENT_DIR "/minds", scripted)
    {
    }

    bool Input(const plat::InputMessage& message) override
    {
        CharacterDemoScene& scene = GetScene();
        if (message.message == plat::msg::MouseMove)
            scene.PointAt(XPoint(message.x, message.y));
        if (message.message == plat::msg::KeyUp && message.key == 'B')
            scene.HoldBaby(false);
        if (message.message != plat::msg::KeyDown)
            return false;
        switch (message.key) {
        case 0x1B: return true;
        case 'R': scene.Reinforce(true); break;
        case 'D': scene.Reinforce(false); break;
        case 'X': scene.RelaxFears(); break;
        case 'F': scene.ForgetOtherBaby(); break;
        case 'E': scene.AddEmotion(); break;
        case 'Q': scene.DeleteCurrentEmotion(); break;
        case 'H': scene.StartHiccups(); break;
        case 'G': scene.ToggleFull(); break;
        case 'U': scene.ToggleUnwell(); break;
        case 'S': scene.ToggleAsleep(); break;
        case 'C': scene.RollChance(); break;
        case 'O': scene.ReportOccurrence(); break;
        case 'T': scene.Talk(); break;
        case 'B': scene.HoldBaby(true); break;
        default: break;
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    const bool scripted = argc > 2 && std::strcmp(argv[2], "--script") == 0;
    return RunDemo({"CharacterDemo", "Cubbit character", cCharacterDemoWidth, cCharacterDemoHeight, 33},
        DemoDuration(argc, argv, 60000), [scripted] { return std::make_unique<CharacterDemoLoop>(scripted); });
}
