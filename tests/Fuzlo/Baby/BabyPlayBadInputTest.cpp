// The baby among things with a figure that has few balls: every universal
// ball the dodging, collisions, simulations, tower geometry, face cone and
// petting ask for maps past the figure's balls, so each takes the checked
// answer of the ball-point and hit-test services; the frame ends normally
// and every simulation leaves the environment restored. And a starter
// script assembled without the block-play actions: block play asks again a
// frame later, no frame spins.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BabyFixture.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/GoalManager.h"
#include "Items/Sprite_Block_Bucket_X1.h"
#include "scpasm/ScriptAssembler.h"

#include "Figure/XOrbel.h"
#include "Objects/ZuraSprite.h"
#include "support/FixtureWorld.h"

namespace babytest {
namespace {

// A starter baby whose universal balls name balls its figure lacks.
class FewBallsBaby : public BabySprite {
public:
    int MapFromUBall(UBall) const override { return cMissingBall; }
    static constexpr int cMissingBall = 4000;
};

class FewBallThing : public ZuraSprite {
public:
    FewBallThing(const XRect& rect)
    {
        SetDrawRect(rect);
        m_Dodgeable = true;
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class BabyPlayBadInputTest : public BabyTest {};

TEST_F(BabyPlayBadInputTest, AFigureWithFewBallsEndsEveryPlayQueryAndTheFrameNormally)
{
    testsupport::MakeHandAndEmptySprite();
    LoadInfo info(300, "Ava");
    info.itsClassID = 300;
    auto* baby = new FewBallsBaby;
    baby->InitBabySprite(info, nullptr, nullptr, nullptr, false, true);
    ASSERT_TRUE(baby->HasFigure());
    const int balls = baby->GetOrbel()->ActiveCount();
    ASSERT_LT(balls, FewBallsBaby::cMissingBall);
    baby->SetDrawPoint(XPoint(320, 240));
    baby->m_obeyHorizon = true;
    auto* table = new FewBallThing(XRect(250, 200, 400, 300));
    g_Oberon.AddZura(*table);
    g_Oberon.MoveZuraToHere(*table, -1);

    // The hands fall back on the rectangle's middle.
    const XRect r = baby->GetDrawRect();
    const XPoint middle((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(baby->GetHandBorderPoint(), middle);
    for (int frame = 0; frame < 8; ++frame) {
        ++g_ShlGlobals->m_frameTick;
        baby->RunUpdate();
        baby->HandleDodging();
        baby->HandleCollisions();
    }
    baby->GetBallPointAfterSimulation(FewBallsBaby::cMissingBall, 7, 7, 0, XTPoint<int>(), -1);
    EXPECT_FALSE(baby->IsSaved());
    baby->GetBallPointAfterSimulation(FewBallsBaby::cMissingBall, 7, -1, 0, XTPoint<int>(5, 5), 0);
    EXPECT_FALSE(baby->IsSaved());
    baby->GetNosePointIfFacingForward();
    EXPECT_FALSE(baby->IsSaved());
    int step = -5;
    int distance = 0;
    baby->GetShortestAttachDistanceSimulation(table, FewBallsBaby::cMissingBall, step, distance);
    EXPECT_FALSE(baby->IsSaved());
    for (int level = -1; level <= 6; ++level) {
        const XTPoint<int> place = baby->GetXPointForBlockTowerPosition(level);
        EXPECT_GE(baby->GetBlockTowerPositionForXPoint(place), -1) << level;
    }
    baby->IsSpriteInFrontOfMyFace(table);
    const int pet = baby->WhichBallBeingPet();
    EXPECT_TRUE(pet == -1 || (pet >= 0 && pet < balls) || pet >= 118) << pet;
    delete baby;
}

TEST_F(BabyPlayBadInputTest, ScriptsWithoutTheBlockActionsLeaveBlockPlayAskingAgain)
{
    std::ifstream in(CUBBIT_BABY_SCRIPT_TEXT);
    std::stringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    const char* include = "include \"blocks.txt\"";
    const size_t at = source.find(include);
    ASSERT_NE(at, std::string::npos);
    source.erase(at, std::strlen(include));
    const scpasm::AssembleResult assembled = scpasm::AssembleText(source, CUBBIT_BABY_SCRIPT_TEXT);
    ASSERT_TRUE(assembled.ok) << (assembled.errors.empty() ? "" : assembled.errors.front());
    {
        std::ofstream out(m_Sandbox.Program() / "FzlFiles" / "Baby" / "baby.scp", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(assembled.bytes.data()),
            static_cast<std::streamsize>(assembled.bytes.size()));
    }
    testsupport::MakeHandAndEmptySprite();
    LoadInfo info(300, "Ava");
    info.itsClassID = 300;
    auto* baby = new BabySprite;
    baby->InitBabySprite(info, nullptr, nullptr, nullptr, false, true);
    ASSERT_TRUE(baby->HasFigure());
    // Block play alone: the baby chooses no goals of its own.
    baby->GetGoalManager()->SetGoalProcessingFlag(false);
    ASSERT_FALSE(baby->IsOKAction(619));
    // It sits (its sitting idle under way), so block play needs no posture.
    baby->PushScript(0);
    for (int step = 0; step < 100 && baby->GetCurAction() != 0; ++step)
        baby->PopScript();
    ASSERT_EQ(baby->GetNearestActionForCorePose(0), 36);
    auto* bucket = new Sprite_Block_Bucket_X1;
    g_Oberon.AddZura(*bucket);
    g_Oberon.MoveZuraToHere(*bucket, -1);
    bucket->SetDrawRect(XRect(0, 0, 20, 20));
    bucket->SetDrawPoint(XPoint(260, 300));
    baby->SetDrawPoint(XPoint(320, 300));
    baby->m_blockBucket = bucket;
    baby->m_blockBucketPoint = bucket->GetDrawPoint();
    baby->m_stateParameter = -1;
    // Side-on, as block play keeps the baby.
    baby->GetFudger(FudgerType::rotation).SetCurVal(60);
    baby->GetFudger(FudgerType::rotation).SetFudgerNow(60);
    baby->PlayBlocks2(g_EmptySprite, g_EmptySprite);
    ASSERT_EQ(baby->GetCurState(), eBabyState_PlayBlocks);
    // The first step's look is missing: it plays out at once and the next
    // step is asked for on a later frame, which ends the play or goes on;
    // every frame ends.
    for (int frame = 0; frame < 20 && baby->m_stateParameter == -1; ++frame) {
        ++g_ShlGlobals->m_frameTick;
        baby->RunUpdate();
    }
    EXPECT_NE(baby->m_stateParameter, -1) << "a step was chosen";
    for (int frame = 0; frame < 60; ++frame) {
        ++g_ShlGlobals->m_frameTick;
        baby->RunUpdate();
    }
    EXPECT_NE(baby->GetCurState(), eBabyState_PlayBlocks);
    delete baby;
}

} // namespace
} // namespace babytest
