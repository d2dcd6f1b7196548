#pragma once
// What the figure harnesses share: a figure built as the figure viewer
// builds one (description and ball animation data read where the game reads
// them), its frames expanded and drawn into a small port.

#include "FigureViewerDraw.h"
#include "FuzzHarness.h"
#include "Graphics/XDrawPort.h"

namespace fuzz {

// The 96 x 96 8-bit port the figure harnesses draw into, made once.
inline XDrawPort& FigurePort()
{
    static XDrawPort* s_Port = nullptr;
    if (s_Port == nullptr) {
        s_Port = new XDrawPort;
        const XRect r(0, 0, 96, 96);
        s_Port->XInitPort(&r, 8, true, true, false);
    }
    return *s_Port;
}

// Builds the figure and draws up to `frames` of its frames in a few turns;
// the engine's errors are the readers' refusals.
inline void BuildAndDrawFigure(const FigureViewerSource& source, unsigned int seed, int frames)
{
    XDrawPort& port = FigurePort();
    IgnoringEngineErrors([&] {
        FigureViewerFigure figure(source, seed);
        const int count = std::min(figure.FrameCount(), frames);
        for (int f = 0; f < count; ++f) {
            FigureViewerPose pose;
            pose.frame = f;
            pose.yaw = 40 * f - 60;
            pose.pitch = f % 2 == 0 ? 0 : 12;
            pose.scale = f % 3 == 2 ? 160 : 96;
            pose.step = f;
            figure.Draw(port, pose, 138);
        }
    });
}

} // namespace fuzz
