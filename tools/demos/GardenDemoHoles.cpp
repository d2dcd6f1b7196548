// The garden demo's holes: a hole dug in the dirt to its full depth, clumps
// thrown out beside it, a seed buried once it is deep enough and taken out
// again, and the hole filled with the earth falling back.

#include <string>

#include "GardenDemoScene.h"
#include "Items/Sprite_Dirt.h"
#include "Items/Sprite_Hole.h"
#include "Items/Sprite_Seed.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"

namespace {

// Shared by the three segments through one shared_ptr, which each lambda copies, so it outlives
// the function that adds them. The pointers are plain observers: ClearRoom marks the sprites for
// deletion and does not reset them.
struct HoleTopic {
    Sprite_Hole* hole = nullptr;
    Sprite_Dirt* clump = nullptr;
    Sprite_Seed* toy = nullptr;
};

class BuriedSeed : public Sprite_Seed {
};

// Hole, seed and filling all use this point; the clump starts 30 to its right, at (230, 560), and
// its throw is given (220, 554).
constexpr XPoint cHolePoint{200, 560};

} // namespace

void AddGardenDemoHoleScene(GardenDemoScene& scene)
{
    auto topic = std::make_shared<HoleTopic>();
    scene.AddSegment(std::make_unique<GardenDemoSegment>("hole dug", 40, [topic](GardenDemoScene& s, int f) {
        if (f == 1) {
            topic->hole = s.Room().MakeHoleHere(cHolePoint);
            topic->clump = s.Room().MakeDirtHere(XPoint(cHolePoint.x + 30, cHolePoint.y));
            s.Log().clumps = topic->clump != nullptr ? 1 : 0;
        }
        // Without a hole the segment still runs its frames but does nothing, and the log keeps its
        // defaults.
        if (topic->hole == nullptr)
            return;
        // Read before digging, so a dig on an already full hole adds no note.
        const bool wasFull = topic->hole->GetAdjValue(eAdjSize) == Sprite_Hole::cFullDepth;
        if (topic->hole->Dig(true) && !wasFull)
            s.Note("hole dug to " + std::to_string(topic->hole->GetAdjValue(eAdjSize)));
        s.Log().deepest = topic->hole->GetAdjValue(eAdjSize);
        if (topic->clump != nullptr)
            topic->clump->DoDirtDigsAnimation(XPoint(cHolePoint.x + 20, cHolePoint.y - 6), 32);
    }));
    scene.AddSegment(std::make_unique<GardenDemoSegment>("toy buried", 20, [topic](GardenDemoScene& s, int f) {
        if (topic->hole == nullptr)
            return;
        if (f == 1) {
            topic->toy = new BuriedSeed;
            topic->toy->InitToy(true, nullptr);
            g_Oberon.MoveZuraToHere(*topic->toy, -1);
            topic->toy->SetDrawPoint(cHolePoint);
            // Only a result of 2 buries the seed; otherwise toyBuried stays false. The seed must
            // already lie at the hole's point for this test.
            if (topic->hole->GetDropTest(*topic->toy) == 2) {
                topic->hole->MoveZuraInside(*topic->toy, nullptr);
                s.Log().toyBuried = topic->toy->GetInHost() == topic->hole;
                s.Note("toy buried");
            }
        }
        if (f == 15) {
            topic->hole->PutStuffInShelf();
            s.Log().toyTakenOut = topic->toy->GetInHost() == &s.Room();
            s.Note("toy taken out");
        }
    }));
    scene.AddSegment(std::make_unique<GardenDemoSegment>("hole filled", 25, [topic](GardenDemoScene& s, int f) {
        if (topic->hole == nullptr)
            return;
        if (topic->clump != nullptr && f == 1)
            topic->clump->DoDirtFillAnimation(cHolePoint, -32);
        // Runs on each of the 25 frames, while the clump's animation is started on the first
        // alone.
        topic->hole->Dig(false);
        s.Log().filledTo = topic->hole->GetAdjValue(eAdjSize);
        // Comes last because the hole is still read just above; the next topic then starts without
        // this one's sprites.
        if (f == 25)
            s.ClearRoom();
    }));
}
