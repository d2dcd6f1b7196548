// PaintDemo: the paint can and brush, the picture frame and the wall clock
// in the pet demo's room with a dog of its breed (see PaintDemoScene.h): the
// held brush paints the dog group by group, goes into the can and out
// again, the can takes a colour, the frame shows a chosen picture and keeps
// it when a 24-bit file is refused, the clock shows 10:10. After the script
// the room stays until the time is up; Esc ends it.
//
//   PaintDemo [milliseconds]
//
// Runs for the given time (default 14000 ms) at about 30 frames a second,
// in a program folder of its own. Under a virtual display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/PaintDemo 14000

#include <cstdio>
#include <filesystem>
#include <memory>

#include "DemoRunner.h"
#include "PaintDemoScene.h"
#include "Platform/Input/Input.h"

namespace {

class PaintDemoLoop : public DemoLoop {
public:
    // The refused file is not told in a message box: the script goes on.
    PaintDemoLoop() : m_Scene(false) {}

    bool Frame(uint32_t) override
    {
        if (!m_Scene.ShowFrame())
            return false;
        if (!m_Scene.Done())
            m_Scene.Step();
        return true;
    }
    bool Input(const plat::InputMessage& message) override
    {
        return message.message == plat::msg::KeyDown && message.key == 0x1B;
    }

private:
    PaintDemoScene m_Scene;
};

} // namespace

int main(int argc, char** argv)
{
    return RunDemoInOwnFolder({"PaintDemo", "Cubbit paint", cPaintDemoWidth, cPaintDemoHeight, 33},
        DemoDuration(argc, argv, 14000),
        [](const std::filesystem::path& starter, const std::filesystem::path& program) {
            PaintDemoScene::PrepareProgramFolder(starter, CUBBIT_PET_DEMO_DIR, program);
        },
        [] { return std::make_unique<PaintDemoLoop>(); });
}
