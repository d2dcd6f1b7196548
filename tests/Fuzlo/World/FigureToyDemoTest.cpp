// The figure-toy demo run with the headless backend on the starter content:
// the scene builds its room, shelf and character, runs its segments to the
// end, and a fixed run draws the same 8-bit frames every time (frames of
// segments that show text are left out of the checksums).

#include <filesystem>
#include <string>
#include <vector>

#include "Characters/CharacterSprite.h"
#include "Engine/Graphics/DrawPortTestSupport.h"
#include "FigureToyDemoScene.h"
#include "Foundation/XLibraryList.h"
#include "Platform/Backend.h"
#include "Platform/headless/HeadlessBackend.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Hand.h"
#include "World/Sprite_Hart.h"
#include "Graphics/XStage.h"
#include "World/Ledge.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "Objects/ToySprite3D.h"
#include "World/Area.h"
#include "Baby/BabyBalls.h"
#include <cmath>
#include <cstring>

namespace {

class FigureToyDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path bin(CUBBIT_STARTER_CONTENT_DIR);
        for (const char* folder : {"FzlFiles/Baby", "FzlFiles/Shakelet"}) {
            fs::create_directories(sandbox.Program() / folder);
            if (fs::exists(bin / folder))
                fs::copy(bin / folder, sandbox.Program() / folder, fs::copy_options::recursive);
        }
        const std::vector<std::string> files = {"Art/palette.bmp", "Art/pal.out", "Resource/Voda/Shakelet.toy",
            "Art/Sprites/Hand/Hand_X1.flm", "Art/Sprites/Hand/Hand_X1.flh", "Art/Sprites/Hart/Hart.flm",
            "Art/Sprites/Hart/Hart.flh"};
        for (const std::string& name : files) {
            if (!fs::exists(bin / name))
                continue;
            const fs::path target = sandbox.Program() / name;
            fs::create_directories(target.parent_path());
            fs::copy_file(bin / name, target);
        }
        window = plat::CreateMainWindow("figure toy", cFigureToyDemoWidth, cFigureToyDemoHeight);
        ASSERT_NE(window, nullptr);
        g_ShlGlobals->mHwndCurrent = window;
        g_ShlGlobals->m_hMainWindow = window;
        g_ShlGlobals->SetShlRect(XRect(0, 0, cFigureToyDemoWidth, cFigureToyDemoHeight));
    }

    void TearDown() override
    {
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    static uint32_t Checksum(FigureToyDemoScene& scene)
    {
        return testsupport::FrameDigest(*scene.Stage().GetDrawPort());
    }

    // Runs the script to its end; the checksum of the last frame of every
    // segment that shows no text.
    static std::vector<uint32_t> Run(FigureToyDemoScene& scene)
    {
        std::vector<uint32_t> sums;
        for (int frame = 0; frame < 3000 && !scene.Done(); ++frame) {
            const FigureToyDemoScene::Segment* segment = scene.Current();
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            if (scene.Current() != segment && !segment->ShowsText())
                sums.push_back(Checksum(scene));
        }
        EXPECT_TRUE(scene.Done());
        sums.push_back(Checksum(scene));
        return sums;
    }
};

// The hands' and the heart's segments: the baby held by both hands, the
// right hand dragging the pointer as they withdraw, and the heart, started
// with two names, going away at the click on its button.

// Whether the stage's picture, drawn frame by frame, is what a whole
// redraw makes: nothing left where a sprite has gone.
void ExpectNothingLeftBehind(FigureToyDemoScene& scene)
{
    ASSERT_TRUE(scene.ShowFrame());
    XDrawPort& port = *scene.Stage().GetDrawPort();
    const uint32_t drawn = testsupport::FrameDigest(port);
    scene.Stage().SetDirty(true);
    ASSERT_TRUE(scene.ShowFrame());
    EXPECT_EQ(drawn, testsupport::FrameDigest(port));
}

bool IsSegment(const FigureToyDemoScene& scene, const char* name)
{
    return scene.Current() != nullptr && std::string(scene.Current()->Name()) == name;
}

TEST_F(FigureToyDemoTest, TheHandsHoldTheBabyAndTheHeartGoesAwayAtTheClick)
{
    auto& backend = static_cast<plat::HeadlessBackend&>(plat::CurrentBackend());
    // In front, so the right hand may move the pointer.
    g_ShlGlobals->m_appActive = true;
    FigureToyDemoScene scene;
    int frame = 0;
    while (!IsSegment(scene, "baby carried") && frame++ < 3000)
        scene.Step();
    ASSERT_TRUE(IsSegment(scene, "baby carried"));

    // Both hands come out of "Limbo" to hold the baby; the right one owns
    // the cursor and drags the pointer while they withdraw.
    const int warps = backend.PointerWarpCount();
    bool held = false;
    while (IsSegment(scene, "baby carried") && frame++ < 3000) {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        if (g_HandL != nullptr && g_HandL->GetInHost() == &scene.Room() && g_HandR->GetInHost() == &scene.Room()) {
            held = true;
            EXPECT_TRUE(g_HandR->GetHasCursor());
            EXPECT_FALSE(g_HandL->GetHasCursor());
        }
    }
    EXPECT_TRUE(held);
    EXPECT_GT(backend.PointerWarpCount(), warps);
    Area* limbo = g_Oberon.GetArea("Limbo");
    EXPECT_EQ(g_HandL->GetInHost(), limbo);
    EXPECT_EQ(g_HandR->GetInHost(), limbo);
    ExpectNothingLeftBehind(scene);

    // The heart flies in, and the click on its button sends it back.
    ASSERT_TRUE(IsSegment(scene, "heart"));
    scene.Step();
    EXPECT_EQ(g_Hart->GetInHost(), &scene.Room());
    int heartFrames = 1;
    while (g_Hart->GetInHost() != limbo && heartFrames++ < 300) {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
    }
    EXPECT_EQ(g_Hart->GetInHost(), limbo);
    scene.Step();
    ExpectNothingLeftBehind(scene);
    EXPECT_GT(heartFrames, Sprite_Hart::cWaitFrames);
    EXPECT_LT(heartFrames, Sprite_Hart::cWaitFrames + 20) << "sent away by the click, not by the time limit";
}

TEST_F(FigureToyDemoTest, TheRoomHasAShelfAndACharacterDrawnFromTheBaby)
{
    FigureToyDemoScene scene;
    const XRect shelf = scene.Shelf().GetBounds();
    EXPECT_EQ(shelf.top, FigureToyDemoScene::cShelfTop);
    CharacterSprite& character = scene.Character();
    ASSERT_NE(character.GetOrbel(), nullptr);
    const XRect r = character.GetDrawRect();
    EXPECT_GT(r.right - r.left, 10);
    EXPECT_GT(r.bottom - r.top, 10);
    EXPECT_TRUE(scene.ShowFrame());
}

// The figure toy of the room.
ToySprite3D* FindToy(FigureToyDemoScene& scene)
{
    zqvector<ZuraSprite*> list;
    scene.Room().GetHostList(list, Match(), 0);
    for (int32_t i = 0; i < list.GetSize(); ++i)
        if (auto* toy = dynamic_cast<ToySprite3D*>(list[i]))
            return toy;
    return nullptr;
}

XPoint BallOf(ScriptSprite& sprite, int ball)
{
    return sprite.GetOrbel()->GetBallPoint(sprite.GetNextBallState(), sprite.GetDrawRect(), ball);
}

TEST_F(FigureToyDemoTest, TheToyTumblesRestsSitsSwingsAndGoesToTheMouthAndStretches)
{
    FigureToyDemoScene scene;
    ToySprite3D* toy = FindToy(scene);
    ASSERT_NE(toy, nullptr);
    ASSERT_NE(toy->GetOrbel(), nullptr);
    int tumbling = 0;
    bool swung = false;
    bool stretched = false;
    for (int frame = 0; frame < 3000 && !scene.Done(); ++frame) {
        const FigureToyDemoScene::Segment* segment = scene.Current();
        const std::string name = segment->Name();
        scene.Step();
        if (name == "thrown" && toy->GetAdjValue(eAdjFriction) == ToySprite3D::cTossFriction) {
            // Tumbling: the toss friction and a spin the roll drifts by; the
            // Shakelet is a rattle, which rocks over to the side it leans to
            // in the frame it is let go.
            ++tumbling;
            const Fudger& r = toy->GetFudger(roll);
            const bool rocking = r.GetFudgerType() == Fudger::eFudgeAim && std::abs(r.GetTarget()) == 64;
            EXPECT_TRUE(r.GetFudgerType() == Fudger::eFudgeDrift || rocking) << r.GetFudgerType();
        }
        if (name == "carried" && toy->GetSwingSprite() == g_CursorSprite)
            swung = true;
        if (name == "stretched" && toy->GetTugging() != nullptr && toy->GetStretch() > 0) {
            stretched = true;
            // Pinned at the mouth, no longer than its maximum.
            const XPoint mouth = BallOf(scene.Character(), BabyBalls::MapFromUBall(toy->GetSnapToUBall()));
            EXPECT_EQ(BallOf(*toy, toy->m_MouthBall), mouth);
            const XPoint a = BallOf(*toy, toy->m_MouthBall);
            const XPoint b = BallOf(*toy, toy->m_HandBall);
            EXPECT_LE(std::hypot(double(a.x - b.x), double(a.y - b.y)), toy->m_MaxLength + 2.5);
        }
        if (scene.Current() == segment)
            continue;
        // The segment has ended.
        if (name == "dropped" || name == "thrown") {
            EXPECT_EQ(toy->GetAdjValue(eAdjFriction), ToySprite3D::cRestFriction) << name;
            EXPECT_EQ(toy->GetGrabbing(), nullptr) << name;
        }
        if (name == "on the shelf") {
            EXPECT_EQ(toy->GetLedgeImOn(), &scene.Shelf());
        }
        if (name == "to the mouth") {
            EXPECT_EQ(toy->GetTugging(), &scene.Character());
            EXPECT_EQ(toy->Get3DAttachMode(), e3DAttach_Mouth);
            const XPoint mouth = BallOf(scene.Character(), BabyBalls::MapFromUBall(toy->GetSnapToUBall()));
            EXPECT_EQ(BallOf(*toy, toy->m_MouthBall), mouth);
        }
        if (name == "stretched") {
            EXPECT_EQ(toy->GetTugging(), nullptr);
            EXPECT_EQ(toy->GetGrabbing(), nullptr);
        }
        if (name == "picked up and thrown") {
            // Held by the hand until thrown back into the room.
            EXPECT_EQ(toy->Get3DAttachMode(), e3DAttach_Hand);
            EXPECT_EQ(scene.Character().GetControlSprite(), nullptr);
            EXPECT_EQ(toy->GetInHostArea(), &g_Oberon.GetHere());
            EXPECT_EQ(toy->GetGrabbing(), nullptr);
            EXPECT_EQ(toy->GetZFixZura(), &scene.Character());
        }
    }
    EXPECT_GE(tumbling, 1);
    EXPECT_TRUE(swung);
    EXPECT_TRUE(stretched);
}

TEST_F(FigureToyDemoTest, AFixedRunDrawsTheSameFrames)
{
    // No run before them: the first run of the process draws the ragged
    // lines' shifts from the generator, and the second, starting afresh
    // from the same seed, draws the same.
    std::vector<uint32_t> first;
    {
        FigureToyDemoScene scene;
        first = Run(scene);
    }
    XLibraryList::s_FreeDLLs();
    FigureToyDemoScene again;
    EXPECT_EQ(Run(again), first);
}

} // namespace
