#pragma once
// The figure viewer's drawing: a figure built from a description (".lnz")
// and its ball animation text (written to ".bhd"/".bdt" files in the
// program folder's "Fig" folder with the ball data writer), drawn frame by
// frame, turned and scaled, over a plain background into an 8-bit port. The
// viewer program shows it in a window; a test draws it headless and checks
// golden checksums.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "Figure/BallState.h"
#include "Foundation/XTSmartPtr.h"

class Linez;
class XDrawPort;
class XOrbel;
class XOrbelDataBase;

// The starter baby's sources (content/).
std::filesystem::path FigureViewerBabyDescription();
std::filesystem::path FigureViewerBabyAnimation();

// What to show: a frame, the figure's turn and its scale in 256ths.
struct FigureViewerPose {
    int32_t frame = 0;
    int32_t yaw = 0;
    int32_t pitch = 0;
    int32_t roll = 0;
    int32_t scale = 256;
    int32_t step = 0; // the whiskers twitch on every sixth step
};

class FigureViewerFigure {
public:
    // Needs the shell settings (g_ShlGlobals) with the program folder set:
    // the animation is written to its "Fig" folder under the tag the text
    // names. The trigonometry tables must be filled. Raises the engine's
    // errors; a faulty animation text throws balldata::BallDataError.
    FigureViewerFigure(const std::filesystem::path& description, const std::filesystem::path& animation,
        unsigned int seed = 1);
    ~FigureViewerFigure();
    FigureViewerFigure(const FigureViewerFigure&) = delete;
    FigureViewerFigure& operator=(const FigureViewerFigure&) = delete;

    XOrbel& Figure() { return *m_Figure; }
    Linez& Description() { return *m_Linez; }
    int32_t FrameCount() const;

    // The state of a pose (scales, turn, eyes open).
    BallState StateOf(const FigureViewerPose& pose) const;

    // Fills the port with the background and draws the figure centred in
    // it.
    void Draw(XDrawPort& port, const FigureViewerPose& pose, int background);

private:
    std::unique_ptr<Linez> m_Linez;
    XOrbel* m_Figure = nullptr;
    XTRefCountSmartPtr<XOrbelDataBase*> m_Ref;
    BallState m_State;
};

// FNV-1a (32 bits) of a port's pixels, row by row, the row padding left out.
uint32_t FigureViewerChecksum(XDrawPort& port);
