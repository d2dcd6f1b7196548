// The figure toy's segments of the figure-toy demo: the starter figure toy
// Shakelet, made from its add-on module, is dropped, thrown, put on the
// shelf, carried (it swings) to the character, which takes it to its mouth,
// then, with the stretch flag, stretched between the mouth and the hand;
// at last the character picks it up by the hand and throws it.
// Everything the toy does comes from the world's frame and the scripted
// mouse; the segments only move the mouse and play the character's part.

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

#include "Characters/CharacterSprite.h"
#include "FigureToyDemoScene.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Objects/ToySprite3D.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr const char* cToyModule = "\\Resource\\Voda\\Shakelet.toy";
// Where the toy starts, and where the mouse waits between segments.
constexpr XPoint cToyStart{260, 240};
constexpr XPoint cAside{40, 30};
// The flick's move in each of its two frames: 64 pixels a frame, twice the
// speed above which a let-go toy tumbles.
constexpr int cFlickX = 50, cFlickY = 40;
// The toy is near enough for the character to take it.
constexpr int cTakeDistance = 24;
// The character's hand, and its throw: frame, speed (pixels a frame) and
// angle (256ths of a turn).
constexpr UBall cHandUBall = 20;
constexpr int cThrowFrame = 12, cThrowSpeed = 12, cThrowAngle = -40;

// The toy the segments share; the world owns it.
struct DemoToy {
    ToySprite3D* toy = nullptr;
};

XPoint Between(const XPoint& a, const XPoint& b, int step, int steps)
{
    return XPoint(a.x + (b.x - a.x) * step / steps, a.y + (b.y - a.y) * step / steps);
}

XPoint CentreOf(const XRect& r)
{
    return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A segment made of a step function; it sees the toy and its own frame
// count (1 on its first Step).
class ToySegment : public FigureToyDemoScene::Segment {
public:
    using StepFn = std::function<bool(FigureToyDemoScene&, ToySprite3D&, int)>;

    ToySegment(const char* name, std::shared_ptr<DemoToy> toy, StepFn step)
        : m_Name(name), m_Toy(std::move(toy)), m_Step(std::move(step))
    {
    }
    const char* Name() const override { return m_Name; }
    bool Step(FigureToyDemoScene& scene) override { return m_Step(scene, *m_Toy->toy, scene.SegmentFrame()); }

private:
    const char* m_Name;
    std::shared_ptr<DemoToy> m_Toy;
    StepFn m_Step;
};

// The mouse presses on the toy's middle at frame `at`; the point pressed.
XPoint PressOnToy(FigureToyDemoScene& scene, ToySprite3D& toy, int frame, int at)
{
    const XPoint middle = CentreOf(toy.GetGrabRect());
    if (frame <= at)
        scene.SetMouse(middle, frame == at);
    return middle;
}

// Makes the toy from its module and puts it in the room.
ToySprite3D* MakeToy()
{
    DownloadInfo::LoadAll();
    ToySprite* made = XDownload::NewVoda(cToyModule, 0);
    auto* toy = dynamic_cast<ToySprite3D*>(made);
    if (toy == nullptr) {
        delete made;
        throw std::runtime_error("the starter figure toy Shakelet could not be made");
    }
    toy->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*toy, -1);
    toy->SetDrawPoint(cToyStart);
    return toy;
}

} // namespace

void AddFigureToySegments(FigureToyDemoScene& scene)
{
    auto shared = std::make_shared<DemoToy>();
    shared->toy = MakeToy();

    // Picked up, lifted and let go at rest: it falls and rests.
    scene.AddSegment(std::make_unique<ToySegment>("dropped", shared, [from = XPoint()](auto& s, ToySprite3D& toy, int f) mutable {
        if (f <= 12) {
            from = PressOnToy(s, toy, f, 12);
            return false;
        }
        if (f <= 32) {
            s.SetMouse(Between(from, XPoint(from.x, from.y - 80), f - 12, 20), true);
            return false;
        }
        s.SetMouse(s.GetMouse(), false);
        return f >= 80;
    }));

    // Flicked up and to the left, let go at well over the tumbling speed
    // (the last step's move): it tumbles with a spin, lands and rests.
    scene.AddSegment(std::make_unique<ToySegment>("thrown", shared, [from = XPoint()](auto& s, ToySprite3D& toy, int f) mutable {
        if (f <= 2) {
            from = PressOnToy(s, toy, f, 2);
            return false;
        }
        if (f <= 4) {
            s.SetMouse(XPoint(from.x - cFlickX * (f - 2), from.y - cFlickY * (f - 2)), f == 3);
            return false;
        }
        if (f == 5)
            s.SetMouse(cAside, false);
        return f >= 110;
    }));

    // Carried to the shelf and let go there: it sits on the ledge.
    scene.AddSegment(std::make_unique<ToySegment>("on the shelf", shared, [from = XPoint()](auto& s, ToySprite3D& toy, int f) mutable {
        const XRect r = toy.GetDrawRect();
        const XPoint target(
            (FigureToyDemoScene::cShelfLeft + FigureToyDemoScene::cShelfRight) / 2, FigureToyDemoScene::cShelfTop - (r.bottom - r.top) / 2);
        if (f <= 2) {
            from = PressOnToy(s, toy, f, 2);
            return false;
        }
        if (f <= 42) {
            const XPoint drawPoint = toy.GetDrawPoint();
            const XPoint mouse = s.GetMouse();
            const int dx = std::clamp(target.x - drawPoint.x, -8, 8);
            const int dy = std::clamp(target.y - drawPoint.y, -8, 8);
            s.SetMouse(XPoint(mouse.x + dx, mouse.y + dy), true);
            return false;
        }
        if (f <= 48)
            return false;
        if (f == 49)
            s.SetMouse(s.GetMouse(), false);
        if (f == 52)
            s.SetMouse(cAside, false);
        return f >= 80;
    }));

    // Taken off the shelf and carried in waves (it swings with the hand)
    // toward the character, which it turns to face.
    scene.AddSegment(std::make_unique<ToySegment>("carried", shared, [from = XPoint()](auto& s, ToySprite3D& toy, int f) mutable {
        if (f <= 2) {
            from = PressOnToy(s, toy, f, 2);
            return false;
        }
        constexpr int cFrames = 60;
        const XPoint to(FigureToyDemoScene::cCharacterX + 90, FigureToyDemoScene::cCharacterY - 40);
        XPoint at = Between(from, to, f - 2, cFrames);
        at.y += ((f / 8) % 2 == 0 ? 1 : -1) * 12;
        s.SetMouse(at, true);
        return f >= cFrames + 2;
    }));

    // Brought to the character's mouth: the character takes it there.
    scene.AddSegment(std::make_unique<ToySegment>("to the mouth", shared, [from = XPoint()](auto& s, ToySprite3D& toy, int f) mutable {
        CharacterSprite& chrz = s.Character();
        if (f == 1)
            from = s.GetMouse();
        if (toy.GetTugging() == nullptr) {
            const XPoint to(FigureToyDemoScene::cCharacterX, FigureToyDemoScene::cCharacterY);
            s.SetMouse(Between(from, to, std::min(f, 60), 60), true);
            const int d = toy.GetToyDistFromChrzMouth(&chrz);
            if ((d >= 0 && d <= cTakeDistance) || f >= 60) {
                toy.Set3DAttachMode(e3DAttach_Mouth);
                toy.SetTugging(&chrz);
            }
            return false;
        }
        return f >= 90;
    }));

    // With the stretch flag the hand draws away: the toy stays at the
    // mouth and stretches toward the hand, no longer than its maximum.
    scene.AddSegment(std::make_unique<ToySegment>("stretched", shared, [from = XPoint()](auto& s, ToySprite3D& toy, int f) mutable {
        if (f == 1) {
            // The character's pull straightens the toy (no tilt or turn)
            // before it stretches.
            toy.m_Stretch = true;
            toy.SetXYZRotation(0, 0, 666, true);
            from = s.GetMouse();
        }
        if (f <= 40) {
            s.SetMouse(Between(from, XPoint(from.x + 150, from.y + 40), f, 40), true);
            return false;
        }
        if (f <= 60)
            return false;
        if (f == 61) {
            s.SetMouse(s.GetMouse(), false);
            toy.m_Stretch = false;
        }
        if (f == 64)
            s.SetMouse(cAside, false);
        return f >= 100;
    }));

    // The character picks the toy up by the hand, the toy choosing the ball
    // it is held by, and a little later throws it back into the room.
    scene.AddSegment(std::make_unique<ToySegment>("picked up and thrown", shared, [](auto& s, ToySprite3D& toy, int f) {
        CharacterSprite& chrz = s.Character();
        if (f == 1)
            chrz.AttachSprite(&toy, chrz.MapFromUBall(cHandUBall), false, 0, -1, nullptr, true, EStackMode{});
        if (f == cThrowFrame)
            chrz.DetachSprites(cThrowSpeed, cThrowAngle);
        return f >= cThrowFrame + 50;
    }));
}
