#pragma once
// The small object world with the cursor sprite, the shell's window in front
// (so the pointer may be moved, and the headless backend records the moves)
// and the screen port, for the player's hands and the heart. Their film
// strips are written into the sandbox's program folder from descriptions.

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "../Objects/GrabFixture.h"
#include "WorldFixture.h"
#include "Graphics/XCursor.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Backend.h"
#include "Platform/Input/Cursor.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/headless/HeadlessBackend.h"
#include "filmstrip/FilmstripWriter.h"
#include "support/ScreenPort.h"

class HandHartTest : public GrabTest {
protected:
    static constexpr int cWidth = 640;
    static constexpr int cHeight = 480;

    void SetUp() override
    {
        m_Backend = &plat::InstallHeadlessBackend();
        GrabTest::SetUp();
        m_Window = testsupport::OpenShellWindow("hands", cWidth, cHeight);
        ASSERT_NE(m_Window, nullptr);
        m_Sandbox.Write("Art/palette.bmp", PaletteBitmapBytes());
        m_Screen = testsupport::MakeScreenPort();
        g_ShlGlobals->m_appActive = true;
        if (XCursor::theirCursor == nullptr) {
            m_Cursor = std::make_unique<XCursor>();
            ASSERT_EQ(m_Cursor->InitCursor(), eErrNone);
            XCursor::theirCursor = m_Cursor.get();
        }
    }

    void TearDown() override
    {
        GrabTest::TearDown();
        if (m_Cursor != nullptr) {
            XCursor::theirCursor = nullptr;
            m_Cursor.reset();
        }
        m_Screen.reset();
        if (m_Window != nullptr)
            plat::DestroyMainWindow(m_Window);
    }

    // Writes the film strip `file` (".flm" and ".flh") into the program
    // folder's `folder` from the description.
    void WriteStrip(const char* folder, const char* file, const std::string& description)
    {
        const std::filesystem::path dir = m_Sandbox.Program() / folder;
        std::filesystem::create_directories(dir);
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(description, dir), dir / file);
    }

    // A fresh 8-bit port as large as the shell, filled with 0.
    static std::unique_ptr<XDrawPort> MakePort()
    {
        auto port = std::make_unique<XDrawPort>();
        const XRect r(0, 0, cWidth, cHeight);
        port->XInitPort(&r, 8, false, true, false);
        std::memset(port->GetBits(), 0, size_t(port->GetByteSize()));
        return port;
    }

    // The current pointer position on the (headless) screen.
    static XPoint Pointer()
    {
        int32_t x = 0;
        int32_t y = 0;
        plat::GetPointerPosition(x, y);
        return XPoint(x, y);
    }

    // The client point `p` on the screen.
    XPoint OnScreen(XPoint p) const
    {
        plat::Point origin;
        plat::ClientToScreenPoint(m_Window, origin);
        return XPoint(origin.x + p.x, origin.y + p.y);
    }

    Area* Limbo() const { return g_Oberon.GetArea("Limbo"); }

    plat::HeadlessBackend* m_Backend = nullptr;
    plat::WindowHandle m_Window = nullptr;
    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XCursor> m_Cursor;
};
