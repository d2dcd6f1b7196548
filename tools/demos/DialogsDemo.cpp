// DialogsDemo: the game's dialogs of a new family member and of the Help
// menu, one after another (see DialogsDemoScene.h). Each dialog stays up
// for a while, then the demo answers it as a player would: it types the
// names and presses the button. Message boxes are answered with their
// first button. The window's title tells what each step left behind. The
// demo runs in a program folder of its own (the pets it names are saved
// there) and ends a little after the last step.
//
//   DialogsDemo [milliseconds per dialog]   default 2500
//
// Under a virtual display:
//   xvfb-run -a -s "-screen 0 1024x768x24" build/<config>/bin/DialogsDemo 1500

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "DemoRunner.h"
#include "DialogsDemoBabyMenus.h"
#include "DialogsDemoScene.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/Timer.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowMessages.h"

namespace {

uint32_t g_Pause = 2500;

// The demo's player: answers each dialog with the next answer of the
// running step after the pause.
class TimedAnswers : public plat::DialogScript {
public:
    std::deque<DialogsDemoAnswer> m_Answers;

    int MessageBoxAsked(const char* text, const char* caption, uint32_t, bool) override
    {
        // What a box said goes to the log with the steps' results.
        std::printf("  box \"%s\": %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
        return plat::kIdOk;
    }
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
        plat::SetWindowTimer(view.dialog, 1, std::max(g_Pause, answer.afterMilliseconds), &Answer);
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

// Between two steps the room shows alone for half a second.
constexpr int cFramesBetweenSteps = 15;

class DialogsDemoLoop : public DemoLoop {
public:
    DialogsDemoLoop() { plat::SetDialogScript(&g_Player); }
    ~DialogsDemoLoop() override { plat::SetDialogScript(nullptr); }

    bool Frame(uint32_t) override
    {
        if (!m_Scene.ShowFrame())
            return false;
        const auto& steps = DialogsDemoScene::Steps();
        if (++m_Frames % cFramesBetweenSteps != 0 || m_Step >= steps.size())
            return true;
        const DialogsDemoStep& step = steps[m_Step];
        g_Player.m_Answers.assign(step.answers.begin(), step.answers.end());
        const auto started = std::chrono::steady_clock::now();
        const std::string result = m_Scene.Run(m_Step);
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("%s (%.1f s): %s\n", step.what, seconds, result.c_str());
        std::fflush(stdout);
        plat::SetWindowLabel(m_Scene.Owner(), (std::string("Dialogs Demo: ") + step.what + ": " + result).c_str());
        ++m_Step;
        return true;
    }

private:
    DialogsDemoScene m_Scene;
    int m_Frames = 0;
    size_t m_Step = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        g_Pause = uint32_t(std::strtoul(argv[1], nullptr, 10));
    SetBabyMenuStepPause(g_Pause);
    // Every dialog up for the pause, and the room alone between the steps.
    size_t dialogs = 0;
    for (const DialogsDemoStep& step : DialogsDemoScene::Steps())
        for (const DialogsDemoAnswer& answer : step.answers)
            dialogs += answer.afterMilliseconds > g_Pause ? 1 + answer.afterMilliseconds / g_Pause : 1;
    const uint32_t duration = uint32_t(dialogs) * (g_Pause + 200) +
                              uint32_t(DialogsDemoScene::Steps().size() + 2) * cFramesBetweenSteps * 33 + 2000;
    return RunDemoInOwnFolder({"DialogsDemo", "Dialogs Demo", cDialogsDemoWidth, cDialogsDemoHeight, 33}, duration,
        [](const std::filesystem::path& starter, const std::filesystem::path& program) {
            DialogsDemoScene::PrepareProgramFolder(starter, program);
        },
        [] { return std::make_unique<DialogsDemoLoop>(); });
}
