// Block play: the places of a tower in front of the baby (one column, six
// levels, computed afresh from the figure), the level at a point, the top
// block of a structure, the height the baby's hands allow, and the choice of
// the next step of play. Also whether a grasp goes wrong, which block play
// asks.
#include <cstdlib>

#include "Baby/BabySprite.h"
#include "Foundation/XDownload.h"
#include "Graphics/Filmstrip.h"
#include "Items/Sprite_Block_Bucket_X1.h"
#include "Items/Sprite_Block_X1.h"
#include "Sound/CDxSound.h"
#include "Objects/Sprite_Util.h"
#include "World/Oberon.h"

namespace {

constexpr int cBlockVoda = 6;
constexpr int cTowerLevels = 6;
constexpr int cTowerColumnRight = 50; // the column, not turned left
constexpr int cTowerColumnLeft = -60; // turned left
constexpr int cTowerColumnSlack = 15;
constexpr int cTowerLevelSlack = 10;
constexpr int cTowerFarAway = 10000;
constexpr int cBucketMoved = 20;
constexpr int cBlocksHeadAimRate = 700;

// The height of each level above the bottom of the baby's drawing
// rectangle; the step from 2 to 3 is the uneven one.
constexpr int kTowerHeights[2][cTowerLevels] = {
    {17, 40, 62, 97, 116, 138}, // not turned left
    {18, 42, 63, 100, 118, 139} // turned left
};

// The block-play scripts.
constexpr int cScriptSit = 1;
constexpr int cScriptSitHolding = 36;
constexpr int cScriptThrow = 392;
constexpr int cScriptTakeTop = 552;
constexpr int cScriptPutDown = 559;
constexpr int cScriptLookHolding = 618;
constexpr int cScriptLook = 619;
constexpr int cScriptAdmire = 620;
constexpr int cScriptBucketRight = 627;
constexpr int cScriptBucketLeft = 643;

bool BlocksTurnedLeft(BabySprite& baby)
{
    return baby.GetSpriteRotation1(&baby) > 0;
}

void BlocksHeadTrack(BabySprite& baby, XSprite* sprite)
{
    baby.SetHeadTracking(true, sprite, static_cast<HeadTrackMode>(0), cBlocksHeadAimRate, false);
}

} // namespace

std::function<XDownload*()> BabySprite::s_blockMaker = [] {
    return XDownload::DLLNew(eLoadType_Voda, Sprite_Block_Bucket_X1::cBlockModule, 0);
};

Sprite_Block_X1* BabySprite::MakeBlock()
{
    XDownload* made = nullptr;
    try {
        made = s_blockMaker ? s_blockMaker() : nullptr;
    } catch (ErrorType code) {
        // A damaged module raised and traced the error; the hand stays
        // empty and the play ends.
        CDxSound::dsprintf("#### baby: \"%s\" failed (error %d)", Sprite_Block_Bucket_X1::cBlockModule, static_cast<int>(code));
        return nullptr;
    }
    if (made == nullptr) {
        CDxSound::dsprintf("#### baby: no block from \"%s\"", Sprite_Block_Bucket_X1::cBlockModule);
        return nullptr;
    }
    auto* block = dynamic_cast<Sprite_Block_X1*>(made);
    if (block == nullptr) {
        CDxSound::dsprintf("#### baby: \"%s\" made no block", Sprite_Block_Bucket_X1::cBlockModule);
        delete made;
        return nullptr;
    }
    block->InitToy(true, nullptr);
    // The rectangle of its shown frame at once: a block made straight into
    // the hand is not stepped by the room's update while it is held, and
    // without one it would not show in the hand, and its place when let go
    // (its centre) would shift when its frame first comes.
    if (Filmstrip* strip = block->GetFilmstrip(); strip != nullptr && strip->GetFilmstripLoaded())
        block->SetDrawRect(strip->GetBounds(strip->GetCurIndex()));
    return block;
}

XTPoint<int> BabySprite::GetXPointForBlockTowerPosition(int level)
{
    const bool left = BlocksTurnedLeft(*this);
    const XPoint ball = GetBallPoint(MapFromUBall(static_cast<UBall>(16)));
    const int x = ball.x + (left ? cTowerColumnLeft : cTowerColumnRight);
    const int at = level >= 0 && level < cTowerLevels ? level : 0;
    return XPoint(x, GetDrawRect().bottom - kTowerHeights[left ? 1 : 0][at]);
}

int BabySprite::GetBlockTowerPositionForXPoint(const XTPoint<int>& point)
{
    const XPoint column = GetXPointForBlockTowerPosition(0);
    if (point.x < column.x - cTowerColumnSlack || point.x > column.x + cTowerColumnSlack)
        return -1;
    for (int level = 0; level < cTowerLevels; ++level) {
        const int y = GetXPointForBlockTowerPosition(level).y;
        if (y - cTowerLevelSlack <= point.y && point.y <= y + cTowerLevelSlack)
            return level;
    }
    return -1;
}

ZuraSprite* BabySprite::GetClosestColumnTopBlock(ZuraSprite* block)
{
    // 1. Blocks resting in another sprite (a bucket, a lower block) are no
    // column's top.
    if (block == nullptr || block->GetAdjValue(eAdjVoda) != cBlockVoda || block->GetInHostZura() != nullptr)
        return nullptr;
    // 2.
    zqvector<ZuraSprite*> tops;
    if (auto* structure = dynamic_cast<Sprite_Block_X1*>(block))
        structure->GetTopBlocks(tops);
    if (tops.GetSize() == 0)
        return block;
    // 3. Nearest the baby in x; ties to the earlier.
    const int x = GetDrawPoint().x;
    ZuraSprite* best = nullptr;
    int bestDifference = cTowerFarAway;
    for (int i = 0; i < tops.GetSize(); ++i) {
        ZuraSprite* top = tops[i];
        if (top == nullptr)
            continue;
        const int difference = std::abs(top->GetDrawPoint().x - x);
        if (difference < bestDifference) {
            best = top;
            bestDifference = difference;
        }
    }
    return best;
}

ZuraSprite* BabySprite::GetReachableTopBlock(int& level, ZuraSprite* block)
{
    ZuraSprite* top = GetClosestColumnTopBlock(block);
    if (top == nullptr)
        return nullptr;
    level = GetBlockTowerPositionForXPoint(top->GetDrawPoint());
    return level != -1 ? top : nullptr;
}

int BabySprite::HighestWeCanBuild()
{
    const int hands = GetDevelopmentStageForSkill(eDevelopment_Hands);
    if (hands <= 1)
        return 2;
    if (hands <= 4)
        return 3;
    return 6;
}

bool BabySprite::ChooseNextPlayBlockScript(int& script)
{
    const bool holding = GetWhatThisSpriteIsHolding1(this) != nullptr;
    const int look = holding ? cScriptLookHolding : cScriptLook;
    const int bucketScript = BlocksTurnedLeft(*this) ? cScriptBucketLeft : cScriptBucketRight;
    // 9. Finishing: the marker moves to the level's place and is watched.
    const auto finish = [this, &script](int next) {
        script = next;
        if (Sprite_Util* marker = m_utilSprite2.Get()) {
            marker->SetDrawPoint(GetXPointForBlockTowerPosition(m_stateCounter));
            BlocksHeadTrack(*this, marker);
        }
        return true;
    };
    // 1. Posture first.
    const int toPose = GetNearestActionForCorePose(0);
    if (toPose != cScriptSitHolding && toPose != cScriptSit) {
        script = holding ? cScriptSitHolding : cScriptSit;
        LookAtUser();
        return true;
    }
    // 2.
    ZuraSprite* offered = m_offeredSprite.Get();
    const bool offeredBlock = offered != nullptr && offered->GetAdjValue(eAdjVoda) == cBlockVoda;
    // 3. The first step.
    if (script == -1) {
        m_stateCounter = 0;
        return finish(look);
    }
    // 4. A block the user holds near.
    if (offeredBlock && percentChance(90) && (holding || percentChance(50))) {
        script = look;
        BlocksHeadTrack(*this, offered);
        return true;
    }
    // 5. A bucket moved away is forgotten.
    if (ZuraSprite* bucket = m_blockBucket.Get();
        bucket != nullptr && GetDistanceFromPointToSprite2(m_blockBucketPoint, bucket) > cBucketMoved)
        m_blockBucket = nullptr;
    const bool haveBucket = m_blockBucket.Get() != nullptr;
    // 6. No tower yet (a tower block that died counts as none).
    ZuraSprite* tower = m_secondTargetSprite.Get();
    if (tower == nullptr || tower == g_EmptySprite) {
        if (haveBucket && !holding && !ShouldWeFumbleGrasp()) {
            script = bucketScript;
            return true;
        }
        m_stateCounter = 0;
        if (holding)
            return finish(percentChance(90) ? cScriptPutDown : cScriptThrow);
        if (percentChance(90))
            return false;
        return finish(cScriptLook);
    }
    // 7. The block put down last: forgotten, and looked at when it moved.
    if (ZuraSprite* dropped = m_lastDroppedSprite.Get()) {
        m_lastDroppedSprite = nullptr;
        const XPoint now = dropped->GetDrawPoint();
        if (now.x != m_lastDroppedPoint.x || now.y != m_lastDroppedPoint.y) {
            script = look;
            BlocksHeadTrack(*this, dropped);
            return true;
        }
    }
    // 8.
    int level = -1;
    ZuraSprite* top = GetReachableTopBlock(level, tower);
    if (top == nullptr) {
        if (holding) {
            m_stateCounter = 0;
            return finish(percentChance(90) ? cScriptPutDown : cScriptThrow);
        }
        if (haveBucket && !ShouldWeFumbleGrasp()) {
            script = bucketScript;
            return true;
        }
        return false;
    }
    m_stateCounter = level;
    if (holding) {
        if (m_stateCounter < HighestWeCanBuild() - 1)
            ++m_stateCounter;
        else
            return false;
        if (!percentChance(90))
            return finish(cScriptThrow);
        return finish(percentChance(75) ? cScriptPutDown : cScriptLookHolding);
    }
    if (percentChance(20) && script != cScriptPutDown && !ShouldWeFumbleGrasp()) {
        script = cScriptTakeTop;
        m_targetSprite = top;
        BlocksHeadTrack(*this, top);
        return true;
    }
    if (m_stateCounter == cTowerLevels - 1 || (percentChance(25) && script != cScriptPutDown))
        return finish(cScriptAdmire);
    if (haveBucket && percentChance(75) && !ShouldWeFumbleGrasp()) {
        script = bucketScript;
        return true;
    }
    if (!haveBucket && percentChance(script == cScriptPutDown ? 50 : 90))
        return false;
    return finish(cScriptLook);
}
