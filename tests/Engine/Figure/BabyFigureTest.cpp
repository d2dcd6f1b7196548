// The starter baby's figure description in content/figures.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "Engine/Figure/LinezTestSupport.h"
#include "Figure/XSkeleton.h"

namespace {

const std::string c_BabyFile = std::string(CUBBIT_CONTENT_DIR) + "/figures/baby/baby.lnz";

struct Baby {
    std::unique_ptr<Linez> lnz = std::make_unique<Linez>(nullptr);
    XTRefCountSmartPtr<XOrbelDataBase*> figure{new FakeFigure(120)};

    explicit Baby(unsigned int seed)
    {
        lnz->LoadLinezFile(c_BabyFile.c_str(), static_cast<FakeFigure*>(figure.Get()), seed);
    }
};

const int c_HairBalls[] = {108, 109, 110, 111, 112, 113, 114, 115, 124};

} // namespace

TEST(BabyFigureTest, IsABabyOf120BallsWithCoherentKeyBalls)
{
    Baby baby(1);
    const Linez& d = *baby.lnz;
    ExpectSound(d);
    EXPECT_EQ(d.GetSpecies(), eSpecies_Baby);
    EXPECT_EQ(d.GetLnzVersion(), XSpeciesInfo::c_lnzVersion);
    EXPECT_EQ(d.GetNumRealOrbel(), 120);
    EXPECT_EQ(d.GetNumAddedOrbel(), 8);
    EXPECT_TRUE(d.HasFullSkeleton());
    EXPECT_EQ(d.GetSkeleton().GetSlotCount(), 120);

    for (EKeyBall slot : {eKeyBall_Head, eKeyBall_Neck, eKeyBall_Jaw, eKeyBall_Tongue1, eKeyBall_Tongue2,
             eKeyBall_Chin, eKeyBall_Nose}) {
        ASSERT_TRUE(d.HasKeyBall(slot)) << slot;
        EXPECT_TRUE(d.IsAHeadBall(d.KeyBall(slot))) << slot;
    }
    EXPECT_EQ(d.GetBodyArea(d.KeyBall(eKeyBall_Belly)), eBodyArea_Body);
    for (EKeyBall slot : {eKeyBall_ShoulderL, eKeyBall_ShoulderR}) {
        EXPECT_EQ(d.GetBodyArea(d.KeyBall(slot)), eBodyArea_Body);
        EXPECT_TRUE(d.IsATorsoBall(d.KeyBall(slot)));
    }
    EXPECT_EQ(d.GetBodyArea(d.KeyBall(eKeyBall_Center)), eBodyArea_Body);
    EXPECT_EQ(d.m_DefaultGlueBall, d.KeyBall(eKeyBall_Center));
    EXPECT_TRUE(d.HasJawAndTongueOrbel());
    EXPECT_TRUE(d.HasChinAndTongueOrbel());
    EXPECT_TRUE(d.IsTheNoseBall(84));
    for (int eye : {d.GetREye(), d.GetLEye(), d.GetRIris(), d.GetLIris()})
        EXPECT_TRUE(d.IsAHeadBall(eye));
    // The ears are head balls: the baby has no ear areas.
    for (int ear : {82, 83, 85, 97})
        EXPECT_EQ(d.GetBodyArea(ear), eBodyArea_Head) << ear;
    EXPECT_TRUE(d.IsAnArmRBall(31));
    EXPECT_TRUE(d.IsAnArmLBall(116));
    EXPECT_TRUE(d.IsAnArmRBall(119));
    EXPECT_TRUE(d.IsAnArmLBall(121));
}

TEST(BabyFigureTest, LinesPolygonsAndDetails)
{
    Baby baby(1);
    const Linez& d = *baby.lnz;
    EXPECT_EQ(d.m_NumLinez, 20);
    EXPECT_EQ(d.m_NumPolygons, 2);
    EXPECT_EQ(d.GetTextureInfo(68).m_PaintBalls.GetSize(), 1);
    EXPECT_EQ(d.GetTextureInfo(69).m_PaintBalls.GetSize(), 1);
    EXPECT_EQ(d.m_Eyelashes.m_NumLashes, 4);
    EXPECT_TRUE(d.m_Eyelashes.m_LeftBalls[d.GetLEye()]);
    EXPECT_TRUE(d.m_Omitted[63]);
    EXPECT_EQ(d.GetBodyArea(124), eBodyArea_Head);
    EXPECT_EQ(d.GetBodyArea(127), eBodyArea_Body);
    EXPECT_STREQ(d.m_BreedName, "Cubbit Baby");
    EXPECT_STREQ(d.m_KittenLnzFileName, "");
    EXPECT_NE(d.GetClothing(), nullptr);
}

TEST(BabyFigureTest, HairAndEyeColoursFollowTheSeed)
{
    std::set<int> hairSeen;
    for (unsigned int seed = 1; seed <= 24; ++seed) {
        Baby baby(seed);
        const Linez& d = *baby.lnz;
        const int hair = d.m_Color[c_HairBalls[0]];
        for (int ball : c_HairBalls)
            EXPECT_EQ(d.m_Color[ball], hair) << "seed " << seed << " ball " << ball;
        EXPECT_TRUE(hair == 57 || hair == 42 || hair == 53 || hair == 66) << hair;
        EXPECT_EQ(d.m_Color[68], d.m_Color[69]);
        // The back of the skull is skin: a diaper taken off takes its colour.
        EXPECT_EQ(d.m_Color[8], d.m_Color[7]);
        hairSeen.insert(hair);
        Baby again(seed);
        EXPECT_EQ(again.lnz->m_Color[108], hair);
        EXPECT_EQ(again.lnz->m_Color[68], d.m_Color[68]);
    }
    EXPECT_GT(hairSeen.size(), 1u);
}
