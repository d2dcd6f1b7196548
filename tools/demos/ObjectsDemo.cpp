// ObjectsDemo: opens a window on a room of the world with a floor line, a
// shelf, a table, a basket and starter toys (see ObjectsDemoScene.h). Pick
// a toy up with the left button, carry it, and let go: slowly over the
// basket it goes in, near the shelf or the table it stays there, and with
// a flick of the mouse it is thrown. The starter content comes from next to
// the program (palette, film strips).
//
//   ObjectsDemo [milliseconds]
//
// Runs for the given time (default ten minutes) or until Escape is pressed,
// at about 30 frames a second. Runs under a virtual display too:
//   xvfb-run -a build/<config>/bin/ObjectsDemo 3000

#include <memory>

#include "DemoRunner.h"
#include "ObjectsDemoScene.h"
#include "Platform/Input/Input.h"
#include "Platform/WindowSystem/WindowMessages.h"

namespace {

class ObjectsLoop : public SceneLoop<ObjectsDemoScene> {
public:
    // The mouse goes to the scene; Escape ends the demo.
    bool Input(const plat::InputMessage& message) override
    {
        namespace msg = plat::msg;
        switch (message.message) {
        case msg::KeyDown:
            return message.key == plat::vk::Escape;
        case msg::LeftButtonDown:
            m_Left = true;
            break;
        case msg::LeftButtonUp:
            m_Left = false;
            break;
        case msg::RightButtonDown:
            m_Right = true;
            break;
        case msg::RightButtonUp:
            m_Right = false;
            break;
        case msg::MouseMove:
            break;
        default:
            return false;
        }
        m_Mouse = XPoint(message.x, message.y);
        GetScene().SetMouse(m_Mouse, m_Left, m_Right);
        return false;
    }

private:
    XPoint m_Mouse;
    bool m_Left = false;
    bool m_Right = false;
};

} // namespace

int main(int argc, char** argv)
{
    return RunDemo({"ObjectsDemo", "Cubbit objects", cObjectsDemoWidth, cObjectsDemoHeight, 33},
        DemoDuration(argc, argv, 600000), [] { return std::make_unique<ObjectsLoop>(); });
}
