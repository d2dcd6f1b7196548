// The items demo's last topic, the house's last things: letter magnets on
// a plain kitchen's fridge door (opened and shut over them, one pushed off
// and one stuck back), a wild bird that lands on the playroom's floor and
// takes off when the pointer comes to it, a bunny hopping in to the middle,
// watching the baby and running from the pointer, and the intercom and a
// potted plant from the toy closets. Nothing in the game makes birds or
// bunnies: the topic makes them itself.

#include <memory>
#include <stdexcept>
#include <string>

#include "Baby/BabySprite.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XDownload.h"
#include "Fuzlo/Items/FixtureKitchen.h"
#include "ItemsDemoScene.h"
#include "Items/Sprite_Bird.h"
#include "Items/Sprite_Bunny.h"
#include "Items/Sprite_Fridgeling.h"
#include "Items/Sprite_Intercom_X1.h"
#include "World/Oberon.h"

namespace {

constexpr const char* cMagnetModule = "\\Resource\\Voda\\Fridgeling.toy";
constexpr const char* cBirdModule = "\\Resource\\Voda\\Wren Bird.toy";
constexpr const char* cIntercomModule = "\\Resource\\Voda\\Intercom.toy";
constexpr const char* cPlantModule = "\\Resource\\Voda\\Sunbloom.toy";
constexpr int cMagnets = 5;
// The floor line the bunny's baby sits on.
constexpr int cBabyFloor = 560;

// Where the bird may land: a stretch of the playroom's floor between the
// toy closet and the chest, far from the pointer's resting place.
const XRect cLandingStretch(300, 470, 540, 530);
// Where the bunny's baby sits once the bunny has hopped in: within its
// notice, beyond the distance that frightens it.
constexpr int cBabyBesideBunny = 320;
// How long the bird stands and the bunny watches before the pointer comes.
constexpr int cBirdStandFrames = 3;
constexpr int cBunnyWatchFrames = 40;
// The bird's and the bunny's visits, in frames.
constexpr int cBirdFrames = 300;
constexpr int cBunnyFrames = 240;

struct HousePart {
    std::unique_ptr<FixtureKitchen> kitchen;
    Sprite_Fridgeling* magnets[cMagnets] = {};
    XTSmartPtr<ZuraSprite*> bird;
    XTSmartPtr<ZuraSprite*> bunny;
    int birdLandedAt = 0;  // the segment's frame the bird first stood in view
    int bunnyArrived = 0;  // the segment's frame the bunny first sat watching
};

// No room of the house has a landing region yet: for the bird's visit the
// scene lends the playroom one, and takes it back after.
class LandingRegion : public Area {
public:
    static XRegion& Of(Area& room) { return (room.*(&LandingRegion::m_AdjRegions))[Sprite_Bird::cLandingRegion]; }
};

int StuckMagnets(HousePart& part)
{
    int n = 0;
    for (Sprite_Fridgeling* m : part.magnets)
        n += m != nullptr && m->m_Stuck ? 1 : 0;
    return n;
}

int ShownMagnets(HousePart& part)
{
    int n = 0;
    for (Sprite_Fridgeling* m : part.magnets)
        n += m != nullptr && m->GetShowing() ? 1 : 0;
    return n;
}

XPoint Middle(const ZuraSprite& item)
{
    const XRect r = item.GetDrawRect();
    return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

} // namespace

void AddItemsDemoHouseScene(ItemsDemoScene& scene)
{
    auto part = std::make_shared<HousePart>();

    // Five magnets made in the kitchen's order, stuck to the fridge door.
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("magnets", 30, [part](ItemsDemoScene& s, int f) {
        if (f == 1) {
            part->kitchen = std::make_unique<FixtureKitchen>(true, true);
            for (int i = 0; i < cMagnets; ++i) {
                auto* magnet = dynamic_cast<Sprite_Fridgeling*>(XDownload::NewVoda(cMagnetModule, 0));
                if (magnet == nullptr)
                    throw std::runtime_error(std::string("the module ") + cMagnetModule + " made no magnet");
                magnet->initialize(static_cast<EFridgelingLetterType>(i), part->kitchen.get());
                magnet->SetDrawPointUnclipped(XPoint(134 + 25 * i, 200 + 30 * (i % 2)));
                g_Oberon.MoveZuraToHere(*magnet, -1);
                magnet->on_drop_onto_fridge();
                part->magnets[i] = magnet;
            }
        }
        s.Pointer(XPoint(500, 300), false);
        if (f == 30)
            s.Log().magnetsStuck = StuckMagnets(*part);
        s.Caption() = {"Letter magnets stuck to the fridge door: " + std::to_string(StuckMagnets(*part)) + " of " +
                       std::to_string(cMagnets)};
    }));
    // The door opened hides them and shut shows them again.
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("fridge door", 40, [part](ItemsDemoScene& s, int f) {
        FixtureKitchen::SetOpen(part->kitchen->m_Fridge, f <= 20);
        part->kitchen->UpdateDoors();
        if (f == 20)
            s.Log().magnetsShownWhileOpen = ShownMagnets(*part);
        if (f == 40)
            s.Log().magnetsShownWhenShut = ShownMagnets(*part);
        s.Caption() = {std::string("The fridge door ") + (f <= 20 ? "open: its magnets hidden" : "shut: its magnets shown"),
            std::to_string(ShownMagnets(*part)) + " magnets shown"};
    }));
    // One magnet carried off the door falls off; another dropped back on
    // the freezer sticks.
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("magnet pushed off", 30, [part](ItemsDemoScene& s, int f) {
        Sprite_Fridgeling* magnet = part->magnets[0];
        if (f == 1)
            magnet->SetDrawPointUnclipped(XPoint(420, 420));
        if (f == 30)
            s.Log().magnetPushedOff = !magnet->m_Stuck;
        s.Caption() = {"A magnet pushed away from the doors falls off on the third frame",
            std::string(magnet->m_Stuck ? "still stuck" : "fallen off")};
    }));
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("magnet stuck back", 20, [part](ItemsDemoScene& s, int f) {
        Sprite_Fridgeling* magnet = part->magnets[1];
        if (f == 1) {
            magnet->RunClicksGrabbed(nullptr);
            magnet->SetDrawPointUnclipped(XPoint(150, 60));
            magnet->RunClicksDropped(nullptr, nullptr);
        }
        if (f == 20) {
            s.Log().magnetStuckBack = magnet->m_Stuck;
            s.ClearRoom();
        }
        s.Caption() = {"A magnet dropped on the shut freezer door sticks there",
            std::string(magnet->m_Stuck ? "stuck" : "loose")};
    }));

    // The bird, made by the scene, flies in and lands on the stretch of
    // floor the scene lends the room; the pointer comes to it and it takes
    // off at once, in view, and is gone beyond an edge.
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("bird", cBirdFrames, [part](ItemsDemoScene& s, int f) {
        if (f == 1) {
            ToySprite* bird = XDownload::NewVoda(cBirdModule, 0);
            if (bird == nullptr)
                throw std::runtime_error(std::string("the module ") + cBirdModule + " made no bird");
            LandingRegion::Of(g_Oberon.GetHere()).RealAppend(cLandingStretch);
            bird->InitToy(true, nullptr);
            g_Oberon.MoveZuraToHere(*bird, -1);
            // Its passes spent: it looks for a landing point at its first take-off.
            dynamic_cast<Sprite_Bird&>(*bird).m_passesLeft = 0;
            part->bird = bird;
            s.Pointer(XPoint(cItemsDemoWidth / 2, 740), false);
        }
        if (f == cBirdFrames)
            LandingRegion::Of(g_Oberon.GetHere()).SetNull();
        // The magnets went with the last frame: their kitchen goes now,
        // while the world still stands.
        if (f == 2) {
            part->kitchen.reset();
            part->magnets[0] = part->magnets[1] = nullptr;
        }
        auto* bird = dynamic_cast<Sprite_Bird*>(part->bird.Get());
        if (bird == nullptr) {
            s.Log().birdGone = true;
            s.Caption() = {"The bird is gone beyond the edge"};
            return;
        }
        const XRect window = g_ShlGlobals->GetShlRect();
        const XPoint at = bird->GetDrawPoint();
        const bool inView = at.x >= window.left && at.x <= window.right;
        if (bird->m_state != eBirdState_Fly && inView && !s.Log().birdLanded) {
            s.Log().birdLanded = true;
            part->birdLandedAt = f;
        }
        // A while after it has landed, the pointer goes to it: it takes off
        // at once, in view.
        if (s.Log().birdLanded && !s.Log().birdFled && f >= part->birdLandedAt + cBirdStandFrames) {
            s.Pointer(Middle(*bird), false);
            if (bird->m_state == eBirdState_Fly && inView)
                s.Log().birdFled = true;
        }
        static const char* const states[] = {"flying", "standing", "turning"};
        s.Caption() = {std::string("A wild bird: ") + states[bird->m_state]};
    }));

    // The bunny hops in to the middle; the baby sits down within its
    // notice and it turns to watch; the pointer comes close and it runs off.
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("bunny", cBunnyFrames, [part](ItemsDemoScene& s, int f) {
        if (f == 1) {
            auto* bunny = new Sprite_Bunny;
            bunny->InitBunnyLnzAndScp("bunny", 0);
            bunny->InitToy(true, nullptr);
            g_Oberon.MoveZuraToHere(*bunny, -1);
            part->bunny = bunny;
            s.Pointer(XPoint(cItemsDemoWidth / 2, 60), false);
        }
        auto* bunny = dynamic_cast<Sprite_Bunny*>(part->bunny.Get());
        if (bunny == nullptr) {
            // Only a fleeing bunny leaves the room.
            s.Log().bunnyFled = true;
            s.Caption() = {"The bunny has run off for good"};
            if (f == cBunnyFrames)
                s.ClearRoom();
            return;
        }
        const XPoint at = bunny->GetDrawPoint();
        if (part->bunnyArrived == 0 && bunny->GetCurState() == eBunnyState_Watching) {
            part->bunnyArrived = f;
            s.Log().bunnyHoppedInTo = at.x;
            s.Baby(XPoint(at.x + cBabyBesideBunny, cBabyFloor));
        }
        if (bunny->GetNearby() != nullptr && !bunny->GetFleeing())
            s.Log().bunnyWatched = true;
        if (part->bunnyArrived != 0 && f == part->bunnyArrived + cBunnyWatchFrames)
            s.Pointer(XPoint(at.x, at.y - 40), false);
        if (bunny->GetFleeing())
            s.Log().bunnyFled = true;
        s.Caption() = {std::string("A bunny: ") +
                       (bunny->GetFleeing() ? "running off" : bunny->GetNearby() != nullptr ? "watching" : "hopping")};
        if (f == cBunnyFrames)
            s.ClearRoom();
    }));

    // The intercom and a potted plant from the closets.
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("intercom and plant", 40, [part](ItemsDemoScene& s, int f) {
        if (f == 1) {
            auto* intercom = dynamic_cast<Sprite_Intercom_X1*>(s.TakeOut(cIntercomModule, XPoint(380, 600)));
            s.Log().intercomOn = intercom != nullptr && intercom->GetPower();
            s.Log().plantSetDown = s.TakeOut(cPlantModule, XPoint(640, 600)) != nullptr;
        }
        s.Pointer(XPoint(500, 300), false);
        s.Caption() = {"The intercom, switched on, and a potted plant from the toy closets"};
    }));
}
