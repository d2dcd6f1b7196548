#pragma once
// The figure viewer's dressing mode: the figure as a character (a sprite
// with its figure, ScriptSprite) standing in a port, and the starter clothes
// read from the program folder's clothes modules for the figure's species.
// Items go on and come off through the character's worn set as the game
// dresses a character: a key puts an item on or takes it off by its slot, a
// click drops the selected item where the pointer is (the nearest free slot
// it suits), and after every change the character is moved so that its glue
// ball stays where it was on the screen. The viewer program shows it in a
// window; a test runs it headless.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FigureViewerDraw.h"
#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"

class ClothingInfo;
class Clothing;
class ScriptSprite;

// One starter item: its module "\Resource\Clothes\<name>.clo", whose art
// tag is the name too, so its text is "\Art\Sprites\Voda\<name>\<name>.clz".
struct FigureViewerGarment {
    std::string name;
    int32_t slot; // EClothType
};

// The starter clothes in the order of the dressing keys 1 to 4: the
// diaper, the striped shirt, the socks and the cap.
const std::vector<FigureViewerGarment>& FigureViewerStarterClothes();
enum FigureViewerItem : int32_t {
    eViewerItem_Diaper,
    eViewerItem_Shirt,
    eViewerItem_Socks,
    eViewerItem_Cap,
};

class FigureViewerDresser {
public:
    // Reads the figure (as FigureViewerFigure does), makes it a character
    // whose glue ball stands at the port's centre in the pose, fills the
    // add-on catalogue from the program folder and reads the starter
    // clothes for the figure's species. An item that cannot be read is
    // left out (ItemOf gives null). Raises the engine's errors for the
    // figure's files.
    FigureViewerDresser(const FigureViewerSource& source, XSize portSize, const FigureViewerPose& pose,
        unsigned int seed = 1);
    ~FigureViewerDresser();
    FigureViewerDresser(const FigureViewerDresser&) = delete;
    FigureViewerDresser& operator=(const FigureViewerDresser&) = delete;

    int32_t ItemCount() const { return static_cast<int32_t>(m_Items.GetSize()); }
    // The starter item i (FigureViewerStarterClothes order), or null.
    const ClothingInfo* ItemOf(int32_t i) const;
    // Whether the character wears something in item i's slot.
    bool IsWorn(int32_t i) const;

    // The key of item i: takes off what the character wears in its slot,
    // or puts the item on when the slot is empty. True when the clothes
    // changed.
    bool Toggle(int32_t i);
    // Drops item i at a point of the port: it goes on when its slot is free
    // and not covered. True when it went on.
    bool Drop(int32_t i, const XPoint& point);
    // Takes every item off; returns how many came off.
    int32_t Undress();

    // Changes the pose; the glue ball stays where it was.
    void SetPose(const FigureViewerPose& pose);
    // Where the glue ball shows in the port.
    XPoint GluePoint();

    int32_t FrameCount() const { return m_Figure.FrameCount(); }
    ScriptSprite& Character() { return *m_Sprite; }
    Linez& Description() { return m_Figure.Description(); }
    Clothing& Worn();

    // Fills the port with the background and draws the character.
    void Draw(XDrawPort& port, int background);

private:
    // The draw rectangle keeps its top-left corner (moved only to keep the
    // glue ball in place) and takes the size of the current frame.
    void FitDrawRect();

    // Declared first, destroyed last: the character's figure outlives the
    // description that points at it.
    XTRefCountSmartPtr<XOrbelDataBase*> m_Keep;
    std::unique_ptr<ScriptSprite> m_Sprite;
    FigureViewerFigure m_Figure;
    FigureViewerPose m_Pose;
    zqvector<ClothingInfo*> m_Items;
};
