// The garden demo's butterflies: the Flowers bowl set down outdoors, its own
// butterflies let in (its state value lowered, which nothing in the game
// does), a butterfly flying to the bowl and perching, the pointer coming
// near lifting it off; then the room turned indoor and a butterfly coming
// in through the window to its sill; at the end their stay runs out and
// they leave.

#include <string>

#include "FlowersItems.h"
#include "GardenDemoScene.h"
#include "Objects/Match.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"

namespace {

constexpr char cFlowers[] = "\\Resource\\Voda\\Flowers.toy";
constexpr XPoint cBowlPoint{820, 560};

struct ButterflyTopic {
    Sprite_Bowl_F1* bowl = nullptr;
    std::vector<XTSmartPtr<ZuraSprite*>> seen;
};

// The butterflies of the room, in its order.
std::vector<Sprite_BFly_X1*> Butterflies(GardenDemoScene& s)
{
    std::vector<Sprite_BFly_X1*> found;
    zqvector<ZuraSprite*> sprites;
    s.Room().GetHostList(sprites, AdjMatch(eAdjVoda, eTest_Equal, flowers::cButterflyKind), 0);
    for (int i = 0; i < sprites.GetSize(); ++i)
        found.push_back(static_cast<Sprite_BFly_X1*>(sprites[i]));
    return found;
}

void Watch(GardenDemoScene& s, ButterflyTopic& topic)
{
    for (Sprite_BFly_X1* b : Butterflies(s)) {
        bool known = false;
        for (const XTSmartPtr<ZuraSprite*>& p : topic.seen)
            known = known || p.Get() == b;
        if (!known) {
            topic.seen.emplace_back(b);
            ++s.Log().butterflies;
            s.Note("butterfly " + std::to_string(s.Log().butterflies) + " arrived");
        }
        if (b->GetPerched() && !s.Log().perched) {
            s.Log().perched = true;
            s.Note("butterfly perched");
        }
    }
}

} // namespace

void AddGardenDemoButterflyScene(GardenDemoScene& scene)
{
    auto topic = std::make_shared<ButterflyTopic>();
    scene.AddSegment(std::make_unique<GardenDemoSegment>("bowl", 2, [topic](GardenDemoScene& s, int f) {
        if (f != 1)
            return;
        s.SetIndoor(false);
        topic->bowl = static_cast<Sprite_Bowl_F1*>(s.Make(cFlowers, 0, cBowlPoint));
        topic->bowl->SetPhysical(false);
        topic->bowl->SetStateValue(0);
        topic->bowl->SetButterflyTimer(0);
    }));
    scene.AddSegment(std::make_unique<GardenDemoSegment>("butterflies arrive", 500, [topic](GardenDemoScene& s, int f) {
        // One is enough for the show: the bowl's source is closed again.
        if (f == 2)
            topic->bowl->SetStateValue(Sprite_Bowl_F1::cButterflyState);
        Watch(s, *topic);
        s.Pointer(XPoint(40, 40), false);
    }));
    scene.AddSegment(std::make_unique<GardenDemoSegment>("pointer near", 40, [topic](GardenDemoScene& s, int) {
        Watch(s, *topic);
        for (Sprite_BFly_X1* b : Butterflies(s)) {
            if (b->GetPerched()) {
                s.Pointer(XPoint(b->GetDrawPoint().x + 20, b->GetDrawPoint().y), false);
                return;
            }
            if (s.Log().perched && !s.Log().liftedAtPointer) {
                s.Log().liftedAtPointer = true;
                s.Note("butterfly lifted off at the pointer");
            }
        }
    }));
    scene.AddSegment(std::make_unique<GardenDemoSegment>("through the window", 300, [topic](GardenDemoScene& s, int f) {
        if (f == 1) {
            s.Pointer(XPoint(40, 40), false);
            s.SetIndoor(true);
            s.Make(cFlowers, 1, XPoint(0, 0));
        }
        Watch(s, *topic);
    }));
    scene.AddSegment(std::make_unique<GardenDemoSegment>("butterflies leave", 1200, [topic](GardenDemoScene& s, int f) {
        for (Sprite_BFly_X1* b : Butterflies(s))
            if (f == 1)
                b->SetStayTimer(1);
        if (f > 1 && Butterflies(s).empty() && !s.Log().left) {
            s.Log().left = true;
            s.Note("butterflies gone");
        }
        if (f == 1200) {
            s.SetIndoor(false);
            s.ClearRoom();
        }
    }));
}
