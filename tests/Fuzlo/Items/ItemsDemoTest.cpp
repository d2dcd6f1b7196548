// The items demo run with the headless backend on the starter content:
// the tower of three from the bucket knocked apart by the rolling ball and
// whose falls end; every page of two picture books with its words and the
// baby's reaction; a record of each style and the wave song taken by the
// player, played, silent once taken off, the wave song started again by a
// right click; the piano's keys under a slide and the baby's keys; the
// drum's beats by the pointer and the baby, and the drum taken from the
// baby; a second run under the same seed draws every frame alike.

#include <string>
#include <vector>

#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Sound/SimpleSoundPlayer.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Record_X1.h"
#include "ItemsDemoScene.h"
#include "Platform/System/Clock.h"
#include "World/RecordColorTable.h"
#include "support/FrameRuns.h"

namespace {

class ItemsDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        OpenStarterWindow(CUBBIT_STARTER_CONTENT_DIR, "items", cItemsDemoWidth, cItemsDemoHeight);
        plat::SetWallClockForTesting(1'700'000'000);
    }

    void TearDown() override
    {
        PurgeSimpleSound();
        delete g_RecordColorTable;
        g_RecordColorTable = nullptr;
        plat::ResetWallClockForTesting();
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    // Runs the whole script; the log, and each frame's checksum.
    ItemsDemoLog RunScene(std::vector<uint32_t>& frames)
    {
        testsupport::StartRunAtFixedTime(*backend, sandbox.Root() / ("store" + std::to_string(++m_Runs)));
        plat::MoveWindowTo(window, 0, 0, cItemsDemoWidth, cItemsDemoHeight, true);
        delete g_RecordColorTable;
        g_RecordColorTable = nullptr;
        ItemsDemoScene scene;
        while (!scene.Done()) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            frames.push_back(
                testsupport::FrameDigest(*scene.Stage().GetDrawPort()));
        }
        PurgeSimpleSound();
        return scene.Log();
    }

    int m_Runs = 0;
};

TEST_F(ItemsDemoTest, TheScriptBuildsAndKnocksATowerAndPlaysBooksRecordsPianoAndDrumTheSameEachRun)
{
    std::vector<uint32_t> first;
    const ItemsDemoLog log = RunScene(first);

    // Blocks: three in one structure, none left in it after the ball.
    EXPECT_EQ(log.towerBlocks, 3);
    EXPECT_EQ(log.membersAfterKnock, 0);
    EXPECT_TRUE(log.ballRolled);
    EXPECT_TRUE(log.fallsEnded);

    // Books: five pages each, the numbers book counting its page.
    ASSERT_EQ(log.pages.size(), 10u);
    EXPECT_NE(log.pages[0].find("Letterleaf page 1:"), std::string::npos) << log.pages[0];
    EXPECT_NE(log.pages[4].find("Letterleaf page 5:"), std::string::npos) << log.pages[4];
    for (int page = 1; page <= 5; ++page) {
        const std::string& line = log.pages[static_cast<size_t>(4 + page)];
        EXPECT_NE(line.find("counts " + std::to_string(page)), std::string::npos) << line;
    }

    // Records: a lively, a lullaby and an other MIDI song, then the wave
    // song; each taken and silent once off the player; the wave song heard
    // and started again by the right click.
    ASSERT_EQ(log.records.size(), 4u);
    const int styles[] = {eMusicStyle_Lively, eMusicStyle_Lullaby, eMusicStyle_Other, eMusicStyle_Other};
    for (size_t i = 0; i < log.records.size(); ++i) {
        EXPECT_EQ(log.records[i].style, styles[i]) << log.records[i].song;
        EXPECT_TRUE(log.records[i].taken) << log.records[i].song;
        EXPECT_TRUE(log.records[i].silentWhenOff) << log.records[i].song;
    }
    EXPECT_EQ(log.records[3].song.substr(log.records[3].song.size() - 4), ".wav");
    // Feeding: the jar emptied by the spoon, spoonful by spoonful; a
    // spoonful clicked off the lying spoon into the hand and dropped back
    // into the bowl; a blob thrown by one baby splatting on the other, which
    // records who threw it and with what; the dropper handed to the item
    // that takes medicine.
    EXPECT_EQ(log.spoonfuls, 10);
    EXPECT_GT(log.stains, 0) << "flung spoonfuls leave stains on the wall or floor";
    EXPECT_TRUE(log.blobClickedOff);
    EXPECT_TRUE(log.blobBackInBowl);
    EXPECT_TRUE(log.hitRecorded);
    EXPECT_TRUE(log.throwerToldOfHit);
    EXPECT_GT(log.splatFrames, 0);
    EXPECT_TRUE(log.dropperGiven);
    EXPECT_TRUE(log.records[3].playing);
    EXPECT_TRUE(log.restartedByRightClick);

    // Piano: every key in turn under the slide and from the baby.
    EXPECT_EQ(log.slideKeys, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(log.babyKeys, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // Drum: four presses on the head, five beats by the baby, then taken.
    EXPECT_EQ(log.pointerBeats, 4);
    EXPECT_EQ(log.babyBeats, 5);
    EXPECT_TRUE(log.drumTakenFromBaby);
    EXPECT_TRUE(backend->DialogLog().empty());

    // Chair and bath: the baby seated with a toy and the jar on the tray,
    // banging, the chair dragged with them; in the tub between two floating
    // toys with a drip; the blower's bubbles; the brush on the head.
    EXPECT_TRUE(log.babySeated);
    EXPECT_EQ(log.trayToys, 2);
    EXPECT_GE(log.bangs, 6);
    EXPECT_TRUE(log.contentsCarried);
    EXPECT_TRUE(log.babyInTub);
    EXPECT_EQ(log.floatingToys, 2);
    EXPECT_TRUE(log.dripSeen);
    EXPECT_GT(log.blowerBubbles, 0);
    EXPECT_TRUE(log.brushUsed);

    // Containers: both toys dropped into the basket, carried with it and
    // taken by the chest when it is shelved; the three chests, the closed
    // frog and hippo swallowing, the red one refusing, the hippo's ear over
    // its toy; the chew toy chewed, the bone held, the dirty diaper refused.
    EXPECT_EQ(log.toysInBasket, 2);
    EXPECT_TRUE(log.basketCarried);
    EXPECT_EQ(log.toysToChest, 2);
    EXPECT_EQ(log.chestKinds, (std::vector<std::string>{"Frog", "Hippo", "Red"}));
    EXPECT_EQ(log.chestSwallows, 2);
    EXPECT_TRUE(log.hippoEar);
    EXPECT_GT(log.chews, 1);
    EXPECT_TRUE(log.boneHeld);
    EXPECT_TRUE(log.dirtyDiaperRefused);

    // House: the five magnets stuck, hidden behind the open fridge door and
    // shown once it shuts, one fallen off, one stuck back on the freezer;
    // the bird standing in view, frightened off by the pointer and gone;
    // the bunny hopped well into the window, watching the baby, then
    // fleeing; the intercom on, the plant set down.
    EXPECT_EQ(log.magnetsStuck, 5);
    EXPECT_EQ(log.magnetsShownWhileOpen, 0);
    EXPECT_EQ(log.magnetsShownWhenShut, 5);
    EXPECT_TRUE(log.magnetPushedOff);
    EXPECT_TRUE(log.magnetStuckBack);
    EXPECT_TRUE(log.birdLanded);
    EXPECT_TRUE(log.birdFled);
    EXPECT_TRUE(log.birdGone);
    EXPECT_GT(log.bunnyHoppedInTo, cItemsDemoWidth / 4);
    EXPECT_TRUE(log.bunnyWatched);
    EXPECT_TRUE(log.bunnyFled);
    EXPECT_TRUE(log.intercomOn);
    EXPECT_TRUE(log.plantSetDown);

    std::vector<uint32_t> second;
    RunScene(second);
    EXPECT_EQ(first, second);
}

} // namespace
