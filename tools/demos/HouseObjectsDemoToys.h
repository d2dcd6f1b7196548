#pragma once
// The house-objects demo's playthings from the add-on packages.
//
// "present": a Surprise present stands closed on the floor; the hand takes
// its lid off and sets it down, puts two toys in, a small baby climbs in,
// and the hand puts the lid back on, which hides them; the closed box
// jiggles now and then with the baby inside.
//
// "pillows": a Snowcush and a Skycush pillow lie on the floor; the hand
// drops a toy with its lower half over the white one, and it comes to rest
// on it; then the starter baby is let go over the blue one, glides onto it
// and lies there.
//
// "book": a picture book lies open; the hand clicks its right third until
// the last page, then its left third back to the first.
//
// "cars": two Zoomlets drive about on their own, one towards a ball; then
// the first goes with the ball, and the other is steered by scripted arrow
// keys: Up held drives it on, Right held turns it, and let go of, it rests.
//
// As in the furniture segments, each takes its objects away on its last
// frame, after noting what the world showed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/XTSmartPtr.h"
#include "HouseObjectsDemoFurniture.h"
#include "HouseObjectsDemoScene.h"

class BabySprite;
class DemoCharacter;
class Linez;
class Sprite_Pres;
class Sprite_Picture_Book_Base;

class PresentDemoSegment : public HouseObjectsDemoScene::Segment {
public:
    const char* Name() const override { return "present"; }
    void Start(HouseObjectsDemoScene& scene) override;
    bool Step(HouseObjectsDemoScene& scene) override;

    // The frames the closed box is watched with the baby inside.
    static constexpr int cJiggleFrames = 150;
    PresentDemoSegment();
    ~PresentDemoSegment() override;

    // What the segment saw: open with the lid off, then closed again with
    // the toys and the lid (the toys it holds) and the baby inside, and the
    // jiggles ("UsedA" begun) while closed over the baby.
    bool m_OpenedWithLidOff = false;
    bool m_ClosedAtEnd = false;
    int m_InsideAtEnd = -1;
    bool m_BabyInside = false;
    int m_Jiggles = 0;

private:
    Sprite_Pres* m_Present = nullptr;
    ZuraSprite* m_Lid = nullptr;
    std::vector<ZuraSprite*> m_Toys;
    std::unique_ptr<Linez> m_Figure;
    XTSmartPtr<DemoCharacter*> m_Baby;
    DemoHand m_Hand;
    bool m_Queued = false;
    bool m_BabyClimbedIn = false;
    int m_ClosedFrames = 0;
    bool m_WasJiggling = false;
};

class PillowsDemoSegment : public HouseObjectsDemoScene::Segment {
public:
    const char* Name() const override { return "pillows"; }
    void Start(HouseObjectsDemoScene& scene) override;
    bool Step(HouseObjectsDemoScene& scene) override;

    // The frames the baby is watched after it is let go.
    static constexpr int cBabyFrames = 90;
    static constexpr uint32_t cSeed = 213;
    ~PillowsDemoSegment() override;

    // Where the dropped toy came to rest, and the white pillow's rectangle.
    XPoint m_RestedAt;
    XRect m_PillowRect;
    // The baby's states after it was let go, one entry each time it
    // changed; where it lay in the last frame it was on the pillow, and
    // the blue pillow's rectangle.
    std::vector<int> m_BabyStates;
    XPoint m_BabyOnPillowAt;
    XRect m_BluePillowRect;

private:
    std::vector<ZuraSprite*> m_Pillows;
    ZuraSprite* m_Toy = nullptr;
    XTSmartPtr<BabySprite*> m_Baby;
    DemoHand m_Hand;
    int m_BabyFrame = -1;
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
    // The frames both cars drive themselves, then those of each key held
    // (Up, then Right), then those after the keys are let go.
    static constexpr int cFrames = 160;
    static constexpr int cUpFrames = 50, cRightFrames = 40, cAfterKeysFrames = 70;
    static constexpr uint32_t cSeed = 120;
    ~CarsDemoSegment() override;
    const char* Name() const override { return "cars"; }
    void Start(HouseObjectsDemoScene& scene) override;
    bool Step(HouseObjectsDemoScene& scene) override;

    // The cars' draw points at the start and at the end of their own
    // driving.
    std::vector<XPoint> m_From, m_To;
    // The steered car's groups, one entry each time it changed, while Up
    // was held (from its second half, once the car is under way), while
    // Right was held, and after the keys were let go; the frames it moved
    // in while Up was held.
    std::vector<std::string> m_UpGroups, m_RightGroups, m_AfterGroups;
    int m_MovedWithUp = 0;

private:
    std::vector<ZuraSprite*> m_Cars;
    ZuraSprite* m_Ball = nullptr;
    XPoint m_Last;
};

// Adds the four segments, the present first.
void AddToySegments(HouseObjectsDemoScene& scene);
