// The objects demo run with the headless backend on the starter content and
// a scripted mouse: a toy carried to the shelf stays on it, one thrown
// comes to rest on the floor or a ledge inside the window, one let go over
// the basket goes in and rides along when the basket is carried, and one
// lying off the screen comes back. The random draws are seeded, so the
// frames, and the picture at the end, are the same every run. The headless
// device's log shows the foley played; a second scene shows the room as the
// first one left it.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Engine/Sound/DxSoundFixture.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Block_X1.h"
#include "ObjectsDemoScene.h"
#include "Objects/Host.h"
#include "Objects/ZuraSprite.h"
#include "Platform/System/Random.h"
#include "World/Area.h"
#include "World/Ledge.h"
#include "support/BlockDrop.h"
#include "support/PortPixels.h"

namespace {

// A point where the mouse touches nothing.
const XPoint cEmpty(400, 120);

XPoint Moved(const XPoint& p, int dx, int dy)
{
    return XPoint(p.x + dx, p.y + dy);
}

class ObjectsDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path art(CUBBIT_STARTER_ART_DIR);
        for (const char* name : {"palette.bmp", "pal.out"}) {
            const fs::path target = sandbox.Program() / "Art" / name;
            fs::create_directories(target.parent_path());
            fs::copy_file(art / name, target);
        }
        for (const char* name : {"AutoBuild/Sounds_Global.txt", "../Resource/CubbitSnd.dll", "../Resource/Voda/Block.toy"}) {
            const fs::path target = sandbox.Program() / "Art" / name;
            fs::create_directories(target.parent_path());
            fs::copy_file(art / name, target);
        }
        for (const char* strip : {"Ball", "Star", "Basket", "Cup", "Bowl"}) {
            for (const char* ext : {".flm", ".flh"}) {
                const std::string name = std::string("Sprites/") + strip + "/" + strip + ext;
                const fs::path target = sandbox.Program() / "Art" / name;
                fs::create_directories(target.parent_path());
                fs::copy_file(art / name, target);
            }
        }
        window = plat::CreateMainWindow("objects", cObjectsDemoWidth, cObjectsDemoHeight);
        ASSERT_NE(window, nullptr);
        g_ShlGlobals->mHwndCurrent = window;
        g_ShlGlobals->m_hMainWindow = window;
        g_ShlGlobals->SetShlRect(XRect(0, 0, cObjectsDemoWidth, cObjectsDemoHeight));
        g_ShlGlobals->m_appActive = true;
        plat::SeedRandom(34);
    }

    size_t Plays() const { return dxtest::PlaysOf(backend->Audio()).size(); }

    // Frames with the mouse held at a point.
    static void Run(ObjectsDemoScene& scene, int frames, const XPoint& at, bool left = false)
    {
        scene.SetMouse(at, left);
        for (int i = 0; i < frames; ++i) {
            scene.Step();
            ASSERT_TRUE(scene.ShowFrame());
        }
    }

    // Presses on the object's grab rectangle, which picks it up: in its
    // middle, or (for the basket) near its bottom right corner, clear of
    // what it holds. Returns the mouse position.
    static XPoint Press(ObjectsDemoScene& scene, ZuraSprite& zura)
    {
        const XRect grab = zura.GetGrabRect();
        const XPoint mouse = &zura == &scene.Basket() ? XPoint(grab.right - 5, grab.bottom - 4)
                                                : XPoint((grab.left + grab.right) / 2, (grab.top + grab.bottom) / 2);
        Run(scene, 1, mouse);
        Run(scene, 1, mouse, true);
        EXPECT_EQ(zura.GetGrabbing(), g_CursorSprite);
        return mouse;
    }

    // Picks the object up and lets go while the mouse moves by `flick`, as
    // it did the frame before.
    static void Throw(ObjectsDemoScene& scene, ZuraSprite& zura, int dx, int dy)
    {
        const XPoint mouse = Press(scene, zura);
        Run(scene, 1, Moved(mouse, dx, dy), true);
        Run(scene, 1, Moved(mouse, 2 * dx, 2 * dy), false);
        EXPECT_EQ(zura.GetGrabbing(), nullptr);
    }

    // Presses on the object, carries it in steps of at most `step` pixels
    // until its draw point is at `to`, and lets go there (after `still`
    // frames without movement).
    static void Carry(ObjectsDemoScene& scene, ZuraSprite& zura, const XPoint& to, int step, int still)
    {
        XPoint mouse = Press(scene, zura);
        for (int guard = 0; guard < 100; ++guard) {
            const XPoint at = zura.GetDrawPoint();
            const int dx = std::clamp(to.x - at.x, -step, step);
            const int dy = std::clamp(to.y - at.y, -step, step);
            if (dx == 0 && dy == 0)
                break;
            mouse = Moved(mouse, dx, dy);
            Run(scene, 1, mouse, true);
        }
        Run(scene, still, mouse, true);
        Run(scene, 1, mouse, false);
        EXPECT_EQ(zura.GetGrabbing(), nullptr);
    }

    // Over the basket's right half, clear of the block it holds at its
    // left: a toy let go over a block lands on the block.
    static XPoint BesideTheBlock(ObjectsDemoScene& scene) { return Moved(scene.Basket().GetDrawPoint(), 20, 0); }

    static bool Within(const XRect& inner, const XRect& outer)
    {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
               inner.bottom <= outer.bottom;
    }
};

TEST_F(ObjectsDemoTest, StartsWithTheToysOnTheFloorAndLedgesAndABlockInTheBasket)
{
    ObjectsDemoScene scene;
    Run(scene, 10, cEmpty);
    EXPECT_EQ(scene.HostTree(), "Demo Room[cup star Block Block ball bowl basket[Block]]");
    // The blocks are the game's, from the Block module, standing on the
    // floor with their look.
    auto* block = dynamic_cast<Sprite_Block_X1*>(scene.Find("Block"));
    ASSERT_NE(block, nullptr);
    EXPECT_GE(block->GetBlockPhysicsRect().bottom, cObjectsDemoFloorLine);
    EXPECT_GT(block->GetDrawRect().right - block->GetDrawRect().left, 10);
    // Resting objects stay where they are: the cup on the shelf, the star
    // on the table.
    EXPECT_EQ(scene.Find("cup")->GetLedgeImOn(), &scene.Shelf());
    EXPECT_EQ(scene.Find("star")->GetLedgeImOn(), &scene.Table());
    EXPECT_EQ(scene.Find("ball")->GetSpeed(), 0.0);
    ASSERT_EQ(scene.Basket().GetHostSize(0), 1);
    EXPECT_TRUE(Within(scene.Basket().GetHostContents()[0]->GetDrawRect(), scene.Basket().GetDrawRect()));
}

TEST_F(ObjectsDemoTest, ScriptedMouseShelvesThrowsAndBasketsToys)
{
    ObjectsDemoScene scene;
    Run(scene, 2, cEmpty);
    ZuraSprite& ball = *scene.Find("ball");
    const XRect& shelf = scene.Shelf().GetBounds();

    // Carried slowly to just above the shelf and let go at rest: it takes
    // the shelf and stays on it, its bottom on the shelf's front edge.
    Carry(scene, ball, XPoint(660, shelf.bottom - 14), 15, 2);
    Run(scene, 40, cEmpty);
    EXPECT_EQ(ball.GetLedgeImOn(), &scene.Shelf());
    EXPECT_EQ(ball.GetDrawRect().bottom, shelf.bottom);

    // A block flicked up and to the right flies, falls and comes to rest on
    // the floor or a ledge, inside the window.
    ZuraSprite& block = *scene.Find("Block");
    Throw(scene, block, 30, -20);
    EXPECT_EQ(block.GetPhysicsMode(), ePhysicsMode_Airborne);
    Run(scene, 400, cEmpty);
    EXPECT_EQ(block.GetSpeed(), 0.0);
    EXPECT_TRUE(Within(block.GetDrawRect(), XRect(0, 0, cObjectsDemoWidth, cObjectsDemoHeight)));
    EXPECT_TRUE(block.GetDrawRect().bottom >= cObjectsDemoFloorLine || block.GetLedgeImOn() != nullptr);

    // Taken off the shelf and let go slowly over the basket: it goes in.
    Carry(scene, ball, BesideTheBlock(scene), 15, 2);
    EXPECT_EQ(ball.GetInHostZura(), &scene.Basket());
    EXPECT_NE(scene.HostTree().find("basket[ball Block]"), std::string::npos) << scene.HostTree();

    // The basket carried and thrown takes what it holds along.
    Carry(scene, scene.Basket(), Moved(scene.Basket().GetDrawPoint(), -150, 20), 20, 1);
    Throw(scene, scene.Basket(), -35, 5);
    Run(scene, 200, cEmpty);
    EXPECT_EQ(scene.Basket().GetHostSize(0), 2);
    EXPECT_TRUE(Within(ball.GetDrawRect(), scene.Basket().GetDrawRect()));
    EXPECT_EQ(scene.Basket().GetSpeed(), 0.0);

    // The same script gives the same picture.
    EXPECT_EQ(testsupport::PortChecksum(*scene.Stage().GetDrawPort(), testsupport::ChecksumRows::StoredWithPadding),
        2393144708u);
}

TEST_F(ObjectsDemoTest, ToysAreHeardAndTheRoomComesBackAsItWasLeft)
{
    std::string tree;
    XRect ballAt, cupAt, basketAt;
    {
        ObjectsDemoScene scene;
        EXPECT_FALSE(scene.Restored());
        Run(scene, 2, cEmpty);
        ZuraSprite& ball = *scene.Find("ball");
        // Picked up: the grab noise; let go into the basket: the floor's
        // contact noise, then the drop noise.
        backend->Audio().ClearLog();
        Carry(scene, ball, BesideTheBlock(scene), 15, 2);
        EXPECT_EQ(Plays(), 3u);
        ASSERT_EQ(ball.GetInHostZura(), &scene.Basket());

        // In flat physics a thrown toy glides and stays in the window,
        // bouncing off its edges with a sound; its mode is left alone.
        scene.SetFlatPhysics(true);
        ZuraSprite& star = *scene.Find("star");
        Throw(scene, star, -45, 10);
        const PhysicsMode mode = star.GetPhysicsMode();
        backend->Audio().ClearLog();
        Run(scene, 60, cEmpty);
        EXPECT_EQ(star.GetPhysicsMode(), mode);
        EXPECT_TRUE(Within(star.GetDrawRect(), XRect(0, 0, cObjectsDemoWidth, cObjectsDemoHeight)));
        EXPECT_GE(Plays(), 1u);
        scene.SetFlatPhysics(false);
        Run(scene, 200, cEmpty);

        // One block of the floor stacked on the other: the lower one holds
        // the upper, and the next scene brings back the stack.
        std::vector<Sprite_Block_X1*> blocks;
        const zqvector<ZuraSprite*>& contents = scene.Room().GetHostContents();
        for (int32_t i = 0; i < contents.GetSize(); ++i)
            if (auto* block = dynamic_cast<Sprite_Block_X1*>(contents[i]))
                blocks.push_back(block);
        ASSERT_EQ(blocks.size(), 2u);
        ASSERT_TRUE(testsupport::DropBlockOnto(*blocks[0], *blocks[1], 1));
        Run(scene, 20, cEmpty);
        EXPECT_NE(scene.HostTree().find("Block[Block]"), std::string::npos) << scene.HostTree();

        tree = scene.HostTree();
        ballAt = ball.GetDrawRect();
        cupAt = scene.Find("cup")->GetDrawRect();
        basketAt = scene.Basket().GetDrawRect();
    }
    {
        ObjectsDemoScene again;
        EXPECT_TRUE(again.Restored());
        EXPECT_EQ(again.HostTree(), tree);
        ASSERT_NE(again.Find("ball"), nullptr);
        EXPECT_EQ(again.Find("ball")->GetInHostZura(), &again.Basket());
        EXPECT_EQ(again.Find("ball")->GetDrawRect(), ballAt);
        EXPECT_EQ(again.Basket().GetDrawRect(), basketAt);
        EXPECT_EQ(again.Find("cup")->GetDrawRect(), cupAt);
        // The cup still rests on the shelf.
        Run(again, 2, cEmpty);
        EXPECT_EQ(again.Find("cup")->GetLedgeImOn(), &again.Shelf());
        EXPECT_EQ(again.Find("cup")->GetDrawRect(), cupAt);
    }
    // Started afresh, the saved room is not used.
    ObjectsDemoScene fresh(false);
    EXPECT_FALSE(fresh.Restored());
    EXPECT_EQ(fresh.HostTree(), "Demo Room[cup star Block Block ball bowl basket[Block]]");
}

TEST_F(ObjectsDemoTest, WithoutTheBlockModuleTheSceneSaysWhatIsMissing)
{
    std::filesystem::remove(sandbox.Program() / "Resource" / "Voda" / "Block.toy");
    try {
        ObjectsDemoScene scene(false);
        ADD_FAILURE() << "the scene started without its blocks";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Block.toy"), std::string::npos) << e.what();
    }
}

TEST_F(ObjectsDemoTest, AnOpaqueObjectThatMovesLeavesNoTrail)
{
    ObjectsDemoScene scene;
    ZuraSprite& ball = *scene.Find("ball");
    ball.SetCThrough(false);
    ASSERT_TRUE(scene.ShowFrame());
    const XPoint was = ball.GetDrawPoint();
    auto screen = [this](int x, int y) { return plat::WindowSurface(window)->pixels[y * cObjectsDemoWidth + x]; };
    // The floor's boards run across the room: far right on the same row
    // nothing stands.
    const uint32_t floor = screen(cObjectsDemoWidth - 20, was.y);
    ASSERT_NE(screen(was.x, was.y), floor);
    XRect r = ball.GetDrawRect();
    r.Offset(XPoint(0, 60));
    ball.SetDrawRect(r);
    ASSERT_TRUE(scene.ShowFrame());
    EXPECT_EQ(screen(was.x, was.y), floor);
}

TEST_F(ObjectsDemoTest, AToyRestingOffTheScreenComesBack)
{
    ObjectsDemoScene scene;
    ZuraSprite& bowl = *scene.Find("bowl");
    XRect r = bowl.GetDrawRect();
    r.Offset(XPoint(-r.right - 30, 0));
    bowl.SetDrawRect(r);
    Run(scene, 200, cEmpty);
    EXPECT_GT(bowl.GetDrawRect().left, 0);
    EXPECT_EQ(bowl.GetSpeed(), 0.0);
}

} // namespace
