#pragma once
// The starter baby as the content build leaves it, copied into a sandbox's
// program folder: the headless backend, the settings with that program
// folder and the trigonometry tables, ready for FigureViewerBaby().

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Figure/BallDataFixture.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Backend.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Platform/Files/Module.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/headless/HeadlessBackend.h"
#include "support/TestSandbox.h"

namespace fixture {

// Returns the baby's folder in the sandbox. DeleteGlobals() undoes it.
inline std::filesystem::path InstallStarterBaby(TestSandbox& sandbox)
{
    plat::InstallHeadlessBackend();
    NewGlobals(plat::ProgramModule());
    SafeStringCopy(g_ShlGlobals->m_programFolder, sandbox.Program().string().c_str(),
        sizeof g_ShlGlobals->m_programFolder);
    FillTrigTables();
    const std::filesystem::path baby = sandbox.Program() / "FzlFiles" / "Baby";
    std::filesystem::create_directories(baby);
    std::filesystem::copy(CUBBIT_STARTER_BABY_DIR, baby, std::filesystem::copy_options::recursive);
    return baby;
}

#ifdef CUBBIT_STARTER_ART_DIR
// A figure demo's test set-up: the starter baby and the game palette in the
// sandbox, and a main window of the demo's size that the shell draws into.
// Returns the window (null when it could not be made); the caller destroys
// it before DeleteGlobals().
inline plat::WindowHandle InstallFigureDemo(TestSandbox& sandbox, const char* title, int width, int height)
{
    InstallStarterBaby(sandbox);
    const std::filesystem::path art(CUBBIT_STARTER_ART_DIR);
    for (const char* name : {"palette.bmp", "pal.out"}) {
        const std::filesystem::path target = sandbox.Program() / "Art" / name;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(art / name, target);
    }
    plat::WindowHandle window = plat::CreateMainWindow(title, width, height);
    if (window == nullptr)
        return nullptr;
    g_ShlGlobals->mHwndCurrent = window;
    g_ShlGlobals->SetShlRect(XRect(0, 0, width, height));
    return window;
}
#endif

#ifdef CUBBIT_STARTER_CLOTHES_DIR
// Copies the content build's starter clothes modules (by name, without
// ".clo") into the sandbox's "\Resource\Clothes".
inline void InstallStarterClothes(TestSandbox& sandbox, const std::vector<std::string>& names)
{
    const std::filesystem::path clothes = sandbox.Program() / "Resource" / "Clothes";
    std::filesystem::create_directories(clothes);
    for (const std::string& name : names)
        std::filesystem::copy_file(std::filesystem::path(CUBBIT_STARTER_CLOTHES_DIR) / (name + ".clo"),
            clothes / (name + ".clo"));
}
#endif

// A square 8-bit port for golden pictures: the generator seeded, the circle
// tables rebuilt and colours drawn as they are (no translation).
inline std::unique_ptr<XDrawPort> MakeGoldenPort(int side)
{
    plat::SeedRandom(7);
    XDrawPort::sStaticCirclesInited = false;
    // The inverse colour table first, as the screen port builds it: a
    // texture's bitmap read later would otherwise build it and reset the
    // translation.
    XDrawPort::CreateITable();
    for (int i = 0; i < 256; ++i)
        XDrawPort::sColorIndexTranslateTable[i] = static_cast<unsigned char>(i);
    auto port = std::make_unique<XDrawPort>();
    const XRect r(0, 0, side, side);
    port->XInitPort(&r, 8, true, true, false);
    return port;
}

} // namespace fixture
