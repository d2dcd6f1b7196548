#pragma once
// Pieces of the world for tests, benchmarks and demos: the hand and the
// empty sprite made as start-up makes them, the fixture room modules
// installed where start-up looks for the built-in rooms, and the shell
// window with the game's global data and a started game module.

#include <filesystem>

#include "Foundation/CShlGlobals.h"
#include "Foundation/XLibraryList.h"
#include "Objects/CursorSprite.h"
#include "Objects/SessionID.h"
#include "Objects/Sprite_Util.h"
#include "Platform/Files/Module.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Shell/FuzloApp.h"
#include "World/GlobalFuzloData.h"
#include "World/Oberon.h"
#include "World/PetModule.h"

namespace testsupport {

// g_CursorSprite and g_EmptySprite, each with a new session identifier of
// 1000 or more, in the world; the caller moves the hand where it wants it.
inline void MakeHandAndEmptySprite()
{
    auto* cursor = new CursorSprite;
    g_CursorSprite = cursor;
    cursor->InitCursorSprite(GetNewSessionID(1000));
    auto* empty = new Sprite_Util;
    g_EmptySprite = empty;
    empty->InitUtil(GetNewSessionID(1000), "Empty");
}

#ifdef CUBBIT_FIXTURE_MODULE_DIR
// Copies the fixture room modules into "<program>\Resource\Area" under the
// file names of the five built-in rooms. The catalogues are the caller's to
// reload.
inline void InstallFixtureRooms(const std::filesystem::path& program)
{
    static const char* const rooms[][2] = {
        {"Playroom.env", "Playroom.env"}, {"Garbstow.env", "Garbstow.env"},          {"Attic.env", "Attic.env"},
        {"Nursery.env", "Nursery.env"},   {"FamilyRoom.env", "Family Room.env"},
    };
    const std::filesystem::path addons = std::filesystem::path(CUBBIT_FIXTURE_MODULE_DIR) / "addons";
    const std::filesystem::path dir = program / "Resource" / "Area";
    std::filesystem::create_directories(dir);
    for (const auto& room : rooms)
        std::filesystem::copy_file(addons / room[0], dir / room[1], std::filesystem::copy_options::overwrite_existing);
}
#endif

#ifdef CUBBIT_STARTER_CONTENT_DIR
// Copies the starter baby the content build leaves in "FzlFiles\Baby" (its
// description, ball data and scripts) into a program folder, for the tests
// of a drawn baby.
inline void InstallStarterBabyFiles(const std::filesystem::path& program)
{
    const std::filesystem::path baby = program / "FzlFiles" / "Baby";
    std::filesystem::create_directories(baby);
    std::filesystem::copy(std::filesystem::path(CUBBIT_STARTER_CONTENT_DIR) / "FzlFiles" / "Baby", baby,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}
#endif

// On shell globals whose program folder and catalogues are set: the shell
// window (menu 120, placed and shown), the game's global data and a game
// module started with InitPetModule, as the application starts them; the
// shell counts as started and active. Errors of the start go to the caller.
inline PetModule* StartShellAndWorld()
{
    CShlGlobals& shl = *g_ShlGlobals;
    shl.m_hMainMenu = plat::LoadMenuResource(plat::ProgramModule(), 120);
    g_FuzloApp.RegisterWindowClass();
    g_FuzloApp.CreateMainWindow();
    plat::MoveWindowTo(shl.m_hMainWindow, 40, 30, 820, 640, true);
    plat::ShowOrHideWindow(shl.m_hMainWindow, plat::show::ShowNormal);
    InitGlobalFuzloData();
    auto* module = new PetModule;
    g_FuzloApp.m_PetModule = module;
    module->InitPetModule();
    shl.m_started = true;
    shl.m_appActive = true;
    g_FuzloApp.m_InitState = 2;
    return module;
}

// Ends what StartShellAndWorld made: the game module (and with it the
// world), the global data, the windows and the window class.
inline void EndShellAndWorld(PetModule* module)
{
    g_FuzloApp.m_PetModule = nullptr;
    delete module;
    DeleteGlobalFuzloData();
    if (g_ShlGlobals != nullptr && plat::IsLiveWindow(g_ShlGlobals->m_hMainWindow))
        plat::DestroyWindowObject(g_ShlGlobals->m_hMainWindow);
    if (g_FuzloApp.m_TempWnd != nullptr) {
        plat::DestroyWindowObject(g_FuzloApp.m_TempWnd);
        g_FuzloApp.m_TempWnd = nullptr;
    }
    if (g_FuzloApp.m_ClassRegistered) {
        plat::UnregisterWindowClass(c_ShellWindowClass);
        g_FuzloApp.m_ClassRegistered = false;
    }
    g_FuzloApp.ReleaseRunningSemaphore();
}

} // namespace testsupport
