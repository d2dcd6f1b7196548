// The items demo's feeding topic: a jar of carrots, a bowl of oatmeal and
// the spoon from the playroom's toy closet. The pointer takes the spoon by
// its grip and dips it into the jar, flings each spoonful at the wall, the
// floor or the baby (a blob that splats, or a stain that stays), until the
// jar is empty.

#include <memory>
#include <string>

#include "Baby/BabySprite.h"
#include "Figure/XOrbel.h"
#include "ItemsDemoScene.h"
#include "Items/Sprite_FoodBlob.h"
#include "Items/Sprite_FoodBowls.h"
#include "Items/Sprite_Spoon.h"
#include "Objects/Match.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr const char* cJarModule = "\\Resource\\Voda\\Carrot Food Jar.toy";
constexpr const char* cBowlModule = "\\Resource\\Voda\\Oatmeal Food Bowl.toy";
constexpr const char* cSpoonModule = "\\Resource\\Voda\\Spoon.toy";
const XPoint cJarAt(430, 600);
const XPoint cBowlAt(620, 600);
const XPoint cSpoonAt(300, 620);
// Frames of one spoonful: the dip (the spoon waits 28 frames between
// dips), then the fling, then the blob's flight.
constexpr int cSpoonfulFrames = 40;
constexpr int cFlingFrame = 30;

struct FeedingPart {
    Sprite_Food_Container* jar = nullptr;
    Sprite_Food_Container* bowl = nullptr;
    Sprite_Spoon* spoon = nullptr;
};

XPoint SpoonBall(Sprite_Spoon& spoon, int ball)
{
    XOrbel* figure = spoon.GetOrbel();
    if (figure == nullptr || !IsFigureBallOf(*figure, ball))
        return spoon.GetDrawPoint();
    return figure->GetBallPoint(spoon.GetCurBallState(), spoon.GetDrawRect(), ball);
}

int StainsInRoom()
{
    zqvector<ZuraSprite*> stains;
    g_Oberon.GetHere().GetHostList(stains, StainMatch(), 0);
    return stains.GetSize();
}

} // namespace

void AddItemsDemoFeedingScene(ItemsDemoScene& scene)
{
    auto part = std::make_shared<FeedingPart>();
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("food and spoon", 10, [part](ItemsDemoScene& s, int f) {
        if (f != 1)
            return;
        part->jar = dynamic_cast<Sprite_Food_Container*>(s.TakeOut(cJarModule, cJarAt));
        part->bowl = dynamic_cast<Sprite_Food_Container*>(s.TakeOut(cBowlModule, cBowlAt));
        part->spoon = dynamic_cast<Sprite_Spoon*>(s.TakeOut(cSpoonModule, cSpoonAt));
        s.Caption() = {"Feeding: a jar of carrots, a bowl of oatmeal and the spoon from the toy closet"};
    }));
    for (int n = 0; n < Sprite_FoodItem::cCapacity; ++n) {
        scene.AddSegment(std::make_unique<ItemsDemoSegment>("spoonful", cSpoonfulFrames, [part, n](ItemsDemoScene& s, int f) {
            Sprite_Spoon* spoon = part->spoon;
            if (spoon == nullptr || part->jar == nullptr)
                return;
            const XPoint hand = SpoonBall(*spoon, Sprite_Spoon::cHandBall);
            if (f == 1 && spoon->GetGrabbing() == nullptr) {
                // A press on the grip takes the spoon.
                s.Pointer(hand, true);
                return;
            }
            if (f < cFlingFrame) {
                // The tip held in the jar's food.
                const XPoint tip = SpoonBall(*spoon, Sprite_Spoon::cTipBall);
                const XRect food = part->jar->GetFoodRect();
                const XPoint middle((food.left + food.right) / 2, (food.top + food.bottom) / 2);
                s.Pointer(XPoint(hand.x + middle.x - tip.x, hand.y + middle.y - tip.y), true);
                s.Caption() = {"Feeding: the spoon dipped into the jar, spoonful " + std::to_string(n + 1) + " of " +
                               std::to_string(Sprite_FoodItem::cCapacity),
                    std::to_string(part->jar->FoodLeft()) + " left in the jar; " + std::to_string(StainsInRoom()) +
                        " stains in the room"};
                return;
            }
            if (f == cFlingFrame) {
                // A quick flick: up at the wall, or down at the floor.
                const int dx = n % 2 == 0 ? -200 : 200;
                const int dy = n % 3 == 0 ? 60 : -120;
                s.Pointer(XPoint(hand.x + dx, hand.y + dy), true);
                s.Caption() = {"Feeding: the spoonful flung"};
                return;
            }
            s.Pointer(XPoint(cJarAt.x - 60, cJarAt.y - 120), true);
        }));
    }
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("feeding away", 20, [part](ItemsDemoScene& s, int f) {
        s.Pointer(XPoint(cJarAt.x - 60, cJarAt.y - 120), false);
        if (f == 1 && part->jar != nullptr) {
            s.Log().spoonfuls = part->jar->m_spoonfulsTaken;
            s.Log().stains = StainsInRoom();
            s.Caption() = {"Feeding: the jar is empty after " + std::to_string(part->jar->m_spoonfulsTaken) +
                               " spoonfuls",
                std::to_string(StainsInRoom()) + " stains stay in the room"};
        }
        if (f == 20) {
            s.ClearRoom();
            *part = FeedingPart();
        }
    }));
}
