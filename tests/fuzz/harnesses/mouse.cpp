// The mouse's own loading (Characters/MouseSprite::InitMouseSprite): its
// figure description by slot ("\FzlFiles\Mouse\mouse1.lnz", the cockroach's
// "cockroach.lnz"), its scripts ("mouse.scp") and the sound list its
// figure names, over the starter mouse's ball data; a mouse of slot 0 and a
// cockroach made in a small world, their first script step taken, a few
// frames run, and both deleted.
//
// Input: parts, the figure description (written as both figures), the
// scripts and the sound list; a missing part leaves the starter's file.

#include <string>

#include "Characters/MouseSprite.h"
#include "Foundation/CShlGlobals.h"
#include "FuzzHarness.h"
#include "Objects/SessionID.h"
#include "WorldHarness.h"

namespace {

void MouseHarnessRun(int slot)
{
    auto* mouse = new MouseSprite;
    if (slot >= 0)
        g_MouseSprite[slot] = mouse;
    fuzz::IgnoringEngineErrors([&] {
        mouse->InitMouseSprite(GetNewSessionID(200));
        mouse->PopScript();
        mouse->SetDrawPoint(XPoint(320, 300));
        for (int frame = 0; frame < 3; ++frame) {
            ++g_ShlGlobals->m_frameTick;
            mouse->RunUpdate();
        }
    });
    if (slot >= 0)
        g_MouseSprite[slot] = nullptr;
    delete mouse;
}

} // namespace

CUBBIT_FUZZ_HARNESS(mouse)
{
    fuzz::SetUpEnvironment();
    fuzz::InstallStarterProgram();
    const std::vector<std::string_view> parts = fuzz::SplitParts(data, size);
    // The starter's files, kept once, put back under a missing part.
    static const std::string s_Starter[] = {fuzz::ReadProgramFile("FzlFiles/Mouse/mouse1.lnz"),
        fuzz::ReadProgramFile("FzlFiles/Mouse/mouse.scp"), fuzz::ReadProgramFile("FzlFiles/Mouse/Sounds_Mouse.txt")};
    const char* const files[] = {"FzlFiles/Mouse/mouse1.lnz", "FzlFiles/Mouse/mouse.scp",
        "FzlFiles/Mouse/Sounds_Mouse.txt"};
    for (size_t i = 0; i < 3; ++i)
        fuzz::WriteProgramFile(files[i], i < parts.size() ? parts[i] : std::string_view(s_Starter[i]));
    fuzz::WriteProgramFile("FzlFiles/Mouse/cockroach.lnz", parts[0]);

    fuzz::MakeSmallWorld();
    g_MouseSprite.SetSize(5);
    MouseHarnessRun(0);
    MouseHarnessRun(-1);
    g_MouseSprite.SetSize(0);
    fuzz::EndSmallWorld();
}
