// The items demo's chair and bath: the feeding chair from its module with
// the baby seated in it, a ball and the food jar on its tray, the baby
// banging the tray and the chair dragged with everything on it; the tub
// with the baby bathing between two floating toys, the water sloshing,
// bubbles rising and a drip over the rim; the bubble blower blowing where
// it stands and in the hand; the brush held over the baby's head.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Baby/BabySprite.h"
#include "Graphics/Filmstrip.h"
#include "ItemsDemoScene.h"
#include "Items/Sprite_Big_Drip.h"
#include "Items/Sprite_BMachine_X1.h"
#include "Items/Sprite_Brus.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Items/Sprite_Sudsvat_X1.h"
#include "World/Oberon.h"
#include "World/Sprite_Bubble.h"

namespace {

constexpr const char* cChair = "\\Resource\\Voda\\Perchlet.toy";
constexpr const char* cTub = "\\Resource\\Voda\\Sudsvat.toy";
constexpr const char* cBlower = "\\Resource\\Voda\\Frothomat.toy";
constexpr const char* cBrush = "\\Resource\\Voda\\Brush.toy";
constexpr const char* cBall = "\\Resource\\Voda\\Ball.toy";
constexpr const char* cJar = "\\Resource\\Voda\\Carrot Food Jar.toy";
constexpr XPoint cChairAt(300, 520);
constexpr XPoint cTubAt(620, 560);
constexpr XPoint cBlowerAt(860, 600);
constexpr int cBangEvery = 24;
constexpr int cDragFrames = 40;

template <class T>
T* Made(ItemsDemoScene& scene, const char* module, const XPoint& at)
{
    ToySprite* toy = scene.TakeOut(module, at);
    toy->SetPhysical(false);
    if (Filmstrip* strip = toy->GetFilmstrip())
        toy->SetDrawRect(strip->GetBounds(static_cast<int>(strip->GetCurIndex())));
    toy->SetDrawPoint(at);
    toy->FixRects(true);
    return dynamic_cast<T*>(toy);
}

Sprite_Perchlet_X1* ChairOf(ItemsDemoScene& scene)
{
    zqvector<ZuraSprite*> all;
    g_Oberon.GetHere().GetHostList(all, 0);
    for (int i = 0; i < all.GetSize(); ++i)
        if (auto* chair = dynamic_cast<Sprite_Perchlet_X1*>(all[i]))
            return chair;
    return nullptr;
}

template <class T>
T* Find()
{
    const auto& all = g_Oberon.GetFastList();
    for (int i = 0; i < all.GetSize(); ++i)
        if (auto* found = dynamic_cast<T*>(all[i]); found != nullptr && !found->GetShouldIBeDeleted())
            return found;
    return nullptr;
}

// The bubbles within 100 pixels of the point.
int BubblesNear(const XPoint& at)
{
    int n = 0;
    const auto& all = g_Oberon.GetFastList();
    for (int i = 0; i < all.GetSize(); ++i) {
        const XPoint p = all[i]->GetDrawPoint();
        if (dynamic_cast<Sprite_Bubble*>(all[i]) != nullptr && !all[i]->GetShouldIBeDeleted() &&
            std::abs(p.x - at.x) < 100 && std::abs(p.y - at.y) < 100)
            ++n;
    }
    return n;
}

} // namespace

void AddItemsDemoBathScene(ItemsDemoScene& scene)
{
    // The chair: the baby seated, a ball and the jar laid on the tray, the
    // tray banged now and then; then the chair dragged to the right.
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("chair", 160, [](ItemsDemoScene& s, int f) {
        if (f == 1) {
            s.Caption() = {"The feeding chair: a baby seated, toys on the tray, banging"};
            auto* chair = Made<Sprite_Perchlet_X1>(s, cChair, cChairAt);
            BabySprite& baby = s.Baby(chair->GetSitAlignPoint());
            s.Log().babySeated = chair->MoveZuraInside(baby, nullptr);
            // It sits as the chair's behaviour seats it.
            baby.m_obeyHorizon = false;
            baby.SetPhysical(false);
            baby.m_seatSprite = chair;
            baby.NewState(eBabyState_Perchlet);
            const XRect& d = chair->GetDrawRect();
            ToySprite* ball = Made<ToySprite>(s, cBall, XPoint(d.left + 30, d.top + 50));
            ToySprite* jar = Made<ToySprite>(s, cJar, XPoint(d.left + 105, d.top + 60));
            s.Log().trayToys = int(chair->MoveZuraInside(*ball, nullptr)) + int(chair->MoveZuraInside(*jar, nullptr));
        }
        Sprite_Perchlet_X1* chair = ChairOf(s);
        if (chair == nullptr)
            return;
        if (f % cBangEvery == 2) {
            chair->SetUsed(nullptr);
            ++s.Log().bangs;
        }
        if (f > 160 - cDragFrames) {
            if (f == 160 - cDragFrames + 1)
                s.Caption() = {"The chair dragged: the baby and the toys come with it"};
            const XPoint p = chair->GetDrawPoint();
            chair->SetDrawPoint(XPoint(p.x + 2, p.y));
        }
        if (f == 160) {
            ZuraSprite* toy = chair->GetTraySprite(0);
            const XPoint spot(chair->GetTrayPoint(0).x, chair->GetTrayPoint(0).y);
            // On its spot, give or take the rattle of the last bang.
            s.Log().contentsCarried = toy != nullptr && std::abs(toy->GetDrawPoint().x - spot.x) <= 3 &&
                                      chair->GetDrawPoint().x == cChairAt.x + 2 * cDragFrames;
        }
    }));
    // The bath: the tub, the baby moved into it from the chair, two toys
    // floating beside it, the water sloshed now and then.
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("bath", 200, [](ItemsDemoScene& s, int f) {
        if (f == 1) {
            s.Caption() = {"The tub: floating toys, sloshing water, bubbles and a drip"};
            // The same wind on every run of the scene.
            Sprite_Bubble::s_WindSpeed = 0;
            Sprite_Bubble::s_WindAngle = 0;
            Sprite_Bubble::s_WindFixed = 0;
            auto* tub = Made<Sprite_Sudsvat_X1>(s, cTub, cTubAt);
            BabySprite& baby = s.Baby(tub->GetSitAlignPoint());
            s.Log().babyInTub = tub->MoveZuraInside(baby, nullptr);
            baby.m_obeyHorizon = false;
            baby.SetPhysical(false);
            baby.m_seatSprite = tub;
            baby.NewState(eBabyState_Sudsvat);
            const XTPoint<int> left = tub->GetLeftToyPoint();
            const XTPoint<int> right = tub->GetRightToyPoint();
            ToySprite* one = Made<ToySprite>(s, cBall, XPoint(left.x, left.y));
            ToySprite* two = Made<ToySprite>(s, cBall, XPoint(right.x, right.y));
            s.Log().floatingToys = int(tub->MoveZuraInside(*one, nullptr)) + int(tub->MoveZuraInside(*two, nullptr));
        }
        if (Sprite_Sudsvat_X1* tub = Find<Sprite_Sudsvat_X1>(); tub != nullptr && f % 50 == 25)
            tub->SetUsed(nullptr);
        if (Find<Sprite_Big_Drip>() != nullptr)
            s.Log().dripSeen = true;
    }));
    // The blower where it stands, then the brush held over the baby's head.
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("blower and brush", 160, [](ItemsDemoScene& s, int f) {
        if (f == 1) {
            s.Caption() = {"The bubble blower blows; the brush brushes the baby's head"};
            Made<Sprite_BMachine_X1>(s, cBlower, cBlowerAt);
        }
        if (f <= 80)
            s.Log().blowerBubbles = std::max(s.Log().blowerBubbles, BubblesNear(cBlowerAt));
        if (f == 80) {
            auto* brush = Made<Sprite_Brus>(s, cBrush, XPoint(0, 0));
            brush->SetGrabbing(g_CursorSprite, nullptr);
        }
        if (f > 80) {
            auto* brush = Find<Sprite_Brus>();
            auto* tub = Find<Sprite_Sudsvat_X1>();
            BabySprite* baby = tub != nullptr ? dynamic_cast<BabySprite*>(tub->GetBather()) : nullptr;
            if (brush == nullptr || baby == nullptr)
                return;
            const XRect body = baby->GetDrawRect();
            brush->SetDrawPoint(XPoint((body.left + body.right) / 2 + (f % 8 < 4 ? -4 : 4), body.top + 6));
            if (brush->IsBrushingTopOfHead(baby))
                s.Log().brushUsed = true;
        }
        if (f == 160)
            s.ClearRoom();
    }));
}
