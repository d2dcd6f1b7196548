// FamilyDemo: the two starter babies and their children (see
// FamilyDemoScene.h): the first baby on the left, Pip on the right, and
// between them three children mixed by the figure mixer, each adult above
// its young figure, all sitting. The figures come from the starter content
// next to the program ("FzlFiles\Baby").
//
//   FamilyDemo [milliseconds [seed]]
//
// Runs for the given time (default 30000 ms) or until Escape or a mouse
// button. Space mixes new children from the next seed values; R mixes the
// same values again, which gives the same children. The first seed value
// is the second argument (default 1). Runs under a virtual display too:
//   xvfb-run -a build/<config>/bin/FamilyDemo 5000 7

#include <cstdlib>
#include <memory>

#include "DemoRunner.h"
#include "FamilyDemoScene.h"
#include "Platform/Input/Input.h"
#include "Platform/WindowSystem/WindowMessages.h"

namespace {

class FamilyLoop : public DemoLoop {
public:
    explicit FamilyLoop(uint32_t seed) : m_Scene(seed) {}
    bool Frame(uint32_t) override { return m_Scene.ShowFrame(); }
    bool Input(const plat::InputMessage& message) override
    {
        if (message.message == plat::msg::KeyDown) {
            if (message.key == plat::vk::Space)
                m_Scene.Next();
            else if (message.key == 'R')
                m_Scene.Again();
            return message.key == plat::vk::Escape;
        }
        return DemoLoop::Input(message);
    }

private:
    FamilyDemoScene m_Scene;
};

} // namespace

int main(int argc, char** argv)
{
    const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;
    return RunDemo({"FamilyDemo", "Cubbit family", cFamilyDemoWidth, cFamilyDemoHeight, 100},
        DemoDuration(argc, argv, 30000), [seed] { return std::make_unique<FamilyLoop>(seed); });
}
