// The character demo run with the headless backend on the starter content
// and the mind's own listings: the bars follow the scripted reward,
// discipline and relaxation, forgetting the other baby hands its cells to
// the empty identifier, the watch window lists the emotions, and a fixed run
// draws the same 8-bit frames every time.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CharacterDemoScene.h"
#include "Characters/AssociationMatrix.h"
#include "Characters/EmotionManager.h"
#include "Characters/Personality.h"
#include "CharacterRoomTest.h"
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
        SetUpCharacterRoom("character", cCharacterDemoWidth, cCharacterDemoHeight);
    }

    static uint32_t Checksum(CharacterDemoScene& scene) { return SceneChecksum(scene); }

    static std::string Line(CharacterDemoScene& scene, int line) { return WatchLine(scene, line); }

    // Runs the script to its end; the checksums after the first reward and
    // at the end.
    static std::vector<uint32_t> Run(CharacterDemoScene& scene)
    {
        std::vector<uint32_t> sums;
        while (!scene.Done()) {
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

TEST_F(CharacterDemoTest, AFixedRunDrawsTheSameFrames)
{
    std::vector<uint32_t> first;
    {
        CharacterDemoScene scene(CUBBIT_CONTENT_DIR "/minds", true);
        first = Run(scene);
    }
    XLibraryList::s_FreeDLLs();
    plat::SetWallClockForTesting(1'766'000'000);
    CharacterDemoScene again(CUBBIT_CONTENT_DIR "/minds", true);
    EXPECT_EQ(Run(again), first);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0], first[1]); // the bars moved
}

} // namespace
