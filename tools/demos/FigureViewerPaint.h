#pragma once
// The figure viewer's paint mode and breeds view.
//
// Paint mode: the starter baby as a dressed character (FigureViewerDresser)
// whose colours the player changes with clicks, as the paint toys and the
// undressing hand do in the game: a click dyes the colour group under the
// pointer with the next ramp, a click with Shift takes off the garment
// under the pointer, a key restores the figure's own colours, and a key
// writes a head shot and a framed portrait as BMP files.
//
// Breeds view: the two breeds of the cat and of the dog of our own (the
// content build puts them in FzlFiles/Cat and FzlFiles/Dog) side by side in
// the same pose, the plain breed left of the long one.
//
// The viewer program shows both in a window; a test runs them headless.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FigureViewerDraw.h"
#include "FigureViewerDress.h"
#include "Foundation/XTRect.h"

class XDrawPort;

// The files of the pet breeds: the cat's plain and long breed, then the
// dog's, in that order.
const std::vector<FigureViewerSource>& FigureViewerPetBreeds();

// The picture files the paint mode writes into a folder.
inline constexpr const char* cFigureViewerSnapshotFile = "snapshot.bmp";
inline constexpr const char* cFigureViewerPortraitFile = "portrait.bmp";

// A packed 8-bit picture (XOrbel::Snapshot's block) as the bytes of a BMP
// file: a 14-byte file header, then the picture's header, palette and rows.
// Empty for a block that is not such a picture.
std::string FigureViewerBmpBytes(void* picture);

class FigureViewerPainter {
public:
    // The starter baby in the pose, its glue ball at the port's centre,
    // dressed in the starter diaper, shirt and cap.
    FigureViewerPainter(XSize portSize, const FigureViewerPose& pose);

    FigureViewerDresser& Dresser() { return m_Dresser; }

    // Dyes the colour group under the point (the paint ball's or the
    // ball's) with the next of the 22 ramps. Returns the group, or -1 when
    // no ball is under the point (nothing changes then).
    int DyeAt(const XPoint& point);
    // The ramp the next dye uses.
    int NextRamp() const { return m_NextRamp; }
    // Takes off the garment under the point, as the undressing hand does
    // (a garment near the point wins over bare skin in front of it). True
    // when one came off.
    bool UndressAt(const XPoint& point);
    // Gives the figure back its own colours.
    void Restore();

    // Writes the head shot (the figure at its natural size on background
    // 177 in a 200 x 150 window centred on it) and a portrait (a frame, the starter star as a
    // decoration and the breed name) into the folder as
    // cFigureViewerSnapshotFile and cFigureViewerPortraitFile; each file is
    // replaced whole or not at all. Returns the paths written; raises the
    // engine's errors of the snapshot, and a write that fails is reported
    // on stderr and left out.
    std::vector<std::filesystem::path> WritePictures(const std::filesystem::path& folder);

    // Fills the port with the background and draws the character.
    void Draw(XDrawPort& port, int background);

private:
    // Where the character's figure is placed in the port, and its pose.
    XRect FigureRect();
    BallState& State();

    FigureViewerDresser m_Dresser;
    int m_NextRamp = 0;
};

class FigureViewerBreeds {
public:
    // Reads the four breeds (FigureViewerPetBreeds); raises the engine's
    // errors for a missing or damaged file.
    FigureViewerBreeds();
    ~FigureViewerBreeds();
    FigureViewerBreeds(const FigureViewerBreeds&) = delete;
    FigureViewerBreeds& operator=(const FigureViewerBreeds&) = delete;

    int32_t Count() const { return static_cast<int32_t>(m_Figures.size()); }
    FigureViewerFigure& Figure(int32_t i) { return *m_Figures[size_t(i)]; }
    // The cell of breed i in a port of the size: the cats in the top row,
    // the dogs in the bottom row, the plain breed on the left.
    static XRect Cell(int32_t i, XSize portSize);

    // Fills the port with the background and draws each breed in the pose,
    // centred in its cell.
    void Draw(XDrawPort& port, const FigureViewerPose& pose, int background);

private:
    std::vector<std::unique_ptr<FigureViewerFigure>> m_Figures;
};
