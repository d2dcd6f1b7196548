// SoundDemo: the starter sounds played through the sound facade and the
// starter tunes through the music engine, with the engine's slot table and
// the music's master tempo and volume drawn as they change (see
// SoundDemoScene.h). The sounds come from the program folder as the game
// finds them: the foley list "Art\AutoBuild\Sounds_Global.txt" and the
// sound module "Resource\CubbitSnd.dll"; the tunes from "Resource\Songz".
//
//   SoundDemo [milliseconds]           interactive; Esc ends it, as does the
//                                      time when one is given
//   SoundDemo --script [milliseconds]  plays the fixed script in the window
//   SoundDemo --record FILE            runs the fixed script on the headless
//                                      device and writes what it heard to
//                                      FILE (16-bit stereo WAVE)
//
// Keys: 1 to 6 play the foley sounds, L loops one, A starts or stops the
// ambience (which streams), M mutes and P pauses every sound, S stops them
// all; the pointer's x sets the pan and its y the pitch. F1 to F3 play the
// lullaby, the march and the waltz, F4 stops the music, Left and Right slow
// it down and speed it up, Down and Up turn it down and up, U mutes and
// un-mutes it.
//
// Without a sound device the game's warning shows once and the demo runs
// silent; SDL_AUDIODRIVER=dummy asks SDL for its silent driver.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <span>
#include <string>

#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XApex.h"
#include "Platform/Backend.h"
#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/Module.h"
#include "Platform/Input/Input.h"
#include "Platform/System/Clock.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Platform/sdl/SdlBackend.h"
#include "SoundDemoScene.h"

namespace {

constexpr const char* cName = "SoundDemo";
constexpr uint32_t cFrameMilliseconds = 40;
constexpr uint32_t cEscapeKey = 0x1B;

int Usage()
{
    std::fprintf(stderr,
                 "usage: %s [milliseconds]\n"
                 "       %s --script [milliseconds]\n"
                 "       %s --record FILE\n",
                 cName, cName, cName);
    return 2;
}

bool ParseMilliseconds(const char* text, uint32_t& out)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (text[0] < '0' || text[0] > '9' || *end != '\0' || errno != 0 || value > 0x7FFFFFFFul)
        return false;
    out = static_cast<uint32_t>(value);
    return true;
}

int Record(const char* file)
{
    plat::HeadlessBackend& backend = plat::InstallHeadlessBackend();
    NewGlobals(plat::ProgramModule());
    int result = 0;
    {
        SoundDemoPlayer player;
        const std::vector<ScriptStep> script = SoundDemoScript(player.FoleyCount());
        std::vector<ScriptSpan> spans;
        std::string error;
        if (!RunSoundDemoScript(backend.Audio(), player, script, spans, error)) {
            std::fprintf(stderr, "%s: the script failed: %s\n", cName, error.c_str());
            result = 1;
        } else {
            const uint32_t rate = backend.Audio().Rate();
            const std::vector<uint8_t> image = StereoWaveImage(backend.Audio().Recording(), rate);
            const plat::AtomicWriteResult written = plat::WriteFileAtomic(file, std::span<const uint8_t>(image));
            if (!written.Ok()) {
                std::fprintf(stderr, "%s: %s could not be written: %s\n", cName, file, written.Reason().c_str());
                result = 1;
            } else {
                std::printf("%s: %.2f seconds at %u frames a second written to %s\n", cName,
                            double(backend.Audio().RecordedFrames()) / rate, rate, file);
            }
        }
    }
    DeleteGlobals();
    return result;
}

// One frame's input: keys to the player, the pointer's place to its
// effects. False when the user asked to quit.
bool TakeInput(plat::WindowHandle window, SoundDemoPlayer& player)
{
    plat::InputMessage message;
    while (plat::PeekInputMessage(plat::msg::KeyFirst, plat::msg::MouseLast, true, &message)) {
        if (message.message == plat::msg::KeyDown) {
            if (message.key == cEscapeKey)
                return false;
            player.HandleKey(message.key);
        } else if (message.message == plat::msg::MouseMove) {
            plat::Point point{message.x, message.y};
            if (plat::ScreenToClientPoint(window, point))
                player.SetPointer(point.x, point.y, cSoundDemoWidth, cSoundDemoHeight);
        }
    }
    return true;
}

int RunWindow(bool scripted, uint32_t duration)
{
    std::string error;
    if (!plat::InstallSdlBackend(error)) {
        std::fprintf(stderr, "%s: the platform could not start: %s\n", cName, error.c_str());
        return 1;
    }
    NewGlobals(plat::ProgramModule());
    InitMath();
    plat::WindowHandle window = plat::CreateMainWindow("Cubbit sound", cSoundDemoWidth, cSoundDemoHeight);
    if (window == nullptr) {
        std::fprintf(stderr, "%s: no window could be opened (is there a display?)\n", cName);
        DeleteGlobals();
        return 1;
    }
    g_ShlGlobals->m_hMainWindow = window;
    g_ShlGlobals->mHwndCurrent = window;
    g_ShlGlobals->SetShlRect(XRect(0, 0, cSoundDemoWidth, cSoundDemoHeight));
    g_ShlGlobals->m_appActive = true;

    // A scripted run never waits on a box: without a sound device it says
    // so on standard error alone.
    if (scripted && g_DlgGlobals != nullptr)
        g_DlgGlobals->m_warnAboutSoundInit = false;
    int result = 0;
    try {
        SoundDemoPlayer player;
        SoundDemoScene scene;
        if (!player.Ready())
            std::fprintf(stderr, "%s: no sound device: the demo runs silent\n", cName);
        const std::vector<ScriptStep> script = scripted ? SoundDemoScript(player.FoleyCount()) : std::vector<ScriptStep>();
        size_t nextStep = 0;
        uint32_t stepEnds = 0;   // when the current step's stretch ends
        bool waitingForQuiet = false;

        const uint32_t start = plat::Milliseconds();
        uint32_t next = start;
        while (duration == 0 || plat::Milliseconds() - start < duration) {
            if (!TakeInput(window, player))
                break;
            const uint32_t now = plat::Milliseconds() - start;
            while (player.Ready() && nextStep < script.size() &&
                   (waitingForQuiet ? !AnySlotPlaying() : int32_t(now - stepEnds) >= 0)) {
                const ScriptStep& step = script[nextStep++];
                ApplyScriptStep(player, step);
                waitingForQuiet = step.untilQuiet;
                stepEnds = now + step.milliseconds;
            }
            scene.Draw(player);
            if (!scene.ShowFrame()) {
                std::fprintf(stderr, "%s: a frame could not be shown\n", cName);
                result = 1;
                break;
            }
            next += cFrameMilliseconds;
            const uint32_t later = plat::Milliseconds();
            if (static_cast<int32_t>(next - later) > 0)
                plat::CurrentBackend().Sleep(next - later);
            else
                next = later;
        }
    } catch (ErrorType code) {
        std::fprintf(stderr, "%s: engine error %d (%s)\n", cName, static_cast<int>(code),
                     XApex::theirErrorParamString1);
        result = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", cName, e.what());
        result = 1;
    }
    plat::DestroyMainWindow(window);
    DeleteGlobals();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    uint32_t duration = 0;
    if (argc >= 2 && std::strcmp(argv[1], "--record") == 0)
        return argc == 3 ? Record(argv[2]) : Usage();
    const bool scripted = argc >= 2 && std::strcmp(argv[1], "--script") == 0;
    const int durationArg = scripted ? 2 : 1;
    if (argc > durationArg + 1 || (argc == durationArg + 1 && !ParseMilliseconds(argv[durationArg], duration)))
        return Usage();
    return RunWindow(scripted, duration);
}
