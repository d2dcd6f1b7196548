// The starter baby's figure description in content/figures.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "Engine/Figure/LinezTestSupport.h"
#include "Figure/LnzInfo.h"
#include "Figure/XSkeleton.h"
#include "support/TestSandbox.h"

namespace {

// Parses the starter baby's figure description with chosen seeds and holds the resulting tables
// against fixed ball numbers, counts and colours. The first three tests load the file straight
// into a Linez through Baby, over a fake figure of 120 balls. The last one lets LnzInfo read the
// adult and young files as a pair from a sandbox, compares the two, then blends them with Average.
// The expected numbers mirror the content files, so a change to the figure needs a matching change
// here.
const std::string c_BabyFile = std::string(CUBBIT_CONTENT_DIR) + "/figures/baby/baby.lnz";

// Keeps a parsed description and the figure it was parsed against alive together; references taken
// to *lnz are good only while this object lives.
struct Baby {
    std::unique_ptr<Linez> lnz = std::make_unique<Linez>(nullptr);
    // The 120 balls are numbered 0 to 119, so a higher number in these tests, such as 124, means
    // an added ball.
    XTRefCountSmartPtr<XOrbelDataBase*> figure{new FakeFigure(120)};

    // The seed steers the random choices made while parsing, so two objects built with one seed
    // must come out alike.
    explicit Baby(unsigned int seed)
    {
        lnz->LoadLinezFile(c_BabyFile.c_str(), static_cast<FakeFigure*>(figure.Get()), seed);
    }
};

// Eight real balls and one added ball, 124, that must share a single hair colour; the first entry
// serves as the reference for the others.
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
    EXPECT_EQ(d.GetNumAddedOrbel(), 18); // the points, the figure's own and the tears
    EXPECT_TRUE(d.HasFullSkeleton());
    EXPECT_EQ(d.GetSkeleton().GetSlotCount(), 120);

    for (EKeyBall slot : {eKeyBall_Head, eKeyBall_Neck, eKeyBall_Jaw, eKeyBall_Tongue1, eKeyBall_Tongue2,
             eKeyBall_Chin, eKeyBall_Nose}) {
        // Stops the test on an unset slot, because the next line uses the slot's ball number for a
        // lookup.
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
    // The four arm checks mix real balls with ball 121, an added one, so arm membership has to
    // cover added balls too.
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
    // Balls 68 and 69 carry one paint ball each; the colour test below expects this same pair to
    // share a colour.
    EXPECT_EQ(d.GetTextureInfo(68).m_PaintBalls.GetSize(), 1);
    EXPECT_EQ(d.GetTextureInfo(69).m_PaintBalls.GetSize(), 1);
    EXPECT_EQ(d.m_Eyelashes.m_NumLashes, 4);
    // The table is indexed by ball number, so the left eye's own number selects the flag.
    EXPECT_TRUE(d.m_Eyelashes.m_LeftBalls[d.GetLEye()]);
    EXPECT_TRUE(d.m_Omitted[63]);
    // Balls 124 and 127 are both added balls, one landing in the head area and one in the body
    // area.
    EXPECT_EQ(d.GetBodyArea(124), eBodyArea_Head);
    EXPECT_EQ(d.GetBodyArea(127), eBodyArea_Body);
    EXPECT_STREQ(d.m_BreedName, "Cubbit Baby");
    EXPECT_STREQ(d.m_KittenLnzFileName, "baby_young.lnz");
    EXPECT_NE(d.GetClothing(), nullptr);
}

TEST(BabyFigureTest, HairAndEyeColoursFollowTheSeed)
{
    // Gathers the distinct hair colours over 24 seeds. The check after the loop wants at least
    // two, which a loader that ignored the seed would fail.
    std::set<int> hairSeen;
    for (unsigned int seed = 1; seed <= 24; ++seed) {
        Baby baby(seed);
        const Linez& d = *baby.lnz;
        const int hair = d.m_Color[c_HairBalls[0]];
        for (int ball : c_HairBalls)
            EXPECT_EQ(d.m_Color[ball], hair) << "seed " << seed << " ball " << ball;
        // Each seed must give one of these four colours, but the test does not demand that all
        // four turn up.
        EXPECT_TRUE(hair == 57 || hair == 42 || hair == 53 || hair == 66) << hair;
        EXPECT_EQ(d.m_Color[68], d.m_Color[69]);
        // The back of the skull is skin: a diaper taken off takes its colour.
        EXPECT_EQ(d.m_Color[8], d.m_Color[7]);
        hairSeen.insert(hair);
        // Parses the file again from scratch; the same seed has to repeat both the hair colour and
        // the colour of ball 68.
        Baby again(seed);
        EXPECT_EQ(again.lnz->m_Color[108], hair);
        EXPECT_EQ(again.lnz->m_Color[68], d.m_Color[68]);
    }
    EXPECT_GT(hairSeen.size(), 1u);
}

// The young figure the starter baby names, read as a character's figure
// record reads both: the same figure in everything but its shape, so that
// the baby grows by averaging the two.
TEST(BabyFigureTest, YoungFigureDiffersFromTheAdultOnlyInShape)
{
    TestSandbox sandbox("babyyoung");
    // Both files must be in place before Load, since the adult's description refers to the young
    // one by name. Binary mode copies them byte for byte.
    for (const char* name : {"baby.lnz", "baby_young.lnz"}) {
        std::ifstream in(std::string(CUBBIT_CONTENT_DIR) + "/figures/baby/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        sandbox.Write(std::string("FzlFiles/Baby/") + name, text.str());
    }
    LnzInfo record;
    record.Load(nullptr, "\\FzlFiles\\Baby\\baby.lnz", 5);
    const Linez& adult = record.GetAdultLinez();
    const Linez& young = record.GetKittenLinez();
    ExpectSound(young);
    // The adult's description holds just the bare name baby_young.lnz, so the folder seen here has
    // to come from the adult's own path.
    EXPECT_STREQ(young.GetFileName(), "\\FzlFiles\\Baby\\baby_young.lnz");

    EXPECT_EQ(young.GetSpecies(), adult.GetSpecies());
    EXPECT_EQ(young.GetNumRealOrbel(), adult.GetNumRealOrbel());
    EXPECT_EQ(young.GetNumAddedOrbel(), adult.GetNumAddedOrbel());
    EXPECT_EQ(young.m_BaseNumAddedOrbel, adult.m_BaseNumAddedOrbel);
    EXPECT_EQ(young.m_NumLinez, adult.m_NumLinez);
    EXPECT_EQ(young.m_NumPolygons, adult.m_NumPolygons);
    // Runs over the whole table and not just the balls in use, so unused entries must agree as
    // well.
    for (int ball = 0; ball < XSpeciesInfo::c_MaxBalls; ++ball) {
        EXPECT_EQ(young.GetTextureInfo(ball).m_PaintBalls.GetSize(), adult.GetTextureInfo(ball).m_PaintBalls.GetSize())
            << ball;
        // The same seed makes the same colour choices.
        EXPECT_EQ(young.m_Color[ball], adult.m_Color[ball]) << ball;
    }
    // The loop below indexes both move tables with one count, and later checks read move 0, hence
    // equal and non-empty tables are required first.
    ASSERT_EQ(young.m_NumMoves, adult.m_NumMoves);
    ASSERT_GT(young.m_NumMoves, 0);
    // Blending pairs moves by index, so target and reference must match entry by entry; the
    // adult's zero offsets give the young figure's moves a neutral counterpart.
    for (int i = 0; i < young.m_NumMoves; ++i) {
        EXPECT_EQ(young.m_Moves[i].m_Target, adult.m_Moves[i].m_Target);
        EXPECT_EQ(young.m_Moves[i].m_Reference, adult.m_Moves[i].m_Reference);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(adult.m_Moves[i].m_Offset[axis], 0) << "the adult's move " << i;
    }

    // Smaller, with a bigger head, a rounder belly and drawn-in limbs.
    EXPECT_LT(young.m_DefaultScales[0], adult.m_DefaultScales[0]);
    EXPECT_GT(young.m_SizeDiff[7], adult.m_SizeDiff[7]);
    EXPECT_GT(young.m_Fat[87], adult.m_Fat[87]);
    EXPECT_LT(young.m_Moves[0].m_Offset[1], 0);

    // Growing: all the way toward the young figure gives its shape, none of
    // the way the adult's.
    for (const auto& [percent, shape] : {std::pair{100, &young}, std::pair{0, &adult}}) {
        // Going from 100 to 0 on one record also shows that Average works from the two source
        // figures, not from the blend the previous pass left behind.
        record.Average(percent);
        const Linez& grown = record.GetLinez();
        EXPECT_EQ(grown.m_DefaultScales[0], shape->m_DefaultScales[0]);
        for (int ball = 0; ball < adult.GetNumRealOrbel(); ++ball) {
            EXPECT_EQ(grown.m_SizeDiff[ball], shape->m_SizeDiff[ball]) << ball;
            EXPECT_EQ(grown.m_Fuzz[ball], shape->m_Fuzz[ball]) << ball;
            EXPECT_EQ(grown.m_Fat[ball], shape->m_Fat[ball]) << ball;
        }
        EXPECT_EQ(grown.m_Moves[0].m_Offset[1], shape->m_Moves[0].m_Offset[1]);
    }
}
