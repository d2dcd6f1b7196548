// The starter baby keeps the baby's fixed ball layout: read and expanded as
// the engine does it, from the files the content build makes, every ball
// plays the role the game's tables give its number; a figure that breaks a
// rule is named by ball and rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "Baby/BabyBalls.h"
#include "BabyLayoutCheck.h"
#include "Engine/Figure/StarterBabyFixture.h"
#include "FigureViewerDraw.h"
#include "Figure/Linez.h"
#include "Figure/XSkeleton.h"

namespace {

// Gives each fixture test its own sandboxed copy of the starter baby, loads it through the figure
// viewer and runs CheckBabyLayout on it. One test expects no faults and compares the skeleton tree
// with the dog's; the other spoils the description case by case and looks for the matching fault.
// SetUp has to come before EditDescription because it sets babyFolder, and TearDown drops the
// globals while the sandbox still exists. The universal ball table is tested on its own, without
// files.
class BabyLayoutTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"babylayout"};
    std::filesystem::path babyFolder;

    void SetUp() override
    {
        babyFolder = fixture::InstallStarterBaby(sandbox);
    }

    void TearDown() override { DeleteGlobals(); }

    // Rewrites the sandbox's copy of the description.
    void EditDescription(const std::function<void(std::string&)>& edit)
    {
        const std::filesystem::path file = babyFolder / "baby.lnz";
        std::string text;
        {
            // The inner scope closes this reader before the same file is opened for truncation
            // below.
            std::ifstream in(file, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        edit(text);
        // The temporary stream closes at the end of the statement, so the whole text is on disk
        // before a figure is loaded from it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
};

// Changes the first match only. When the text is missing, the assertion fails the test and returns
// with the text untouched, so a case that no longer fits the content file is reported by the
// string it sought.
void Replace(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

} // namespace

TEST_F(BabyLayoutTest, StarterBabyKeepsTheLayout)
{
    FigureViewerFigure baby(FigureViewerBaby());
    ASSERT_GE(baby.FrameCount(), 10);
    for (const BabyLayoutFault& fault : CheckBabyLayout(baby))
        ADD_FAILURE() << DescribeFault(fault);

    // The figure uses the species' tree: the dog's over its first 65 balls.
    const XSkeleton& tree = baby.Description().GetSkeleton();
    const XSkeleton& dog = XSkeleton::Get(eSpecies_Dog);
    EXPECT_EQ(tree.GetRoot(), 48);
    for (int ball = 0; ball < 65; ++ball) {
        // A missing node ends the test here, before the next line dereferences it.
        ASSERT_NE(tree.GetNode(ball), nullptr) << ball;
        EXPECT_EQ(tree.GetNode(ball)->parent, dog.GetNode(ball)->parent) << ball;
    }
    // Ball 65 is the first one past the dog's range of 0 to 64 and must have no node.
    EXPECT_EQ(tree.GetNode(65), nullptr);
}

TEST_F(BabyLayoutTest, BrokenLayoutsNameTheBallAndTheRule)
{
    // One edit and the fault it must cause. The rule is a fragment searched for within the fault's
    // text, so it need not be the full wording.
    struct Case {
        const char* what;
        std::function<void(std::string&)> edit;
        int32_t ball;
        const char* rule;
    };
    // The first two cases make the same edit: listing ball 59 among the right hand balls has to
    // trip two separate rules.
    const Case cases[] = {
        {"a foot drawn as a hand ball", [](std::string& t) { t += "\n[Right Hand Balls]\n59\n"; }, 59,
            "default body area"},
        {"the same foot swings with the arm", [](std::string& t) { t += "\n[Right Hand Balls]\n59\n"; }, 59,
            "the ball stays put when the right arm turns"},
        {"the eyes swapped", [](std::string& t) { Replace(t, "36 35\t; right and left eye", "35 36"); }, 36,
            "the left eye is the universal left eye"},
        {"the nose key ball elsewhere", [](std::string& t) { Replace(t, "84\t; nose", "63"); }, 63,
            "the nose key ball is the universal nose"},
        {"the arms turning about the wrong shoulders",
            [](std::string& t) { Replace(t, "10\t; left shoulder\n11\t; right shoulder", "11\n10"); }, 11,
            "the left arm turns about the left shoulder"},
        {"the second holding ball off the hand",
            [](std::string& t) { Replace(t, "92 0 0 0 33 38 0 1 0 1 0 5 0", "92 0 -200 0 33 38 0 1 0 1 0 5 0"); }, 121,
            "the second holding ball lies on the left hand"},
        {"the mouth a body ball",
            [](std::string& t) { Replace(t, "96 0 5 -20 33 38 0 1 0 1 0 8 0", "96 0 5 -20 33 38 0 1 0 1 0 1 0"); }, 123,
            "(the mouth) lies in [Head Balls]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the original files back over the previous case's edit; without this the faults
        // would pile up from case to case.
        std::filesystem::copy(CUBBIT_STARTER_BABY_DIR, babyFolder,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        EditDescription(c.edit);
        FigureViewerFigure baby(FigureViewerBaby());
        bool named = false;
        std::string all;
        for (const BabyLayoutFault& fault : CheckBabyLayout(baby)) {
            all += DescribeFault(fault) + "\n";
            // An edit may break several rules at once, so one fault matching both ball and rule is
            // enough; the others only show up in the failure message.
            named = named || (fault.ball == c.ball && fault.rule.find(c.rule) != std::string::npos);
        }
        EXPECT_TRUE(named) << "expected ball " << c.ball << ": " << c.rule << "; got:\n" << all;
    }
}

TEST(BabyBallsTest, UniversalBallTable)
{
    struct Row {
        UBall uBall;
        int32_t ball;
    };
    // The mapping is not one to one: 17 and 18 both give ball 70, 22 and 26 both give 120. Number
    // 0 lies inside the table yet answers -1, just like a number outside it.
    const Row rows[] = {{0, -1}, {1, 63}, {2, 81}, {6, 90}, {7, 91}, {8, 59}, {9, 60}, {10, 84}, {11, 35}, {12, 36},
        {17, 70}, {18, 70}, {19, 123}, {20, 119}, {22, 120}, {25, 1000}, {26, 120},
        // Outside the table: no ball rather than a read past its end.
        {-1, -1}, {27, -1}, {1 << 30, -1}};
    for (const Row& r : rows)
        EXPECT_EQ(BabyBalls::MapFromUBall(r.uBall), r.ball) << r.uBall;
}
