// The family demo run with the headless backend on the starter content: the
// children's phenotypes come from both parents, the same seed values give
// the same children and picture, the next ones other children.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Figure/StarterBabyFixture.h"
#include "FamilyDemoScene.h"
#include "Figure/Linez.h"
#include "Heredity/XPhenotype.h"
#include "Platform/WindowSystem/Window.h"
#include "support/PortPixels.h"

namespace {

class FamilyDemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = fixture::InstallFigureDemo(sandbox, "family", cFamilyDemoWidth, cFamilyDemoHeight);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        if (window != nullptr)
            plat::DestroyMainWindow(window);
        DeleteGlobals();
    }

    // The picture drawn from a fixed generator state (the circle tables and
    // the fuzz draw from it).
    static uint32_t Drawn(FamilyDemoScene& scene)
    {
        plat::SeedRandom(7);
        XDrawPort::sStaticCirclesInited = false;
        scene.Draw();
        return testsupport::PortChecksum(scene.Picture(), testsupport::ChecksumRows::PictureFromTop);
    }

    static std::vector<std::string> Children(const FamilyDemoScene& scene)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < cFamilyDemoChildren; ++i)
            for (const Linez* lnz : {&scene.Adult(i), &scene.Young(i)}) {
                std::ostringstream os;
                lnz->StreamOut(os);
                texts.push_back(os.str());
            }
        return texts;
    }

    TestSandbox sandbox{"familydemo"};
    plat::WindowHandle window = nullptr;
};

} // namespace

TEST_F(FamilyDemoTest, EachTraitComesFromOneParentAndTheSizeFromBetweenThem)
{
    std::set<int32_t> named;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        XPhenotype p;
        MakeFamilyDemoPhenotype(p, seed);
        ASSERT_EQ(p.GetNumAncestors(), 2);
        EXPECT_EQ(p.GetRandSeed(), seed);
        for (int32_t t = 1; t < c_NumTraits; ++t)
            if (p.GetValType(static_cast<ETrait>(t)) == XPhenotype::eVal_Ancestor) {
                const int32_t i = p.GetIndexVal(static_cast<ETrait>(t));
                EXPECT_TRUE(i == 0 || i == 1) << t;
                named.insert(i);
            }
        // The first baby's default scale is 100, Pip's 110.
        EXPECT_GE(p.GetIntVal(eTrait_Size), 100);
        EXPECT_LE(p.GetIntVal(eTrait_Size), 110);
    }
    EXPECT_EQ(named, (std::set<int32_t>{0, 1}));
}

TEST_F(FamilyDemoTest, TheSameSeedValuesGiveTheSameChildrenAndTheNextOthers)
{
    FamilyDemoScene scene(1);
    const std::vector<std::string> first = Children(scene);
    for (int i = 0; i < cFamilyDemoChildren; ++i) {
        EXPECT_TRUE(scene.Adult(i).IsValid()) << i;
        EXPECT_TRUE(scene.Young(i).IsValid()) << i;
    }
    // A change of the mixer, the starter babies or the drawing changes this.
    const uint32_t picture = Drawn(scene);
    EXPECT_EQ(picture, 313128667u) << "got " << picture;
    ASSERT_TRUE(scene.ShowFrame());

    scene.Again();
    EXPECT_EQ(scene.FirstSeed(), 1u);
    EXPECT_EQ(Children(scene), first);
    EXPECT_EQ(Drawn(scene), picture);

    scene.Next();
    EXPECT_EQ(scene.FirstSeed(), 1u + cFamilyDemoChildren);
    const std::vector<std::string> next = Children(scene);
    for (size_t i = 0; i < next.size(); ++i)
        EXPECT_NE(next[i], first[i]) << i;
    // A fresh scene from those values draws the same picture.
    const uint32_t other = Drawn(scene);
    EXPECT_NE(other, picture);
    FamilyDemoScene fresh(1 + cFamilyDemoChildren);
    EXPECT_EQ(Children(fresh), next);
    EXPECT_EQ(Drawn(fresh), other);
}
