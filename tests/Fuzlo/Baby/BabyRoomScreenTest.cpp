// The starter playroom as the game starts it, four babies among 50 toys of
// the starter toy modules (the bell, the shaker and the record in turn, or
// the six items babies play with): the window's picture after every frame
// is the same whether the stage copies only the pixels its dirt changed or
// the dirt whole. Toys and babies that are not dirty are drawn whole where a
// moving baby's dirt touches them; outside the dirt the draw port must keep
// what the screen shows, or the compare of the next frames misses changes.
#include <filesystem>
#include <string>
#include <vector>

#include "Baby/BabySprite.h"
#include "Characters/GoalManager.h"
#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Vertex4List.h"
#include "Graphics/XStage.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Platform/Widgets/Dialog.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/PetModule.h"
#include "World/Sprite_Case.h"
#include "support/FixtureWorld.h"
#include "support/FrameRuns.h"
#include "support/TestSandbox.h"

namespace {

namespace fs = std::filesystem;

class BabyRoomScreenTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        plat::ResetWallClockForTesting();
        XLibraryList::s_FreeDLLs();
    }

    // The window's checksum after each of `frames` frames of the playroom
    // with `babies` babies and 50 toys, from the same start every run.
    std::vector<uint32_t> RunRoom(bool copyOnlyChanges, size_t babies, bool playable, int frames)
    {
        TestSandbox sandbox("babyroom");
        plat::HeadlessBackend& backend = plat::InstallHeadlessBackend();
        plat::SeedRandom(1);
        Vertex4List::ForgetRaggedShifts();
        plat::ResetWallClockForTesting();
        plat::SetWallClockForTesting(1'700'000'000);
        backend.SetMilliseconds(1000);
        for (const char* folder : {"Art", "Resource", "FzlFiles"})
            fs::copy(fs::path(CUBBIT_STARTER_CONTENT_DIR) / folder, sandbox.Program() / folder,
                fs::copy_options::recursive);
        // The first frame makes a baby from the generator profile.
        fs::copy_file(fs::path(CUBBIT_CONTENT_DIR) / "baby.dat", sandbox.Program() / "baby.dat");
        NewGlobals(plat::ProgramModule());
        SafeStringCopy(g_ShlGlobals->m_programFolder, sandbox.Program().string().c_str(),
            sizeof g_ShlGlobals->m_programFolder);
        DownloadInfo::LoadAll();
        PetModule* module = testsupport::StartShellAndWorld();
        std::vector<uint32_t> shown;
        {
            XDrawPort::ScreenPortScope port;
            g_Stage->SetCopyOnlyChanges(copyOnlyChanges);
            Populate(*module, babies, playable);
            const plat::WindowHandle window = g_ShlGlobals->m_hMainWindow;
            for (int frame = 0; frame < frames; ++frame) {
                module->DoDrawFrame();
                const plat::ScreenSurface* surface = plat::WindowSurface(window);
                EXPECT_NE(surface, nullptr);
                if (surface == nullptr)
                    break;
                shown.push_back(plat::SurfaceChecksum(*surface));
            }
        }
        testsupport::EndShellAndWorld(module);
        Sprite_Case::ResetStatics();
        XLibraryList::s_FreeDLLs();
        return shown;
    }

    static std::vector<BabySprite*> BabiesInTheRoom()
    {
        zqvector<ZuraSprite*> found;
        g_Oberon.GetHere().GetHostList(found, BabyMatch(), 0);
        std::vector<BabySprite*> babies;
        for (int32_t i = 0; i < found.GetSize(); ++i)
            if (auto* baby = dynamic_cast<BabySprite*>(found[i]))
                babies.push_back(baby);
        return babies;
    }

    // The game's first baby and more made as the game makes them, the toys
    // spread over the floor in rows.
    static void Populate(PetModule& module, size_t wanted, bool playable)
    {
        std::vector<BabySprite*> babies;
        for (int frame = 0; frame < 10 && babies.empty(); ++frame) {
            module.DoDrawFrame();
            babies = BabiesInTheRoom();
        }
        ASSERT_FALSE(babies.empty());
        for (int16_t id = 2600; babies.size() < wanted; ++id) {
            auto* baby = new BabySprite;
            baby->InitBabySprite(LoadInfo(id, "Room"), nullptr, nullptr, nullptr, false, false);
            babies.push_back(baby);
        }
        const char* const instruments[] = {
            "\\Resource\\Voda\\Plinkbell.toy", "\\Resource\\Voda\\Shakelet.toy", "\\Resource\\Voda\\Record.toy"};
        const char* const items[] = {"\\Resource\\Voda\\Wobbler.toy", "\\Resource\\Voda\\Chirpet.toy",
            "\\Resource\\Voda\\Nubbin.toy", "\\Resource\\Voda\\Tumblecube.toy", "\\Resource\\Voda\\Leafbook.toy",
            "\\Resource\\Voda\\Tinbox.toy"};
        for (int i = 0; i < 50; ++i) {
            ToySprite* toy = XDownload::NewVoda(playable ? items[i % 6] : instruments[i % 3], 0);
            ASSERT_NE(toy, nullptr);
            toy->InitToy(true, nullptr);
            g_Oberon.MoveZuraToHere(*toy, -1);
            toy->SetDrawPoint(XPoint(60 + (i % 10) * 90, 450 + (i / 10) * 50));
        }
    }
};

struct RoomCase {
    const char* name;
    size_t babies;
    bool playable;
};

TEST_F(BabyRoomScreenTest, TheWindowCopyingOnlyChangesShowsWhatCopyingTheDirtWholeShows)
{
    const RoomCase cases[] = {
        {"four babies among the instruments", 4, false},
        {"eight babies among the instruments", 8, false},
        {"four babies among the items they play with", 4, true},
    };
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> whole = RunRoom(false, c.babies, c.playable, 160);
        const std::vector<uint32_t> changes = RunRoom(true, c.babies, c.playable, 160);
        EXPECT_EQ(whole.size(), 160u);
        EXPECT_EQ(testsupport::FirstPartingFrame(whole, changes), "");
    }
}

} // namespace
