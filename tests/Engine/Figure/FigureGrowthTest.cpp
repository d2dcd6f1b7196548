// The starter baby growing up through the figure viewer's growth mode run
// headless: its figure record blends the adult and the young description,
// the figure reloads the blend and wears the record's clothes again, and the
// grown-up figure draws as the adult description does.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "Engine/Figure/StarterBabyFixture.h"
#include "Figure/Clothing.h"
#include "Figure/ClothingInfo.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "FigureViewerDraw.h"
#include "FigureViewerDress.h"
#include "FigureViewerGrow.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Backend.h"
#include "support/PortPixels.h"

namespace {

constexpr int cBackground = 138;
constexpr int cPortSide = 240;

class FigureGrowthTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"figuregrowth"};
    std::unique_ptr<XDrawPort> port;

    void SetUp() override
    {
        fixture::InstallStarterBaby(sandbox);
        fixture::InstallStarterClothes(sandbox, {FigureViewerStarterClothes()[eViewerItem_Cap].name});
        port = fixture::MakeGoldenPort(cPortSide);
    }

    void TearDown() override
    {
        port.reset();
        XLibraryList::s_DLLsToFree.RemoveAll();
    }

    uint32_t Checksum() { return testsupport::PortChecksum(*port, testsupport::ChecksumRows::PictureFromTop); }

    static bool WearsTheCap(FigureViewerGrower& grower)
    {
        const Clothing* set = grower.Record().GetLinez().GetClothing();
        return set != nullptr && set->IsBeingWorn(FigureViewerStarterClothes()[eViewerItem_Cap].slot, false);
    }
};

TEST_F(FigureGrowthTest, StepsGrowTheBabyFromItsYoungFigureAndDressItAgain)
{
    FigureViewerGrower grower(FigureViewerBaby(), 1, true);
    const Linez& young = grower.Record().GetKittenLinez();
    const Linez& adult = grower.Record().GetAdultLinez();
    ASSERT_TRUE(young.IsValid());
    EXPECT_EQ(grower.Growth(), 0);
    EXPECT_EQ(grower.Record().GetLinez().m_DefaultScales[0], young.m_DefaultScales[0]);
    EXPECT_TRUE(WearsTheCap(grower));
    const int32_t addedWhenDressed = grower.Record().GetLinez().GetNumAddedOrbel();

    FigureViewerPose pose;
    pose.scale = 384;
    std::set<uint32_t> pictures;
    int32_t lastScale = 0;
    for (int32_t step = 0; step <= 100 / FigureViewerGrower::c_GrowthStep; ++step) {
        SCOPED_TRACE(grower.Growth());
        EXPECT_EQ(grower.Growth(), step * FigureViewerGrower::c_GrowthStep);
        // Every reload puts the cap back on, once.
        EXPECT_TRUE(WearsTheCap(grower));
        EXPECT_EQ(grower.Record().GetLinez().GetNumAddedOrbel(), addedWhenDressed);
        // The baby only gets bigger.
        const int32_t scale = grower.Grown(pose).scale;
        EXPECT_GE(scale, lastScale);
        lastScale = scale;
        grower.Draw(*port, pose, cBackground);
        pictures.insert(Checksum());
        if (step < 100 / FigureViewerGrower::c_GrowthStep)
            grower.Step();
    }
    EXPECT_EQ(grower.Growth(), 100);
    EXPECT_EQ(grower.Record().GetLinez().m_DefaultScales[0], adult.m_DefaultScales[0]);
    EXPECT_EQ(lastScale, pose.scale * adult.m_DefaultScales[0] / 100);
    EXPECT_EQ(pictures.size(), 11u) << "every step changes the picture";

    // The cap shows after the reloads: the bare baby at the same growth
    // draws another picture.
    FigureViewerGrower bare(FigureViewerBaby(), 1);
    bare.SetGrowth(100);
    bare.Draw(*port, pose, cBackground);
    const uint32_t barePicture = Checksum();
    grower.Draw(*port, pose, cBackground);
    EXPECT_NE(Checksum(), barePicture);

    // From the adult it starts again from the young figure; out-of-range
    // growth counts as the nearer end.
    grower.Step();
    EXPECT_EQ(grower.Growth(), 0);
    grower.SetGrowth(250);
    EXPECT_EQ(grower.Growth(), 100);
    grower.SetGrowth(-5);
    EXPECT_EQ(grower.Growth(), 0);
}

// The ball positions and radii of a pose.
std::vector<int32_t> Geometry(XOrbel& figure, const FigureViewerPose& pose)
{
    BallState state = FigureViewerStateOf(figure, pose);
    const BallFrameEx& frame = figure.GetCartesianCoordinates(state);
    std::vector<int32_t> out;
    for (int32_t b = 0; b < frame.m_Balls.GetSize(); ++b)
        out.insert(out.end(), {frame.m_Balls[b].x, frame.m_Balls[b].y, frame.m_Balls[b].z, frame.m_Radii[b]});
    return out;
}

TEST_F(FigureGrowthTest, GrownUpBabyIsItsAdultDescription)
{
    FigureViewerPose pose;
    pose.frame = 2;
    pose.yaw = 40;
    pose.scale = 384;
    uint32_t adultPicture = 0;
    std::vector<int32_t> adultShape;
    std::vector<int32_t> youngShape;
    {
        FigureViewerFigure adult(FigureViewerBaby(), 1);
        adult.Draw(*port, pose, cBackground);
        adultPicture = Checksum();
        adultShape = Geometry(adult.Figure(), pose);
        FigureViewerPose smaller = pose;
        smaller.scale = pose.scale * 80 / 100;
        FigureViewerFigure young({"\\FzlFiles\\Baby\\baby_young.lnz", "\\FzlFiles\\Baby\\", "baby"}, 1);
        youngShape = Geometry(young.Figure(), smaller);
    }
    // Reloaded before it is drawn: the same picture.
    {
        FigureViewerGrower grower(FigureViewerBaby(), 1);
        grower.SetGrowth(100);
        grower.Draw(*port, pose, cBackground);
        EXPECT_EQ(Checksum(), adultPicture);
    }
    // Grown step by step while drawn: the same shape. (Depth shading keeps
    // the shades of earlier frames until a ball moves far enough, so the
    // colours of a figure drawn before may differ.)
    FigureViewerGrower grower(FigureViewerBaby(), 1);
    EXPECT_EQ(Geometry(grower.Figure(), grower.Grown(pose)), youngShape);
    while (grower.Growth() < 100) {
        grower.Draw(*port, pose, cBackground);
        grower.Step();
    }
    EXPECT_EQ(Geometry(grower.Figure(), grower.Grown(pose)), adultShape);
    EXPECT_NE(youngShape, adultShape);
}

} // namespace
