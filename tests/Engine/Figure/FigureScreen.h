#pragma once
// The screen as the game sets it up, for figure tests that pack pictures:
// a palette of distinct colours, the shell window and the screen port,
// whose drawing contexts carry the port-to-port copy of a picture. Colours
// are then drawn as their own indices.

#include <gtest/gtest.h>

#include <memory>

#include "Graphics/XDrawPort.h"
#include "Platform/WindowSystem/Window.h"
#include "support/ScreenPort.h"

class FigureScreen {
public:
    // Needs the settings objects (the starter baby fixture makes them).
    void Open()
    {
        testsupport::SetGamePalette(testsupport::DistinctColour);
        m_Window = testsupport::OpenShellWindow("figure", 64, 48);
        ASSERT_NE(m_Window, nullptr);
        m_Screen = testsupport::MakeScreenPort();
        for (int i = 0; i < 256; ++i)
            XDrawPort::sColorIndexTranslateTable[i] = static_cast<unsigned char>(i);
    }

    void Close()
    {
        if (XDrawPort::theirScreenDC != nullptr)
            XDrawPort::CloseScreenDrawPort();
        m_Screen.reset();
        if (m_Window != nullptr)
            plat::DestroyMainWindow(m_Window);
        m_Window = nullptr;
    }

private:
    plat::WindowHandle m_Window = nullptr;
    std::unique_ptr<XDrawPort> m_Screen;
};
