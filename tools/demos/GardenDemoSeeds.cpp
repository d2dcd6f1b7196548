// The garden demo's seeds: a seed laid in the garden patch roots when its
// timer runs out and grows, rushed, stage by stage; a bite moves it back;
// grown, the pointer picks it (uprooting it). A box's last seed taken out
// brings a new one.

#include <string>

#include "GardenDemoScene.h"
#include "Items/Sprite_SBox.h"
#include "Items/Sprite_Seed.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"

namespace {

// The strip of the starter art at the path, on the item, at the group.
void ShowStarterStrip(ToySprite& item, const char* path, const char* group)
{
    roomart::ShowStrip(item, path, group, item.GetDrawPoint());
}

// The demo's own seed and box (the box makes the seed).
class GardenSeed : public Sprite_Seed {
public:
    void InitToyResources() override { ShowStarterStrip(*this, "\\Art\\Sprites\\Seed\\Seed.flm", "RestingA"); }
    void InitToyExtraCode(bool fresh, Host* host) override
    {
        Sprite_Seed::InitToyExtraCode(fresh, host);
        SetAdjValue(eAdjVoda, cSeedKind);
        SetAdjValue(eAdjFlavor, 12);
    }
};

class GardenSeedBox : public Sprite_SBox {
public:
    void InitToyResources() override { ShowStarterStrip(*this, "\\Art\\Sprites\\SBox\\SBox.flm", "RestingA"); }
    Sprite_Seed* NewNewSeed() override { return new GardenSeed; }
};

struct SeedTopic {
    GardenSeed* seed = nullptr;
    GardenSeedBox* box = nullptr;
    int lastStage = -1;
};

constexpr XPoint cSeedPoint{520, 600};
constexpr XPoint cBoxPoint{460, 620};

} // namespace

void AddGardenDemoSeedScene(GardenDemoScene& scene)
{
    auto topic = std::make_shared<SeedTopic>();
    scene.AddSegment(std::make_unique<GardenDemoSegment>("seed planted", 40, [topic](GardenDemoScene& s, int f) {
        if (f == 1) {
            topic->seed = new GardenSeed;
            topic->seed->InitToy(true, nullptr);
            g_Oberon.MoveZuraToHere(*topic->seed, -1);
            topic->seed->SetDrawPoint(cSeedPoint);
            topic->seed->SetPhysical(false);
            topic->seed->m_StepTimer = 20;
        }
        if (topic->seed->GetLive() && !s.Log().seedRooted) {
            s.Log().seedRooted = true;
            s.Note("seed rooted at frame " + std::to_string(f));
            topic->seed->SetRush(5);
        }
    }));
    scene.AddSegment(std::make_unique<GardenDemoSegment>("seed grows", 1500, [topic](GardenDemoScene& s, int) {
        Sprite_Seed& seed = *topic->seed;
        if (seed.GetStage() != topic->lastStage) {
            topic->lastStage = seed.GetStage();
            s.Log().seedStages.push_back(seed.GetStage());
        }
    }));
    scene.AddSegment(std::make_unique<GardenDemoSegment>("seed eaten", 2, [topic](GardenDemoScene& s, int f) {
        if (f == 1) {
            topic->seed->Eat();
            s.Log().stageAfterEating = topic->seed->GetStage();
            s.Note("seed eaten back to stage " + std::to_string(topic->seed->GetStage()));
        }
    }));
    scene.AddSegment(std::make_unique<GardenDemoSegment>("seed picked", 30, [topic](GardenDemoScene& s, int f) {
        Sprite_Seed& seed = *topic->seed;
        // Grown again at once for the picking.
        if (f == 1)
            seed.m_Stage = 0;
        s.Pointer(seed.GetDrawPoint(), f < 20);
        if (!s.Log().seedPicked && seed.GetGrabbing() != nullptr && !seed.GetLive()) {
            s.Log().seedPicked = true;
            s.Note("seed picked");
        }
    }));
    scene.AddSegment(std::make_unique<GardenDemoSegment>("seed box", 20, [topic](GardenDemoScene& s, int f) {
        if (f == 1) {
            s.ClearRoom();
            topic->box = new GardenSeedBox;
            topic->box->InitToy(true, nullptr);
            g_Oberon.MoveZuraToHere(*topic->box, -1);
            topic->box->SetDrawPoint(cBoxPoint);
            topic->box->FixRects(true);
        }
        if (f == 5) {
            // The box's seed taken out: a new one comes.
            const zqvector<ZuraSprite*>& held = topic->box->GetHostContents();
            for (int i = 0; i < held.GetSize(); ++i)
                if (held[i] != nullptr) {
                    g_Oberon.MoveZuraToHere(*held[i], -1);
                    break;
                }
            s.Log().boxRefilled = topic->box->GetHostSize(Match(), 0) == 1;
            s.Note(s.Log().boxRefilled ? "seed box refilled" : "seed box empty");
        }
        if (f == 20)
            s.ClearRoom();
    }));
}
