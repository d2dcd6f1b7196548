// Holes and clumps: the depth steps of Dig at their ends, the hole taking
// toys in from the depth that opens it and stopping drops below it, one
// refresh notice per open-mode change, invisible while shallow, a strip too
// short for its extra frames, a hole deleted with toys buried in it; the
// clump's throw waiting for the current action and its fall interrupting
// it, and a clump without its figure never made.

#include <gtest/gtest.h>

#include "GardenFixture.h"
#include "Foundation/CDlgGlobals.h"
#include "Graphics/XDrawPort.h"
#include "Items/Sprite_Dirt.h"
#include "Items/Sprite_Hole.h"
#include "Objects/Match.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Window.h"

namespace items {
namespace {

// A toy that a hole may swallow: it sets the Holeable flag on itself, because a plain ToySprite is
// stopped by a hole of any depth tested here.
class Buriable : public ToySprite {
public:
    Buriable() { m_Holeable = true; }
};

class HoleTest : public GardenTest {
protected:
    // The two strips differ in frame count alone. Six frames are held back as extras, so T1's 16
    // leave 10 depth stages, while T2's 5 are fewer than the extras and leave 0.
    void SetUp() override
    {
        GardenTest::SetUp();
        // "HoleA": 10 depth frames (0 to 10 by depth), then the six extras.
        WriteHoleStrip("T1", {{"HoleA", 16, XRect(0, 0, 40, 20)}});
        WriteHoleStrip("T2", {{"HoleA", 5, XRect(0, 0, 40, 20)}});
    }

    // Makes a hole in the room with its rectangles already worked out, so that a test can read its
    // drop and draw rectangles at once. Its depth is still -1.
    Sprite_Hole* HoleAt(const XPoint& at, const char* code = "T1")
    {
        auto* hole = new Sprite_Hole;
        hole->InitHole(2000, at, code);
        g_Oberon.MoveZuraToHost(*hole, *m_Room, -1);
        hole->FixRects(true);
        return hole;
    }

    // Sets the depth directly instead of calling Dig, so a test can stand exactly on a limit.
    // Digging down from -1 gives 2, 5, 8 and so on up to 80, which steps over 79.
    static void DigTo(Sprite_Hole& hole, int size)
    {
        hole.SetAdjValue(eAdjSize, size);
    }

    // Gives the toy an 8 by 8 rectangle centred on the point. The rectangle is set last, after the
    // toy has joined the world.
    Buriable* ToyAt(const XPoint& at)
    {
        auto* toy = new Buriable;
        toy->InitToy(true, nullptr);
        toy->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*toy, -1);
        toy->SetDrawRect(XRect(at.x - 4, at.y - 4, at.x + 4, at.y + 4));
        return toy;
    }

    // The strip is updated first so that a frame asked for by the last depth change is the current
    // one. The result counts from the start of the hole group, so 0 is its first frame wherever
    // the group lies in the strip.
    static int ShownDepthFrame(const Sprite_Hole& hole)
    {
        Filmstrip* strip = hole.GetFilmstrip();
        XRect r;
        strip->Update(r);
        return strip->GetCurIndex() - strip->GetCommentIndex(Sprite_Hole::cHoleGroup);
    }
};

TEST_F(HoleTest, DigGoesDeeperByThreeAndShallowerBySixStoppingAtItsEnds)
{
    // The result is true once the depth stands at the end it was heading for. 97 + 3 lands on 100
    // and 98 + 3 is held there, while 7 - 6 gives 1 and is not done. Made shallower, an undug hole
    // at -1 goes to 0 and not back to -1.
    struct Case {
        int from;
        bool deeper;
        int to;
        bool done;
    } cases[] = {{-1, true, 2, false}, {0, true, 3, false}, {97, true, 100, true}, {98, true, 100, true},
        {100, true, 100, true}, {7, false, 1, false}, {6, false, 0, true}, {5, false, 0, true}, {0, false, 0, true},
        {-1, false, 0, true}};
    Sprite_Hole* hole = HoleAt(XPoint(200, 200));
    EXPECT_EQ(hole->GetAdjValue(eAdjSize), -1) << "a new hole is undug";
    EXPECT_EQ(hole->GetStages(), 10);
    EXPECT_EQ(hole->GetClassID(), 215);
    EXPECT_FALSE(hole->GetGrabable());
    EXPECT_FALSE(hole->GetPhysical());
    for (const Case& c : cases) {
        DigTo(*hole, c.from);
        EXPECT_EQ(hole->Dig(c.deeper), c.done) << c.from << (c.deeper ? " deeper" : " shallower");
        EXPECT_EQ(hole->GetAdjValue(eAdjSize), c.to) << c.from;
        // Integer division picks the frame: depth 2 gives 20 / 100 = 0, and depth 100 gives frame
        // 10, which the 16-frame strip still has.
        EXPECT_EQ(ShownDepthFrame(*hole), c.to * 10 / 100) << c.from;
    }
}

TEST_F(HoleTest, AStripTooShortForItsExtraFramesGivesNoStagesAndStaysAtItsFirstFrame)
{
    Sprite_Hole* hole = HoleAt(XPoint(200, 200), "T2");
    EXPECT_EQ(hole->GetStages(), 0);
    // From -1, 33 digs reach 98 and the 34th is held at 100, so 40 digs also cover digging on at
    // the bottom.
    for (int i = 0; i < 40; ++i)
        hole->Dig(true);
    EXPECT_EQ(hole->GetAdjValue(eAdjSize), 100);
    EXPECT_EQ(ShownDepthFrame(*hole), 0);
    // A surface code whose strip is missing: no strip, no stages, no crash.
    Sprite_Hole* bare = HoleAt(XPoint(300, 200), "Q9");
    EXPECT_EQ(bare->GetFilmstrip(), nullptr);
    EXPECT_EQ(bare->GetStages(), 0);
    // Depth still moves without a strip: one step shallower from -1 ends at 0, which counts as
    // done.
    EXPECT_TRUE(bare->Dig(false));
}

TEST_F(HoleTest, FromEightyTheHoleTakesAToyInAndBelowItADropStopsOnIt)
{
    Sprite_Hole* hole = HoleAt(XPoint(200, 200));
    const XRect drop = hole->GetDropRect();
    EXPECT_EQ(drop, hole->GetDrawRect());
    // The toy's rectangle runs from one pixel outside the hole's left and top edges to seven
    // inside, so a toy need not lie wholly within the hole to be taken.
    Buriable* toy = ToyAt(XPoint(drop.left + 3, drop.top + 3));
    auto* plain = new ToySprite;
    plain->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*plain, -1);
    // Both toys share one rectangle, so their different answers at depth 80 can come from the
    // Holeable flag alone.
    plain->SetDrawRect(toy->GetDrawRect());

    DigTo(*hole, 79);
    // The drop test has three answers here: 0 for a miss, 1 for a drop that stops on the hole, and
    // 2 for one that goes in.
    EXPECT_EQ(hole->GetDropTest(*toy), 1);
    DigTo(*hole, 80);
    EXPECT_EQ(hole->GetDropTest(*toy), 2);
    EXPECT_EQ(hole->GetDropTest(*plain), 1) << "not Holeable";
    EXPECT_EQ(hole->GetDropTest(*ToyAt(XPoint(drop.right + 30, drop.bottom + 30))), 0);

    // Once inside, the toy is centred on the hole and its grab rectangle becomes the whole drop
    // rectangle, so it can be picked up from anywhere over the hole.
    ASSERT_TRUE(hole->MoveZuraInside(*toy, g_CursorSprite));
    EXPECT_EQ(toy->GetInHost(), hole);
    EXPECT_EQ(toy->GetDrawPoint(), xrect::Centre(drop));
    EXPECT_EQ(toy->GetGrabRect(), drop);
    // Contents follow the hole.
    hole->SetDrawPoint(XPoint(260, 230));
    hole->FixRects(false);
    EXPECT_EQ(toy->GetDrawPoint(), xrect::Centre(hole->GetDrawRect()));
    // Taken out: into the room (no toy chest here).
    hole->PutStuffInShelf();
    EXPECT_EQ(toy->GetInHost(), m_Room);
}

TEST_F(HoleTest, EachOpenModeChangeSendsOneNoticeToThePhotoWindow)
{
    plat::WindowHandle dialog = plat::CreateMainWindow("photos", 10, 10);
    g_DlgGlobals->m_hModelessDialog = dialog;
    // Counts the notices waiting for the dialog and removes them as it goes, so each call reports
    // what has arrived since the call before.
    auto posted = [&] {
        int count = 0;
        plat::WindowMessage message{};
        while (plat::PeekWindowMessage(message, dialog, cMsgHostOpenChanged, cMsgHostOpenChanged, plat::peek::Remove))
            ++count;
        return count;
    };
    Sprite_Hole* hole = HoleAt(XPoint(200, 200));
    // Empties the queue of anything posted while the hole was being made and placed, which would
    // otherwise be counted in the first step.
    posted();
    // The steps build on each other, since a notice is due when the mode differs from the one the
    // previous step left. The first step expects one although the hole is closed, because its
    // first run settles the mode. After that, 79 to 80 and 100 to 79 each send one.
    struct Step {
        int size;
        EOpen open;
        int notices;
    } steps[] = {{-1, eOpen_Closed, 1}, {50, eOpen_Closed, 0}, {79, eOpen_Closed, 0}, {80, eOpen_Front, 1},
        {100, eOpen_Front, 0}, {79, eOpen_Closed, 1}};
    for (const Step& s : steps) {
        DigTo(*hole, s.size);
        hole->RunAlways();
        EXPECT_EQ(hole->GetHostOpen(), s.open) << s.size;
        EXPECT_EQ(posted(), s.notices) << s.size;
    }
    // The global handle is cleared before the window is destroyed, so nothing can post to a dead
    // window through it.
    g_DlgGlobals->m_hModelessDialog = nullptr;
    plat::DestroyWindowObject(dialog);
}

TEST_F(HoleTest, AHoleOfSizeTwoOrLessIsNotDrawn)
{
    Sprite_Hole* hole = HoleAt(XPoint(50, 50));
    const XRect r = hole->GetDrawRect();
    // The sizes stand on both sides of the limit: 2 draws nothing and 3 is the first that shows.
    for (int size : {-1, 0, 2, 3, 100}) {
        DigTo(*hole, size);
        auto port = std::make_unique<XDrawPort>();
        const XRect all(0, 0, 128, 128);
        port->XInitPort(&all, 8, false, true, false);
        // The buffer starts as zeros so that one byte that is not zero afterwards proves something
        // was drawn. The hole's 40 by 20 picture, placed at 50, 50, fits the 128 by 128 port.
        std::memset(port->GetBits(), 0, size_t(port->GetByteSize()));
        hole->Draw(&all, &r, port.get(), EStackDraw(0));
        bool drawn = false;
        for (int i = 0; i < port->GetByteSize(); ++i)
            drawn = drawn || port->GetBits()[i] != 0;
        EXPECT_EQ(drawn, size > 2) << size;
    }
}

TEST_F(HoleTest, AHoleDeletedWithToysBuriedInItLeavesNothingDangling)
{
    Sprite_Hole* hole = HoleAt(XPoint(200, 200));
    DigTo(*hole, 90);
    Buriable* toy = ToyAt(xrect::Centre(hole->GetDropRect()));
    // The toy may be deleted along with the hole, so the test looks at it through this watching
    // pointer and not through the raw one.
    XTSmartPtr<ZuraSprite*> watch(toy);
    hole->MoveZuraInside(*toy, nullptr);
    Discard(*hole);
    g_Oberon.FixShouldIBeDeleted();
    // Whatever the world did with the toy, nothing reaches a freed hole.
    if (watch.Get() != nullptr) {
        EXPECT_NE(watch.Get()->GetInHost(), nullptr);
    }
    // One more run of the world after the deletion would trip over a pointer to the hole that was
    // left behind.
    g_Oberon.Run();
}

class ClumpTest : public GardenTest {
protected:
    // Makes a clump without putting it in the world; each test decides whether to add it or delete
    // it. The 77 is a session id that the clump is expected to ignore.
    Sprite_Dirt* Clump(const char* ground)
    {
        auto* dirt = new Sprite_Dirt;
        dirt->InitDirt(77, XPoint(100, 100), ground);
        return dirt;
    }
};

TEST_F(ClumpTest, TheThrowWaitsForTheCurrentActionAndTheFallInterruptsIt)
{
    // The figure files must be in place before the clump is made, as HasFigure is already checked
    // straight after InitDirt.
    InstallClumps();
    Sprite_Dirt* dirt = Clump("Grass");
    ASSERT_TRUE(dirt->HasFigure());
    EXPECT_GE(dirt->GetSessionID(), 2000) << "its own id, not the one given";
    EXPECT_STREQ(dirt->GetSName(), "Dirt");
    EXPECT_FALSE(dirt->GetGrabable());
    EXPECT_FALSE(dirt->GetSaveable());
    EXPECT_FALSE(dirt->GetClipable());
    g_Oberon.MoveZuraToHere(*dirt, -1);

    dirt->DoDirtDigsAnimation(XPoint(120, 100), 40);
    EXPECT_EQ(dirt->GetDrawPoint(), XPoint(120, 100));
    dirt->RunUpdate();
    // The refusal checked next means something only while an action is still playing, so the test
    // stops here if none is.
    ASSERT_GT(dirt->GetNumFramesRemainingInCurAction(), 0);
    // Still playing: a second throw is not taken.
    const XPoint playing = dirt->GetDrawPoint();
    // The draw point shows whether a call was taken: an accepted throw or fall moves the clump to
    // the given point at once, and a refused one leaves it where it was.
    dirt->DoDirtDigsAnimation(XPoint(150, 100), -40);
    EXPECT_EQ(dirt->GetDrawPoint(), playing);
    // The fall does not wait.
    dirt->DoDirtFillAnimation(XPoint(90, 100), -20);
    EXPECT_EQ(dirt->GetDrawPoint(), XPoint(90, 100));
    // Played out, a throw is taken again.
    for (int i = 0; i < 40 && dirt->GetNumFramesRemainingInCurAction() > 0; ++i)
        dirt->RunUpdate();
    // The loop gives up after 40 updates, so an action that does not end fails here instead of
    // hanging the test.
    ASSERT_EQ(dirt->GetNumFramesRemainingInCurAction(), 0);
    dirt->DoDirtDigsAnimation(XPoint(150, 100), -40);
    EXPECT_EQ(dirt->GetDrawPoint(), XPoint(150, 100));
}

TEST_F(ClumpTest, AClumpWithoutItsFigureIsNotAddedAndTheRoomMakesNone)
{
    Sprite_Dirt* dirt = Clump("Grass");
    EXPECT_FALSE(dirt->HasFigure());
    EXPECT_FALSE(dirt->GetHasBeenAdded());
    // With no figure to animate, both calls and the update must simply return.
    dirt->DoDirtDigsAnimation(XPoint(1, 1), 0);
    dirt->DoDirtFillAnimation(XPoint(1, 1), 0);
    dirt->RunUpdate();
    // The clump never joined the world, so the test still owns it and deletes it directly.
    delete dirt;
    EXPECT_EQ(Garden().MakeDirtHere(XPoint(10, 10)), nullptr);
}

} // namespace
} // namespace items
