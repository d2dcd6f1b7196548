#pragma once
// Two runs of a seeded demo compared frame by frame: each run records one
// value a frame (the digest of the stage once the frame is drawn), and the
// comparison names the first frame where the runs part, with both values,
// so that a failure points at the frame to look into.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Settings/SettingsStore.h"
#include "Platform/System/Clock.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Platform/Draw/Gdi.h"
#include "Graphics/XSprite.h"
#include "support/PortPixels.h"

namespace testsupport {

// "" when the runs recorded the same values, frame by frame; otherwise the
// first frame (counted from 1) where they differ, or where one run ended.
inline std::string FirstPartingFrame(const std::vector<uint32_t>& first, const std::vector<uint32_t>& second)
{
    const auto [a, b] = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
    if (a == first.end() && b == second.end())
        return "";
    const auto value = [](const std::vector<uint32_t>& run, std::vector<uint32_t>::const_iterator at) {
        return at == run.end() ? std::string("(the run had ended)") : std::to_string(*at);
    };
    return "the runs part at frame " + std::to_string(a - first.begin() + 1) + ": " + value(first, a) + " and " +
           value(second, b);
}

// Runs a demo scene's script to its end, keeping one value a frame (what
// the function makes of the scene once the frame is shown). False when a
// frame could not be shown; the values kept stop there.
template <class Scene, class Value>
bool RunSceneToEnd(Scene& scene, Value value, std::vector<uint32_t>& values)
{
    while (!scene.Done()) {
        scene.Step();
        if (!scene.ShowFrame())
            return false;
        values.push_back(value(scene));
    }
    return true;
}

// A run started as a first start at a fixed time: a settings store of its
// own (the folder is made), the headless clock at 1000 ms and the wall clock
// at a fixed second. The shared reset puts the clocks and the store back.
inline void StartRunAtFixedTime(plat::HeadlessBackend& backend, const std::filesystem::path& store)
{
    std::filesystem::create_directories(store);
    plat::SetSettingsFolderForTesting(store.string());
    backend.SetMilliseconds(1000);
    plat::SetWallClockForTesting(1700000000);
}

// What a run of a demo scene left: a value a frame and its overlay's lines.
struct SceneRun {
    std::vector<uint32_t> frames;
    std::vector<std::string> overlay;
};

// A demo scene run to its end (RunSceneToEnd) as a first start at a fixed
// time in a store of its own, the window put at the scene's size first.
// False when a frame could not be shown.
template <class Scene, class Value>
bool RunSceneAtFixedTime(plat::HeadlessBackend& backend, const std::filesystem::path& store, plat::WindowHandle window,
                         int width, int height, Value value, SceneRun& out)
{
    StartRunAtFixedTime(backend, store);
    plat::MoveWindowTo(window, 0, 0, width, height, true);
    Scene scene;
    const bool ran = RunSceneToEnd(scene, value, out.frames);
    out.overlay = scene.Overlay();
    return ran;
}

// A demo scene run twice as a first start at a fixed time, with a switch
// of the drawing off and then on (it is left on): "" when every frame's
// window pixels (as presented) are the same in both, else the first frame
// where they part. `presented` gets the pixels presented in all by each run.
template <class Scene>
std::string SameFramesEitherWay(bool& on, plat::HeadlessBackend& backend, const std::filesystem::path& root,
                                plat::WindowHandle window, int width, int height, int64_t (&presented)[2])
{
    struct SwitchReset {
        bool& on;
        ~SwitchReset() { on = true; }
    } reset{on};
    std::vector<uint32_t> frames[2];
    for (int run = 0; run < 2; ++run) {
        on = run == 1;
        presented[run] = 0;
        StartRunAtFixedTime(backend, root / ("either way " + std::to_string(run)));
        plat::MoveWindowTo(window, 0, 0, width, height, true);
        backend.ClearPresentLog();
        Scene scene;
        const auto value = [&backend, &presented, run, window](Scene&) {
            for (const plat::PresentRecord& present : backend.PresentLog())
                for (const plat::Rect& r : present.rects)
                    presented[run] += int64_t{r.right - r.left} * (r.bottom - r.top);
            backend.ClearPresentLog();
            const plat::ScreenSurface* surface = plat::WindowSurface(window);
            return surface != nullptr ? FrameDigest(*surface) : 0u;
        };
        if (!RunSceneToEnd(scene, value, frames[run]))
            return "run " + std::to_string(run) + " could not show frame " + std::to_string(frames[run].size() + 1);
    }
    return FirstPartingFrame(frames[0], frames[1]);
}

// The same with every sprite marked dirty at each step against sprites
// whose step changed nothing left clean (presented: redrawn, kept clean).
template <class Scene>
std::string KeptCleanAgainstRedrawn(plat::HeadlessBackend& backend, const std::filesystem::path& root,
                                    plat::WindowHandle window, int width, int height, int64_t (&presented)[2])
{
    return SameFramesEitherWay<Scene>(XSprite::s_KeepUnchangedClean, backend, root, window, width, height, presented);
}

} // namespace testsupport
