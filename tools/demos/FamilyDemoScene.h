#pragma once
// The family demo's scene: the two starter babies (the first baby and Pip)
// at the sides, and between them their children, each mixed from a
// phenotype of its own by the figure mixer (DoLnzMate) and drawn as its
// adult figure above its young one, all sitting. The children take
// consecutive seed values: each seeds the coins that give every ancestor
// trait to one parent and mix every numeric trait from the two parents'
// values, and is the phenotype's own seed (the spots). The same values
// always give the same children.
//
// The demo program shows it in a window; a test runs it with the headless
// backend and checks the picture.

#include <cstdint>
#include <memory>
#include <vector>

class FigureViewerFigure;
class Linez;
class XDrawPort;
class XPhenotype;

constexpr int cFamilyDemoWidth = 800;
constexpr int cFamilyDemoHeight = 420;
constexpr int cFamilyDemoChildren = 3;

// The phenotype of a child of the two starter babies for a seed value: both
// parents appended (the first baby as ancestor 0, Pip as 1), each ancestor
// trait naming one of them on a coin, each numeric trait mixed from their
// values (the size from their first default scales), the primary chosen by
// the sizes, and the seed value as the phenotype's seed. Draws from the
// project generator, seeded with the value once the parents are read. Needs the shell settings
// with the program folder holding the starter babies; raises the engine's
// errors for their files.
void MakeFamilyDemoPhenotype(XPhenotype& phenotype, uint32_t seed);

class FamilyDemoScene {
public:
    // Needs the shell settings (g_ShlGlobals) with the program folder holding
    // the starter content (the babies in "\FzlFiles\Baby\", the palette in
    // "\Art\"), mHwndCurrent naming the window and the shell rectangle set
    // to its size. Reads the parents and mixes the children from `seed` on.
    // Raises the engine's errors (a missing or damaged file).
    explicit FamilyDemoScene(uint32_t seed);
    ~FamilyDemoScene();
    FamilyDemoScene(const FamilyDemoScene&) = delete;
    FamilyDemoScene& operator=(const FamilyDemoScene&) = delete;

    // New children from the next seed values.
    void Next();
    // The same seed values mixed again: the same children.
    void Again();

    // Draws the family into the 8-bit picture.
    void Draw();
    // One frame: draws the picture when the children changed since it was
    // last drawn and copies it to the screen. False when the screen port
    // could not be opened.
    bool ShowFrame();

    XDrawPort& Picture() { return *m_Picture; }
    uint32_t FirstSeed() const { return m_Seed; }
    const Linez& Adult(int child) const;
    const Linez& Young(int child) const;

private:
    void Mix();

    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XDrawPort> m_Picture;
    // Each parent's adult and young figure: the first baby, then Pip.
    std::vector<std::unique_ptr<FigureViewerFigure>> m_Parents;
    // Each child's adult and young figure, in seed order.
    std::vector<std::unique_ptr<FigureViewerFigure>> m_Children;
    uint32_t m_Seed;
    bool m_Drawn = false;
};
