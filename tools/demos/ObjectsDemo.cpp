// ObjectsDemo: opens a window on a room of the world with a floor line, a
// shelf, a table, a basket and starter toys (see ObjectsDemoScene.h). Pick
// a toy up with the left button, carry it, and let go: slowly over the
// basket it goes in, near the shelf or the table it stays there, and with
// a flick of the mouse it is thrown. The toys sound as they are picked up,
// let go and bounce. F switches between room physics and flat physics (the
// full-screen areas'). On leaving, the room and the basket are saved; the
// next start shows them as they were left. The starter content comes from
// next to the program (palette, film strips, foley list and sound module).
//
//   ObjectsDemo [milliseconds] [--fresh]
//
// Runs for the given time (default ten minutes) or until Escape is pressed,
// at about 30 frames a second. --fresh starts from the first layout instead
// of the saved room. Runs under a virtual display too:
//   xvfb-run -a build/<config>/bin/ObjectsDemo 3000

#include <cstring>
#include <memory>

#include "DemoRunner.h"
#include "ObjectsDemoScene.h"
#include "Platform/Input/Input.h"
#include "Platform/WindowSystem/WindowMessages.h"

namespace {

constexpr uint32_t cFlatKey = 'F';

class ObjectsDemoLoop : public SceneLoop<ObjectsDemoScene> {
public:
    explicit ObjectsDemoLoop(bool restore) : SceneLoop(restore) {}

    // The mouse goes to the scene, F switches the physics, Escape ends the
    // demo.
    bool Input(const plat::InputMessage& message) override
    {
        namespace msg = plat::msg;
        switch (message.message) {
        case msg::KeyDown:
            if (message.key == cFlatKey)
                GetScene().SetFlatPhysics(!GetScene().GetFlatPhysics());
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
    bool fresh = false;
    for (int i = 1; i < argc; ++i)
        fresh = fresh || std::strcmp(argv[i], "--fresh") == 0;
    const bool timed = argc > 1 && std::strcmp(argv[1], "--fresh") != 0;
    return RunDemo({"ObjectsDemo", "Cubbit objects", cObjectsDemoWidth, cObjectsDemoHeight, 33},
        timed ? DemoDuration(argc, argv, 600000) : 600000,
        [fresh] { return std::make_unique<ObjectsDemoLoop>(!fresh); });
}
