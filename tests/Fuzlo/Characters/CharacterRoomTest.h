#pragma once
// What the character demos' headless tests share: the starter baby's
// files, the palette, the three starter toys and the tears copied into the sandbox's
// program folder, a main window of the demo's size as the shell's, and a
// scene's stage checksum and watch-window lines.

#include <cstdint>
#include <filesystem>
#include <string>

#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XStage.h"
#include "Platform/Widgets/Dialog.h"
#include "Shell/DiagnosticWindows.h"
#include "support/PortPixels.h"

class CharacterRoomTest : public DrawPortTest {
protected:
    void SetUpCharacterRoom(const char* title, int width, int height)
    {
        namespace fs = std::filesystem;
        const fs::path bin(CUBBIT_STARTER_CONTENT_DIR);
        fs::create_directories(sandbox.Program() / "FzlFiles/Baby");
        fs::copy(bin / "FzlFiles/Baby", sandbox.Program() / "FzlFiles/Baby", fs::copy_options::recursive);
        for (const char* name : {"Art/palette.bmp", "Art/pal.out", "Resource/Voda/Plinkbell.toy",
                 "Resource/Voda/Chirpet.toy", "Resource/Voda/Nubbin.toy", "Art/Sprites/Tears/Tears_X1.flm",
                 "Art/Sprites/Tears/Tears_X1.flh"}) {
            const fs::path target = sandbox.Program() / name;
            fs::create_directories(target.parent_path());
            fs::copy_file(bin / name, target);
        }
        window = plat::CreateMainWindow(title, width, height);
        ASSERT_NE(window, nullptr);
        g_ShlGlobals->mHwndCurrent = window;
        g_ShlGlobals->m_hMainWindow = window;
        g_ShlGlobals->SetShlRect(XRect(0, 0, width, height));
    }

    void TearDown() override
    {
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    template <class Scene>
    static uint32_t SceneChecksum(Scene& scene)
    {
        return testsupport::PortChecksum(*scene.Stage().GetDrawPort(), testsupport::ChecksumRows::PictureFromTop);
    }

    template <class Scene>
    static std::string WatchLine(Scene& scene, int line)
    {
        return plat::GetDialogItemText(scene.Watch().m_hWnd, WatchWindow::cFirstLineItem + line);
    }
};
