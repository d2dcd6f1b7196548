#pragma once
// The house-objects demo's playthings from the add-on packages.
//
// "present": a Surprise present stands closed on the floor; the hand takes
// its lid off and sets it down, puts two toys in, and puts the lid back on,
// which hides them.
//
// "pillows": a Snowcush and a Skycush pillow lie on the floor; the hand
// drops a toy with its lower half over the white one, and it comes to rest
// on it.
//
// "book": a picture book lies open; the hand clicks its right third until
// the last page, then its left third back to the first.
//
// "cars": two Zoomlets drive about on their own, one towards a ball.
//
// As in the furniture segments, each takes its objects away on its last
// frame, after noting what the world showed.

#include <cstdint>
#include <vector>

#include "HouseObjectsDemoFurniture.h"
#include "HouseObjectsDemoScene.h"

class Sprite_Pres;
class Sprite_Picture_Book_Base;

class PresentDemoSegment : public HouseObjectsDemoScene::Segment {
public:
    const char* Name() const override { return "present"; }
    void Start(HouseObjectsDemoScene& scene) override;
    bool Step(HouseObjectsDemoScene& scene) override;

    // What the segment saw: open with the lid off, then closed again with
    // the toys and the lid inside.
    bool m_OpenedWithLidOff = false;
    bool m_ClosedAtEnd = false;
    int m_InsideAtEnd = -1;

private:
    Sprite_Pres* m_Present = nullptr;
    ZuraSprite* m_Lid = nullptr;
    std::vector<ZuraSprite*> m_Toys;
    DemoHand m_Hand;
    bool m_Queued = false;
};

class PillowsDemoSegment : public HouseObjectsDemoScene::Segment {
public:
    const char* Name() const override { return "pillows"; }
    void Start(HouseObjectsDemoScene& scene) override;
    bool Step(HouseObjectsDemoScene& scene) override;

    // Where the dropped toy came to rest, and the white pillow's rectangle.
    XPoint m_RestedAt;
    XRect m_PillowRect;

private:
    std::vector<ZuraSprite*> m_Pillows;
    ZuraSprite* m_Toy = nullptr;
    DemoHand m_Hand;
};

class BookDemoSegment : public HouseObjectsDemoScene::Segment {
public:
    const char* Name() const override { return "book"; }
    void Start(HouseObjectsDemoScene& scene) override;
    bool Step(HouseObjectsDemoScene& scene) override;

    // The pages the book showed, one entry each time it changed.
    std::vector<int> m_Pages;

private:
    Sprite_Picture_Book_Base* m_Book = nullptr;
};

class CarsDemoSegment : public HouseObjectsDemoScene::Segment {
public:
    static constexpr int cFrames = 160;
    static constexpr uint32_t cSeed = 120;
    const char* Name() const override { return "cars"; }
    void Start(HouseObjectsDemoScene& scene) override;
    bool Step(HouseObjectsDemoScene& scene) override;

    // The cars' draw points at the start and at the end.
    std::vector<XPoint> m_From, m_To;

private:
    std::vector<ZuraSprite*> m_Cars;
    ZuraSprite* m_Ball = nullptr;
};

// Adds the four segments, the present first.
void AddToySegments(HouseObjectsDemoScene& scene);
