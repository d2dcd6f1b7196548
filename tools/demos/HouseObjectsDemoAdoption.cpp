#include "HouseObjectsDemoAdoption.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "Characters/PetSprite.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "HouseObjectsDemoScene.h"
#include "Objects/SessionID.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Shell/FuzloApp.h"
#include "World/Oberon.h"
#include "World/Sprite_Adpt.h"
#include "World/Sprite_Door.h"

namespace {

// The centre's art is drawn on a 320 x 240 canvas; it stands on the floor
// line, a little right of the room's middle.
const XPoint cCentreOffset(160, HouseObjectsDemoScene::cFloorLine - 240);
constexpr const char* cBreedModule = "Kitten.pers";
constexpr const char* cBreedPath = "\\Resource\\Personalities\\Kitten.pers";

XPoint Middle(const XRect& r)
{
    return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The program-folder path of the breed module the demo copied in, empty
// when it found one there or copied none.
std::filesystem::path s_CopiedBreed;

// The breed the tag is filled with, from the program folder or, when it is
// not there, copied in from the fixture modules the tests build (and taken
// out again when the centre leaves). False without one.
bool InstallDemoBreed()
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(g_ShlGlobals->m_programFolder) / "Resource" / "Personalities";
    std::error_code error;
    if (!fs::exists(folder / cBreedModule)) {
#ifdef CUBBIT_DEMO_BREED_DIR
        fs::create_directories(folder, error);
        if (fs::copy_file(fs::path(CUBBIT_DEMO_BREED_DIR) / cBreedModule, folder / cBreedModule, error))
            s_CopiedBreed = folder / cBreedModule;
#endif
    }
    if (!fs::exists(folder / cBreedModule))
        return false;
    XDownload::GetLoadInfoFromDLL(DownloadInfo::GetPersonalityInfo(), eLoadType_Personality, cBreedPath);
    return DownloadInfo::GetPersonalityInfo().GetSize() > 0;
}

// Takes a copied breed out of the catalogue and the program folder again
// (the module stays loaded while its pets live).
void RemoveDemoBreed()
{
    if (s_CopiedBreed.empty())
        return;
    DownloadInfo& catalogue = DownloadInfo::GetPersonalityInfo();
    for (int32_t i = catalogue.GetSize() - 1; i >= 0; --i) {
        if (std::strcmp(catalogue[i].itsDLLName, cBreedPath) == 0)
            catalogue.RemoveAt(i);
    }
    std::error_code error;
    std::filesystem::remove(s_CopiedBreed, error);
    s_CopiedBreed.clear();
}

// The centre is made, the hand presses its door and holds it open, lets go,
// and then presses the lock.
class DoorSegment : public HouseObjectsDemoScene::Segment {
public:
    const char* Name() const override { return cAdoptionDoorSegment; }
    bool ShowsText() const override { return true; } // the tags' "Pick A Pet"
    void Start(HouseObjectsDemoScene&) override
    {
        auto* centre = new Sprite_Adpt;
        centre->InitAdpt(GetNewSessionID(1000));
        XRect r = centre->GetDrawRect();
        r.Offset(cCentreOffset);
        centre->SetDrawRect(r);
        g_Oberon.MoveZuraToHere(*centre, -1);
        centre->FixRects(true);
        g_Adpt = centre;
        g_ShlGlobals->m_wantDoorLocked = false;
    }
    bool Step(HouseObjectsDemoScene& scene) override
    {
        Sprite_Adpt* centre = g_Adpt.Get();
        if (centre == nullptr || centre->GetDoor() == nullptr)
            return true;
        const Sprite_Door& door = *centre->GetDoor();
        const XPoint onDoor(door.GetDoorRect().left + 20, Middle(door.GetDoorRect()).y);
        const XPoint onLock = Middle(door.GetLockRect());
        const int f = scene.SegmentFrame();
        if (f < 4)
            scene.SetMouse(onDoor, false);
        else if (f < 16)
            scene.SetMouse(onDoor, true); // pressed and held: it swings open
        else if (f < 26)
            scene.SetMouse(onDoor, false); // let go: it shuts
        else if (f == 26)
            scene.SetMouse(onLock, false);
        else if (f == 27)
            scene.SetMouse(onLock, true); // the lock
        else if (f < 36)
            scene.SetMouse(onLock, false);
        else
            return true;
        return false;
    }
};

// Tag 0 is pressed; the popup's first item is chosen.
class TagSegment : public HouseObjectsDemoScene::Segment {
public:
    const char* Name() const override { return cAdoptionTagSegment; }
    bool ShowsText() const override { return true; } // the candidate's name
    void Start(HouseObjectsDemoScene&) override
    {
        m_HasBreed = InstallDemoBreed();
        if (g_Adpt != nullptr)
            g_Adpt->LoadFuzloBMPs();
    }
    bool Step(HouseObjectsDemoScene& scene) override
    {
        Sprite_Adpt* centre = g_Adpt.Get();
        if (centre == nullptr)
            return true;
        const XPoint tag = Middle(centre->GetButtonRect(0));
        const int f = scene.SegmentFrame();
        if (f == 1) {
            scene.SetMouse(tag, false);
        } else if (f == 2) {
            scene.SetMouse(tag, true);
        } else if (f == 3) {
            scene.SetMouse(tag, false);
        } else if (f == 4) {
            // The shell would show the popup; the player picks the first
            // breed, which reaches the world as a menu command.
            g_FuzloApp.m_CommandList.Clear();
            intptr_t result = 0;
            if (m_HasBreed)
                g_Oberon.HandleWindozMessage(nullptr, plat::msg::Command, Sprite_Adpt::cFirstBreedCommand, 0, result);
            else
                centre->LoadFuzlo(-1, false, false); // the choice is over
            scene.SetMouse(XPoint(HouseObjectsDemoScene::cRestX, HouseObjectsDemoScene::cRestY), false);
        } else if (f > 14) {
            return true;
        }
        return false;
    }

private:
    bool m_HasBreed = false;
};

// The centre, its door and the candidates leave the room.
class AwaySegment : public HouseObjectsDemoScene::Segment {
public:
    const char* Name() const override { return cAdoptionAwaySegment; }
    bool Step(HouseObjectsDemoScene&) override
    {
        if (Sprite_Adpt* centre = g_Adpt.Get()) {
            centre->KillFuzlo();
            if (centre->GetDoor() != nullptr)
                centre->GetDoor()->SetShouldIBeDeleted(true);
            centre->SetShouldIBeDeleted(true);
        }
        g_Adpt = nullptr;
        RemoveDemoBreed();
        return true;
    }
};

} // namespace

void AddAdoptionSegments(HouseObjectsDemoScene& scene)
{
    scene.AddSegment(std::make_unique<DoorSegment>());
    scene.AddSegment(std::make_unique<TagSegment>());
    scene.AddSegment(std::make_unique<AwaySegment>());
}
