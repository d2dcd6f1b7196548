// The garden demo's toys in the hand: the starter dancing toy's pom-pom
// swung on its cord and pulled until the toy follows, the toy picked up and
// thrown; the starter doll picked up (it flops in the hand) and dropped (it
// settles into a resting pose); the starter rattle shaken to and fro; the
// starter watering can held over a toy, which it wets.

#include <cmath>
#include <cstdlib>
#include <string>

#include "GardenDemoScene.h"
#include "Items/Sprite_Danc.h"
#include "Items/Sprite_Doll.h"
#include "Items/Sprite_WCan.h"
#include "Objects/ToySprite.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"

namespace {

struct HandToyTopic {
    Sprite_Danc* dancer = nullptr;
    Sprite_Doll* doll = nullptr;
    ToySprite* rattle = nullptr;
    Sprite_WCan* can = nullptr;
    ToySprite* wetted = nullptr;
    double phase = 0;
    XPoint dancerStart;
    XPoint last;
};

// Whether the characters heard of a throw of the object.
bool ToldOfThrow(const ZuraSprite* about)
{
    for (const PushedEvent& e : PushedEventLog())
        if (e.object == about && e.event == eEvent_Thrown)
            return true;
    return false;
}

constexpr XPoint cDancerAt{520, 600};
constexpr XPoint cDollAt{300, 620};
constexpr XPoint cRattleAt{700, 600};
constexpr XPoint cCanAt{420, 420};
constexpr XPoint cWettedAt{360, 630};

} // namespace

void AddGardenDemoHandToyScene(GardenDemoScene& scene)
{
    auto topic = std::make_shared<HandToyTopic>();
    // The pom-pom grabbed and swung inside its reach, then pulled far to the
    // right: the toy follows.
    scene.AddSegment(std::make_unique<GardenDemoSegment>("pom-pom swung", 60, [topic](GardenDemoScene& s, int f) {
        if (f == 1) {
            topic->dancer = dynamic_cast<Sprite_Danc*>(s.Make("\\Resource\\Voda\\Bobblet.toy", 0, cDancerAt));
            topic->dancerStart = cDancerAt;
        }
        Sprite_Danc* toy = topic->dancer;
        if (toy == nullptr || toy->GetPPom() == nullptr)
            return;
        if (f < 20) {
            s.Pointer(XPoint(0, 0), false);
            return;
        }
        if (f == 20) {
            topic->phase = toy->m_SwayPhase;
            s.Pointer(toy->GetPPom()->GetDrawPoint(), true);
            return;
        }
        if (f < 40) {
            // Around the hanging point, within the cord's reach.
            const XTPoint<double> hang = toy->GetHangingPoint();
            const double a = (f - 20) * 0.4;
            s.Pointer(XPoint(int(hang.x + 70 * std::cos(a)), int(hang.y + 20 * std::sin(a))), true);
            s.Log().pomSwung = s.Log().pomSwung || toy->m_SwayPhase != topic->phase;
            return;
        }
        if (f < 50) {
            const XTPoint<double> hang = toy->GetHangingPoint();
            s.Pointer(XPoint(int(hang.x) + 160, int(hang.y)), true);
            if (!s.Log().dancerDragged && std::abs(toy->GetDrawPoint().x - topic->dancerStart.x) > 20) {
                s.Log().dancerDragged = true;
                s.Note("dancing toy dragged by its pom-pom");
            }
            return;
        }
        s.Pointer(XPoint(0, 0), false);
    }));
    // The toy itself picked up and flicked: thrown, and the characters hear
    // of it about the pom-pom as well.
    scene.AddSegment(std::make_unique<GardenDemoSegment>("dancing toy thrown", 40, [topic](GardenDemoScene& s, int f) {
        Sprite_Danc* toy = topic->dancer;
        if (toy == nullptr)
            return;
        if (f == 1)
            topic->last = toy->GetDrawPoint();
        if (f <= 2) {
            s.Pointer(topic->last, f == 2);
            return;
        }
        if (f <= 4) {
            s.Pointer(XPoint(topic->last.x - 45 * (f - 2), topic->last.y - 35 * (f - 2)), true);
            return;
        }
        s.Pointer(XPoint(0, 0), false);
        if (toy->GetPPom() != nullptr && ToldOfThrow(toy->GetPPom())) {
            s.Log().pomThrowTold = true;
            s.Note("the throw told about the pom-pom");
        }
        if (f == 40)
            s.ClearRoom();
    }));
    // The doll picked up, carried and let go.
    scene.AddSegment(std::make_unique<GardenDemoSegment>("doll grabbed and dropped", 50, [topic](GardenDemoScene& s, int f) {
        if (f == 1)
            topic->doll = dynamic_cast<Sprite_Doll*>(s.Make("\\Resource\\Voda\\Cuddlet.toy", 0, cDollAt));
        Sprite_Doll* doll = topic->doll;
        if (doll == nullptr)
            return;
        const XRect r = doll->GetGrabRect();
        const XPoint middle((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        if (f < 5) {
            s.Pointer(middle, f == 4);
            return;
        }
        if (f < 25) {
            s.Pointer(XPoint(cDollAt.x + (f - 5) * 4, cDollAt.y - 80 - (f % 4) * 6), true);
            if (doll->GetCurState() == eDollState_Held && !s.Log().dollHeld) {
                s.Log().dollHeld = true;
                s.Note("doll held");
            }
            return;
        }
        s.Pointer(XPoint(0, 0), false);
        if (s.Log().dollHeld && doll->GetCurState() == eDollState_Resting && !s.Log().dollRested) {
            s.Log().dollRested = true;
            s.Note("doll resting in pose " + std::to_string(doll->GetPoseAction()));
        }
        if (f == 50)
            s.ClearRoom();
    }));
    // The rattle shaken to and fro in the hand.
    scene.AddSegment(std::make_unique<GardenDemoSegment>("rattle shaken", 40, [topic](GardenDemoScene& s, int f) {
        if (f == 1)
            topic->rattle = s.Make("\\Resource\\Voda\\Shakelet.toy", 0, cRattleAt);
        ToySprite* rattle = topic->rattle;
        if (rattle == nullptr)
            return;
        const XPoint now = rattle->GetDrawPoint();
        if (f > 6 && f < 30) {
            const int dx = now.x - topic->last.x;
            const int dy = now.y - topic->last.y;
            if (std::lround(std::sqrt(double(dx) * dx + double(dy) * dy)) > 25)
                ++s.Log().rattleShakes;
        }
        topic->last = now;
        if (f < 5) {
            const XRect r = rattle->GetGrabRect();
            s.Pointer(XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2), f == 4);
            return;
        }
        if (f < 28) {
            s.Pointer(XPoint(cRattleAt.x + ((f / 2) % 2 == 0 ? -30 : 30), cRattleAt.y - 120), true);
            return;
        }
        s.Pointer(XPoint(0, 0), false);
        if (f == 40) {
            s.Note("rattle shaken " + std::to_string(s.Log().rattleShakes) + " times");
            s.ClearRoom();
        }
    }));
    // The watering can held over a toy on the ground: it pours and wets it.
    scene.AddSegment(std::make_unique<GardenDemoSegment>("can pouring", 40, [topic](GardenDemoScene& s, int f) {
        if (f == 1) {
            topic->wetted = s.Make("\\Resource\\Voda\\Wobbler.toy", 0, cWettedAt);
            topic->wetted->SetAdjValue(eAdjLiquid, 0);
            topic->can = dynamic_cast<Sprite_WCan*>(s.Make("\\Resource\\Voda\\Drizzlet.toy", 0, cCanAt));
        }
        Sprite_WCan* can = topic->can;
        if (can == nullptr || topic->wetted == nullptr)
            return;
        if (f < 5) {
            const XRect r = can->GetGrabRect();
            s.Pointer(XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2), f == 4);
            return;
        }
        if (f < 32) {
            // Its spout (the lower left of its picture) over the toy.
            const XRect c = can->GetDrawRect();
            const XPoint hold = can->GetHoldPoint();
            const XRect t = topic->wetted->GetDrawRect();
            s.Pointer(XPoint(hold.x + (t.left + 4 - c.left), hold.y + (t.top + 6 - c.bottom)), true);
            if (can->GetPouring() && !s.Log().canPoured) {
                s.Log().canPoured = true;
                s.Note("the can pours");
            }
            if (topic->wetted->GetAdjValue(eAdjLiquid) == 1 && !s.Log().toyWetted) {
                s.Log().toyWetted = true;
                s.Note("the toy is wet");
            }
            return;
        }
        s.Pointer(XPoint(0, 0), false);
        if (f == 40)
            s.ClearRoom();
    }));
}
