// PetDemo: opens a window on the demo room, a room module with two mouse
// holes and the open toy chest, and three dogs of the demo breed, a plug-in
// built on the class library's DogSprite: a grown mother, her pup and a
// grown father. A fixed script (see PetDemoScene.h) covers and opens the
// holes, grows the pup, picks the mother up with a right click, tries the
// pick-up odds on the pup by state, takes the mother's head shot with the
// pup at its side, marks a mouse hole and the point beside it, knocks a toy
// out of the chest, mates the mother with the father, delivers her named
// pup two days later and runs the fail-safe; after it the mouse is yours
// (hold the right button over a dog to pick it up). It copies what it needs
// from next to the program and from the demo's plug-in folder into a folder
// of its own, with settings of its own, and removes the folder at the end.
// Keys:
//   C      covers or opens the mouse holes (the "Cover Mouse Hole" option)
//   A      the pup grows older by a step; Y makes it young again
//   H      writes the mother's head shot, the pup at its side, as
//          pet-headshot.bmp in the working folder
//   K      the mother swats at the open toy chest (a toy may fall out)
//   W      the mother moves her marker to a mouse hole
//   M      the mother and the father mate
//   B      the clock moves on two days and the mother delivers her pup
//   F      the fail-safe on every dog
//   Esc    ends the demo
//
//   PetDemo [milliseconds]
//
// Runs for the given time (default 15000 ms) at about 30 frames a second.
// Under a virtual display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/PetDemo 10000

#include <cstdio>
#include <filesystem>
#include <memory>

#include "DemoRunner.h"
#include "PetDemoScene.h"
#include "Platform/Input/Input.h"

namespace {

class PetDemoLoop : public SceneLoop<PetDemoScene> {
public:
    bool Input(const plat::InputMessage& message) override
    {
        PetDemoScene& scene = GetScene();
        switch (message.message) {
        case plat::msg::KeyDown:
            return Key(scene, message.key);
        case plat::msg::MouseMove:
        case plat::msg::LeftButtonDown:
        case plat::msg::LeftButtonUp:
        case plat::msg::RightButtonDown:
        case plat::msg::RightButtonUp:
            if (message.message == plat::msg::LeftButtonDown || message.message == plat::msg::LeftButtonUp)
                m_Left = message.message == plat::msg::LeftButtonDown;
            if (message.message == plat::msg::RightButtonDown || message.message == plat::msg::RightButtonUp)
                m_Right = message.message == plat::msg::RightButtonDown;
            // The player's mouse once the script is over.
            if (scene.Done())
                scene.SetMouse(XPoint(message.x, message.y), m_Left, m_Right);
            return false;
        default:
            return false;
        }
    }

private:
    static bool Key(PetDemoScene& scene, uint32_t key)
    {
        switch (key) {
        case 0x1B:
            return true;
        case 'C':
            scene.ToggleCovered();
            break;
        case 'A':
            scene.StepAge(scene.Pup(), PetDemoScene::cAgeStep);
            break;
        case 'Y':
            scene.StepAge(scene.Pup(), -100);
            break;
        case 'H':
            if (scene.WriteHeadShot("pet-headshot.bmp"))
                std::printf("PetDemo: the head shot is in pet-headshot.bmp\n");
            else
                std::fprintf(stderr, "PetDemo: the head shot could not be written to pet-headshot.bmp\n");
            break;
        case 'K':
            std::printf("PetDemo: %d toy knocked out of the chest\n", scene.KnockToyOffChest());
            break;
        case 'W':
            if (!scene.WatchMouseHole())
                std::printf("PetDemo: no mouse hole to watch\n");
            break;
        case 'M':
            std::printf(scene.Mate() ? "PetDemo: the mother is expecting\n" : "PetDemo: no conception\n");
            break;
        case 'B':
            if (scene.Deliver() == nullptr)
                std::printf("PetDemo: no pup is due\n");
            break;
        case 'F':
            scene.FailSafeAll();
            break;
        default:
            break;
        }
        return false;
    }

    bool m_Left = false;
    bool m_Right = false;
};

} // namespace

int main(int argc, char** argv)
{
    return RunDemoInOwnFolder({"PetDemo", "Cubbit pets", cPetDemoWidth, cPetDemoHeight, 33},
        DemoDuration(argc, argv, 15000),
        [](const std::filesystem::path& starter, const std::filesystem::path& program) {
            PetDemoScene::PrepareProgramFolder(starter, CUBBIT_PET_DEMO_DIR, program);
        },
        [] { return std::make_unique<PetDemoLoop>(); });
}
