// DialogsDemo: the game's dialogs of a new family member and of the Help
// menu, one after another (see DialogsDemoScene.h). Each dialog stays up
// for a while, then the demo answers it as a player would: it types the
// names and presses the button. Message boxes are answered with their
// first button. The window's title tells what each step left behind.
//
//   DialogsDemo [milliseconds per dialog]   default 2500
//
// Under a virtual display:
//   xvfb-run -a -s "-screen 0 1024x768x24" build/<config>/bin/DialogsDemo 1500

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "DialogsDemoScene.h"
#include "Foundation/CShlGlobals.h"
#include "Platform/Files/Module.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Timer.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/sdl/SdlBackend.h"

namespace {

uint32_t g_Pause = 2500;

// The demo's player: answers each dialog with the next answer of the
// running step after the pause.
class TimedAnswers : public plat::DialogScript {
public:
    std::deque<DialogsDemoAnswer> m_Answers;

    int MessageBoxAsked(const char*, const char*, uint32_t, bool) override { return plat::kIdOk; }
    void MessageBoxShown(plat::WindowHandle box, int answer) override
    {
        s_Box = box;
        s_BoxAnswer = answer;
        plat::SetWindowTimer(box, 1, g_Pause, &EndBox);
    }
    void MessageBoxEnded(int) override {}

    void DialogShown(const plat::DialogView& view) override
    {
        DialogsDemoAnswer answer;
        if (!m_Answers.empty()) {
            answer = m_Answers.front();
            m_Answers.pop_front();
        }
        s_Pending = answer;
        plat::SetWindowTimer(view.dialog, 1, g_Pause, &Answer);
    }
    void DialogFinished(const plat::DialogView&, intptr_t) override {}
    void ModelessDialogCreated(const plat::DialogView&) override {}

private:
    static void EndBox(plat::WindowHandle box, uint32_t, uintptr_t id, uint32_t)
    {
        plat::KillWindowTimer(box, id);
        plat::EndModalDialog(box, s_BoxAnswer);
    }
    static void Answer(plat::WindowHandle dialog, uint32_t, uintptr_t id, uint32_t)
    {
        plat::KillWindowTimer(dialog, id);
        for (const auto& [item, text] : s_Pending.texts)
            plat::SetDialogItemText(dialog, item, text.c_str());
        if (s_Pending.press != 0)
            plat::SendDialogMessage(dialog, plat::msg::Command, static_cast<uintptr_t>(s_Pending.press), 0);
        if (!plat::DialogEnded(dialog))
            plat::SendDialogMessage(dialog, plat::msg::Close, 0, 0);
    }

    static inline plat::WindowHandle s_Box = nullptr;
    static inline int s_BoxAnswer = 0;
    static inline DialogsDemoAnswer s_Pending;
};

TimedAnswers g_Player;
DialogsDemoScene* g_Scene = nullptr;
size_t g_Step = 0;

void NextStep(plat::WindowHandle window, uint32_t, uintptr_t id, uint32_t)
{
    plat::KillWindowTimer(window, id);
    const auto& steps = DialogsDemoScene::Steps();
    if (g_Step >= steps.size()) {
        plat::PostQuitRequest(0);
        return;
    }
    const DialogsDemoStep& step = steps[g_Step];
    g_Player.m_Answers.assign(step.answers.begin(), step.answers.end());
    const auto started = std::chrono::steady_clock::now();
    const std::string result = g_Scene->Run(g_Step);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s (%.1f s): %s\n", step.what, seconds, result.c_str());
    std::fflush(stdout);
    plat::SetWindowLabel(window, (std::string("Dialogs Demo: ") + step.what + ": " + result).c_str());
    ++g_Step;
    plat::SetWindowTimer(window, 1, 500, &NextStep);
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    if (!plat::InstallSdlBackend(error)) {
        std::fprintf(stderr, "DialogsDemo: the platform could not start: %s\n", error.c_str());
        return 1;
    }
    if (argc > 1)
        g_Pause = uint32_t(std::strtoul(argv[1], nullptr, 10));
    NewGlobals(plat::ProgramModule());
    int code = 0;
    {
        DialogsDemoScene scene;
        if (scene.Owner() == nullptr) {
            std::fprintf(stderr, "DialogsDemo: no window could be opened (is there a display?)\n");
            code = 1;
        } else {
            g_Scene = &scene;
            plat::SetDialogScript(&g_Player);
            plat::DesignateMainWindow(scene.Owner());
            plat::SetWindowTimer(scene.Owner(), 1, 500, &NextStep);
            code = plat::RunMessageLoop();
            plat::SetDialogScript(nullptr);
            g_Scene = nullptr;
        }
    }
    DeleteGlobals();
    return code;
}
