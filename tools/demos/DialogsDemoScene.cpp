/*
 * Sets up a playroom world and opens the game's dialogs over it one step at a time. Steps() gives
 * the table of scripted answers and Run(i) holds the code that opens the matching dialogs, so the
 * two must keep the same order. The steps share the adopted-pet lists and the last user name,
 * which are global: the steps that need babies empty the lists and fill them afresh. The
 * constructor has to find the shell settings in place, and the destructor empties the lists again
 * because they outlive the scene.
 */
#include "DialogsDemoScene.h"

#include "DialogsDemoBabyMenus.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

#include "Dialogs/DialogFrame.h"
#include "Dialogs/PetDialogs.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Foundation/XTSmartPtr.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Records/AncestryInfo.h"
#include "Records/FuzloInfo.h"
#include "Foundation/StreamIO.h"
#include "Graphics/XDib.h"
#include "Graphics/XDrawPort.h"
#include "DemoModuleRoom.h"
#include "DemoWorld.h"
#include "Graphics/XStage.h"
#include "support/BmpBuilder.h"
#include "support/ScreenPort.h"

namespace {

constexpr const char* cPlayroomModule = "\\Resource\\Area\\Playroom.env";
// The button numbers that the answers in Steps() press.
constexpr int cOk = 1;
constexpr int cCancel = 2;
// The steps before those of the baby menus.
constexpr size_t cOwnSteps = 11;

// A baby's picture drawn in the game palette: a round face in a colour of
// its own on a light field, packed as the record keeps it.
std::unique_ptr<XDib> FacePicture(int hue)
{
    // Cutting the first 14 bytes drops the BMP file header, so what remains starts at the bitmap's
    // info header.
    const std::string dib = testsupport::GamePaletteBitmap(40, 40, [hue](int x, int y) {
        const int dx = x - 20, dy = y - 20;
        // Compares squared distances, so no root is needed: the face is a disc of radius 18 around
        // (20, 20).
        if (dx * dx + dy * dy > 18 * 18)
            return static_cast<uint8_t>(15);
        const bool eye = (dy == -5 || dy == -4) && (dx == -7 || dx == -6 || dx == 6 || dx == 7);
        const bool mouth = dy == 7 && dx > -6 && dx < 6;
        // For a hue of zero or more the face index stays within 40 to 219 and fits a byte. Hue 3
        // gives 40 + 87 = 127; hue 7 gives 40 + 203 % 180 = 63.
        return static_cast<uint8_t>(eye || mouth ? 10 : 40 + (hue * 29) % 180);
    }).substr(14);
    // The record's form is a 32-bit length followed by the bitmap, so the length has to be written
    // first.
    std::ostringstream block;
    StreamWriteU32(block, static_cast<uint32_t>(dib.size()));
    block << dib;
    std::istringstream in(block.str());
    auto picture = std::make_unique<XDib>();
    // A failed load gives a null picture.
    if (!picture->Load(in))
        picture.reset();
    return picture;
}

std::string Yes(bool value)
{
    return value ? "yes" : "no";
}

} // namespace

const std::vector<DialogsDemoStep>& DialogsDemoScene::Steps()
{
    // Built once, on the first call. The menu steps are appended after the own ones, so the own
    // list must hold exactly cOwnSteps entries for Run to pass on the right index.
    static const std::vector<DialogsDemoStep> steps = [] {
    std::vector<DialogsDemoStep> own = {
        {"Help > About", {{{}, cOk}}},
        {"the web confirmation", {{{}, cOk}}},
        {"the care alert with three babies", {{{}, cCancel}}},
        {"the care alert with six babies", {{{}, cCancel}}},
        {"the care alert with twelve babies, then the kitten's naming and pledge",
         {{{}, cOk}, {{{1102, "Tigger"}, {1103, "Robin"}}, cOk}, {{}, cOk}}},
        {"growing up", {{{}, cOk}}},
        {"growing up with a duplicate name", {{{{1196, "Rex2"}}, cOk}}},
        {"the birth of a kitten", {{{{1197, "Pip"}, {1198, "Robin"}}, cOk}}},
        {"the birth of a puppy", {{{{1197, "Scout"}, {1198, "Robin"}}, cOk}}},
        {"the user-name dialog", {{{{1211, "Robin"}}, cOk}}},
        {"Help > How To Order", {{{}, cOk}}},
    };
    AppendBabyMenuSteps(own);
    return own;
    }();
    return steps;
}

void DialogsDemoScene::PrepareProgramFolder(const std::filesystem::path& starter, const std::filesystem::path& program)
{
    for (const char* folder : {"Art", "Resource", "FzlFiles"})
        demoworld::CopyIntoProgramFolder(starter, folder, program);
}

DialogsDemoScene::DialogsDemoScene()
{
    m_Screen = testsupport::MakeScreenPort();
    m_Stage = demoworld::MakeStage();
    g_Oberon.KillOberon();
    SBehaviorRegistry::Initialize();
    demoworld::EnterModuleRoom(cPlayroomModule);
    // The toys of the room's first fill go (a later run would find them
    // where the earlier one saved them): the room shows as it is built.
    zqvector<ZuraSprite*> toys;
    g_Oberon.GetHere().GetHostList(toys, VodaMatch(), 0);
    for (int32_t i = 0; i < toys.GetSize(); ++i)
        toys[i]->SetShouldIBeDeleted(true);
    // The frame runs between the marking and the first drawing, so that the marked toys are out of
    // the picture.
    demoworld::RunFrame();
    m_Stage->FillStage(g_ShlGlobals->m_shlMode);
    demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
}

DialogsDemoScene::~DialogsDemoScene()
{
    ForgetPets();
    DownloadArea::s_AreaLoc.rect = XRect(0, 0, 0, 0);
    demoworld::EndBehaviourWorld(m_Stage);
    // Released after the world and the stage, the reverse of the order in which the constructor
    // made them.
    m_Screen.reset();
}

plat::WindowHandle DialogsDemoScene::Owner() const
{
    return g_ShlGlobals->m_hMainWindow;
}

bool DialogsDemoScene::ShowFrame()
{
    demoworld::RunFrame();
    return demoworld::ShowRoom(g_Oberon.GetHere(), *m_Stage);
}

// Appends one entry to each of the two lists, which run in parallel: index i in both is the same
// baby.
void DialogsDemoScene::AdoptPet(const char* name, int loadType, bool female)
{
    LoadInfo info(-1, name);
    info.itsLoadType = static_cast<ELoadType>(loadType);
    info.itsByte = 1;
    // The list holds this record until ForgetPets deletes it.
    auto* record = new FuzloInfo;
    record->m_IsFemale = female;
    // Reads the list's size before the append, so the hue starts from the baby's own index. A male
    // at index 1 gets hue 1, a female at index 0 gets hue 7.
    record->m_Thumbnail = FacePicture(FuzloInfo::s_AdoptedPetLoadInfo.GetSize() + (female ? 7 : 0));
    FuzloInfo::s_AdoptedPetLoadInfo.Append(info);
    FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(record));
}

void DialogsDemoScene::AdoptUntil(int count)
{
    static const char* const names[] = {"Ann", "Bo", "Cleo", "Dot", "Elmo", "Fig", "Gus", "Hazel", "Ivy",
                                        "Jasper", "Kiki", "Bartholomew-Maximilian"};
    // Counts the babies already there, so it tops the list up and does nothing when there are
    // enough. From an empty list a count of 3 gives Ann, Bo and Cleo, with the even indexes
    // female.
    while (FuzloInfo::s_AdoptedPetLoadInfo.GetSize() < count) {
        const int32_t i = FuzloInfo::s_AdoptedPetLoadInfo.GetSize();
        AdoptPet(names[i % 12], 5, i % 2 == 0);
    }
}

void DialogsDemoScene::ForgetPets()
{
    // The records go before the lists are emptied, since the lists hold the pointers needed to
    // delete them.
    for (int32_t i = 0; i < FuzloInfo::s_AdoptedPetFuzloInfo.GetSize(); ++i)
        delete FuzloInfo::s_AdoptedPetFuzloInfo[i].Get();
    FuzloInfo::s_AdoptedPetFuzloInfo.RemoveAll();
    FuzloInfo::s_AdoptedPetLoadInfo.RemoveAll();
}

std::string DialogsDemoScene::Run(size_t i)
{
    CShlGlobals& shl = *g_ShlGlobals;
    // Set afresh for each step, so that a name typed in an earlier one does not carry over.
    std::strcpy(shl.m_lastUserName, "Robin");
    switch (i) {
    case 0:
        DoAboutDialog();
        return "About closed";
    case 1:
        return "web page opens: " + Yes(GetWebConfirmationDialog());
    case 2:
    case 3:
    case 4: {
        ForgetPets();
        AdoptUntil(i == 2 ? 3 : i == 3 ? 6 : 12);
        // The candidate and its record are locals outside the adopted lists, so they do not add to
        // the number of babies set up above.
        LoadInfo candidate(-1, "Mimi");
        SafeStringCopy(candidate.itsBreedName, "Kitten", sizeof candidate.itsBreedName);
        candidate.itsLoadType = static_cast<ELoadType>(0);
        FuzloInfo record;
        record.m_Thumbnail = FacePicture(3);
        bool sound = false;
        const bool adopted = DoNameAndAdoptPetDialog(&candidate, &record, sound);
        return "adopted: " + Yes(adopted) + ", named " + candidate.itsName + ", owner " + record.GetOwnerName();
    }
    case 5:
    case 6: {
        ForgetPets();
        AdoptPet("Rex", 5, false);
        // Step 6 uses a name that differs from the first baby's in case alone; the script answers
        // it with "Rex2".
        AdoptPet(i == 5 ? "Daisy" : "rex", 5, true);
        DoOnHisOwnPetDialog(1);
        return std::string("named ") + FuzloInfo::s_AdoptedPetLoadInfo[1].itsName;
    }
    case 7:
    case 8: {
        ForgetPets();
        const bool kitten = i == 7;
        AdoptPet(kitten ? "Tabby" : "Bella", kitten ? 0 : 5, true);
        AdoptPet(kitten ? "Tabby2" : "Bella2", kitten ? 0 : 5, kitten);
        // Index 1 is the second baby adopted above. The reference is to the record itself, not to
        // a list slot, and is read again after the dialog.
        FuzloInfo& newborn = *FuzloInfo::s_AdoptedPetFuzloInfo[1].Get();
        // The first argument agrees with the sex given to AdoptPet: the kitten is female, the
        // puppy male. The parents below follow the same rule.
        newborn.m_BirthAncestry = std::make_unique<AncestryInfo>(kitten, true);
        auto mother = std::make_unique<AncestryInfo>(true, true);
        mother->SetName(kitten ? "Tabby" : "Bella");
        auto father = std::make_unique<AncestryInfo>(false, true);
        father->SetName(kitten ? "Tom" : "Rufus");
        newborn.m_BirthAncestry->AdoptMother(std::move(mother));
        newborn.m_BirthAncestry->AdoptFather(std::move(father));
        DoBirthDialog(1);
        return std::string("named ") + FuzloInfo::s_AdoptedPetLoadInfo[1].itsName + ", owner " +
               newborn.GetOwnerName();
    }
    case 9:
        // Takes back the name set at the top, so that the dialog finds none and has to ask.
        shl.m_lastUserName[0] = '\0';
        DoGetUserNameIfNeededDialog();
        return std::string("user ") + shl.m_lastUserName;
    case 10:
        return "ordering sequence ended with " + std::to_string(DoIntroExitDialogs(3, true, false));
    default:
        // The menu steps count from 0 again: step 11 here is their step 0.
        return RunBabyMenuStep(*this, i - cOwnSteps);
    }
}
