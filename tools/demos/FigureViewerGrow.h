#pragma once
// The figure viewer's growth mode: a figure record (LnzInfo) of the starter
// baby, its adult and young description read with one seed, and a figure
// showing the record's working description as the baby grows from its young
// figure into its adult one. Each change of growth blends the two
// descriptions again (LnzInfo::Average, the adult first) and lets the figure
// reload the result (XOrbel::ReloadLinezFile), which puts the record's
// clothes back on; the figure is then told its clothes changed, so that it
// draws their added balls. The figure is drawn at the size the working description's
// first default scale gives it, so the baby also grows in size. The viewer
// program shows it in a window; a test runs it headless.

#include <cstdint>
#include <memory>

#include "FigureViewerDraw.h"
#include "Figure/LnzInfo.h"
#include "Foundation/XTSmartPtr.h"

class XOrbel;
class XOrbelDataBase;

class FigureViewerGrower {
public:
    // Growth moves by this many percent per step.
    static constexpr int32_t c_GrowthStep = 10;

    // Reads the record (LnzInfo::Load with the description and the seed;
    // the young figure is the one the description names) and shows the
    // young figure. With `dressed`, the record carries the starter cap (its
    // module read from the program folder's clothes), so every reload
    // dresses the figure again. Needs the shell settings (g_ShlGlobals) with
    // the program folder set and the trigonometry tables filled; raises the
    // engine's errors for the figure's files.
    explicit FigureViewerGrower(const FigureViewerSource& source, unsigned int seed = 1, bool dressed = false);
    ~FigureViewerGrower();
    FigureViewerGrower(const FigureViewerGrower&) = delete;
    FigureViewerGrower& operator=(const FigureViewerGrower&) = delete;

    // 0 the young figure, 100 the adult.
    int32_t Growth() const { return m_Growth; }
    // Blends the working description for the growth (kept within 0..100)
    // and reloads the figure.
    void SetGrowth(int32_t growth);
    // One step toward the adult; from the adult back to the young figure.
    void Step();

    LnzInfo& Record() { return m_Record; }
    XOrbel& Figure() { return *m_Figure; }
    int32_t FrameCount() const;
    // The pose with its scale multiplied by the working description's first
    // default scale (100 keeps it).
    FigureViewerPose Grown(const FigureViewerPose& pose) const;

    // Fills the port with the background and draws the figure centred in it.
    void Draw(XDrawPort& port, const FigureViewerPose& pose, int background);

private:
    // Declared first, destroyed last: the figure outlives the record's
    // working description, which points at it.
    XTRefCountSmartPtr<XOrbelDataBase*> m_Keep;
    XOrbel* m_Figure = nullptr;
    LnzInfo m_Record;
    int32_t m_Growth = 0;
    BallState m_State;
};
