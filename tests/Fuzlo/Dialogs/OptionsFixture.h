#pragma once
// The shell's settings and main window in a sandbox program folder, with
// the music engine, a program file of the game's own name, a private
// autostart folder, and helpers that install toy chests (catalogue entries
// and chest modules holding a "THUMBNAIL" resource) and run the General
// Options dialog under the scripted user.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Dialogs/DialogBitmaps.h"
#include "Dialogs/GeneralOptions.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Platform/Files/Module.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/ResourcePack.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Shell/FuzloApp.h"
#include "rescomp/Script.h"
#include "support/BmpBuilder.h"
#include "support/TestSandbox.h"

// An 8-bit picture of one colour, as a BMP file.
inline std::string SolidBmp(int width, int height, plat::ColorQuad colour)
{
    testsupport::BmpBuilder bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.colors = {plat::ColorQuad{0, 0, 0, 0}, colour};
    bmp.colorsUsed = 2;
    bmp.pixel = [](int, int) { return uint8_t(1); };
    return bmp.Build();
}

// PaintToyChestChoice into a picture of the dialog's client area: whether a
// thumbnail was painted; each pixel inside the thumbnail's frame goes to
// `pixel` as 0xRRGGBB.
inline bool PaintChestChoiceInto(plat::WindowHandle dialog, const std::function<void(uint32_t)>& pixel)
{
    plat::Rect client;
    plat::GetWindowClientRect(dialog, client);
    plat::BitmapHandle picture = plat::CreateDisplayBitmap(nullptr, client.right, client.bottom);
    plat::DcHandle dc = plat::OpenMemoryContext(nullptr);
    plat::BitmapHandle old = plat::UseBitmap(dc, picture);
    const bool painted = PaintToyChestChoice(dc, dialog);
    XTRect<int, long> frame;
    plat::BitmapFacts facts;
    if (GetDlgItemClientRect(dialog, general_options::Thumbnail, frame) && plat::QueryBitmap(picture, facts))
        for (int y = frame.top; y < frame.bottom; ++y)
            for (int x = frame.left; x < frame.right; ++x) {
                const int row = facts.topDown ? y : facts.height - 1 - y;
                uint32_t value;
                std::memcpy(&value, facts.bits + size_t(row) * size_t(facts.rowBytes) + size_t(x) * 4, 4);
                pixel(value & 0xFFFFFF);
            }
    plat::UseBitmap(dc, old);
    plat::DestroyContext(dc);
    plat::DestroyBitmap(picture);
    return painted;
}

class OptionsFixture : public ::testing::Test {
protected:
    OptionsFixture() : m_Sandbox("options") {}

    void SetUp() override
    {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        m_SavedConfig = config != nullptr ? std::optional<std::string>(config) : std::nullopt;
        setenv("XDG_CONFIG_HOME", (m_Sandbox.Root() / "config").c_str(), 1);
        m_Backend = &plat::InstallHeadlessBackend();
        NewGlobals(plat::ProgramModule());
        g_FuzloApp.RegisterWindowClass();
        g_FuzloApp.CreateMainWindow();
        g_ShlGlobals->ConstructMusicEngineForTesting();
        m_Sandbox.Write("Cubbit", "program");
        SafeProgramFile((m_Sandbox.Program() / "Cubbit").string());
    }

    void TearDown() override
    {
        if (plat::IsLiveWindow(g_ShlGlobals->m_hMainWindow))
            plat::DestroyWindowObject(g_ShlGlobals->m_hMainWindow);
        if (g_FuzloApp.m_ClassRegistered) {
            plat::UnregisterWindowClass(c_ShellWindowClass);
            g_FuzloApp.m_ClassRegistered = false;
        }
        if (m_SavedConfig)
            setenv("XDG_CONFIG_HOME", m_SavedConfig->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    static void SafeProgramFile(const std::string& path)
    {
        std::snprintf(g_ShlGlobals->m_programFile, sizeof g_ShlGlobals->m_programFile, "%s", path.c_str());
    }

    std::filesystem::path Autostart() const { return m_Sandbox.Root() / "config" / "autostart"; }

    // A chest module at "Resource/ZedUzozad/<file>.chest" whose "THUMBNAIL"
    // bitmap resource holds `thumbnail` (none when empty).
    void WriteChestModule(const std::string& file, const std::string& thumbnail)
    {
        const std::filesystem::path work = m_Sandbox.Root() / "modules";
        std::filesystem::create_directories(work);
        std::string script = "STRINGTABLE\n1000 \"" + file + "\"\nEND\n";
        if (!thumbnail.empty()) {
            std::ofstream(work / "thumb.bmp", std::ios::binary) << thumbnail;
            script += "BITMAP THUMBNAIL \"thumb.bmp\"\n";
        }
        const std::vector<uint8_t> pack = rescomp::CompileScriptText(script, "chest.rcs", work.string());
        std::string bytes(pack.begin(), pack.end());
        const std::vector<uint8_t> trailer = plat::MakePackTrailer(0, static_cast<uint32_t>(pack.size()));
        bytes.append(trailer.begin(), trailer.end());
        m_Sandbox.Write("Resource/ZedUzozad/" + file + ".chest", bytes);
    }

    // A catalogued chest of that name, with its module.
    void AddChest(const std::string& name, const std::string& thumbnail = "")
    {
        DownloadInfo::GetZedUzozadInfo().Append(LoadInfo(-1, name.c_str()));
        WriteChestModule(name, thumbnail);
    }

    // Runs the dialog from its opener with the scripted answer.
    void Run(const plat::DialogAnswer& answer)
    {
        m_Backend->QueueDialogAnswer(answer);
        DoGeneralOptionsDialog();
    }

    const plat::DialogRecord* Record(int id) const
    {
        for (const auto& r : m_Backend->DialogLog())
            if (r.id == id)
                return &r;
        return nullptr;
    }

    TestSandbox m_Sandbox;
    plat::HeadlessBackend* m_Backend = nullptr;
    std::optional<std::string> m_SavedConfig;
};
