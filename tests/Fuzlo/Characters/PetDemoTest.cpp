// The pet demo run with the headless backend on its plug-ins (the demo
// breed and the room with two mouse holes) and the starter dog: the option
// covers the holes at the next update, the pup grows and is young again, a
// right press lifts the mother and the button's release lets her go, the
// pick-up odds follow the state, the head shot with the pup at its side is
// written as a BMP file, the mother marks a mouse hole and the point beside
// it, knocks a toy out of the open chest, mates with the father and delivers a named pup two days later, the
// fail-safe brings a stray state back; two seeded
// runs draw the same frames, frame by frame. Also the breed's own rules: the
// species by item, a pet whose files fail is not left in the world, the
// script's standing and held actions.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Characters/PetSprite.h"
#include "Dialogs/PetDialogs.h"
#include "Dialogs/PopupMenus.h"
#include "Figure/XOrbel.h"
#include "Platform/Widgets/Menu.h"
#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Foundation/XDownload.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XStage.h"
#include "PetDemoScene.h"
#include "Records/AncestryInfo.h"
#include "Records/FuzloInfo.h"
#include "Shell/StandInCalls.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/Sprite_Lair.h"
#include "support/FrameRuns.h"

namespace {

namespace fs = std::filesystem;

class PetDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        PetDemoScene::PrepareProgramFolder(CUBBIT_STARTER_CONTENT_DIR, CUBBIT_PET_DEMO_DIR, sandbox.Program());
        window = plat::CreateMainWindow("pets", cPetDemoWidth, cPetDemoHeight);
        ASSERT_NE(window, nullptr);
        g_ShlGlobals->mHwndCurrent = window;
        g_ShlGlobals->m_hMainWindow = window;
        g_ShlGlobals->SetShlRect(XRect(0, 0, cPetDemoWidth, cPetDemoHeight));
    }

    void TearDown() override
    {
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    // Runs the scene's script up to the start of the named segment.
    static void RunUntil(PetDemoScene& scene, const char* segment)
    {
        while (!scene.Done() && std::string(scene.Current()->Name()) != segment) {
            scene.Step();
            ASSERT_TRUE(scene.ShowFrame());
        }
        ASSERT_FALSE(scene.Done()) << segment;
    }
    static void RunSegment(PetDemoScene& scene, const char* segment)
    {
        RunUntil(scene, segment);
        while (!scene.Done() && std::string(scene.Current()->Name()) == segment) {
            scene.Step();
            ASSERT_TRUE(scene.ShowFrame());
        }
    }

    static std::vector<XRect> LairRects(const DownloadArea& room)
    {
        std::vector<XRect> rects;
        const zqvector<Sprite_Lair*>& lairs = room.GetLairList();
        for (int32_t i = 0; i < lairs.GetSize(); ++i)
            rects.push_back(lairs[i]->GetDrawRect());
        return rects;
    }
};

TEST_F(PetDemoTest, TheScriptCoversTheHolesGrowsThePupLiftsTheMotherAndRecovers)
{
    PetDemoScene scene;
    DownloadArea& room = scene.Room();
    ASSERT_EQ(&g_Oberon.GetHere(), &room);
    ASSERT_EQ(room.GetLairList().GetSize(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(room.GetLairList()[i]->GetInHost(), &room);
        EXPECT_EQ(room.GetLairList()[i]->GetClassID(), 216);
    }
    PetSprite& mother = scene.Mother();
    PetSprite& pup = scene.Pup();
    EXPECT_TRUE(mother.GetIsWoofel());
    EXPECT_TRUE(mother.IsFemale());
    EXPECT_FALSE(pup.IsFemale());
    EXPECT_TRUE(mother.GetIsFullyInitialized());
    EXPECT_EQ(mother.GetInHost(), &room);
    EXPECT_EQ(mother.GetDependentID(), pup.GetSessionID());

    // Covered at the room's next update, open again after the next toggle.
    const std::vector<XRect> open = LairRects(room);
    RunSegment(scene, "cover holes");
    EXPECT_NE(LairRects(room), open);
    RunSegment(scene, "open holes");
    EXPECT_EQ(LairRects(room), open);

    // The pup grows: its figure's shrink goes away past the juvenile age.
    const int startAge = pup.GetFuzloInfo()->GetBiorhythmValue(FuzloInfo::c_AgeBiorhythm);
    EXPECT_EQ(startAge, 0);
    const int shrunk = pup.GetFudger(FudgerType(26)).GetCurVal();
    EXPECT_LT(shrunk, 0);
    RunSegment(scene, "grow");
    EXPECT_EQ(pup.GetFuzloInfo()->GetBiorhythmValue(FuzloInfo::c_AgeBiorhythm), 8 * PetDemoScene::cAgeStep);
    EXPECT_EQ(pup.GetFudger(FudgerType(26)).GetCurVal(), 0);
    RunSegment(scene, "young again");
    EXPECT_EQ(pup.GetFudger(FudgerType(26)).GetCurVal(), shrunk);

    // Lifted by the right press, carried while the button stays down,
    // let go at its release.
    RunUntil(scene, "pick up");
    const XPoint before = mother.GetDrawPoint();
    bool held = false;
    while (std::string(scene.Current()->Name()) == "pick up") {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        held = held || (mother.GetCurState() == 9 && mother.GetGrabbing() != nullptr);
    }
    EXPECT_TRUE(held);
    EXPECT_EQ(mother.GetGrabbing(), nullptr);
    EXPECT_EQ(mother.GetCurState(), 0);
    EXPECT_LT(mother.GetDrawPoint().x, before.x - 60) << "carried to the left";

    // The odds by state, over the script's tries.
    RunSegment(scene, "odds in state 12");
    RunSegment(scene, "odds in state 65");
    EXPECT_LT(scene.PupLiftsInState(12), PetDemoScene::cOddsTries / 2);
    EXPECT_LT(scene.PupLiftsInState(65), PetDemoScene::cOddsTries / 2);
    EXPECT_GT(scene.PupLiftsInState(12) + scene.PupLiftsInState(65), 0);

    // The head shot with the pup at its side.
    RunSegment(scene, "head shot");
    ASSERT_NE(mother.GetFuzloInfo()->m_Thumbnail, nullptr);
    EXPECT_NE(mother.GetFuzloInfo()->m_Thumbnail->GetDib(), nullptr);

    // The marker moves to a hole; the point beside it lies 50 pixels lower,
    // three reaches to one side.
    RunSegment(scene, "watch hole");
    const XPoint marker = scene.MarkerPoint();
    bool atHole = false;
    for (const XRect& r : LairRects(room))
        atHole = atHole || marker.x == (r.left + r.right) / 2;
    EXPECT_TRUE(atHole) << marker.x;
    EXPECT_EQ(scene.PointNearHole().y, marker.y + 50);
    EXPECT_EQ(std::abs(scene.PointNearHole().x - marker.x), 3 * mother.GetInternals().m_Reach);

    // The open chest holds both toys; the mother's swats knock one out into
    // the room, where she is its user.
    ASSERT_EQ(scene.Toys().size(), 2u);
    for (ZuraSprite* toy : scene.Toys())
        EXPECT_NE(toy->GetInHost(), &room);
    RunSegment(scene, "knock toy");
    int knocked = 0;
    for (ZuraSprite* toy : scene.Toys())
        knocked += toy->GetInHost() == &room;
    EXPECT_EQ(knocked, 1);

    // Mating: the mother expects the pup of the breed, the father does not.
    PetSprite& father = scene.Father();
    EXPECT_FALSE(father.IsFemale());
    RunSegment(scene, "mate");
    ASSERT_TRUE(mother.IsPregnant());
    EXPECT_FALSE(father.IsPregnant());
    EXPECT_STREQ(mother.GetFuzloInfo()->m_PendingAncestry->GetBreed(), "DemoDog");
    EXPECT_FALSE(mother.IsOffspringDue());
    EXPECT_EQ(scene.Newborn(), nullptr);

    // Two days on: the pup is born, named, adopted, announced and shown at
    // its mother's side.
    const auto dialogs = [] {
        int n = 0;
        if (auto* user = dynamic_cast<plat::HeadlessBackend*>(plat::CurrentDialogScript()))
            for (const plat::DialogRecord& r : user->DialogLog())
                n += r.id == 188;
        return n;
    };
    const int dialogsBefore = dialogs();
    RunSegment(scene, "birth");
    PetSprite* newborn = scene.Newborn();
    ASSERT_NE(newborn, nullptr);
    EXPECT_FALSE(mother.IsPregnant());
    EXPECT_TRUE(newborn->GetIsWoofel());
    EXPECT_TRUE(newborn->GetInternals().m_IsNewborn);
    EXPECT_EQ(newborn->GetInHost(), &room);
    const int index = newborn->GetMyAdoptedPetIndex(true);
    ASSERT_GE(index, 0);
    EXPECT_STREQ(FuzloInfo::s_AdoptedPetLoadInfo[index].itsName, "DemoDog2");
    EXPECT_EQ(FuzloInfo::s_AdoptedPetFuzloInfo[index].Get(), newborn->GetFuzloInfo());
    EXPECT_TRUE(newborn->GetFuzloInfo()->GetIsDependent());
    EXPECT_EQ(mother.GetFuzloInfo()->m_SecondRecord.Get(), newborn->GetFuzloInfo());
    EXPECT_EQ(scene.BirthsAnnounced(), 1);
    EXPECT_EQ(dialogs(), dialogsBefore + 1);
    EXPECT_EQ(mother.GetDependentID(), newborn->GetSessionID());
    ASSERT_NE(mother.GetFuzloInfo()->m_Thumbnail, nullptr);

    // A stray state: the fail-safe brings every dog to state 85.
    while (!scene.Done()) {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
    }
    for (PetSprite* pet : {&mother, &pup, &father, newborn})
        EXPECT_EQ(pet->GetCurState(), 85);
}

TEST_F(PetDemoTest, TheHeadShotIsWrittenAsAnEightBitBmp)
{
    PetDemoScene scene;
    for (int i = 0; i < 5; ++i) {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
    }
    const fs::path file = sandbox.Root() / "headshot.bmp";
    ASSERT_TRUE(scene.WriteHeadShot(file));
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 14u + 40u + 1024u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    const auto at = [&bytes](size_t i) {
        return static_cast<int32_t>(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | uint32_t(bytes[i + 3]) << 24);
    };
    EXPECT_EQ(static_cast<size_t>(at(2)), bytes.size());
    EXPECT_EQ(at(10), 14 + 40 + 1024);
    EXPECT_EQ(at(14 + 4), PetSprite::cHeadShotWidth);
    EXPECT_EQ(at(14 + 8), PetSprite::cHeadShotHeight);
    EXPECT_EQ(bytes[14 + 14], 8) << "8 bits a pixel";
    // The dogs drew something on the background.
    size_t used = 0;
    for (size_t i = 14 + 40 + 1024; i < bytes.size(); ++i)
        used += bytes[i] != PetSprite::cHeadShotBackground;
    EXPECT_GT(used, 200u);
    // A folder that does not exist: false, nothing claimed.
    EXPECT_FALSE(scene.WriteHeadShot(sandbox.Root() / "no" / "such" / "headshot.bmp"));
}

TEST_F(PetDemoTest, APaintedDogListedOnStageGetsItsColoursBack)
{
    PetDemoScene scene;
    for (int i = 0; i < 3; ++i) {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
    }
    ASSERT_TRUE(g_Oberon.HasHere());
    // The mother is adopted (her header under her session identifier) and
    // painted.
    PetSprite& dog = scene.Mother();
    if (dog.GetMyAdoptedPetIndex(true) < 0) {
        LoadInfo header = dog.GetLoadInfo();
        header.itsClassID = dog.GetSessionID();
        FuzloInfo::s_AdoptedPetLoadInfo.Append(header);
        FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(dog.GetFuzloInfo()));
    }
    XOrbel* figure = dog.GetOrbel();
    ASSERT_NE(figure, nullptr);
    const int original = figure->GetBallColor(0);
    figure->SetBallColor(0, original == 40 ? 41 : 40);
    ASSERT_NE(figure->GetBallColor(0), original);

    plat::MenuHandle menu = plat::CreateMenuPopup();
    PreparePopupMenuOnStage(menu, 30000);
    const std::vector<int16_t> listed = OnStageSessionIDs();
    const auto at = std::find(listed.begin(), listed.end(), dog.GetSessionID());
    ASSERT_NE(at, listed.end());
    const int k = static_cast<int>(at - listed.begin());
    EXPECT_EQ(plat::GetMenuItemIdAt(menu, k), 30000 + k);
    DoRestorePetColor(k);
    EXPECT_EQ(figure->GetBallColor(0), original);
    EXPECT_EQ(FuzloInfo::s_AdoptedPetFuzloInfo[dog.GetMyAdoptedPetIndex(true)].Get(), dog.GetFuzloInfo());
    plat::DestroyMenuObject(menu);
}

TEST_F(PetDemoTest, TheBreedMakesItsSpeciesByItemAndLeavesNoHalfMadePet)
{
    PetDemoScene scene;
    // Item 2 is a cat; item 3 nothing.
    XDownload* cat = XDownload::DLLNew(eLoadType_Pet, PetDemoScene::cBreedModule, 2);
    auto* pet = dynamic_cast<PetSprite*>(cat);
    ASSERT_NE(pet, nullptr);
    EXPECT_TRUE(pet->GetIsPurrix());
    EXPECT_FALSE(pet->GetIsWoofel());
    delete cat;
    EXPECT_EQ(XDownload::DLLNew(eLoadType_Pet, PetDemoScene::cBreedModule, 3), nullptr);

    // A dog whose description is missing, or whose script is cut short,
    // throws the reader's error before it joins the world.
    struct Damage {
        const char* file;
        bool remove;
    };
    for (const Damage& damage : {Damage{"mutt.lnz", true}, Damage{"dog.scp", false}}) {
        const char* file = damage.file;
        const fs::path path = sandbox.Program() / "FzlFiles" / "Dog" / file;
        const fs::path saved = sandbox.Root() / file;
        fs::copy_file(path, saved, fs::copy_options::overwrite_existing);
        if (damage.remove)
            fs::remove(path);
        else
            fs::resize_file(path, fs::file_size(path) / 2);
        XDownload* made = XDownload::DLLNew(eLoadType_Pet, PetDemoScene::cBreedModule, 0);
        auto* dog = dynamic_cast<PetSprite*>(made);
        ASSERT_NE(dog, nullptr) << file;
        const int32_t before = g_Oberon.GetFastList().GetSize();
        EXPECT_THROW(dog->InitBreedSprite(LoadInfo(3500, "Demo Dog"), false), ErrorType) << file;
        XApex::ClearError();
        EXPECT_EQ(g_Oberon.GetFastList().GetSize(), before) << file;
        EXPECT_FALSE(dog->GetIsFullyInitialized()) << file;
        delete dog;
        fs::copy_file(saved, path, fs::copy_options::overwrite_existing);
    }
}

TEST_F(PetDemoTest, ASeededRunDrawsTheSameFrames)
{
    int run = 0;
    const auto frames = [this, &run] {
        testsupport::StartRunAtFixedTime(*backend, sandbox.Root() / ("store" + std::to_string(++run)));
        PetDemoScene scene;
        scene.SetShowText(false);
        std::vector<uint32_t> sums;
        while (!scene.Done()) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            sums.push_back(
                testsupport::FrameDigest(*scene.Stage().GetDrawPort()));
        }
        return sums;
    };
    const std::vector<uint32_t> first = frames();
    EXPECT_EQ(testsupport::FirstPartingFrame(first, frames()), "");
}

} // namespace
