// The items demo's containers topic: the basket from the playroom's toy
// closet, the chew toy and the bone dragged into its opening by the
// pointer, the basket carried by its handle with the toys riding along and
// put on a shelf (the frog chest takes what may go there); then the three
// toy chests in turn, each opened and closed by a click on its lid and
// offered a toy while closed (the red chest refuses it, the hippo's ear
// covering what sticks out of its mouth); the chew toy chewed by the baby;
// the bone held at one end by the baby; a dirty diaper refused.

#include <algorithm>
#include <memory>
#include <string>

#include "Baby/BabySprite.h"
#include "Graphics/Filmstrip.h"
#include "ItemsDemoScene.h"
#include "Items/Sprite_Bask.h"
#include "Items/Sprite_Bone.h"
#include "Items/Sprite_Chew.h"
#include "Items/Sprite_Clot_Diaper.h"
#include "Items/Zeduzozad_Hippo.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"

namespace {

constexpr const char* cBasketModule = "\\Resource\\Voda\\Basket.toy";
constexpr const char* cChewModule = "\\Resource\\Voda\\Chew Toy.toy";
constexpr const char* cBoneModule = "\\Resource\\Voda\\Bone.toy";
const XPoint cBasketAt(330, 560);
const XPoint cChewAt(560, 640);
const XPoint cBoneAt(700, 640);
// Frame 1 presses, frames 2 to 23 move with the button down, and frame 24 lets go.
constexpr int cBasketDragFrames = 24;
constexpr int cBasketCarry = 220;
const char* const cChestKinds[] = {"Frog", "Hippo", "Red"};
const XPoint cChestAt(640, 470);

// State handed from one segment to the next. The pointers are plain and own nothing, and each is
// null until the first segment runs, so the steps test them before use. The points hold the
// pointer's place and where the basket and chew toy stood before the carry.
struct ContainersPart {
    Sprite_Bask* basket = nullptr;
    ToySprite* chew = nullptr;
    ToySprite* bone = nullptr;
    XPoint grip;
    XPoint basketBefore;
    XPoint toyBefore;
};

// The middle of the inside rectangle, set 5 pixels lower: a rectangle from (300, 500) to (360,
// 540) gives (330, 525).
XPoint OpeningCentre(const Sprite_Bask& basket)
{
    const XRect& r = basket.GetInsideRect();
    return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2 + 5);
}

// The pointer takes the toy where it lies and brings its centre over the
// basket's opening, a step a frame, letting go once it is there.
void DragInto(ItemsDemoScene& s, ContainersPart& part, ToySprite* toy, int f)
{
    if (toy == nullptr || part.basket == nullptr)
        return;
    if (f == 1) {
        part.grip = toy->GetDrawPoint();
        s.Pointer(part.grip, true);
        return;
    }
    const XPoint target = OpeningCentre(*part.basket);
    const XPoint at = toy->GetDrawPoint();
    // Limits each axis to 24 pixels a frame. The distance is measured from the toy's draw point,
    // not from the pointer, so the hand corrects itself by where the toy really is. If the toy
    // keeps up, 230 pixels take nine steps of 24 and one of 14. The 22 moving frames cover at most
    // 528 pixels an axis.
    const auto step = [](int d) { return std::max(-24, std::min(24, d)); };
    if (f < cBasketDragFrames)
        part.grip = XPoint(part.grip.x + step(target.x - at.x), part.grip.y + step(target.y - at.y));
    // From frame 24 on the grip no longer changes, so the button comes up at the place the last
    // step reached.
    s.Pointer(part.grip, f < cBasketDragFrames);
}

// The chest of the kind, made by the idle step as the options dialog's
// choice makes it, standing on the floor in the middle of the room.
Sprite_Case* ChestOfKind(const char* kind)
{
    // The kind must be set before the idle rounds, and g_Case is read only after them. The result
    // can be null, which callers have to check.
    Sprite_Case::set_case_instance_type(kind);
    for (int i = 0; i < 3; ++i) {
        Sprite_Case::do_idle_case_processing();
        g_Oberon.FixShouldIBeDeleted();
    }
    Sprite_Case* chest = g_Case.Get();
    if (chest != nullptr) {
        chest->SetDrawPoint(cChestAt);
        chest->AreaMoveCode();
    }
    return chest;
}

// The button is down in pressFrame alone and up in the frames around it, which makes one click;
// the pointer rests at the same point throughout.
void PressAt(ItemsDemoScene& s, const XPoint& at, int f, int pressFrame)
{
    s.Pointer(at, f == pressFrame);
}

} // namespace

void AddItemsDemoContainersScene(ItemsDemoScene& scene)
{
    // Every segment that needs this state captures the shared pointer by value, so it outlives
    // this function and lasts as long as a segment holds it.
    auto part = std::make_shared<ContainersPart>();
    // The chest is held in a global and its settings in class statics, neither of which ends with
    // the scene's own objects, so both are reset here.
    scene.AtEnd([] {
        g_Case = nullptr;
        Sprite_Case::ResetStatics();
    });
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("basket out", 30, [part](ItemsDemoScene& s, int f) {
        if (f != 1)
            return;
        // The cast gives null if the module makes something other than a basket; the basket
        // segments then do nothing.
        part->basket = dynamic_cast<Sprite_Bask*>(s.TakeOut(cBasketModule, cBasketAt));
        part->chew = s.TakeOut(cChewModule, cChewAt);
        part->bone = s.TakeOut(cBoneModule, cBoneAt);
        s.Caption() = {"Containers: the basket, the chew toy and the bone from the toy closet"};
    }));
    for (int which = 0; which < 2; ++which) {
        scene.AddSegment(std::make_unique<ItemsDemoSegment>("into the basket", cBasketDragFrames + 6,
            [part, which](ItemsDemoScene& s, int f) {
                ToySprite* toy = which == 0 ? part->chew : part->bone;
                DragInto(s, *part, toy, f);
                s.Caption() = {"Containers: the " + std::string(which == 0 ? "chew toy" : "bone") +
                               " dropped into the basket's opening"};
                // Checked once, on the last frame, six frames after the release, so the toy has
                // had time to be taken in. Each of the two runs adds at most one.
                if (f == cBasketDragFrames + 6 && toy != nullptr && toy->GetInHost() == part->basket)
                    ++s.Log().toysInBasket;
            }));
    }
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("basket carried", 90, [part](ItemsDemoScene& s, int f) {
        Sprite_Bask* basket = part->basket;
        if (basket == nullptr)
            return;
        if (f == 1) {
            const XRect grab = basket->GetGrabRect();
            part->grip = XPoint((grab.left + grab.right) / 2, (grab.top + grab.bottom) / 2);
            part->basketBefore = basket->GetDrawPoint();
            part->toyBefore = part->chew != nullptr ? part->chew->GetDrawPoint() : XPoint();
            s.Pointer(part->grip, true);
            s.Caption() = {"Containers: the basket carried by its handle, the toys riding inside"};
            return;
        }
        // The move ends at frame 30 and the pointer then stays put. Multiplying before dividing
        // keeps the whole-number steps: frame 15 gives 220 * 15 / 30 = 110 pixels right and 20 up,
        // while frame 30 gives 220 and 40. The button stays down through frame 83.
        const int step = std::min(f, 30);
        s.Pointer(XPoint(part->grip.x + cBasketCarry * step / 30, part->grip.y - 40 * step / 30), f < 84);
        // Measured three frames after the pointer stops and while the basket is still held. It
        // counts as carried only if the basket moved sideways and the chew toy moved by the same
        // amount; height is not compared.
        if (f == 33 && part->chew != nullptr && part->chew->GetInHost() == basket) {
            const XPoint b = basket->GetDrawPoint();
            const XPoint t = part->chew->GetDrawPoint();
            s.Log().basketCarried = b.x != part->basketBefore.x &&
                                    t.x - part->toyBefore.x == b.x - part->basketBefore.x;
        }
    }));
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("basket on a shelf", 20, [part](ItemsDemoScene& s, int f) {
        if (f != 1 || part->basket == nullptr)
            return;
        // The chest has to stand in the room before the basket is put away, since the count below
        // looks for toys whose host is this chest.
        Sprite_Case* chest = ChestOfKind("Frog");
        s.Pointer(XPoint(cItemsDemoWidth / 2, 40), false);
        part->basket->PutStuffInShelf();
        for (ToySprite* toy : {part->chew, part->bone})
            if (toy != nullptr && chest != nullptr && toy->GetInHost() == chest)
                ++s.Log().toysToChest;
        s.Caption() = {"Containers: the basket put away on a shelf: " + std::to_string(s.Log().toysToChest) +
                       " toys go to the toy chest"};
    }));
    for (const char* kind : cChestKinds) {
        scene.AddSegment(std::make_unique<ItemsDemoSegment>("toy chest", 100, [part, kind](ItemsDemoScene& s, int f) {
            // Made on the first frame and read again from the global on each later one, so no
            // chest pointer is kept between frames.
            Sprite_Case* chest = f == 1 ? ChestOfKind(kind) : g_Case.Get();
            if (chest == nullptr)
                return;
            const XRect& click = chest->GetClickRect();
            const XPoint lid((click.left + click.right) / 2, (click.top + click.bottom) / 2);
            if (f == 1) {
                s.Log().chestKinds.push_back(kind);
                s.Caption() = {std::string("Toy chests: the ") + kind + " chest, opened by a click on its lid"};
                // Its toys go back to the room, so each chest swallows one.
                zqvector<XTSmartPtr<ZuraSprite*>> inside;
                // The contents are gathered into a separate list first, because moving toys out
                // changes what the chest holds.
                chest->GetHostList(inside, Match(), 0);
                for (int32_t i = 0; i < inside.GetSize(); ++i)
                    if (ZuraSprite* toy = inside[i].Get())
                        g_Oberon.MoveZuraToHere(*toy, -1);
            }
            // Two clicks on the lid: the press at frame 4 opens the chest and the one at frame 24
            // closes it, so the offer at frame 40 meets a closed chest.
            if (f < 20) {
                PressAt(s, lid, f, 4);
                return;
            }
            if (f < 40) {
                PressAt(s, lid, f, 24);
                if (f == 39)
                    s.Caption() = {std::string("Toy chests: the ") + kind + " chest closed, a chew toy offered"};
                return;
            }
            if (f == 40 && part->chew != nullptr) {
                part->chew->SetDrawPoint(chest->GetDrawPoint());
                // The move is tried only when the drop test gives 2, and the toy counts as taken
                // only if the move succeeds too. A refused toy is laid back on the floor below.
                const bool taken = chest->GetDropTest(*part->chew) == 2 && chest->MoveZuraInside(*part->chew, nullptr);
                if (taken)
                    ++s.Log().chestSwallows;
                s.Caption() = {std::string("Toy chests: the closed ") + kind + " chest " +
                               (taken ? "swallows the chew toy" : "takes toys only while open")};
                if (!taken)
                    ItemsDemoScene::LayDown(*part->chew, cChewAt);
            }
            // The cast is null for the other kinds, so only a hippo chest can set this, late
            // enough for the swallowing to have played.
            if (f == 98)
                if (auto* hippo = dynamic_cast<Zeduzozad_Hippo*>(chest); hippo != nullptr && hippo->EarFrame() >= 0)
                    s.Log().hippoEar = true;
        }));
    }
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("chewed", 60, [part](ItemsDemoScene& s, int f) {
        BabySprite& baby = s.Baby(XPoint(420, 600));
        if (f == 1) {
            // The last chest may still hold the chew toy, which must be back in the room before it
            // is laid by the baby.
            if (Sprite_Case* chest = g_Case.Get(); chest != nullptr && part->chew != nullptr &&
                                                   part->chew->GetInHost() == chest)
                g_Oberon.MoveZuraToHere(*part->chew, -1);
            if (part->chew != nullptr)
                ItemsDemoScene::LayDown(*part->chew, XPoint(470, 640));
            s.Caption() = {"Chew toy and bone: the baby chews the chew toy"};
        }
        // Tries at frames 5, 20, 35 and 50. One counts only if the strip was finished before the
        // call and running after it, so a chew still playing is not counted twice.
        if (part->chew != nullptr && f % 15 == 5) {
            Filmstrip* strip = part->chew->GetFilmstrip();
            const bool idle = strip != nullptr && strip->GetDone();
            part->chew->SetUsed(&baby);
            if (idle && !strip->GetDone())
                ++s.Log().chews;
        }
        if (f == 40 && part->bone != nullptr) {
            int ball = -1;
            int turn = 0;
            // The ball found here is used only in the caption; the attach call below gets the end
            // attachment and -1 instead.
            part->bone->GetFreeBallToAttachTo(Sprite_Bone::cEndAttach, -1, &ball, &turn);
            baby.AttachSprite(part->bone, Sprite_Bone::cHandBall, false, Sprite_Bone::cEndAttach, -1, nullptr, false,
                EStackMode(0));
            s.Log().boneHeld = part->bone->GetInHost() == &baby;
            s.Caption() = {"Chew toy and bone: the baby takes the bone by its free end (ball " + std::to_string(ball) +
                           ")"};
        }
    }));
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("dirty diaper", 20, [](ItemsDemoScene& s, int f) {
        if (f != 1)
            return;
        BabySprite& baby = s.Baby(XPoint(420, 600));
        ToySprite* item = BabySprite::MakeGarmentItem("Plainfold");
        auto* diaper = dynamic_cast<Sprite_Clot_Diaper*>(item);
        if (diaper != nullptr) {
            diaper->InitToy(true, nullptr);
            g_Oberon.MoveZuraToHere(*diaper, -1);
            ItemsDemoScene::LayDown(*diaper, XPoint(560, 560));
            // Marked dirty before the drop is tried, as the refusal is what gets logged: a false
            // result from the drop sets the flag.
            diaper->set_dirty(true);
            s.Log().dirtyDiaperRefused = !diaper->DropOnChrz(baby.GetDrawPoint());
        } else {
            // Reached when the item is not a diaper or is null. It was never moved into the room,
            // so it is freed here; deleting null does nothing.
            delete item;
        }
        s.Caption() = {"Clothes: a dirty diaper is never put on a baby"};
    }));
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("containers away", 10, [part](ItemsDemoScene& s, int f) {
        if (f == 10) {
            // The room is emptied first, then the shared state is replaced by a blank one so that
            // no pointer to a removed toy remains.
            s.ClearRoom();
            *part = ContainersPart();
        }
    }));
}
