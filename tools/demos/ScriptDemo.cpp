// ScriptDemo: the starter baby playing its animation scripts on a plain
// floor (see ScriptDemoScene.h): sitting, lying down, sitting up, crawling,
// with the transitions between its poses found by the transition search and
// an arm movement layered on top now and then. The figure and its scripts
// come from the starter content next to the program ("FzlFiles\Baby").
//
//   ScriptDemo [milliseconds [action]]
//
// Runs for the given time (default 20000 ms) or until a key or mouse button
// is pressed in the window, at about 15 frames a second. A small square
// follows the pointer (moving it does not end the demo); when the scripts
// look at the cursor, the baby's head and eyes follow it. With an action
// (a name of the baby's script text, such as crawl, or a number) it plays
// that action over and over instead of the programme. Runs under a virtual
// display too:
//   xvfb-run -a build/<config>/bin/ScriptDemo 5000 crawl

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "DemoRunner.h"
#include "Platform/Input/Input.h"
#include "ScriptDemoScene.h"

namespace {

class ScriptLoop : public DemoLoop {
public:
    explicit ScriptLoop(int32_t action) : m_Scene(static_cast<uint32_t>(std::time(nullptr)), action) {}
    bool Frame(uint32_t) override
    {
        m_Scene.Step();
        return m_Scene.ShowFrame();
    }
    bool Input(const plat::InputMessage& message) override
    {
        if (message.message == plat::msg::MouseMove) {
            m_Scene.SetPointer(message.x, message.y);
            return false;
        }
        return DemoLoop::Input(message);
    }

private:
    ScriptDemoScene m_Scene;
};

} // namespace

int main(int argc, char** argv)
{
    int32_t action = -1;
    if (argc > 2) {
        action = ScriptDemoActionNumber(argv[2]);
        if (action < 0) {
            std::fprintf(stderr, "ScriptDemo: no action \"%s\"; the actions are:", argv[2]);
            for (const ScriptDemoName& n : ScriptDemoActions())
                std::fprintf(stderr, " %s", n.name);
            std::fprintf(stderr, "\n");
            return 2;
        }
    }
    return RunDemo({"ScriptDemo", "Cubbit scripts", cScriptDemoWidth, cScriptDemoHeight, 66},
        DemoDuration(argc, argv, 20000), [action] { return std::make_unique<ScriptLoop>(action); });
}
