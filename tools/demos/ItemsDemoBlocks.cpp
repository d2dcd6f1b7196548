// The items demo's blocks: the block bucket and the ball taken out of the
// playroom's toy closet (their modules, as the closet makes them), three
// blocks pulled one after the other from the bucket's mouth (each pull
// shows the next block), the first laid on the floor and the others let
// go just above the top of the tower, where they snap on; then the ball
// rolled fast into the tower's foot knocks it apart and the blocks tumble.

#include <memory>
#include <string>
#include <vector>

#include "Graphics/Filmstrip.h"
#include "ItemsDemoScene.h"
#include "Items/Sprite_Block_X1.h"
#include "Objects/CursorSprite.h"
#include "Objects/ToySprite.h"
#include "World/Oberon.h"
#include "support/BlockDrop.h"

namespace {

constexpr const char* cBucketModule = "\\Resource\\Voda\\BlockBucket.toy";
constexpr const char* cBallModule = "\\Resource\\Voda\\Ball.toy";
constexpr XPoint cBucketAt(700, 560);
constexpr XPoint cBallAt(260, 600);
constexpr int cTowerX = 520;
constexpr int cTowerBlocks = 3;
constexpr int cPullFrames = 30;
// The ball's roll: pixels a frame, straight to the right along the floor.
constexpr double cBallSpeed = 9.0;

// What the blocks' segments share.
struct BlocksPart {
    ToySprite* bucket = nullptr;
    ToySprite* ball = nullptr;
    std::vector<Sprite_Block_X1*> tower;
};

Sprite_Block_X1* OnShow(const ToySprite& bucket)
{
    const int n = bucket.GetHostSize(0);
    return n > 0 ? dynamic_cast<Sprite_Block_X1*>(bucket.GetHostContents()[n - 1]) : nullptr;
}

bool ShowsRollingGroup(const ToySprite& ball)
{
    const Filmstrip* strip = ball.GetFilmstrip();
    if (strip == nullptr || !strip->GetFilmstripLoaded())
        return false;
    const int at = strip->GetCurIndex();
    for (const char* group : {"UsedA", "UsedB", "UsedC", "UsedD", "UsedE", "UsedF", "UsedG", "UsedH"}) {
        const int first = strip->GetCommentIndex(group);
        if (first >= 0 && at >= first && at < first + strip->GetCommentCount(first))
            return true;
    }
    return false;
}

int Members(const Sprite_Block_X1& host)
{
    int n = 0;
    for (int i = 0; i < host.GetHostSize(0); ++i)
        n += dynamic_cast<Sprite_Block_X1*>(host.GetHostContents()[i]) != nullptr ? 1 : 0;
    return n;
}

} // namespace

void AddItemsDemoBlockScene(ItemsDemoScene& scene)
{
    auto part = std::make_shared<BlocksPart>();
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("bucket and ball", 20, [part](ItemsDemoScene& s, int f) {
        if (f == 1) {
            s.Caption() = {"Blocks: the bucket and the ball from the toy closet"};
            part->bucket = s.TakeOut(cBucketModule, cBucketAt);
            part->ball = s.TakeOut(cBallModule, cBallAt);
        }
        s.Pointer(cBucketAt, false);
    }));
    scene.AddSegment(std::make_unique<ItemsDemoSegment>(
        "tower", cTowerBlocks * cPullFrames, [part](ItemsDemoScene& s, int f) {
            const int pull = (f - 1) / cPullFrames;
            if ((f - 1) % cPullFrames != 0 || pull >= cTowerBlocks) {
                if (!part->tower.empty())
                    s.Pointer(part->tower.back()->GetDrawPoint(), false);
                return;
            }
            Sprite_Block_X1* block = OnShow(*part->bucket);
            if (block == nullptr)
                return;
            s.Caption() = {"Blocks: block " + std::to_string(pull + 1) + " pulled from the bucket"};
            // Taken out of the bucket's mouth and let go.
            block->SetGrabbing(g_CursorSprite, nullptr);
            block->SetGrabbing(nullptr, nullptr);
            if (part->tower.empty()) {
                // Set down standing on the floor.
                // On the floor where the bucket came to rest.
                ItemsDemoScene::LayDown(*block, XPoint(cTowerX, part->bucket->GetDrawRect().bottom - 20));
            } else {
                testsupport::DropBlockOnto(*part->tower.back(), *block, 3);
            }
            part->tower.push_back(block);
            s.Log().towerBlocks = 1 + Members(*part->tower[0]);
        }));
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("ball rolled", 20, [part](ItemsDemoScene& s, int f) {
        Sprite_Block_X1& host = *part->tower[0];
        if (f == 1) {
            s.Caption() = {"Blocks: the ball rolled into the tower"};
            s.Log().towerBlocks = 1 + Members(host);
            ToySprite& ball = *part->ball;
            ball.SetDrawPoint(XPoint(host.GetDrawPoint().x - 30, host.GetBlockPhysicsRect().bottom - 12));
            ball.SetPhysicsMode(ePhysicsMode_Floor);
            ball.SetSpeed(cBallSpeed);
            ball.SetAngle(0.0);
        }
        s.Log().ballRolled = s.Log().ballRolled || ShowsRollingGroup(*part->ball);
        if (f == 20)
            s.Log().membersAfterKnock = Members(host);
    }));
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("blocks tumble", 150, [part](ItemsDemoScene& s, int f) {
        if (f == 1)
            s.Caption() = {"Blocks: knocked down, they tumble"};
        s.Log().ballRolled = s.Log().ballRolled || ShowsRollingGroup(*part->ball);
        if (f == 150) {
            bool rest = true;
            for (const Sprite_Block_X1* block : part->tower)
                rest = rest && block->m_FallLevel == -1;
            s.Log().fallsEnded = rest;
        }
    }));
    scene.AddSegment(std::make_unique<ItemsDemoSegment>("blocks away", 1, [part](ItemsDemoScene& s, int) {
        s.ClearRoom();
        part->tower.clear();
        part->bucket = nullptr;
        part->ball = nullptr;
    }));
}
