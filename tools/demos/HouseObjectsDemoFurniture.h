#pragma once
// The house-objects demo's furniture: the crib and the cabinet with doors.
//
// "crib": the nursery's crib stands on the left of the room with four
// starter toys on the floor before it; the hand carries three of them one
// by one over the crib and lets go, and each settles between the rails
// behind the front.
//
// "cabinet": the cabinet with doors stands shut on the right; the hand opens
// it at its knobs, puts a box on the lower shelf, drops the box's lid next
// to it (the lid goes into the box and takes no spot of its own) and puts
// a toy on the upper shelf.
//
// Each segment leaves the room as it found it: its objects are taken away
// on its last frame, after it has noted what the world showed.

#include <vector>

#include "Foundation/XTRect.h"
#include "HouseObjectsDemoScene.h"

class Sprite_Cabn;
class Sprite_Crib;
class ToySprite;
class ZuraSprite;

// A scripted drag: the mouse pressed on `from`, carried to `to` in steps of
// at most `step` pixels, held still, and let go there.
struct DemoMousePath {
    std::vector<XPoint> points;
    std::vector<bool> down;
    void Rest(const XPoint& at, int frames = 1);
    void Click(const XPoint& at);
    void Drag(const XPoint& from, const XPoint& to, int step = 16);
    int Size() const { return static_cast<int>(points.size()); }
};

class CribDemoSegment : public HouseObjectsDemoScene::Segment {
public:
    const char* Name() const override { return "crib"; }
    void Start(HouseObjectsDemoScene& scene) override;
    bool Step(HouseObjectsDemoScene& scene) override;

    // What the segment saw on its last frame: the toys in the crib and
    // their draw points.
    int m_ToysInCrib = -1;
    std::vector<XPoint> m_Pinned;
    XRect m_CribRect;

private:
    Sprite_Crib* m_Crib = nullptr;
    std::vector<ZuraSprite*> m_Toys;
    DemoMousePath m_Path;
};

class CabinetDemoSegment : public HouseObjectsDemoScene::Segment {
public:
    const char* Name() const override { return "cabinet"; }
    void Start(HouseObjectsDemoScene& scene) override;
    bool Step(HouseObjectsDemoScene& scene) override;

    // What the segment saw on its last frame.
    bool m_Open = false;
    bool m_LidInBox = false;
    int m_BoxSpot = -1;
    int m_ToySpot = -1;
    int m_ItemsOnShelves = -1;

private:
    Sprite_Cabn* m_Cabinet = nullptr;
    ZuraSprite* m_ShutLook = nullptr;
    ToySprite* m_Box = nullptr;
    ToySprite* m_Lid = nullptr;
    ToySprite* m_Toy = nullptr;
    DemoMousePath m_Path;
};

// Adds the two segments, the crib first.
void AddFurnitureSegments(HouseObjectsDemoScene& scene);
