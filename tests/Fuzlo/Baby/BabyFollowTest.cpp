// The starter baby following the player from room to room lands wholly on
// the stage, and the game module's recovery from an animation file failure
// puts the baby whose figure failed through its fail-safe.
#include "BabyFixture.h"

#include "Characters/GoalManager.h"
#include "Figure/XOrbelData.h"
#include "Foundation/XApex.h"
#include "World/PetModule.h"

namespace babytest {
namespace {

// Marks animation data as the one whose last file failed to load, as the
// frame loader does before it raises the error.
struct BabyFailedAnimation : XOrbelDataBase {
    static void Mark(const XOrbelDataBase* data)
    {
        s_OrbelGeneratingLast_bdtFileNotFound_Error = const_cast<XOrbelDataBase*>(data);
    }
};

using BabyFollowTest = BabyTest;

TEST_F(BabyFollowTest, AFollowingBabyLandsWhollyOnTheStageAfterItsCountdown)
{
    BabySprite* baby = InitialisedBaby();
    ASSERT_TRUE(baby->HasFigure());
    baby->RunUpdate();
    auto* other = new DownloadArea;
    other->SetAreaName("Other");
    other->RealInitArea();
    other->SetWorldBoundary(g_ShlGlobals->GetShlRect());
    const XRect stage = g_ShlGlobals->GetShlRect();
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE(run);
        Area& to = run % 2 == 0 ? *other : *m_Room;
        g_Oberon.SetHere(to);
        g_Oberon.RunTransitions();
        ASSERT_EQ(baby->GetInHost(), &to);
        while (baby->m_entryCountdown > 0)
            baby->RunUpdate();
        baby->RunUpdate();
        const XRect& rect = baby->GetDrawRect();
        EXPECT_GE(rect.left, stage.left) << rect.left << ".." << rect.right;
        EXPECT_LE(rect.right, stage.right) << rect.left << ".." << rect.right;
        EXPECT_GE(rect.top, stage.top) << rect.top << ".." << rect.bottom;
        EXPECT_LE(rect.bottom, stage.bottom) << rect.top << ".." << rect.bottom;
    }
    delete baby;
}

TEST_F(BabyFollowTest, TheGameModulesRecoveryPutsTheBabyWhoseFigureFailedThroughItsFailSafe)
{
    BabySprite* baby = InitialisedBaby();
    ASSERT_TRUE(baby->HasFigure());
    baby->RunUpdate();
    g_ShlGlobals->m_rightButtonHistory[0] = true;
    baby->NewState(eBabyState_Held);
    // Another figure failed: the baby goes on as it was.
    XOrbelDataBase unrelated(nullptr, nullptr);
    BabyFailedAnimation::Mark(&unrelated);
    XApex::theirError = eErrFileNotFound2;
    PetModule::RecoverFromAnimationFileError();
    EXPECT_EQ(baby->GetCurState(), eBabyState_Held);
    EXPECT_EQ(XApex::theirError, eErrNone);
    EXPECT_EQ(XOrbelDataBase::GetOrbelGeneratingLast_bdtFileNotFound_Error(), nullptr);

    // Its own figure failed: the fail-safe.
    BabyFailedAnimation::Mark(baby->GetAnimationData());
    XApex::theirError = eErrFileNotFound2;
    PetModule::RecoverFromAnimationFileError();
    EXPECT_EQ(baby->GetCurState(), eBabyState_FailSafeState);
    EXPECT_FALSE(baby->GetGoalManager()->GetGoalProcessing());
    EXPECT_EQ(baby->GetInHost(), m_Room);
    EXPECT_EQ(XApex::theirError, eErrNone);
    EXPECT_EQ(XApex::lastClearedError, eErrFileNotFound2);
    EXPECT_EQ(XOrbelDataBase::GetOrbelGeneratingLast_bdtFileNotFound_Error(), nullptr);
    delete baby;
}

} // namespace
} // namespace babytest
