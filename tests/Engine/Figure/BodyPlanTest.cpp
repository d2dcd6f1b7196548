/*
 * Checks what a description's text gives a figure's body plan: the area of each ball, key balls,
 * eyes, traits, and the default skeleton trees. Most tests build section text, load it through a
 * LoadedLinez and query the object behind its arrow operator. SpeciesText supplies the leading
 * sections, and a test appends its own sections after them to override or extend the species
 * defaults. The skeleton test loads no description and asks XSkeleton::Get for a tree by species
 * instead.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "Engine/Figure/LinezTestSupport.h"
#include "Figure/XSkeleton.h"
#include "Figure/BodyPlan.h"

namespace {

// Species defaults of a description of that species and ball count.
std::string SpeciesText(int species, int balls, int version = 2)
{
    // The text ends in a blank line, so a caller can append further sections directly.
    return "[Species]\n" + std::to_string(species) + "\n[Num Orbel]\n" + std::to_string(balls) +
           "\n[Lnz Version]\n" + std::to_string(version) + "\n\n";
}

} // namespace

TEST(BodyPlanTest, DefaultAreasOfEachSpecies)
{
    struct Case {
        int species;
        int balls;
        int perArea[XSpeciesInfo::c_NumBodyAreas];
        int headBalls;
    };
    // Each row's area counts add up to its ball count, 67 or 120, so each ball is counted in one
    // area. The head count spans several areas for cat and dog: 26 and 28 balls, while no single
    // area there holds more than 8.
    const Case cases[] = {
        {1, 67, {2, 3, 3, 3, 4, 4, 5, 5, 6, 3, 3, 2, 2, 6, 6, 8, 2, 0, 0, 0, 0}, 26},
        {2, 67, {2, 3, 3, 3, 4, 4, 4, 4, 6, 3, 3, 3, 3, 6, 0, 8, 2, 3, 3, 0, 0}, 28},
        {3, 120, {0, 34, 0, 0, 12, 11, 0, 0, 59, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 59},
    };
    for (const Case& c : cases) {
        LoadedLinez lnz(SpeciesText(c.species, c.balls));
        for (int area = 0; area < XSpeciesInfo::c_NumBodyAreas; ++area)
            EXPECT_EQ(lnz->GetNumBalls(static_cast<EBodyArea>(area)), c.perArea[area])
                << "species " << c.species << " area " << area;
        EXPECT_EQ(lnz->NumHeadBalls(), c.headBalls) << "species " << c.species;
    }
    LoadedLinez baby(SpeciesText(3, 120));
    EXPECT_EQ(baby->GetBodyArea(119), eBodyArea_RightHand);
    EXPECT_EQ(baby->GetBodyArea(116), eBodyArea_LeftArm);
    // Ball 120 is one past the last of 120 balls and belongs to no area.
    EXPECT_EQ(baby->GetBodyArea(120), eBodyArea_None);
}

TEST(BodyPlanTest, BodyAreaSectionsNeedVersionTwoUnlessSpeciesNone)
{
    const std::string areas = "[Right Ear Balls]\n82\n83\n\n[Tail Balls]\n5\n\n";
    // At version 1 the baby's own area sections are ignored, so ball 82 keeps its default area,
    // the head.
    LoadedLinez v1(SpeciesText(3, 120, 1) + areas);
    EXPECT_EQ(v1->GetBodyArea(82), eBodyArea_Head);
    LoadedLinez v2(SpeciesText(3, 120, 2) + areas);
    EXPECT_EQ(v2->GetBodyArea(82), eBodyArea_RightEar);
    EXPECT_EQ(v2->GetBodyArea(5), eBodyArea_Tail);
    EXPECT_EQ(v2->GetNumBalls(eBodyArea_RightEar), 2);
    LoadedLinez none(SpeciesText(0, 120, 1) + areas);
    EXPECT_EQ(none->GetBodyArea(83), eBodyArea_RightEar);
    // A ball listed under two areas ends in the higher-numbered one.
    LoadedLinez twice(SpeciesText(0, 10) + "[Body Balls]\n4\n\n[Head Balls]\n4\n\n[Tail Balls]\n4\n");
    EXPECT_EQ(twice->GetBodyArea(4), eBodyArea_Tail);
}

TEST(BodyPlanTest, KeyBallsAndTongueFlags)
{
    LoadedLinez five("[Key Balls]\n10\n11\n12\n13\n14\n", 60);
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_EQ(five->KeyBall(static_cast<EKeyBall>(slot)), 10 + slot);
    // Five lines fill slots 0 to 4 in order; slots without a line stay unset.
    for (int slot = 5; slot < XSpeciesInfo::c_NumKeyBalls; ++slot)
        EXPECT_FALSE(five->HasKeyBall(static_cast<EKeyBall>(slot)));
    EXPECT_FALSE(five->HasTongueOrbel());
    EXPECT_FALSE(five->HasJawAndTongueOrbel());
    // Compared with the list above, a sixth value turns both tongue flags on, while the -1 in
    // seventh place leaves the chin flag off.
    LoadedLinez full("[Key Balls]\n0\n1\n2\n3\n4\n5\n-1\n", 60);
    EXPECT_TRUE(full->HasTongueOrbel());
    EXPECT_TRUE(full->HasJawAndTongueOrbel());
    EXPECT_FALSE(full->HasChinAndTongueOrbel());
    // The first row holds the eyes and the second the irises, right before left. IsAnEyeBall
    // accepts irises too, IsEye does not.
    LoadedLinez eyes("[Eyes]\n30 31\n32 33\n", 60);
    EXPECT_EQ(eyes->GetREye(), 30);
    EXPECT_EQ(eyes->GetLIris(), 33);
    EXPECT_TRUE(eyes->IsAnEyeBall(32));
    EXPECT_FALSE(eyes->IsEye(32));
}

TEST(BodyPlanTest, StreamOutWritesEyesAndKeyBallsUpToTheLastSet)
{
    LoadedLinez none(SpeciesText(0, 4));
    std::ostringstream os;
    none->XSpeciesInfo::StreamOut(os); // the species sections alone
    EXPECT_EQ(os.str(), "[Eyes]\n-1 -1\n-1 -1\n");
    // A key ball's slot is its position in the list, so the writer must keep the seven -1 lines
    // before the 3. It stops after the last set slot.
    LoadedLinez nose("[Key Balls]\n-1\n-1\n-1\n-1\n-1\n-1\n-1\n3\n[Body Balls]\n0\n2\n", 4);
    std::ostringstream os2;
    nose->XSpeciesInfo::StreamOut(os2);
    EXPECT_EQ(os2.str(), "[Body Balls]\n0\n2\n[Eyes]\n-1 -1\n-1 -1\n[Key Balls]\n-1\n-1\n-1\n-1\n-1\n-1\n-1\n3\n");
}

TEST(BodyPlanTest, TraitsAndClassification)
{
    // Seven -1 lines put ball 29 in the eighth slot, the one IsTheNoseBall looks at.
    LoadedLinez cat(SpeciesText(1, 67) + "[Key Balls]\n-1\n-1\n-1\n-1\n-1\n-1\n-1\n29\n");
    EXPECT_EQ(cat->GetTraitFromBall(10), eTrait_EarSize);        // right ear
    EXPECT_EQ(cat->GetTraitFromBall(57), eTrait_WhiskerSize);
    EXPECT_EQ(cat->GetTraitFromBall(14), eTrait_HeadSize);
    EXPECT_EQ(cat->GetTraitFromBall(43), eTrait_TailSize);
    EXPECT_EQ(cat->GetTraitFromBall(65), eTrait_None);           // area 0
    EXPECT_TRUE(cat->IsATorsoBall(14));                          // head
    EXPECT_TRUE(cat->IsATorsoBall(12));                          // left arm
    EXPECT_TRUE(cat->IsATorsoBall(11));                          // listed by number
    EXPECT_FALSE(cat->IsATorsoBall(2));                          // body
    EXPECT_TRUE(cat->IsAFootBall(19));                           // hand
    EXPECT_TRUE(cat->IsATongueBall(55));
    EXPECT_TRUE(cat->IsTheNoseBall(29));
    LoadedLinez none(SpeciesText(0, 30) + "[Extra Balls]\n7\n");
    EXPECT_EQ(none->GetTraitFromBall(7), eTrait_None);
}

TEST(BodyPlanTest, SkeletonTrees)
{
    const XSkeleton& cat = XSkeleton::Get(eSpecies_Cat);
    EXPECT_EQ(cat.GetRoot(), 2);
    EXPECT_EQ(cat.GetSlotCount(), 67);
    // Two balls attach when one is the other's parent, whichever is named first.
    EXPECT_TRUE(cat.CanAttach(3, 2));
    EXPECT_TRUE(cat.CanAttach(2, 3));
    EXPECT_FALSE(cat.CanAttach(3, 6)); // siblings
    EXPECT_FALSE(cat.CanAttach(57, 2)); // not in the tree
    const XSkeleton::Node* node = cat.GetNode(24);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->parent, 36);
    ASSERT_EQ(node->children.GetSize(), 9);
    EXPECT_EQ(node->children.GetCapacity(), 9);
    // Strictly ascending order also rules out a child listed twice.
    for (int i = 1; i < node->children.GetSize(); ++i)
        EXPECT_LT(node->children[i - 1], node->children[i]);
    int inTree = 0;
    for (int ball = 0; ball < 67; ++ball)
        inTree += cat.GetNode(ball) != nullptr ? 1 : 0;
    // Eight of the 67 slots are outside the tree and give a null node.
    EXPECT_EQ(inTree, 59);

    const XSkeleton& dog = XSkeleton::Get(eSpecies_Dog);
    const XSkeleton& baby = XSkeleton::Get(eSpecies_Baby);
    EXPECT_NE(&dog, &baby);
    EXPECT_EQ(baby.GetRoot(), 48);
    EXPECT_EQ(baby.GetSlotCount(), 120);
    // Over balls 0 to 66 both trees must have the same links. The partners run from -1 (a = 0) to
    // 67 (a = 66), so numbers outside that range are asked as well.
    for (int a = 0; a < 67; ++a) {
        for (int b : {a - 1, a + 1, 48, 52}) {
            EXPECT_EQ(dog.CanAttach(a, b), baby.CanAttach(a, b)) << a << "-" << b;
        }
    }
    EXPECT_EQ(baby.GetNode(65), nullptr);
    EXPECT_EQ(XSkeleton::Get(eSpecies_None).GetNode(0), nullptr);
    // An unknown species number gets the very tree of eSpecies_None, not a null or a new object.
    EXPECT_EQ(&XSkeleton::Get(static_cast<ESpecies>(9)), &XSkeleton::Get(eSpecies_None));
}
