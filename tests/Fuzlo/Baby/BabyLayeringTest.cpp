// The baby's face layers: the script table, asking for a layer, the
// channels' steps through lead-out, lead-in and hold, and the two ways
// scripts start.
#include "BabyFixture.h"
#include "BabyProbe.h"

#include <climits>
#include <fstream>
#include <iterator>
#include <string>

#include "scpasm/ScriptAssembler.h"

namespace babytest {
namespace {

using BabyLayeringTest = BabyTest;

// The layer table as the baby must know it: channel, lead-in, hold,
// lead-out, for types 0..18.
struct LayerRow {
    int channel, leadIn, hold, leadOut;
};
constexpr LayerRow c_LayerTable[] = {
    {2, 297, 299, 298}, {2, 320, 321, 322}, {2, 244, 245, 246}, {2, 323, 324, 325}, {2, 300, 301, 302},
    {2, 303, 304, 305}, {2, 326, 327, 328}, {1, 311, 313, 312}, {1, 314, 315, 316}, {1, 237, 296, 307},
    {1, 308, 309, 310}, {1, 264, 264, 264}, {1, 317, 318, 319}, {1, 306, 238, 239}, {1, 329, 330, 331},
    {1, 241, 242, 243}, {1, 332, 333, 334}, {1, 345, 345, 345}, {1, 338, 339, 340},
};

// A baby that keeps the main action's state and logs main pushes.
class MainProbeBaby : public ProbeBaby {
public:
    bool GetAreFramesRemaining() const override { return m_mainFrames; }
    int PushStoredAction(int32_t action, int, bool) override
    {
        m_log.push_back("main " + std::to_string(action));
        return 0;
    }
    bool m_mainFrames = false;
};

TEST_F(BabyLayeringTest, EveryScriptOfTheTableIsFoundUnderExactlyOneLayerAndPart)
{
    BabySprite baby;
    std::map<int, int> seen;
    for (int type = 0; type < 19; ++type) {
        const LayerRow& row = c_LayerTable[type];
        const bool single = type == 11 || type == 17;
        const int scripts[3] = {row.leadIn, row.hold, row.leadOut};
        for (int part = 0; part < 3; ++part) {
            EXPECT_EQ(baby.GetBabyLayerScript(type, part), scripts[part]) << type << "/" << part;
            EXPECT_EQ(baby.GetBabyLayerTypeForScript(scripts[part]), type) << scripts[part];
            EXPECT_EQ(baby.GetBabyLayerPartForScript(scripts[part]), single ? 1 : part) << scripts[part];
            if (!single || part == 0)
                ++seen[scripts[part]];
        }
        // A part other than lead-in and lead-out is the hold.
        for (int part : {-1, 1, 3, INT_MIN, INT_MAX})
            EXPECT_EQ(baby.GetBabyLayerScript(type, part), row.hold) << type << "/" << part;
    }
    EXPECT_EQ(seen.size(), 17u * 3 + 2);
    for (const auto& [script, count] : seen)
        EXPECT_EQ(count, 1) << script;
    for (int type : {-1, 19, 24, 25, INT_MIN, INT_MAX})
        EXPECT_EQ(baby.GetBabyLayerScript(type, 1), -1) << type;
    for (int script : {-1, 0, 236, 247, 346, 100000, INT_MIN, INT_MAX}) {
        EXPECT_EQ(baby.GetBabyLayerTypeForScript(script), -1) << script;
        EXPECT_EQ(baby.GetBabyLayerPartForScript(script), 1) << script;
    }
}

TEST_F(BabyLayeringTest, AskingForALayerSetsItsChannelOrTheEyelidsAndIgnoresTheRest)
{
    ProbeBaby baby;
    baby.m_tired = 40;
    baby.SetAnimLayer(3);
    EXPECT_EQ(baby.m_layerTokens[2].m_targetScript, 324);
    EXPECT_EQ(baby.m_layerTokens[2].m_currentScript, 245);
    baby.SetAnimLayer(13);
    EXPECT_EQ(baby.m_layerTokens[1].m_targetScript, 238);
    EXPECT_EQ(baby.m_layerTokens[1].m_currentScript, 264);
    EXPECT_EQ(baby.m_layerTokens[0].m_targetScript, -1);
    EXPECT_TRUE(baby.m_log.empty());
    for (int type = 19; type <= 24; ++type)
        baby.SetAnimLayer(type);
    EXPECT_EQ(baby.m_log, (std::vector<std::string>{"eyes normal 40", "eyes closed 40", "eyes wide 40", "eyes sad 40",
                              "eyes mean 40", "eyes normal 100"}));
    baby.m_log.clear();
    const auto tokens = [&baby] {
        std::vector<BabyLayerToken> all;
        for (int i = 0; i < baby.m_layerTokens.GetSize(); ++i)
            all.push_back(baby.m_layerTokens[i]);
        return all;
    };
    const std::vector<BabyLayerToken> before = tokens();
    for (int type : {-1, 25, 26, INT_MIN, INT_MAX})
        baby.SetAnimLayer(type);
    EXPECT_TRUE(baby.m_log.empty());
    EXPECT_EQ(tokens(), before);
}

// Runs `steps` layering passes and answers the pushes in order.
std::vector<std::string> LayeringPushes(ProbeBaby& baby, int steps)
{
    baby.m_log.clear();
    for (int i = 0; i < steps; ++i)
        baby.PerformAnimLayering();
    return baby.m_log;
}

TEST_F(BabyLayeringTest, ChannelsGoThroughLeadOutLeadInAndHoldOnePushPerFreeTrack)
{
    ProbeBaby baby;
    // At start both face channels hold their resting layers.
    EXPECT_EQ(LayeringPushes(baby, 1), (std::vector<std::string>{"push 1:264", "push 2:245"}));
    for (const auto& args : baby.m_pushArgs) {
        EXPECT_EQ(args.variant, -1);
        EXPECT_EQ(args.count, 1);
        EXPECT_EQ(args.baseFrame, -1);
    }
    // The resting mouth is a single script: no lead-out, no reset.
    baby.SetAnimLayer(13);
    EXPECT_EQ(LayeringPushes(baby, 3),
        (std::vector<std::string>{"push 1:306", "push 2:245", "push 1:238", "push 2:245", "push 1:238", "push 2:245"}));
    // Back: the hold ends, the track is reset, the lead-out plays.
    baby.SetAnimLayer(11);
    EXPECT_EQ(LayeringPushes(baby, 3), (std::vector<std::string>{"reset 1", "push 1:239", "push 2:245", "push 1:264",
                                           "push 2:245", "push 1:264", "push 2:245"}));
    // The face channel the same way.
    baby.SetAnimLayer(4);
    baby.m_framesLeft[1] = 3;
    EXPECT_EQ(LayeringPushes(baby, 3),
        (std::vector<std::string>{"reset 2", "push 2:246", "push 2:300", "push 2:301"}));
}

TEST_F(BabyLayeringTest, ANewTargetDuringALeadInGoesStraightToTheNewestHold)
{
    ProbeBaby baby;
    baby.SetAnimLayer(13);
    baby.m_framesLeft[2] = 1;
    EXPECT_EQ(LayeringPushes(baby, 1), std::vector<std::string>{"push 1:306"});
    baby.SetAnimLayer(14);
    baby.SetAnimLayer(16);
    EXPECT_EQ(LayeringPushes(baby, 1), std::vector<std::string>{"push 1:333"});
}

TEST_F(BabyLayeringTest, ABusyChannelIsLeftAloneAndTheSameLayerTwicePushesNothingExtra)
{
    ProbeBaby baby;
    baby.m_busyAfterPush = true;
    EXPECT_EQ(LayeringPushes(baby, 1), (std::vector<std::string>{"push 1:264", "push 2:245"}));
    baby.SetAnimLayer(13);
    baby.SetAnimLayer(13);
    EXPECT_TRUE(LayeringPushes(baby, 4).empty());
    EXPECT_EQ(baby.m_layerTokens[1].m_currentScript, 264);
    baby.m_framesLeft[1] = 0;
    EXPECT_EQ(LayeringPushes(baby, 3), std::vector<std::string>{"push 1:306"});
    // Asked again while it plays: one push when the track is free.
    baby.SetAnimLayer(13);
    baby.m_framesLeft[1] = 0;
    EXPECT_EQ(LayeringPushes(baby, 2), std::vector<std::string>{"push 1:238"});
    // A channel with no target or nothing played is skipped.
    baby.m_framesLeft.clear();
    baby.m_busyAfterPush = false;
    baby.m_layerTokens[1].m_targetScript = -1;
    baby.m_layerTokens[2].m_currentScript = -1;
    EXPECT_TRUE(LayeringPushes(baby, 2).empty());
}

TEST_F(BabyLayeringTest, TheFrameRunsBlinkingThenTheFaceThenOneLayeringStep)
{
    ProbeBaby baby;
    baby.HandleAnimLayering();
    // The first frame: the even mood (13) gives mouth 11 (a rested baby)
    // and face 2 or 3 (whose hold is left through its lead-out).
    ASSERT_GE(baby.m_log.size(), 3u);
    EXPECT_EQ(baby.m_log.front(), "blink");
    EXPECT_EQ(baby.m_facialExpression, FacialExpressionToken(13, EmotionManager::cBaseMoodLevel));
    EXPECT_EQ(baby.Logged("eyes"), std::vector<std::string>{"eyes normal 0"});
    const std::vector<std::string> pushes = baby.Logged("push");
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[0], "push 1:264");
    EXPECT_TRUE(pushes[1] == "push 2:245" || pushes[1] == "push 2:246") << pushes[1];
}

TEST_F(BabyLayeringTest, PushScriptRestartsFinishedFaceTracksFirstAndIgnoresInvalidActions)
{
    MainProbeBaby baby;
    baby.LoadScripts(BabySprite::cBabyScripts, BabySprite::cCuScripts, nullptr, 0);
    const int count = baby.GetScripts().m_ActionCount;
    ASSERT_GT(count, 0);
    baby.PushScript(0);
    EXPECT_EQ(baby.m_log, (std::vector<std::string>{"push 1:264", "push 2:245", "main 0"}));
    baby.m_log.clear();
    baby.m_mainFrames = true;
    baby.PushScript(count - 1);
    EXPECT_EQ(baby.m_log, std::vector<std::string>{"main " + std::to_string(count - 1)});
    baby.m_log.clear();
    baby.m_mainFrames = false;
    for (int invalid : {-1, count, 99999, 100000, 100001, INT_MIN, INT_MAX})
        baby.PushScript(invalid);
    EXPECT_TRUE(baby.m_log.empty());
    // Layered pushes go to the interpreter as asked.
    baby.PushLayeredScript(112, 1, 0);
    EXPECT_EQ(baby.m_log, std::vector<std::string>{"push 0:112"});
}

TEST_F(BabyLayeringTest, FaceActionsMissingFromTheScriptsQueueNothingAndAreTriedAgain)
{
    // The starter main script without the face and voice actions (an older
    // or an add-on's script): its text less the line that includes them.
    const std::string path = std::string(CUBBIT_CONTENT_DIR) + "/scripts/baby/baby.txt";
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string include = "include \"faces.txt\"";
    ASSERT_NE(text.find(include), std::string::npos);
    text.replace(text.find(include), include.size(), "");
    const scpasm::AssembleResult faceless = scpasm::AssembleText(text, path);
    ASSERT_TRUE(faceless.ok) << (faceless.errors.empty() ? "" : faceless.errors[0]);
    std::ofstream(m_Sandbox.Program() / "FzlFiles" / "Baby" / "baby.scp", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(faceless.bytes.data()), static_cast<std::streamsize>(faceless.bytes.size()));
    BabySprite* baby = InitialisedBaby();
    ASSERT_TRUE(baby->HasFigure());
    ASSERT_FALSE(baby->IsOKAction(264));
    baby->SetAnimLayer(13);
    for (int frame = 0; frame < 3; ++frame) {
        baby->PerformAnimLayering();
        for (int channel = 0; channel < BabySprite::cLayerChannels; ++channel)
            EXPECT_EQ(baby->GetLayeredFramesRemaining(channel), 0) << frame << " " << channel;
    }
    // The mouth stepped on toward its target as if each script had played.
    EXPECT_EQ(baby->m_layerTokens[1].m_currentScript, 238);
    EXPECT_EQ(baby->m_layerTokens[2].m_currentScript, 245);
    baby->PushLayeredScript(112, -1, 0);
    baby->PushLayeredScript(112, 1, 7);
    EXPECT_EQ(baby->GetLayeredFramesRemaining(0), 0);
}

} // namespace
} // namespace babytest
