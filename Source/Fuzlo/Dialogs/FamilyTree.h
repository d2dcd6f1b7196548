#pragma once
// A baby's family tree: framed pictures of its ancestors growing to the
// right, the mother above and the father below each child, joined by
// black connectors.

#include <cstdint>
#include <memory>

#include "Platform/Draw/Gdi.h"
#include "Platform/Handles.h"

class AncestryInfo;

// The tree's measures, set when a tree view is made.
struct FamilyTreeMetrics {
    int rowHeight = 50;    // four caption lines + 20
    int halfSpacing = 70;  // (rowHeight + 90) / 2
    int depth = 0;         // generations shown after the root
    int Width() const { return depth * 209 + 188; }
    int Height() const { return halfSpacing * 2 * (1 << depth) + 120; }
    // The root's anchor.
    int RootX() const { return 94; }
    int RootY() const { return Height() / 2 - 40; }
};
extern FamilyTreeMetrics g_FamilyTree;

// Where a tree is drawn: the context, the part to repaint (in the
// context's pixels) and the tree's point shown at the context's top-left
// (the scroll positions).
struct FamilyTreeCanvas {
    plat::DcHandle dc = nullptr;
    plat::Rect repaint{};
    int originX = 0;
    int originY = 0;
    // What was drawn, for tests: nodes, connector sets, records visited.
    int nodesDrawn = 0;
    int connectorsDrawn = 0;
    int visited = 0;
};

// Measures the caption (string 7003 of four lines) in the context's font
// and sets the row height and half spacing; the depth from the record's
// generations (at most `maxDepth`).
void MeasureFamilyTree(plat::DcHandle dc, const AncestryInfo* root, int maxDepth);

// Draws the record at anchor (x, y) and, while depth >= 1, its parents.
// The caption format takes name, breed, date and adopter. Nodes and
// connectors outside the repaint rectangle are skipped; their parents are
// still visited. `fallback` is the picture of a record that is no adopted
// baby (none when null).
void DrawFamilyTree(const AncestryInfo* record, FamilyTreeCanvas& canvas, int x, int y, int depth,
                    const char* captionFormat, plat::BitmapHandle fallback);

// The ancestry of adopted baby n as its tree's root: its name, breed, sex
// and identifier, with the parents its record knows. Null for no baby.
std::unique_ptr<AncestryInfo> AdoptedBabyAncestry(int32_t n);

// The family-tree window: a top-level window of its own that scrolls over
// the tree of one adopted baby, its place kept in the dialog settings and
// stored as "Family Tree Position" when it closes.
constexpr const char* cFamilyTreeClass = "Cubbit Shell Window Class by Zendreltree";
constexpr const char* cFamilyTreeTitle = "Family Tree";
// The generations a tree shows at most after its root.
constexpr int cMaxFamilyTreeDepth = 4;
// The caption of a tree node: name, breed, date and adopter.
constexpr const char* cFamilyTreeCaption = "%s\r\n%s\r\n%s\r\n%s";

// Makes and shows the window for the adopted baby whose session identifier
// is the low 16 bits of `identifier`, at the kept place (a place off the
// screen is not used). Null when one is open already or it cannot be made.
plat::WindowHandle CreateFamilyTreeWindow(uint32_t identifier);
// Makes the window and runs until it closes; then the class is
// unregistered and the place stored in the settings.
void DoFamilyTreeWindow(uint32_t identifier);
// The open window (null when none) and its ending from outside, as when
// the profile that opened it closes.
plat::WindowHandle FamilyTreeWindow();
void CloseFamilyTreeWindow();
// The window's scroll positions and ranges (pixels of the tree shown at the
// view's top-left), and what its last paint drew.
struct FamilyTreeScroll {
    int x = -1, y = 0, xRange = 0, yRange = 0;
};
FamilyTreeScroll FamilyTreeScrollState();
FamilyTreeCanvas LastFamilyTreePaint();
intptr_t FamilyTreeWndProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
