#pragma once
// The house-objects demo's furniture: the crib and the cabinet with doors.
//
// "crib": the nursery's crib stands on the left of the room with four
// starter toys on the floor before it; the hand carries three of them one
// by one over the crib and lets go, and each settles between the rails
// behind the front.
//
// "cabinet": the cabinet with doors stands shut on the right; the hand opens
// it at its knobs, puts a Surprise present on the lower shelf (its lid stays
// in it and takes no spot of its own) and puts a toy on the upper shelf.
//
// Each segment leaves the room as it found it: its objects are taken away
// on its last frame, after it has noted what the world showed.

#include <vector>

#include "Foundation/XTRect.h"
#include "HouseObjectsDemoScene.h"

class Sprite_Cabn;
class Sprite_Crib;
class Sprite_Pres;
class ToySprite;
class ZuraSprite;

// The scripted hand of the furniture segments: a queue of clicks, carries
// and rests, played one frame at a time. A carry presses on the object where
// it is, carries it (in steps of at most 16 pixels) so that the object
// itself arrives at the destination, holds it still a frame and lets go.
class DemoHand {
public:
    void Click(const XPoint& at) { m_Actions.push_back({Action::eClick, nullptr, at, 0}); }
    void Carry(ZuraSprite* object, const XPoint& to) { m_Actions.push_back({Action::eCarry, object, to, 0}); }
    // A carry that presses just above the object's bottom edge, for one
    // whose upper part is not its own to grab (a closed box under its lid).
    void CarryByBottom(ZuraSprite* object, const XPoint& to)
    {
        m_Actions.push_back({Action::eCarry, object, to, 0, true});
    }
    void Rest(const XPoint& at, int frames) { m_Actions.push_back({Action::eRest, nullptr, at, frames}); }
    // Sets the mouse of this frame; true once every action is done.
    bool Step(HouseObjectsDemoScene& scene);

private:
    struct Action {
        enum Kind { eClick, eCarry, eRest } kind;
        ZuraSprite* object;
        XPoint at;
        int frames;
        bool byBottom = false;
    };
    std::vector<Action> m_Actions;
    size_t m_Current = 0;
    int m_Phase = 0;
    XPoint m_Mouse;
    XPoint m_Offset;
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
    DemoHand m_Hand;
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
    Sprite_Pres* m_Box = nullptr;
    ToySprite* m_Toy = nullptr;
    DemoHand m_Hand;
};

// Adds the two segments, the crib first.
void AddFurnitureSegments(HouseObjectsDemoScene& scene);
