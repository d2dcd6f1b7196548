#pragma once
// A shell with its window and menu, the game's global data and a world
// built from the fixture room modules (the five built-in rooms installed in
// the sandbox's program folder), entered in the playroom, started as the
// application would: tests move between areas by asking for one and running
// a frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XApex.h"
#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Shell/FuzloApp.h"
#include "World/Area.h"
#include "World/Area_ScreenSaver.h"
#include "Graphics/XDrawPort.h"
#include "World/GlobalFuzloData.h"
#include "World/Oberon.h"
#include "World/PetModule.h"
#include "support/BmpBuilder.h"
#include "support/FixtureWorld.h"
#include "support/TestSandbox.h"

// A 1 x 1 8-bit bitmap whose colour table is a grey ramp: enough of a game
// palette for the screen port.
inline std::string PaletteBitmapBytes()
{
    testsupport::BmpBuilder bmp;
    bmp.sizeImage = 0;
    for (int i = 0; i < 256; ++i)
        bmp.colors.push_back(plat::ColorQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0});
    return bmp.Build();
}

// A surface map file of cells of 8 pixels: `rows` rows of surface types
// (row by row), then the horizon and the wall of each column.
inline std::string SurfaceMapBytes(int32_t rows, const std::vector<uint8_t>& cells,
                                   const std::vector<int32_t>& horizons, const std::vector<int32_t>& walls)
{
    std::string bytes;
    auto put32 = [&bytes](int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
    };
    put32(8);
    put32(rows);
    put32(static_cast<int32_t>(horizons.size()));
    for (uint8_t cell : cells)
        bytes.push_back(char(cell));
    for (int32_t h : horizons)
        put32(h);
    for (int32_t w : walls)
        put32(w);
    return bytes;
}

class WorldFixture : public ::testing::Test {
protected:
    WorldFixture() : m_Sandbox("world") {}

    void SetUp() override
    {
        m_Sandbox.Write("Art/palette.bmp", PaletteBitmapBytes());
        testsupport::InstallFixtureRooms(m_Sandbox.Program());
        // The first frame makes a baby from the generator profile, which
        // needs the starter baby's files.
        testsupport::InstallStarterBabyFiles(m_Sandbox.Program());
        std::filesystem::copy_file(std::filesystem::path(CUBBIT_CONTENT_DIR) / "baby.dat", m_Sandbox.Program() / "baby.dat",
            std::filesystem::copy_options::overwrite_existing);
        m_Backend = &plat::InstallHeadlessBackend();
        NewGlobals(plat::ProgramModule());
        DownloadInfo::LoadAll();
        m_Module = testsupport::StartShellAndWorld();
        m_Main = g_ShlGlobals->m_hMainWindow;
        ASSERT_NE(XDrawPort::theirScreenDrawPort, nullptr);
    }

    void TearDown() override
    {
        testsupport::EndShellAndWorld(m_Module);
        m_Module = nullptr;
    }

    // Sets the area up (it registers itself) and hands it to the world.
    template <class T>
    T* Register(T* area, const char* name)
    {
        area->SetAreaName(name);
        area->RealInitArea();
        return area;
    }

    // Asks for the area and runs the frame that moves there.
    Area* Go(const char* name)
    {
        g_Oberon.SetHere(name);
        g_FuzloApp.DoDrawFrame();
        return g_Oberon.HasHere() ? &g_Oberon.GetHere() : nullptr;
    }

    Area_ScreenSaver* Saver() const { return static_cast<Area_ScreenSaver*>(g_Oberon.GetArea("Screen Saver")); }

    // Runs the queue until it is empty; true when a quit request came out.
    static bool QuitRequested()
    {
        plat::WindowMessage message;
        for (int i = 0; i < 1000 && plat::PeekWindowMessage(message, nullptr, 0, 0, plat::peek::Remove); ++i) {
            if (message.message == plat::msg::Quit)
                return true;
            plat::DispatchWindowMessage(message);
        }
        return false;
    }

    TestSandbox m_Sandbox;
    plat::HeadlessBackend* m_Backend = nullptr;
    plat::WindowHandle m_Main = nullptr;
    PetModule* m_Module = nullptr;
};
