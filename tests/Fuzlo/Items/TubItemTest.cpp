// The tub: its float spots and drop rectangle, the bather who cannot be
// lifted out with the tub, the sloshing water and its bubbles, the bobbing
// toys and the drips over its rim; from its module and with damaged art.

#include <cmath>

#include "BathChairFixture.h"
#include "Graphics/XDrawPort.h"
#include "Items/Sprite_Big_Drip.h"
#include "Items/Sprite_Sudsvat_X1.h"
#include "World/Sprite_Bubble.h"

namespace {

using namespace bathchair;

// A tub without art that counts its bubbles and sounds.
class CountingTub : public Sprite_Sudsvat_X1 {
public:
    // Counts the request without passing it to the base, so m_Bubbles equals the number of calls
    // the tub made.
    void CreateBubble() override { ++m_Bubbles; }
    // The name is logged before the base runs, so a sound counts as requested even when the base
    // has no art to play it from.
    void PlaySplashSound() override
    {
        m_Sounds.push_back("splash");
        Sprite_Sudsvat_X1::PlaySplashSound();
    }
    void PlayWaterMoveSound() override
    {
        m_Sounds.push_back("move");
        Sprite_Sudsvat_X1::PlayWaterMoveSound();
    }
    int m_Bubbles = 0;
    // Names in call order. A test clears the list just before the step it measures, since earlier
    // steps log here too.
    std::vector<std::string> m_Sounds;
};

// Gives the tests two kinds of tub: Tub() is built by hand at a known place and counts its calls,
// while ModuleTub() comes from the installed toy file and has its strips and sounds.
class TubItemTest : public BathChairTest {
protected:
    // A tub of 240 x 120 at (100, 200) in the room; its float points lie at
    // (165, 230) and (275, 230), its drop rectangle is (100, 190, 340, 290).
    CountingTub* Tub()
    {
        auto* tub = new CountingTub;
        tub->InitToy(true, nullptr);
        tub->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*tub, -1);
        tub->SetDrawRect(XRect(100, 200, 340, 320));
        // Runs after the draw rectangle is set, because the expected float points and drop
        // rectangle belong to this position: 65 pixels in from either side and 30 below the top
        // for the points.
        tub->FixRects(true);
        return tub;
    }

    // From the module as installed (the whole module when none is).
    Sprite_Sudsvat_X1* ModuleTub()
    {
        // Installs only when the file is absent, so a test that has installed an altered Sudsvat
        // beforehand gets a tub from that one.
        if (!fs::exists(m_Voda / "Sudsvat.toy"))
            Install("Sudsvat");
        Sprite_Sudsvat_X1* tub = MakeItem<Sprite_Sudsvat_X1>(cTubPath, XPoint(300, 300));
        // This check does not stop the test and a null is still returned, so callers assert on the
        // result before using it.
        EXPECT_NE(tub, nullptr);
        return tub;
    }

    // Walks the world's list and skips drips already marked for deletion, which can still be
    // listed. The pointers are borrowed; the vector owns none of them.
    static std::vector<Sprite_Big_Drip*> Drips()
    {
        std::vector<Sprite_Big_Drip*> out;
        const auto& all = g_Oberon.GetFastList();
        for (int i = 0; i < all.GetSize(); ++i)
            if (auto* drip = dynamic_cast<Sprite_Big_Drip*>(all[i]); drip != nullptr && !drip->GetShouldIBeDeleted())
                out.push_back(drip);
        return out;
    }
};

TEST_F(TubItemTest, AToyFloatsAtTheNearerSpotAndATakenSpotRefusesIt)
{
    CountingTub* tub = Tub();
    EXPECT_EQ(tub->GetLeftToyPoint(), XTPoint<int>(165, 230));
    EXPECT_EQ(tub->GetRightToyPoint(), XTPoint<int>(275, 230));
    EXPECT_EQ(tub->GetDropRect(), XRect(100, 190, 340, 290));
    // The float points are at x 165 and 275, so 220 is exactly 55 from both and shows how a tie is
    // settled.
    LogZura* half = Toy("half", XPoint(220, 230));
    LogZura* other = Toy("other", XPoint(150, 230));
    ASSERT_TRUE(tub->MoveZuraInside(*half, nullptr));
    EXPECT_EQ(tub->m_rightToy.Get(), half) << "a tie floats on the right";
    // One pixel right of the middle: 54 from the right point and 56 from the left. The toy is
    // refused because its nearer spot is taken, and is not diverted to the free left one.
    other->SetDrawPoint(XPoint(221, 230));
    EXPECT_FALSE(tub->MoveZuraInside(*other, nullptr)) << "the right spot is taken";
    EXPECT_EQ(tub->m_leftToy.Get(), nullptr);
    // A refused toy must stay with the host it had.
    EXPECT_EQ(other->GetInHost(), static_cast<Host*>(m_Room));
    other->SetDrawPoint(XPoint(150, 230));
    ASSERT_TRUE(tub->MoveZuraInside(*other, nullptr));
    EXPECT_EQ(tub->m_leftToy.Get(), other);
    // Bobbing, each stays within about four pixels of its float point.
    for (int frame = 0; frame < 300; ++frame) {
        tub->RunUpdate();
        EXPECT_LE(std::abs(half->GetDrawPoint().y - 230), 4);
        EXPECT_EQ(half->GetDrawPoint().x, 275);
    }
    // Leaving through the world must clear the tub's reference to the toy. The other toy still
    // floats on the left, so the tub does not count as empty.
    g_Oberon.MoveZuraToHost(*half, *m_Room, -1);
    EXPECT_EQ(tub->m_rightToy.Get(), nullptr);
    EXPECT_FALSE(tub->IsTubEmpty());
}

TEST_F(TubItemTest, TheBobRisesToItsTopHoldsThereAndComesBackThroughRest)
{
    CountingTub* tub = Tub();
    XTPoint<int> p(0, 0);
    double offset = 0.0;
    bool rising = true;
    double highest = 0.0;
    double lowest = 0.0;
    for (int i = 0; i < 2000; ++i) {
        // The point is reset before each call, so p.y is the displacement of that call alone,
        // while offset and rising carry the bob from one call to the next.
        p = XTPoint<int>(0, 0);
        tub->SloshToyUpAndDown(p, offset, rising);
        highest = std::max(highest, offset);
        lowest = std::min(lowest, offset);
        // The cast cuts toward zero and up is negative y: an offset of 3.9 lifts the toy by 3
        // pixels, giving p.y = -3.
        EXPECT_EQ(p.y, -static_cast<int>(offset));
        // Together with the two checks after the loop this pins the turning points: the offset
        // must pass 4 on both sides yet stay within 4.2.
        EXPECT_LE(std::fabs(offset), 4.2);
    }
    EXPECT_GT(highest, 4.0);
    EXPECT_LT(lowest, -4.0);
}

TEST_F(TubItemTest, TheDropRectangleTakesSmallBaskableThingsAndStopsOthers)
{
    CountingTub* tub = Tub();
    LogZura* toy = Toy("toy", XPoint(0, 0));
    // The left and top edges belong to the rectangle, the right and bottom ones do not: (339, 289)
    // is taken with 2, while (340, 200) and (200, 290) lie outside and give 0.
    const struct {
        XPoint at;
        EDrop drop;
    } edges[] = {{{100, 190}, 2}, {{339, 289}, 2}, {{340, 200}, 0}, {{200, 290}, 0}, {{99, 200}, 0}};
    for (const auto& c : edges) {
        toy->SetDrawPoint(c.at);
        EXPECT_EQ(tub->GetDropTest(*toy), c.drop) << c.at.x << "," << c.at.y;
    }
    toy->SetDrawPoint(XPoint(200, 230));
    // From here the toy lies well inside the rectangle, so the answer depends on its properties.
    // Inside but unsuitable gives 1, unlike the 0 for a point outside.
    toy->SetAdjValue(eAdjSize, 100);
    EXPECT_EQ(tub->GetDropTest(*toy), 1) << "too big";
    // Back to a size that fits, so the next refusal can come only from m_Baskable.
    toy->SetAdjValue(eAdjSize, 20);
    toy->m_Baskable = false;
    EXPECT_EQ(tub->GetDropTest(*toy), 1) << "not baskable";
    // m_Baskable is still false here, so the 0 shows that a toy that is not tubbable is passed
    // over before the baskable answer of 1 is reached.
    toy->m_Tubbable = false;
    EXPECT_EQ(tub->GetDropTest(*toy), 0) << "not tubbable";
    // A tub inside a container takes nothing and grabs by its whole picture.
    toy->m_Tubbable = true;
    // Both flags are restored so that the 0 below is due to the tub's being in a box and not to
    // the toy.
    toy->m_Baskable = true;
    TestZura* box = MakeHost("box", XRect(0, 0, 400, 400), m_Room, eOpen_Full);
    g_Oberon.MoveZuraToHost(*tub, *box, -1);
    // The rectangles depend on the host, so they are rebuilt after the move into the box.
    tub->FixRects(true);
    EXPECT_EQ(tub->GetDropTest(*toy), 0);
    EXPECT_EQ(tub->GetGrabRect(), tub->GetDrawRect()) << "the whole picture grabs";
}

TEST_F(TubItemTest, ABatherStartsADripAtOnceAndKeepsTheTubOnTheFloor)
{
    CountingTub* tub = Tub();
    // Both babies are placed at the tub's sitting point, so either can be taken as the bather.
    LogZura* baby = Baby("baby", tub->GetSitAlignPoint());
    LogZura* second = Baby("second", tub->GetSitAlignPoint());
    ASSERT_TRUE(tub->MoveZuraInside(*baby, nullptr));
    EXPECT_TRUE(tub->GetDripping());
    EXPECT_EQ(Drips().size(), 1u);
    // A frame of -1 means still water, so 0 or more shows that the bather's entry set off a slosh.
    EXPECT_GE(tub->GetSloshFrame(), 0);
    EXPECT_GE(tub->GetSloshSize(), 1);
    // Whether the tub can be grabbed is read after an update, here and again once the bather has
    // left.
    tub->RunUpdate();
    EXPECT_FALSE(tub->GetGrabable());
    // A second baby replaces the reference and starts no drip while one is
    // alive.
    ASSERT_TRUE(tub->MoveZuraInside(*second, nullptr));
    EXPECT_EQ(tub->GetBather(), second);
    EXPECT_EQ(Drips().size(), 1u);
    // The frame count starts over with the new bather, so the loop below begins at the first frame
    // of the second baby's bath.
    EXPECT_EQ(tub->GetBatherFrames(), 0);
    // The fifth frame of a bath, and only it, makes a sound.
    tub->m_Sounds.clear();
    for (int frame = 1; frame <= 9; ++frame) {
        tub->RunUpdate();
        // The list is not cleared inside the loop, so a size of 1 from frame 5 through 9 means one
        // sound at frame 5 and none after it.
        EXPECT_EQ(tub->m_Sounds.size(), frame >= 5 ? 1u : 0u) << frame;
    }
    // Out of the tub: a slosh, a water sound, grabable again next frame.
    tub->m_Sounds.clear();
    // Moves out the baby that the bather reference names, which is what releases the tub.
    g_Oberon.MoveZuraToHost(*second, *m_Room, -1);
    EXPECT_EQ(tub->m_Sounds, std::vector<std::string>{"move"});
    tub->RunUpdate();
    EXPECT_TRUE(tub->GetGrabable());
    // A speed far over the limit: one update must bring 120 down to 40 or less.
    tub->SetSpeed(120.0);
    tub->RunUpdate();
    EXPECT_LE(tub->GetSpeed(), 40.0);
}

TEST_F(TubItemTest, BubblesComeFasterWhileTheWaterMovesAndAGrabLeavesASloshAlone)
{
    CountingTub* tub = Tub();
    // Bubbles come by chance, so each phase has a band for 1000 updates: about 1 to 6 in a hundred
    // for still water and for frame 0, around half at frame 5 and around a fifth at frame 12.
    const struct {
        int sloshFrame;
        int low, high;
    } phases[] = {{-1, 10, 60}, {0, 10, 60}, {5, 440, 560}, {12, 150, 250}};
    for (const auto& c : phases) {
        tub->m_Bubbles = 0;
        for (int i = 0; i < 1000; ++i) {
            // Set again before every update, so that the slosh cannot move on and all 1000 updates
            // sample the same phase.
            tub->m_sloshFrame = c.sloshFrame;
            tub->RunUpdate();
        }
        EXPECT_GE(tub->m_Bubbles, c.low) << c.sloshFrame;
        EXPECT_LE(tub->m_Bubbles, c.high) << c.sloshFrame;
    }
    tub->m_sloshFrame = -1;
    // A use on still water picks a slosh size. It is read back and not assumed, then compared
    // after the grab.
    tub->SetUsed(nullptr);
    const int size = tub->GetSloshSize();
    // Puts the slosh in midcourse. The grab must leave both its frame and its size as they are.
    tub->m_sloshFrame = 7;
    tub->RunClicksGrabbed(nullptr);
    EXPECT_EQ(tub->GetSloshFrame(), 7);
    EXPECT_EQ(tub->GetSloshSize(), size);
}

TEST_F(TubItemTest, TheFrontLayerAdvancesByDrawsAndStopsAfterItsGroup)
{
    Sprite_Sudsvat_X1* tub = ModuleTub();
    ASSERT_NE(tub, nullptr);
    ASSERT_NE(tub->GetFrontStrip(), nullptr);
    XDrawPort port;
    const struct {
        int size;
        const char* group;
    } cases[] = {{0, "SloshSmall"}, {1, "SloshInMid"}, {2, "SloshBig"}};
    for (const auto& c : cases) {
        // The length is taken from the strip itself, so the test holds for art with any number of
        // frames in the group.
        const int frames = tub->GetFrontStrip()->GetCommentCount(c.group);
        tub->m_sloshSize = c.size;
        tub->m_sloshFrame = 0;
        int draws = 0;
        // The limit of 100 draws keeps a slosh that does not end from hanging the test.
        while (tub->GetSloshFrame() >= 0 && draws < 100) {
            tub->Draw(nullptr, nullptr, &port, eStackDraw_Normal);
            ++draws;
        }
        // The extra draw is the one that finds the group finished and stills the water: a group of
        // 3 frames takes 4 draws.
        EXPECT_EQ(draws, frames + 1) << c.group;
    }
    // A grab, a drop and a use are silent; only still water starts a slosh.
    tub->SetGrabbing(g_CursorSprite, nullptr);
    // The loop above left the water still, so this grab is free to start a slosh.
    tub->RunClicksGrabbed(nullptr);
    EXPECT_GE(tub->GetSloshFrame(), 0);
}

TEST_F(TubItemTest, AFrontStripWithoutTheBigSloshDrawsNoFrontAndTheSloshEnds)
{
    // The front strip keeps a small slosh of 3 frames and nothing else. It is installed before
    // ModuleTub(), which leaves an existing module in place.
    Install("Sudsvat", Replacing("Sudsvat_X1_Front", {{"SloshSmall", 3, XRect(0, 0, 200, 80)}}));
    Sprite_Sudsvat_X1* tub = ModuleTub();
    ASSERT_NE(tub, nullptr);
    XDrawPort port;
    tub->m_sloshSize = Sprite_Sudsvat_X1::cSloshBig;
    tub->m_sloshFrame = 0;
    tub->Draw(nullptr, nullptr, &port, eStackDraw_Normal);
    // With no group to show, a single draw must end the slosh; otherwise the frame would stay at 0
    // or above and the tub would count as moving.
    EXPECT_EQ(tub->GetSloshFrame(), -1);
    // Takes away one piece of art or sound at a time. Beyond the tub's creation nothing is
    // asserted: the run passes if bathing, drawing and sounds get by without that piece.
    for (const char* missing : {"Sudsvat_X1_Back", "Sudsvat_X1_Front", "Sounds_Sudsvat_X1", "Bigdrip_X1"}) {
        Install("Sudsvat", Without(missing));
        Sprite_Sudsvat_X1* damaged = ModuleTub();
        ASSERT_NE(damaged, nullptr) << missing;
        LogZura* baby = Baby("baby", damaged->GetSitAlignPoint());
        damaged->MoveZuraInside(*baby, nullptr);
        for (int i = 0; i < 30; ++i) {
            // Runs the whole world and not just the tub, so that a drip or bubble started by the
            // bather is run as well.
            g_Oberon.Run();
            damaged->PlaySplashSound();
            damaged->Draw(nullptr, nullptr, &port, eStackDraw_Normal);
        }
        // The baby leaves the tub before either is discarded, so each is discarded on its own and
        // the next pass starts without them.
        g_Oberon.MoveZuraToHost(*baby, *m_Room, -1);
        Discard(*damaged);
        Discard(*baby);
    }
}

TEST_F(TubItemTest, TheDripSitsOnTheRimsParabolaPlaysOnceAndFreesItsTub)
{
    Sprite_Sudsvat_X1* tub = ModuleTub();
    ASSERT_NE(tub, nullptr);
    // An ordinary rim, one of no width, where x can only be 50 and y only 80 + 55 = 135, and one
    // 45 pixels wide with its centre cut to 22.
    for (const XRect& rim : {XRect(100, 200, 338, 320), XRect(50, 80, 50, 120), XRect(0, 0, 45, 10)}) {
        tub->SetDrawRect(rim);
        // Lives on the stack for one rim only, and is gone before the tub is moved and a real drip
        // is started below.
        Sprite_Big_Drip drip(tub);
        for (int i = 0; i < 50; ++i) {
            drip.set_draw_position();
            const XPoint p = drip.GetDrawPoint();
            ASSERT_GE(p.x, rim.left);
            ASSERT_LE(p.x, rim.right);
            const int dx = p.x - (rim.left + rim.right) / 2;
            // All in whole numbers. For the first rim the centre is 219, where y is 255; at x =
            // 100, dx is -119, 14161 / 500 gives 28 and y is 227, so the drip sits higher toward
            // the ends.
            EXPECT_EQ(p.y, rim.top + 55 - dx * dx / 500) << p.x;
        }
    }
    tub->SetDrawPoint(XPoint(300, 300));
    tub->FixRects(true);
    tub->on_start_dripping();
    ASSERT_EQ(Drips().size(), 1u);
    Sprite_Big_Drip* drip = Drips()[0];
    EXPECT_EQ(drip->GetClassID(), 217);
    EXPECT_FALSE(drip->GetPhysical());
    ASSERT_NE(drip->GetFilmstrip(), nullptr);
    const int frames = drip->GetFilmstrip()->GetCommentCount("Drip");
    int updates = 0;
    // The drip is only marked for deletion at its end, so the pointer stays usable in the
    // condition. The limit of 100 stops a drip that does not finish.
    while (!drip->GetShouldIBeDeleted() && updates < 100) {
        drip->RunAlways();
        drip->RunUpdate();
        ++updates;
    }
    // One update more than the group has frames, because the last one finds it finished: 4 frames
    // take 5 updates.
    EXPECT_EQ(updates, frames + 1);
    // The end of the drip must release the tub's dripping state, or no further drip could follow.
    EXPECT_FALSE(tub->GetDripping());
}

TEST_F(TubItemTest, ADripWithoutItsGroupOrItsTubEndsAtOnce)
{
    // The strip exists but has no "Drip" group, which is a different case from a missing strip.
    Install("Sudsvat", Replacing("Bigdrip_X1", {{"Splash", 2, XRect(0, 0, 8, 8)}}));
    Sprite_Sudsvat_X1* tub = ModuleTub();
    ASSERT_NE(tub, nullptr);
    tub->on_start_dripping();
    ASSERT_EQ(Drips().size(), 1u);
    Sprite_Big_Drip* drip = Drips()[0];
    drip->RunAlways();
    drip->RunUpdate();
    EXPECT_TRUE(drip->GetShouldIBeDeleted());
    EXPECT_FALSE(tub->GetDripping());

    tub->on_start_dripping();
    // Drips() skips the first drip, already marked for deletion, so index 0 is the one just
    // started.
    Sprite_Big_Drip* orphan = Drips()[0];
    // The tub is moved out of the room before it is deleted directly, while the drip stays behind
    // in the world.
    g_Oberon.MoveZuraToHost(*tub, *m_Limbo, -1);
    delete tub;
    // Deleting the tub must clear the drip's reference to it, since the update that follows would
    // otherwise reach into a deleted tub.
    EXPECT_EQ(orphan->GetTub(), nullptr);
    orphan->RunUpdate();
    EXPECT_TRUE(orphan->GetShouldIBeDeleted());
}

TEST_F(TubItemTest, TheTubKeepsItsContentsUnderItsNameAndIsNeverSavedItself)
{
    Sprite_Sudsvat_X1* tub = ModuleTub();
    ASSERT_NE(tub, nullptr);
    // Compares the text and not the pointers: the contents are kept under the name from the tub's
    // load info.
    EXPECT_STREQ(tub->GetHostName(), tub->GetLoadInfo().itsName);
    EXPECT_FALSE(tub->GetSaveable());
    EXPECT_EQ(tub->GetAdjValue(eAdjVoda), Sprite_Sudsvat_X1::cItemType);
    EXPECT_EQ(tub->GetCleanUpOrder(), 2);
}

} // namespace
