// ItemsDemo: the house's items in the starter playroom, made through their
// modules as the closets make them and played by a scripted pointer, one
// topic after the other (see ItemsDemoScene.h): the block bucket and the
// ball, a tower of blocks knocked down by the ball; two picture books
// leafed through with each page's words and the baby's reaction shown;
// records of each style and a wave and a MIDI song on the record player,
// one started again by a right click; the floor piano played by a slide
// and by the baby; the drum beaten and taken from the baby; then feeding,
// the chair and the bath, the containers, and the house's last things
// (letter magnets, a bird, a bunny, the intercom and a plant). Keys:
//   C      the caption on or off
//   Esc    ends the demo
//
//   ItemsDemo [milliseconds]
//
// Runs for the given time (default 120000 ms) at about 30 frames a second.
// Under a virtual display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/ItemsDemo 120000

#include <memory>

#include "DemoRunner.h"
#include "ItemsDemoScene.h"
#include "Platform/Input/Input.h"

namespace {

class ItemsDemoLoop : public SceneLoop<ItemsDemoScene> {
public:
    ItemsDemoLoop() : SceneLoop<ItemsDemoScene>(108u) { GetScene().SetText(true); }

    bool Input(const plat::InputMessage& message) override
    {
        if (message.message != plat::msg::KeyDown)
            return false;
        if (message.key == 0x1B)
            return true;
        if (message.key == 'C') {
            m_Text = !m_Text;
            GetScene().SetText(m_Text);
        }
        return false;
    }

private:
    bool m_Text = true;
};

} // namespace

int main(int argc, char** argv)
{
    return RunDemo({"ItemsDemo", "Cubbit items", cItemsDemoWidth, cItemsDemoHeight, 33},
        DemoDuration(argc, argv, 120000), [] { return std::make_unique<ItemsDemoLoop>(); });
}
