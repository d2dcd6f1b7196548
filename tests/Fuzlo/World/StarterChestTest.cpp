// The toy chest in the world the program starts with (the starter content in
// the sandbox's program folder), played through the window's mouse as a
// player would: the frames run whole (FuzloApp::DoDrawFrame) and what the
// screen shows is compared by checksum.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "Platform/Files/Module.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Shell/FuzloApp.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"
#include "support/FixtureWorld.h"
#include "support/PortPixels.h"
#include "support/TestSandbox.h"

namespace fs = std::filesystem;

namespace {

class StarterChestTest : public ::testing::Test {
protected:
    StarterChestTest() : m_Sandbox("starterchest") {}

    void SetUp() override
    {
        const auto replace = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
        for (const char* folder : {"Art", "Resource", "FzlFiles"})
            fs::copy(fs::path(CUBBIT_STARTER_CONTENT_DIR) / folder, m_Sandbox.Program() / folder, replace);
        fs::copy_file(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "baby.dat", m_Sandbox.Program() / "baby.dat",
            fs::copy_options::overwrite_existing);
        m_Backend = &plat::InstallHeadlessBackend();
        Start();
    }

    void TearDown() override
    {
        End();
        DownloadInfo::GetZedUzozadInfo().RemoveAll();
        XLibraryList::s_FreeDLLs();
    }

    // A start of the program on the settings store as it is.
    void Start()
    {
        NewGlobals(plat::ProgramModule());
        SafeStringCopy(g_ShlGlobals->m_programFolder, m_Sandbox.Program().string().c_str(),
            sizeof g_ShlGlobals->m_programFolder);
        DownloadInfo::LoadAll();
        m_Module = testsupport::StartShellAndWorld();
        Frames(3, false);
    }

    // The program's end: every host saves what it holds.
    void End()
    {
        if (m_Module == nullptr)
            return;
        g_ShlGlobals->m_shuttingDown = true;
        testsupport::EndShellAndWorld(m_Module);
        m_Module = nullptr;
        Sprite_Case::ResetStatics();
        DeleteGlobals();
    }

    // The pointer at a point of the stage, the left button as given, for
    // `n` whole frames.
    void Frames(int n, bool down, const XPoint* at = nullptr)
    {
        if (at != nullptr) {
            plat::Point origin;
            plat::ClientToScreenPoint(g_ShlGlobals->mHwndCurrent, origin);
            m_Backend->WarpPointer(at->x + origin.x + g_ShlGlobals->m_stageOrigin.x,
                at->y + origin.y + g_ShlGlobals->m_stageOrigin.y);
        }
        g_FuzloApp.m_LButtonDown = down;
        for (int i = 0; i < n; ++i)
            g_FuzloApp.DoDrawFrame();
    }

    // A click: a frame resting on the point, a frame pressed, a frame let go.
    void Click(XPoint at)
    {
        Frames(1, false, &at);
        Frames(1, true, &at);
        Frames(1, false, &at);
    }

    // Picks the toy up, moves the hand in steps until the toy lies over
    // `to` (a held toy keeps its distance from the hand), and lets go.
    void Drag(ZuraSprite& toy, XPoint to)
    {
        const XPoint from = toy.GetDrawPoint();
        Frames(1, false, &from);
        Frames(2, true, &from);
        const XPoint held = toy.GetDrawPoint();
        const XPoint hand(to.x + from.x - held.x, to.y + from.y - held.y);
        for (int i = 1; i <= 16; ++i) {
            const XPoint p(from.x + (hand.x - from.x) * i / 16, from.y + (hand.y - from.y) * i / 16);
            Frames(1, true, &p);
        }
        Frames(3, true, &hand);
        Frames(3, false, &hand);
    }

    // The picture the stage composed in the last frame.
    static uint32_t Screen()
    {
        return testsupport::PortChecksum(*g_Stage->GetDrawPort(), testsupport::ChecksumRows::PictureFromTop);
    }

    // The pixels of the screen under the chest (the banner strip's tips
    // change with time elsewhere on the screen).
    static size_t UnderTheChest()
    {
        const XRect r = g_Case->GetDrawRect();
        return std::hash<std::string>()(testsupport::PortPixelsText(*g_Stage->GetDrawPort(), &r));
    }

    static XPoint Centre(const XRect& r) { return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

    // The strip of the chest at rest, so that a click on the lid counts.
    static void WaitForTheStrip(StarterChestTest& test)
    {
        for (int i = 0; i < 40 && g_Case->GetFilmstrip() != nullptr && !g_Case->GetFilmstrip()->GetDone(); ++i)
            test.Frames(1, false);
    }

    // A starter toy made in the room at the point, lying where it is put.
    ToySprite* MakeStarterToy(XPoint at)
    {
        ToySprite* toy = g_Oberon.GetHere().InitFillVoda("Wobbler", 0, at);
        if (toy == nullptr)
            return nullptr;
        toy->SetPhysical(false);
        // Past the hold that a click on the chest leaves.
        Frames(12, false);
        return toy;
    }

    TestSandbox m_Sandbox;
    plat::HeadlessBackend* m_Backend = nullptr;
    PetModule* m_Module = nullptr;
};

TEST_F(StarterChestTest, TheChestOpensTakesTheToyFollowsAndComesBackWhereItWasLeft)
{
    ASSERT_NE(g_Case.Get(), nullptr);
    Area* playroom = &g_Oberon.GetHere();
    EXPECT_EQ(g_Case->GetInHostArea(), playroom);
    EXPECT_EQ(g_Case->GetSize(), cCaseClosed);
    WaitForTheStrip(*this);
    const size_t closed = UnderTheChest();

    // A click on the lid opens it; the screen shows it.
    Click(Centre(g_Case->GetClickRect()));
    EXPECT_EQ(g_Case->GetSize(), cCaseOpen);
    Frames(4, false);
    const size_t open = UnderTheChest();
    EXPECT_NE(open, closed);

    // A starter toy dragged onto the open chest goes into a slot.
    ToySprite* toy = MakeStarterToy(XPoint(120, 300));
    ASSERT_NE(toy, nullptr);
    Drag(*toy, Centre(g_Case->GetClickRect()));
    EXPECT_EQ(toy->GetInHostZura(), g_Case.Get());
    EXPECT_EQ(g_Case->get_number_of_empty_slots(), g_Case->GetSlotCount() - 1);
    Frames(4, false);
    EXPECT_NE(UnderTheChest(), open) << "the toy shows in the open chest";

    // Closed again, and carried along to the attic with the toy inside.
    WaitForTheStrip(*this);
    Click(Centre(g_Case->GetClickRect()));
    EXPECT_EQ(g_Case->GetSize(), cCaseClosed);
    g_Oberon.SetHere("Attic");
    Frames(3, false);
    ASSERT_EQ(std::string(g_Oberon.GetHere().GetAreaName()), "Attic");
    EXPECT_EQ(g_Case->GetInHostArea(), &g_Oberon.GetHere());
    EXPECT_EQ(toy->GetInHostZura(), g_Case.Get());

    // Clean Up Voda in the attic takes a loose toy, never the chest or what
    // it holds.
    XTSmartPtr<ToySprite*> loose = MakeStarterToy(XPoint(120, 300));
    ASSERT_NE(loose.Get(), nullptr);
    loose->SetPhysical(true); // what the clean-up takes
    g_Case->CleanUpPlaypen(true);
    Frames(2, false);
    EXPECT_NE(g_Case.Get(), nullptr);
    EXPECT_EQ(toy->GetInHostZura(), g_Case.Get());
    EXPECT_EQ(loose.Get(), nullptr) << "deleted";

    // Back in the playroom, where every start without an adopted baby
    // opens.
    g_Oberon.SetHere(playroom->GetAreaName());
    Frames(3, false);
    ASSERT_EQ(g_Oberon.GetHere().GetAreaName(), std::string(playroom->GetAreaName()));
    WaitForTheStrip(*this);
    const size_t beforeRestart = UnderTheChest();
    const XPoint spot = Centre(g_Case->GetDrawRect());
    const std::string room = g_Oberon.GetHere().GetAreaName();

    // After a restart the chest stands where it was, closed, holding the toy.
    End();
    Start();
    ASSERT_NE(g_Case.Get(), nullptr);
    ASSERT_EQ(g_Oberon.GetHere().GetAreaName(), room);
    EXPECT_EQ(Centre(g_Case->GetDrawRect()), spot);
    EXPECT_EQ(g_Case->GetSize(), cCaseClosed);
    EXPECT_EQ(g_Case->get_number_of_empty_slots(), g_Case->GetSlotCount() - 1);
    WaitForTheStrip(*this);
    EXPECT_EQ(UnderTheChest(), beforeRestart);
}

TEST_F(StarterChestTest, ChoosingTheBasketSwapsTheChestOnTheNextFrameWithTheToys)
{
    ASSERT_NE(g_Case.Get(), nullptr);
    const Sprite_Case* frog = g_Case.Get();
    // The default kind. (Another module of the frog's class in the program
    // folder, such as one a build made before the starter chests were
    // renamed, would be catalogued in its place: the build removes those.)
    ASSERT_STREQ(frog->GetLoadInfo().GetVisualBreedName(), "Frog")
        << "made from " << frog->GetLoadInfo().itsDLLName << " with " << frog->GetSlotCount()
        << " slots; chosen \"" << Sprite_Case::GetCurrentTypeName() << "\"";
    const int frogSlots = frog->GetSlotCount();
    ToySprite* toy = MakeStarterToy(XPoint(120, 300));
    ASSERT_NE(toy, nullptr);
    ASSERT_TRUE(g_Case->MoveZuraInside(*toy, nullptr));
    const uint32_t withFrog = Screen();

    // What the options dialog does when Basket is chosen.
    Sprite_Case::set_case_instance_type("Basket");
    Frames(3, false);
    ASSERT_NE(g_Case.Get(), nullptr);
    EXPECT_NE(g_Case->GetSlotCount(), frogSlots);
    EXPECT_STREQ(g_Case->GetSName(), "Basket");
    EXPECT_EQ(toy->GetInHostZura(), g_Case.Get());
    EXPECT_EQ(g_Case->GetInHostArea(), &g_Oberon.GetHere());
    EXPECT_NE(Screen(), withFrog);
}

} // namespace

