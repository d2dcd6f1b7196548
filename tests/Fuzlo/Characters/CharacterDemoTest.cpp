// The character demo run with the headless backend on the starter content
// and the mind's own listings: the bars follow the scripted reward,
// discipline and relaxation, forgetting the other baby hands its cells to
// the empty identifier, the watch window lists the emotions, the body's
// script makes the baby hiccup, sound unwell and fall asleep while its
// brains trace their kinds and the second watch window lists the sounds,
// chances and urgencies, and a fixed run draws the same 8-bit frames every
// time (the clock stepped 33 ms a frame from 0).

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CharacterDemoScene.h"
#include "Characters/AssociationMatrix.h"
#include "Characters/CharacterVoiceFocus.h"
#include "Characters/CharacterSprite.h"
#include "Characters/Sprite_Tears.h"
#include "Platform/Input/DeviceControl.h"
#include "Characters/EmotionManager.h"
#include "Characters/Personality.h"
#include "CharacterRoomTest.h"
#include "Baby/BabySprite.h"
#include "Characters/StochasticsManager.h"
#include "Characters/XBrain.h"
#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XStage.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/System/Clock.h"
#include "Shell/DiagnosticWindows.h"
#include "support/PortPixels.h"

namespace {

class CharacterDemoTest : public CharacterRoomTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        plat::SetWallClockForTesting(1'766'000'000);
        backend->SetMilliseconds(0);
        SetUpCharacterRoom("character", cCharacterDemoWidth, cCharacterDemoHeight);
    }

    static uint32_t Checksum(CharacterDemoScene& scene) { return SceneChecksum(scene); }

    static std::string Line(CharacterDemoScene& scene, int line) { return WatchLine(scene, line); }

    static std::string ChanceLine(CharacterDemoScene& scene, int line)
    {
        return plat::GetDialogItemText(scene.ChanceWatch().m_hWnd, WatchWindow::cFirstLineItem + line);
    }

    static constexpr uint32_t cMsPerFrame = 33;

    // Runs the script to its end; the checksums after the first reward and
    // at the end.
    std::vector<uint32_t> Run(CharacterDemoScene& scene)
    {
        std::vector<uint32_t> sums;
        backend->SetMilliseconds(0);
        while (!scene.Done()) {
            backend->AdvanceMilliseconds(cMsPerFrame);
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            if (scene.Frame() == CharacterDemoScene::cScriptFrames[0] + 1)
                sums.push_back(Checksum(scene));
        }
        sums.push_back(Checksum(scene));
        return sums;
    }
};

TEST_F(CharacterDemoTest, BarsAndEmotionsFollowTheScript)
{
    CharacterDemoScene scene(CUBBIT_CONTENT_DIR "/minds", true);
    // The listings' memory: Plinkbell (0, 18) averages 9, Chirpet (0, -35) -17.
    const CharacterDemoScene::Bar plink = scene.GetBar(0);
    const CharacterDemoScene::Bar chirp = scene.GetBar(1);
    EXPECT_EQ(plink.learned, 9);
    EXPECT_EQ(chirp.learned, -17);
    EXPECT_EQ(plink.attitude, std::clamp(plink.inherited + 9, 0, 100));
    // The Intelligence of the genome listing (64) makes a strength of 3.
    EXPECT_EQ(scene.Mind().CalcReinforcementStrength(true, false), 3);
    EXPECT_EQ(Line(scene, 0).rfind("EMOTIONS of ", 0), 0u);

    Run(scene);
    // Rewarded once for playing with Plinkbell: its play cell 18 + 3.
    // Disciplined twice over Chirpet, which had no play cell: a new one of
    // -3 - 3 beside its 0 and -35. The relaxation changes nothing: the clock
    // has not moved a whole second since the personality was made.
    EXPECT_EQ(scene.GetBar(0).learned, (0 + 21) / 2);
    EXPECT_EQ(scene.GetBar(1).learned, (0 - 35 - 6) / 3);
    EXPECT_EQ(scene.GetBar(1).attitude, std::clamp(chirp.inherited + (0 - 35 - 6) / 3, 0, 100));
    // The character itself, the subject, learned under the empty identifier;
    // forgetting the other baby merged its play cell (30) into that one
    // (+3 - 6) and removed its key, so the empty identifier's key moved up.
    const AssociationMatrix& matrix = *scene.Mind().GetMatrix();
    EXPECT_EQ(matrix.GetSpriteKeyCount(), 4);
    ASSERT_EQ(matrix.LookUpSpriteKey(SpriteIdentifier()), 3);
    EXPECT_EQ(matrix.GetSpriteKey(3).GetKeyCount(), 2);
    // Three emotions added (the third of priority 75 goes first), the
    // current one deleted: two stay, in storing order of equal priority.
    EXPECT_EQ(scene.Emotions().GetEmotionCount(), 2);
    EXPECT_EQ(Line(scene, 1).rfind("0 (2): proud of 154 of ", 0), 0u) << Line(scene, 1);
    EXPECT_EQ(Line(scene, 2).rfind("1 (1): happy of 140 of ", 0), 0u) << Line(scene, 2);
    EXPECT_EQ(Line(scene, 3), std::string(41, ' '));
    // The bars are drawn over the room (the stage's port has its origin
    // inside its margin).
    XDrawPort& port = *scene.Stage().GetDrawPort();
    for (int toy = 0; toy < CharacterDemoScene::cToyCount; ++toy) {
        if (scene.GetBar(toy).inherited == 0)
            continue;
        const int x = CharacterDemoScene::cBarLeft + 1 + port.GetOrigin().x;
        const int y = CharacterDemoScene::cBarTop + toy * CharacterDemoScene::cBarRow + 1 + port.GetOrigin().y;
        EXPECT_EQ(testsupport::PortPixel(port, x, y), CharacterDemoScene::InheritedColour()) << toy;
    }
}

TEST_F(CharacterDemoTest, TheBodyBlinksHiccupsAndTracesItsBrains)
{
    CharacterDemoScene scene(CUBBIT_CONTENT_DIR "/minds", true);
    backend->SetMilliseconds(0);
    const int openEyelid = scene.ShownEyelid();
    ASSERT_NE(openEyelid, 100);
    bool seenClosed = false;
    bool seenOpen = false;
    int low[CharacterDemoScene::cTraceCount] = {100, 100, 100};
    int high[CharacterDemoScene::cTraceCount] = {0, 0, 0};
    bool squareOnlyEnds = true;
    while (!scene.Done()) {
        backend->AdvanceMilliseconds(cMsPerFrame);
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        seenClosed |= scene.ShownEyelid() == 100;
        seenOpen |= scene.ShownEyelid() == openEyelid;
        for (int i = 0; i < CharacterDemoScene::cTraceCount; ++i) {
            low[i] = std::min(low[i], scene.TraceBrain(i).GetVal());
            high[i] = std::max(high[i], scene.TraceBrain(i).GetVal());
        }
        const int square = scene.TraceBrain(2).GetVal();
        squareOnlyEnds &= square == 0 || square == 100;
    }
    EXPECT_TRUE(seenClosed);
    EXPECT_TRUE(seenOpen);

    // Unwell from the first frame: a closed-eye sound at every closing
    // while awake; hiccups from frame 5 at every opening until the first
    // asleep one.
    int hiccups = 0;
    int closedEyes = 0;
    for (const BabyVocalizationRequest& request : scene.Body().GetVocalizationRequests()) {
        EXPECT_EQ(request.drama, 1);
        hiccups += request.sound == eBabySound_Hiccup ? 1 : 0;
        closedEyes += request.sound == eBabySound_EyesClosed || request.sound == eBabySound_EyesClosedLong ? 1 : 0;
    }
    EXPECT_GE(hiccups, 1);
    EXPECT_GE(closedEyes, 1);
    EXPECT_EQ(ChanceLine(scene, 0).rfind("SOUNDS (", 0), 0u) << ChanceLine(scene, 0);

    // 3960 ms are 232 game ticks: the centering brain stepped at its first
    // update and at ticks 61, 121 and 181; the sine wave of 4 s swept
    // nearly all its range; the square wave took only its two values.
    EXPECT_EQ(scene.TraceBrain(0).GetVal(), 4);
    EXPECT_LE(low[1], 5);
    EXPECT_GE(high[1], 95);
    EXPECT_TRUE(squareOnlyEnds);
    EXPECT_EQ(low[2], 0);
    EXPECT_EQ(high[2], 100);

    // The labelled chance registered with its default at its one roll; the
    // reported variable (2, at most one wanted a minute) is not urgent, the
    // others never occurred and are fully urgent.
    EXPECT_EQ(scene.ChanceRolls(), 1);
    EXPECT_EQ(scene.Chances().GetLabelValue(CharacterDemoScene::cChanceLabel), CharacterDemoScene::cChanceDefault);
    EXPECT_EQ(ChanceLine(scene, 6), std::string("  ") + CharacterDemoScene::cChanceLabel + " 40");
    EXPECT_EQ(ChanceLine(scene, 8), "  100 100 0 100 100 100 100 100 100");
}

TEST_F(CharacterDemoTest, TheCharacterCriesIsTalkedToAndHeld)
{
    backend->SetCursorSpeedScript(plat::CursorSpeedScript::Recording);
    CharacterDemoScene scene(CUBBIT_CONTENT_DIR "/minds", true);
    backend->SetMilliseconds(0);
    int starts[2] = {};
    bool focusSeen = false;
    int lapsedAt = -1;
    std::vector<plat::DeviceCallRecord> whileHeld;
    double slowest = 1.0;
    const int end = CharacterDemoScene::cTalkFrame + CharacterVoiceFocus::cFocusFrames + 2;
    while (scene.Frame() < end) {
        const bool before[2] = {scene.Tear(0).GetActive(), scene.Tear(1).GetActive()};
        backend->AdvanceMilliseconds(cMsPerFrame);
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        // No drop starts behind the turned head.
        for (int side = 0; side < 2; ++side) {
            const bool started = !before[side] && scene.Tear(side).GetActive();
            const bool farSide = side == 0 ? scene.HeadAngle() < -45 : scene.HeadAngle() > 45;
            EXPECT_FALSE(started && farSide) << "frame " << scene.Frame() << " side " << side;
            starts[side] += started ? 1 : 0;
        }
        const bool focus = g_CharacterVoiceFocus.AmITheFocus(&scene.Character());
        focusSeen |= focus;
        if (focusSeen && !focus && lapsedAt < 0)
            lapsedAt = scene.Frame();
        slowest = std::min(slowest, plat::CursorSlowFactor());
        if (scene.Frame() == CharacterDemoScene::cHoldFrames[0] + 1)
            whileHeld = backend->DeviceCalls();
    }
    EXPECT_GT(starts[0], 0);
    EXPECT_GT(starts[1], 0);
    // Talked to at its frame; the focus lapses once 140 frames have passed.
    EXPECT_TRUE(focusSeen);
    EXPECT_EQ(lapsedAt, CharacterDemoScene::cTalkFrame + CharacterVoiceFocus::cFocusFrames + 1);
    // Held: the pointer slowed through the driver, and back to normal on
    // release, as the held state does it.
    EXPECT_NEAR(slowest, 0.4, 0.001);
    EXPECT_EQ(plat::CursorSlowFactor(), 1.0);
    const std::vector<uint8_t> held = {0x66, 0x66, 0, 0};     // 26214
    const std::vector<uint8_t> normal = {0xFF, 0xFF, 0, 0};   // 65535
    ASSERT_GE(whileHeld.size(), 2u);
    EXPECT_EQ(whileHeld[0].code, 1u);
    EXPECT_EQ(whileHeld.back().code, 3u);
    EXPECT_EQ(whileHeld.back().in, held);
    const std::vector<plat::DeviceCallRecord>& calls = backend->DeviceCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].in, normal);
    EXPECT_EQ(calls.back().code, 7u);

    // The places: the stronger mark, the hole with room, the full hole
    // holding something, the chair beside the character.
    const CharacterDemoScene::Places places = scene.QueryPlaces();
    EXPECT_TRUE(places.marked);
    EXPECT_EQ(places.mark, XPoint(60, 370));
    EXPECT_EQ(places.bury, &scene.Place(1));
    EXPECT_EQ(places.dig, &scene.Place(0));
    EXPECT_EQ(places.chair, &scene.Place(2));
    EXPECT_EQ(places.pillow, &scene.Place(3));
}

TEST_F(CharacterDemoTest, AFixedRunDrawsTheSameFrames)
{
    std::vector<uint32_t> first;
    {
        CharacterDemoScene scene(CUBBIT_CONTENT_DIR "/minds", true);
        first = Run(scene);
    }
    XLibraryList::s_FreeDLLs();
    plat::SetWallClockForTesting(1'766'000'000);
    backend->SetMilliseconds(0); // the sine brain is phased when the scene is made
    CharacterDemoScene again(CUBBIT_CONTENT_DIR "/minds", true);
    EXPECT_EQ(Run(again), first);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0], first[1]); // the bars moved
}

} // namespace
