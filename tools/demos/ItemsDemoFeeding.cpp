// The items demo's feeding topic: a jar of carrots, a bowl of oatmeal and
// the spoon from the playroom's toy closet. The pointer takes the spoon by
// its grip and dips it into the jar, flings each spoonful at the wall or
// the floor (a blob that splats, or a stain that stays), until the jar is
// empty. Then a spoonful of oatmeal is laid down on the spoon, clicked off
// it into the hand and dropped back into the bowl; one baby throws a blob
// at another, which splats on it; the medicine dropper is carried to an
// item that takes medicine and handed over.

#include <algorithm>
#include <memory>
#include <string>

#include "Baby/BabySprite.h"
#include "Characters/GoalManager.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "ItemsDemoScene.h"
#include "Items/Sprite_Dropper.h"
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
constexpr const char* cDropperModule = "\\Resource\\Voda\\Dropper.toy";
// The item the dropper is handed to: a bone marked as an item that takes
// medicine (no starter item is of that kind).
constexpr const char* cMedicineTakerModule = "\\Resource\\Voda\\Bone.toy";
const XPoint cJarAt(430, 600);
const XPoint cBowlAt(620, 600);
const XPoint cSpoonAt(300, 620);
// Where the full spoon is laid down, and where the two babies sit.
const XPoint cSpoonLaidAt(780, 660);
const XPoint cThrowerAt(150, 560);
const XPoint cTargetAt(880, 560);
const XPoint cMedicineTakerAt(640, 620);
// The pointer's longest step while it carries something: slow enough not
// to fling a spoonful or throw what it lets go of.
constexpr int cCarryStep = 30;
// The frames of hit tests a thrown blob has left when it lands.
constexpr int cThrowLandingWindow = 3;
// Frames of one spoonful: the dip (the spoon waits 28 frames between
// dips), then the fling, then the blob's flight.
constexpr int cSpoonfulFrames = 40;
constexpr int cFlingFrame = 30;

struct FeedingPart {
    Sprite_Food_Container* jar = nullptr;
    Sprite_Food_Container* bowl = nullptr;
    Sprite_Spoon* spoon = nullptr;
    // Whether the spoon came out of the bowl full, the frame the carried
    // thing came to its place, the pointer's press point and the things the
    // later segments made.
    bool full = false;
    int stillSince = 0;
    XPoint press;
    XTSmartPtr<ZuraSprite*> blob;
    XTSmartPtr<ZuraSprite*> dropper;
    XTSmartPtr<ZuraSprite*> taker;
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

XPoint FeedingMiddle(const XRect& r)
{
    return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// One step of at most cCarryStep pixels from `from` toward `to`.
XPoint Toward(const XPoint& from, const XPoint& to)
{
    const auto step = [](int a, int b) { return a + std::clamp(b - a, -cCarryStep, cCarryStep); };
    return XPoint(step(from.x, to.x), step(from.y, to.y));
}

// The pointer moved one step so that `held` (a point of what it carries)
// comes toward `to`.
XPoint CarryToward(const XPoint& pointer, const XPoint& held, const XPoint& to)
{
    return Toward(pointer, XPoint(pointer.x + to.x - held.x, pointer.y + to.y - held.y));
}

// The screen point of a food ball of the lying spoon that the figure's hit
// test gives back as a food ball; the draw point without one.
XPoint FoodBallUnderPointer(Sprite_Spoon& spoon)
{
    XOrbel* figure = spoon.GetOrbel();
    for (int ball = Sprite_Spoon::cFirstFoodBall; figure != nullptr && ball <= Sprite_Spoon::cLastFoodBall; ++ball) {
        const XPoint at = SpoonBall(spoon, ball);
        if (figure->HitTest(spoon.GetDrawRect(), spoon.GetCurBallState(), at) >= Sprite_Spoon::cFirstFoodBall)
            return at;
    }
    return spoon.GetDrawPoint();
}

ZuraSprite* BlobInRoom()
{
    zqvector<ZuraSprite*> blobs;
    g_Oberon.GetHere().GetHostList(blobs, AdjMatch(eAdjVoda, eTest_Equal, Sprite_FoodBlob::cItemType), 0);
    for (int32_t i = 0; i < blobs.GetSize(); ++i)
        if (!blobs[i]->GetShouldIBeDeleted())
            return blobs[i];
    return nullptr;
}

// Laid on the floor and kept out of the physics, so that the pointer finds
// it where it lies.
void HoldStill(ZuraSprite& item, const XPoint& at)
{
    ItemsDemoScene::LayDown(item, at);
    item.SetPhysical(false);
}

// The pointer brings `held` (a point of what it carries) toward `to` and,
// once there and still for two frames, lets go.
void CarryAndLetGo(ItemsDemoScene& s, FeedingPart& part, int f, const XPoint& held, const XPoint& to)
{
    const XPoint pointer = s.PointerAt();
    const XPoint next = CarryToward(pointer, held, to);
    if (next != pointer)
        part.stillSince = 0;
    else if (part.stillSince == 0)
        part.stillSince = f;
    const bool letGo = part.stillSince != 0 && f >= part.stillSince + 2;
    s.Pointer(next, !letGo);
}

// The spoon, taken by its grip, fills from the bowl, is carried slowly to
// where it is laid and let go there.
void LayAFullSpoon(ItemsDemoScene& s, FeedingPart& part, int f)
{
    Sprite_Spoon& spoon = *part.spoon;
    if (f == 1)
        HoldStill(*part.bowl, cBowlAt);
    const XPoint hand = SpoonBall(spoon, Sprite_Spoon::cHandBall);
    if (!part.full && spoon.GetGrabbing() == nullptr) {
        s.Pointer(hand, true);
        return;
    }
    if (!part.full && !spoon.GetFood()) {
        const XPoint tip = SpoonBall(spoon, Sprite_Spoon::cTipBall);
        s.Pointer(CarryToward(s.PointerAt(), tip, FeedingMiddle(part.bowl->GetFoodRect())), true);
        s.Caption() = {"Feeding: the spoon dipped into the bowl of oatmeal"};
        return;
    }
    part.full = true;
    if (spoon.GetGrabbing() != nullptr)
        CarryAndLetGo(s, part, f, spoon.GetDrawPoint(), cSpoonLaidAt);
    s.Caption() = {"Feeding: a spoonful of oatmeal laid down on the spoon"};
}

// A press on a food ball of the lying spoon takes the spoonful into the
// hand as a blob; carried over the bowl and let go, it goes back in.
void ClickOffAndDropBack(ItemsDemoScene& s, FeedingPart& part, int f)
{
    Sprite_Spoon& spoon = *part.spoon;
    if (f == 1) {
        HoldStill(*part.bowl, cBowlAt);
        part.press = FoodBallUnderPointer(spoon);
        part.stillSince = 0;
        s.Pointer(part.press, false);
        s.Caption() = {"Feeding: the pointer on the spoonful of the lying spoon"};
        return;
    }
    if (f == 2) {
        s.Pointer(part.press, true);
        return;
    }
    if (f == 3) {
        part.blob = BlobInRoom();
        ZuraSprite* blob = part.blob.Get();
        s.Log().blobClickedOff = blob != nullptr && blob->GetGrabbing() == g_CursorSprite && !spoon.GetFood();
    }
    if (ZuraSprite* blob = part.blob.Get(); blob != nullptr && blob->GetGrabbing() != nullptr) {
        CarryAndLetGo(s, part, f, blob->GetDrawPoint(), FeedingMiddle(part.bowl->GetDrawRect()));
        s.Caption() = {"Feeding: the spoonful clicked off the spoon into the hand, carried to the bowl"};
        return;
    }
    if (part.blob.Get() == nullptr && s.Log().blobClickedOff && !s.Log().blobBackInBowl) {
        s.Log().blobBackInBowl = !spoon.GetFood() && BlobInRoom() == nullptr;
        s.Caption() = {"Feeding: the spoonful dropped back into the bowl"};
    }
}

// A blob of the bowl's food that one baby threw lands on the other, as at
// the end of a throw in a food fight (armed, in its hit window): it splats
// on the baby hit, which records who threw it and with what, and the
// thrower is told of its hit.
void ThrowAtTheOtherBaby(ItemsDemoScene& s, FeedingPart& part, int f)
{
    BabySprite& thrower = s.Baby(cThrowerAt);
    BabySprite& target = s.OtherBaby(cTargetAt);
    if (f == 1) {
        s.Caption() = {"Feeding: Ava throws a blob of oatmeal at Ben"};
        return;
    }
    if (f == 2) {
        Sprite_FoodBlob* blob = BabySprite::MakeFoodBlob();
        if (blob == nullptr)
            return;
        Sprite_Food_Container& bowl = *part.bowl;
        blob->SetFood(bowl.m_LentTextures, bowl.m_FoodColor, bowl.GetAdjValue(eAdjFlavor), bowl.GetWordConceptIndex());
        g_Oberon.MoveZuraToHere(*blob, -1);
        blob->SetPhysical(false);
        blob->SetDrawPoint(FeedingMiddle(target.GetDrawRect()));
        blob->m_Thrower = &thrower;
        blob->m_CheckBabyHits = true;
        blob->m_ThrowTimerB = cThrowLandingWindow;
        part.blob = blob;
        return;
    }
    auto* blob = dynamic_cast<Sprite_FoodBlob*>(part.blob.Get());
    if (blob == nullptr)
        return;
    // The record lasts until the baby's next update, which takes it up as
    // the goal of throwing the blob back at the thrower.
    const GoalToken* goal = target.GetGoalManager() != nullptr ? target.GetGoalManager()->GetActiveGoalToken() : nullptr;
    if ((target.m_hitObject.Get() == blob && target.m_hitThrower.Get() == &thrower) ||
        (goal != nullptr && goal->m_Index == eBabyGoal_ThrowSpriteAtSprite && goal->m_Subject.Get() == blob &&
            goal->m_Object.Get() == &thrower))
        s.Log().hitRecorded = true;
    s.Log().throwerToldOfHit = s.Log().throwerToldOfHit || thrower.m_throwHitBaby;
    if (blob->m_SplatCountdown > 0) {
        ++s.Log().splatFrames;
        s.Caption() = {"Feeding: the blob splats on Ben, who remembers who threw it and with what"};
    }
}

// The dropper taken by its hand ball and carried onto the item that takes
// medicine, which takes it.
void HandTheDropper(ItemsDemoScene& s, FeedingPart& part, int f)
{
    if (f == 1) {
        part.dropper = s.TakeOut(cDropperModule, cSpoonAt);
        part.taker = s.TakeOut(cMedicineTakerModule, cMedicineTakerAt);
        part.taker.Get()->SetAdjValue(eAdjVoda, Sprite_Dropper::cTargetKind);
        HoldStill(*part.dropper.Get(), cSpoonAt);
        HoldStill(*part.taker.Get(), cMedicineTakerAt);
        part.stillSince = 0;
        s.Caption() = {"Feeding: the medicine dropper, and a bone that takes medicine"};
        return;
    }
    auto* dropper = dynamic_cast<Sprite_Dropper*>(part.dropper.Get());
    ZuraSprite* taker = part.taker.Get();
    if (taker == nullptr)
        return;
    if (dropper == nullptr || dropper->GetShouldIBeDeleted()) {
        s.Log().dropperGiven = taker->m_ReceivedDropper;
        s.Caption() = {"Feeding: the dropper handed over"};
        return;
    }
    if (f == 2) {
        s.Pointer(dropper->GetHoldPoint(), true);
        return;
    }
    CarryAndLetGo(s, part, f, FeedingMiddle(dropper->GetDrawRect()), FeedingMiddle(taker->GetDrawRect()));
    s.Caption() = {"Feeding: the dropper carried to the bone"};
}

void AddItemsDemoFoodBackAndFightScene(ItemsDemoScene& scene, const std::shared_ptr<FeedingPart>& part)
{
    const auto add = [&](const char* name, int frames, void (*step)(ItemsDemoScene&, FeedingPart&, int)) {
        scene.AddSegment(std::make_unique<ItemsDemoSegment>(name, frames, [part, step](ItemsDemoScene& s, int f) {
            if (part->spoon != nullptr && part->bowl != nullptr)
                step(s, *part, f);
        }));
    };
    add("spoon laid down", 110, LayAFullSpoon);
    add("spoonful clicked off", 60, ClickOffAndDropBack);
    add("blob thrown at a baby", 40, ThrowAtTheOtherBaby);
    add("dropper handed over", 50, HandTheDropper);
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
    AddItemsDemoFoodBackAndFightScene(scene, part);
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
