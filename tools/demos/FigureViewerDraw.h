#pragma once
// The figure viewer's drawing: a figure built from a description (".lnz")
// and its ball animation data (".bhd" header and ".bdt" groups), drawn frame
// by frame, turned and scaled, over a plain background into an 8-bit port.
// Everything is read where the game reads it (paths in the game's form are
// under the program folder); nothing is written. The viewer program shows it
// in a window; a test draws it headless and checks golden checksums.

#include <cstdint>
#include <memory>
#include <string>

#include "Figure/BallState.h"
#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"

class Linez;
class XDrawPort;
class XOrbel;
class XOrbelDataBase;

// Where a figure's files are: its description, and the folder (ending in a
// separator) and tag of its animation data (folder + tag + ".bhd").
struct FigureViewerSource {
    std::string description;
    std::string folder;
    std::string tag;
};

// The starter baby as the content build puts it in the program folder.
FigureViewerSource FigureViewerBaby();

// What to show: a frame, the figure's turn and its scale in 256ths (by
// default about a fifth of full size: the starter baby, whose art is drawn
// for the game's scale of 100, then fits whole in a picture of 160 pixels).
struct FigureViewerPose {
    int32_t frame = 0;
    int32_t yaw = 0;
    int32_t pitch = 0;
    int32_t roll = 0;
    int32_t scale = 52;
    int32_t step = 0; // the whiskers twitch on every sixth step
};

// The state of a pose for a figure (scales, turn, eyes open).
BallState FigureViewerStateOf(const XOrbel& figure, const FigureViewerPose& pose);
// Fills the port with the background and draws the figure in the state
// centred in it.
void FigureViewerDrawCentred(XOrbel& figure, XDrawPort& port, BallState& state, int background);
// Draws the figure in the state centred in a cell of the port, over what
// the port holds.
void FigureViewerDrawInCell(XOrbel& figure, XDrawPort& port, BallState& state, const XRect& cell);

class FigureViewerFigure {
public:
    // Needs the shell settings (g_ShlGlobals) with the program folder set
    // and the trigonometry tables filled. Raises the engine's errors (a
    // missing or damaged file).
    explicit FigureViewerFigure(const FigureViewerSource& source, unsigned int seed = 1);
    // A description made elsewhere (a mixed child's, say), taken over and
    // shown on the frame data of the source's folder and tag.
    FigureViewerFigure(const FigureViewerSource& frame, std::unique_ptr<Linez> description);
    ~FigureViewerFigure();
    FigureViewerFigure(const FigureViewerFigure&) = delete;
    FigureViewerFigure& operator=(const FigureViewerFigure&) = delete;

    XOrbel& Figure() { return *m_Figure; }
    Linez& Description() { return *m_Linez; }
    int32_t FrameCount() const;
    // Whether the description read from a file gives every ball of the frame
    // data its line of "[Orbel Info]": a file cut short before that (or
    // missing the section) would show grey balls of default colours.
    bool HasEveryBallsInfo();

    // The state of a pose (scales, turn, eyes open).
    BallState StateOf(const FigureViewerPose& pose) const;

    // Fills the port with the background and draws the figure centred in
    // it.
    void Draw(XDrawPort& port, const FigureViewerPose& pose, int background);
    // Draws the figure centred in a cell of the port, over what it holds.
    void DrawInCell(XDrawPort& port, const FigureViewerPose& pose, const XRect& cell);

private:
    std::unique_ptr<Linez> m_Linez;
    XOrbel* m_Figure = nullptr;
    XTRefCountSmartPtr<XOrbelDataBase*> m_Ref;
    BallState m_State;
};
