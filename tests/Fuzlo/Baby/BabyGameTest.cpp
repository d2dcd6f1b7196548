// The baby in the game: the starter figure, drawn, playing its idle actions.
#include "BabyFixture.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "Figure/Linez.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XApex.h"
#include "Characters/GoalManager.h"
#include "Graphics/XDrawPort.h"
#include "Platform/System/Random.h"
#include "support/FixtureWorld.h"
#include "support/PortPixels.h"

namespace babytest {
namespace {

// Gives each test an 8-bit port of the 640 by 480 stage, apart from anything the game draws on.
// DrawAlone reduces one drawn baby to a checksum, so the tests compare pictures as numbers: the
// checksum of a blank port stands for no baby seen, and different checksums stand for different
// poses.
class BabyGameTest : public BabyTest {
protected:
    void SetUp() override
    {
        BabyTest::SetUp();
        // The generator's state is read before InitMath and put back after it, so the setup cannot
        // shift the random sequence the baby then plays by.
        const uint32_t state = plat::RandomState();
        InitMath();
        plat::SeedRandom(state);
        XDrawPort::sStaticCirclesInited = false;
        XDrawPort::CreateITable();
        // An identity table: index 37 stays 37, so the checksums see the colour indices just as
        // the baby drew them. The table is static, shared by all ports, and so is filled again for
        // each test.
        for (int i = 0; i < 256; ++i)
            XDrawPort::sColorIndexTranslateTable[i] = static_cast<unsigned char>(i);
        const XRect all(0, 0, 640, 480);
        m_Port.XInitPort(&all, 8, true, true, false);
    }

    // The baby drawn alone on a cleared port: the port's checksum.
    uint32_t DrawAlone(BabySprite& baby)
    {
        // Without the clearing, the pixels of the last pose would stay under the new one and the
        // checksum would depend on every pose before it.
        std::memset(m_Port.GetBits(), 0, static_cast<size_t>(m_Port.GetByteSize()));
        baby.Draw(nullptr, nullptr, &m_Port, EStackDraw{});
        return testsupport::PortChecksum(m_Port, testsupport::ChecksumRows::PictureFromTop);
    }

    XDrawPort m_Port;
};

TEST_F(BabyGameTest, TheStarterBabyStandsInTheRoomDrawnAndChangesPoseAsItPlays)
{
    testsupport::InstallStarterBabyFiles(m_Sandbox.Program());
    BabySprite* baby = InitialisedBaby();
    ASSERT_TRUE(baby->HasFigure()) << "error " << XApex::lastClearedError << " " << XApex::theirErrorParamString1
                                   << " " << XApex::theirErrorParamString2;
    EXPECT_EQ(XApex::theirError, eErrNone);
    EXPECT_TRUE(baby->GetIsFullyInitialized());
    EXPECT_EQ(baby->GetInHost(), m_Room);
    // Its first update lays the figure out where the entrance put it.
    baby->RunUpdate();
    const XRect& rect = baby->GetDrawRect();
    EXPECT_LT(rect.left, rect.right);
    EXPECT_LT(rect.top, rect.bottom);
    // Only an overlap with the stage is asked for, not a baby wholly on it: a rectangle from -50
    // to 30 across passes, one from -50 to 0 does not.
    EXPECT_TRUE(rect.right > 0 && rect.left < 640 && rect.bottom > 0 && rect.top < 480)
        << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;

    const uint32_t empty = testsupport::PortChecksum(m_Port, testsupport::ChecksumRows::PictureFromTop);
    // The set keeps each checksum once, so its size is the number of different pictures in the 60
    // frames; more than 3 means that at least four were seen.
    std::set<uint32_t> poses;
    for (int frame = 0; frame < 60; ++frame) {
        // The test drives the updates itself and so must move the frame tick on by hand before
        // each one.
        ++g_ShlGlobals->m_frameTick;
        baby->RunUpdate();
        poses.insert(DrawAlone(*baby));
    }
    EXPECT_EQ(poses.count(empty), 0u);
    EXPECT_GT(poses.size(), 3u);
    delete baby;
}

TEST_F(BabyGameTest, TheStarterBabyIsDrawnAsLargeAsTheBodyItsBehavioursMeasure)
{
    // The behaviours take the baby to be m_bodyWidth screen units wide; the
    // starter art, drawn at the default scales of its grown figure (near 100
    // and 130 in 256ths), must fill most of that in every pose it plays.
    testsupport::InstallStarterBabyFiles(m_Sandbox.Program());
    BabySprite* baby = InitialisedBaby();
    ASSERT_TRUE(baby->HasFigure());
    EXPECT_EQ(baby->GetCurBallState().m_Scale, baby->GetLinez().m_DefaultScales[0]);
    EXPECT_EQ(baby->GetCurBallState().m_BallScale, baby->GetLinez().m_DefaultScales[1]);
    EXPECT_GE(baby->GetCurBallState().m_Scale, 80);
    // The narrowest width starts at a value no rectangle reaches, so the first frame always
    // replaces it; the other two start at 0 for the same reason.
    int narrowest = 1 << 30, widest = 0, tallest = 0;
    for (int frame = 0; frame < 120; ++frame) {
        baby->RunUpdate();
        const XRect& rect = baby->GetDrawRect();
        narrowest = std::min(narrowest, rect.right - rect.left);
        widest = std::max(widest, rect.right - rect.left);
        tallest = std::max(tallest, rect.bottom - rect.top);
    }
    const int body = baby->m_internals.m_bodyWidth;
    // The product comes before the integer division: a body of 100 gives a bound of 66, while 2 /
    // 3 taken first would give 0 and the check would mean nothing.
    EXPECT_GE(narrowest, body * 2 / 3) << widest << " x " << tallest;
    EXPECT_LE(widest, body * 3) << narrowest;
    EXPECT_GE(tallest, baby->m_internals.m_bodyHeight);
    delete baby;
}

TEST_F(BabyGameTest, TheBabyFollowsIntoAnotherRoomAndAppearsOnTheStageAfterItsCountdown)
{
    BabySprite* baby = InitialisedBaby();
    ASSERT_TRUE(baby->HasFigure());
    baby->RunUpdate();
    auto* other = new DownloadArea;
    other->SetAreaName("Other");
    other->RealInitArea();
    other->SetWorldBoundary(g_ShlGlobals->GetShlRect());
    std::memset(m_Port.GetBits(), 0, static_cast<size_t>(m_Port.GetByteSize()));
    const uint32_t empty = testsupport::PortChecksum(m_Port, testsupport::ChecksumRows::PictureFromTop);
    for (int run = 0; run < 6; ++run) {
        // Even runs go to the other room and odd ones back, so every run is a real change of room,
        // three in each direction.
        Area& to = run % 2 == 0 ? *other : *m_Room;
        g_Oberon.SetHere(to);
        g_Oberon.RunTransitions();
        ASSERT_EQ(baby->GetInHost(), &to) << run;
        const int countdown = baby->m_entryCountdown;
        EXPECT_GE(countdown, 3);
        EXPECT_LE(countdown, 6);
        // Counting from 1 leaves the last update of the countdown out. With a countdown of 4,
        // three updates must draw nothing, and the fourth, after the loop, brings it to 0.
        for (int frame = 1; frame < countdown; ++frame) {
            baby->RunUpdate();
            EXPECT_EQ(DrawAlone(*baby), empty) << "hidden during the countdown";
        }
        baby->RunUpdate();
        EXPECT_EQ(baby->m_entryCountdown, 0);
        for (int frame = 0; frame < 3; ++frame)
            baby->RunUpdate();
        const XRect& rect = baby->GetDrawRect();
        EXPECT_TRUE(rect.right > 0 && rect.left < 640) << rect.left << ".." << rect.right;
        EXPECT_NE(DrawAlone(*baby), empty);
    }
    delete baby;
}

TEST_F(BabyGameTest, AnAnimationFileFailurePutsTheBabyThroughItsFailSafe)
{
    BabySprite* baby = InitialisedBaby();
    ASSERT_TRUE(baby->HasFigure());
    // The baby starts from another state, so the fail-safe state found below can only come from
    // the call.
    baby->NewState(eBabyState_Held);
    baby->FailSafe();
    EXPECT_EQ(baby->GetCurState(), eBabyState_FailSafeState);
    EXPECT_FALSE(baby->GetGoalManager()->GetGoalProcessing());
    EXPECT_EQ(baby->GetInHost(), m_Room);
    for (int frame = 0; frame < 10; ++frame)
        baby->RunUpdate();
    EXPECT_EQ(baby->GetCurState(), eBabyState_FailSafeState);
    delete baby;
}

TEST_F(BabyGameTest, ABabyWhoseFigureCannotBeReadRaisesAndIsDeletedWithoutSaving)
{
    // With the figure files gone, the initialisation has nothing to load and must throw, leaving a
    // half-made baby for the delete below.
    std::filesystem::remove_all(m_Sandbox.Program() / "FzlFiles");
    g_ShlGlobals->m_started = true;
    auto* baby = new BabySprite;
    EXPECT_THROW(baby->InitBabySprite(LoadInfo(300, "Ava"), nullptr, nullptr, nullptr, false, false), ErrorType);
    XApex::ClearError();
    EXPECT_FALSE(baby->GetIsFullyInitialized());
    EXPECT_EQ(baby->GetInHost(), nullptr);
    // Calls recorded so far are dropped, so any found after the delete were made by the delete
    // itself.
    m_StandInCalls.clear();
    delete baby;
    EXPECT_TRUE(m_StandInCalls.empty());
    // The world's list must not keep a pointer to the baby just deleted.
    EXPECT_EQ(g_Oberon.GetFastList().GetSize(), 0);
    g_ShlGlobals->m_started = false;
}

} // namespace
} // namespace babytest
