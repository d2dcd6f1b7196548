// The starter baby crawling in a recording room: its footstep cues fall on
// the steps where a paw that the frame before lifted comes down, one
// footstep each, at that paw.

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <vector>

#include "Engine/Figure/StarterBabyFixture.h"
#include "Engine/Script/ScriptFigureFixture.h"
#include "Figure/XOrbel.h"
#include "FigureViewerDraw.h"
#include "Platform/System/Random.h"

using namespace scriptfig;

namespace {

class StarterFootsteps : public ::testing::Test {
protected:
    void SetUp() override { fixture::InstallStarterBaby(sandbox); }
    // gtest runs this before it destroys the fixture's members, so the globals go while the
    // sandbox still exists.
    void TearDown() override { DeleteGlobals(); }
    TestSandbox sandbox{"starterfootsteps"};
};

struct PawCue {
    CueType cue;
    EBFF inAir;
    int ball;
};
constexpr PawCue cPawCues[] = {
    {stepHandL, eBFF_LeftHandInAir, cLeftHand},
    {stepHandR, eBFF_RightHandInAir, cRightHand},
    {stepFootL, eBFF_LeftFootInAir, cLeftFoot},
    {stepFootR, eBFF_RightFootInAir, cRightFoot},
};

} // namespace

TEST_F(StarterFootsteps, EachPawThatComesDownInTheCrawlMakesOneFootstep)
{
    FigureViewerFigure figure(FigureViewerBaby());
    const FigureViewerSource source = FigureViewerBaby();
    PawSprite baby;
    baby.InitScriptSprite(source.folder.c_str(), figure.Description(), source.tag.c_str(), sizeof(PawSprite),
        eInitModeFull);
    baby.LoadScripts("\\fzlfiles\\baby\\baby.scp", "\\fzlfiles\\baby\\cu\\cu.scp", nullptr, 0);
    baby.GetNextBallState() = figure.StateOf(FigureViewerPose{});
    baby.GetCurBallState() = baby.GetNextBallState();
    baby.SetDrawRect(XRect(200, 150, 400, 450));
    TestWorld world;

    // The crawl's words (between its start and end words), looped twice.
    const std::span<const int32_t> words = baby.GetScripts().GetVariantWords(7, 0);
    ASSERT_GT(words.size(), 3u);
    plat::SeedRandom(1);
    // Skips the two start words and leaves out the last one: 10 words would push 7, at indices 2
    // to 8. The assertion above keeps this count at 1 or more.
    baby.PushScript(words.data() + 2, 0, baby.GetItsCurStack(), static_cast<int32_t>(words.size() - 3));

    int footsteps = 0;
    int pawsDown[4] = {};
    for (int step = 0; step < 40 && !baby.GetItsCurStack()->IsStackEmpty(); ++step) {
        // Cleared on each step, so the list's size below counts the footsteps of this step alone.
        world.Room().m_Steps.clear();
        baby.PopScript();
        XOrbel& f = *baby.GetOrbel();
        // After PopScript the current ball state still holds the frame before and the next state
        // the new one, so both sets of flags are read before SetClean.
        const uint16_t before = f.GetBallFrameFlags(baby.GetCurBallState().m_Frame);
        const uint16_t now = f.GetBallFrameFlags(baby.GetNextBallState().m_Frame);
        int cued = 0;
        for (int p = 0; p < 4; ++p) {
            const PawCue& c = cPawCues[p];
            if (!baby.IsCued(c.cue))
                continue;
            ++cued;
            ++pawsDown[p];
            // A landing is the paw's bit set in the frame before and clear in the new one; a cue
            // on any other step fails one of the two checks.
            EXPECT_NE(before & c.inAir, 0) << "step " << step << " paw " << p << " was not lifted";
            EXPECT_EQ(now & c.inAir, 0) << "step " << step << " paw " << p << " is still in the air";
        }
        // A step without cues must make no footstep, and two paws landing together must make two.
        ASSERT_EQ(static_cast<int>(world.Room().m_Steps.size()), cued) << step;
        for (const RecordingArea::Footstep& s : world.Room().m_Steps)
            EXPECT_EQ(s.kind, eFootStep);
        footsteps += cued;
        baby.SetClean();
    }
    // The total alone could come from a single paw, so the loop below also asks two landings of
    // each one.
    EXPECT_GE(footsteps, 8);
    for (int p = 0; p < 4; ++p)
        EXPECT_GE(pawsDown[p], 2) << p;
}
