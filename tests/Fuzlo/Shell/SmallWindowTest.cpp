// The house in small windows, as the player meets it: the game as it ships,
// with twins in the playroom, its window dragged smaller by the desktop (to
// 800 x 600 and to the smallest the game allows on a large and on a small
// screen) and then left alone for minutes. Right after the resize every baby
// on its own, every loose toy and the toy chest stand whole in the play area
// above the banner strip, the chest clear of the room's closets; while the
// babies play, each stays in view as one baby does, and every toy that has
// come to rest lies in the play area.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "WholeProgramTest.h"
#include "Platform/NativeWindows.h"
#include "Platform/System/Random.h"
#include "World/SpriteContainer.h"
#include "World/Sprite_Case.h"

using wholeprogram::g_Headless;

namespace smallwindow {

// The desktop's screen (it frames the window with a title bar and borders;
// its work area is the whole screen) and the size the player drags the
// window to (the desktop's outer size; 1 x 1 asks for the smallest).
struct Drag {
    const char* name;
    int32_t screenWidth;
    int32_t screenHeight;
    int32_t width;
    int32_t height;
};

constexpr int cFramesPerSecond = 14;
constexpr int cSampleFrames = cFramesPerSecond;
constexpr int cPlayFrames = 10 * 60 * cFramesPerSecond;
// As one baby is held in view: in at least 90 percent of the samples, and
// never out of it for longer than its way back takes.
constexpr int cInViewPercent = 90;
constexpr int cLongestOutFrames = 20 * cFramesPerSecond;

// The part of the window the room shows in: above the banner strip.
XRect PlayArea()
{
    XRect view = g_ShlGlobals->GetShlRect();
    if (g_BannerSprite != nullptr && g_BannerSprite->GetInHostArea() == &g_Oberon.GetHere())
        view.bottom = std::min(view.bottom, g_BannerSprite->GetDrawRect().top);
    return view;
}

bool Inside(const XRect& r, const XRect& view)
{
    return r.left < r.right && r.top < r.bottom && r.left >= view.left && r.right <= view.right &&
           r.top >= view.top && r.bottom <= view.bottom;
}

std::string Text(const XRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A baby the player sees on its own: in the room, come in (it walks in from
// beyond the window's left edge), not held, not sliding to where it was let
// go.
bool OnItsOwn(BabySprite& baby)
{
    const GoalToken* active = baby.GetGoalManager()->GetActiveGoalToken();
    return baby.GetInHost() == &g_Oberon.GetHere() && baby.GetCurState() != eBabyState_Held &&
           baby.m_glideFrame < 0 && baby.m_entryCountdown <= 0 &&
           (active == nullptr || active->m_Index != eBabyGoal_EnterPlayscene);
}

// A toy lying loose in the room: not the chest, not a prop or decoration
// (adjective Type 4 or 5), not hanging on a wall and not in anyone's hands.
bool LooseToy(ZuraSprite& sprite)
{
    auto* toy = dynamic_cast<ToySprite*>(&sprite);
    return toy != nullptr && toy != g_Case.Get() && toy->GetPhysical() && toy->GetGrabbing() == nullptr &&
           toy->GetAdjValue(eAdjType) != 4 && toy->GetAdjValue(eAdjType) != 5;
}

// Everything directly in the current room.
zqvector<ZuraSprite*> HereNow()
{
    zqvector<ZuraSprite*> here;
    g_Oberon.GetHere().GetHostList(here, Match(), 0);
    return here;
}

} // namespace smallwindow

class SmallWindowFixture : public WholeProgramTest {
protected:
    void SetScreen(int32_t width, int32_t height)
    {
        plat::DisplayInfo display;
        display.width = display.workRight = width;
        display.height = display.workBottom = height;
        display.frameLeft = display.frameRight = display.frameBottom = 4;
        display.frameTop = 24;
        g_Headless->SetDisplay(display);
    }

    // The game started with twins in the playroom and run until both have
    // come in and settled.
    static void StartWithTwins(BabySprite*& first, BabySprite*& second)
    {
        setenv("CUBBIT_TWINS", "1", 1);
        const bool started = g_FuzloApp.Init(plat::ProgramModule(), "", plat::show::ShowNormal);
        if (!started)
            unsetenv("CUBBIT_TWINS");
        ASSERT_TRUE(started);
        plat::ShowOrHideWindow(g_ShlGlobals->m_hMainWindow, plat::show::Restore);
        g_ShlGlobals->m_appActive = true;
        plat::SeedRandom(3);
        zqvector<ZuraSprite*> babies;
        for (int i = 0; i < 30 * smallwindow::cFramesPerSecond && babies.GetSize() < 2; ++i) {
            g_FuzloApp.DoWM_TIMER();
            babies.SetSize(0);
            g_Oberon.GetHere().GetHostList(babies, BabyMatch(), 0);
        }
        unsetenv("CUBBIT_TWINS");
        ASSERT_EQ(babies.GetSize(), 2);
        first = dynamic_cast<BabySprite*>(babies[0]);
        second = dynamic_cast<BabySprite*>(babies[1]);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        RunFrames(20 * smallwindow::cFramesPerSecond);
    }

    // The baby picked up with the right button and let go with the pointer
    // at the point; false when it could not be picked up.
    static bool LetGoAt(BabySprite& baby, XPoint at)
    {
        const auto body = [&] { return baby.GetBallPoint(baby.MapFromUBall(static_cast<UBall>(2))); };
        for (int tries = 0; tries < 5 && baby.GetCurState() != eBabyState_Held; ++tries) {
            MovePointerTo(body());
            RunFrames(2);
            g_FuzloApp.DoWM_RBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
            RunFrames(1);
            if (baby.GetCurState() != eBabyState_Held) {
                g_FuzloApp.DoWM_RBUTTONUP(g_ShlGlobals->m_hMainWindow);
                RunFrames(20);
            }
        }
        if (baby.GetCurState() != eBabyState_Held)
            return false;
        XPoint pointer = g_ShlGlobals->m_mouseHistory[0];
        for (int i = 0; i < 200 && !(pointer.x == at.x && pointer.y == at.y); ++i) {
            pointer = XPoint(pointer.x + std::clamp(at.x - pointer.x, -12, 12),
                pointer.y + std::clamp(at.y - pointer.y, -12, 12));
            MovePointerTo(pointer);
            RunFrames(1);
        }
        RunFrames(10);
        g_FuzloApp.DoWM_RBUTTONUP(g_ShlGlobals->m_hMainWindow);
        RunFrames(1);
        return true;
    }

    // The desktop resizes the window as the player's drag asks.
    static void DragTo(int32_t width, int32_t height)
    {
        plat::NativeWindowResized(g_ShlGlobals->m_hMainWindow, width, height);
        RunFrames(2);
    }

    // What a check found out of place, the first few named.
    struct Misplaced {
        int count = 0;
        std::string named;
        void Add(const std::string& what)
        {
            if (++count <= 4)
                named += what + "; ";
        }
    };

    // Every baby on its own, every loose toy and the chest in the play area
    // now; the chest clear of every closet of the room.
    static Misplaced OutOfPlaceNow()
    {
        Misplaced out;
        const XRect view = smallwindow::PlayArea();
        const zqvector<ZuraSprite*> here = smallwindow::HereNow();
        for (int i = 0; i < here.GetSize(); ++i) {
            ZuraSprite* sprite = here[i];
            const XRect r = sprite->GetDrawRect();
            auto* baby = dynamic_cast<BabySprite*>(sprite);
            // Not yet drawn (no frame shown): nothing to see.
            const bool drawn = r.left < r.right && r.top < r.bottom;
            const bool kept = baby != nullptr ? smallwindow::OnItsOwn(*baby)
                                              : drawn && (smallwindow::LooseToy(*sprite) || sprite == g_Case.Get());
            if (kept && !smallwindow::Inside(r, view))
                out.Add(std::string(baby != nullptr ? "a baby" : sprite->GetLoadInfo().itsName) + " at " +
                        smallwindow::Text(r) + " in " + smallwindow::Text(view));
        }
        if (Sprite_Case* chest = g_Case.Get(); chest != nullptr && chest->GetInHost() == &g_Oberon.GetHere()) {
            for (int i = 0; i < here.GetSize(); ++i) {
                auto* closet = dynamic_cast<SpriteContainer*>(here[i]);
                if (closet == nullptr || !closet->get_is_closet())
                    continue;
                if (!xrect::AllZero(XRect().Intersect(chest->GetDrawRect(), closet->GetDrawRect())))
                    out.Add("the chest at " + smallwindow::Text(chest->GetDrawRect()) + " over a closet at " +
                            smallwindow::Text(closet->GetDrawRect()));
                for (int spot = 0; spot < closet->GetSpotCount(); ++spot)
                    if (!xrect::AllZero(XRect().Intersect(chest->GetDrawRect(), closet->GetSpotWindowRect(spot))))
                        out.Add("the chest at " + smallwindow::Text(chest->GetDrawRect()) + " over a closet's spot " +
                                smallwindow::Text(closet->GetSpotWindowRect(spot)));
            }
        }
        return out;
    }

    struct Play {
        int samples = 0;
        int inView[2] = {0, 0};
        int longestOut[2] = {0, 0};
        Misplaced restingToys;
    };

    // The babies left to play; each baby's figure checked every frame and
    // sampled every second, with every toy at rest on the floor.
    static Play LeaveToPlay(BabySprite* const (&babies)[2])
    {
        Play play;
        int outFor[2] = {0, 0};
        for (int frame = 1; frame <= smallwindow::cPlayFrames; ++frame) {
            g_FuzloApp.DoWM_TIMER();
            const XRect view = smallwindow::PlayArea();
            const bool sample = frame % smallwindow::cSampleFrames == 0;
            for (int b = 0; b < 2; ++b) {
                const bool seen = !smallwindow::OnItsOwn(*babies[b]) || smallwindow::Inside(babies[b]->GetDrawRect(), view);
                outFor[b] = seen ? 0 : outFor[b] + 1;
                play.longestOut[b] = std::max(play.longestOut[b], outFor[b]);
                play.inView[b] += sample && seen ? 1 : 0;
            }
            if (!sample)
                continue;
            ++play.samples;
            const zqvector<ZuraSprite*> here = smallwindow::HereNow();
            for (int i = 0; i < here.GetSize(); ++i) {
                ZuraSprite* sprite = here[i];
                if (smallwindow::LooseToy(*sprite) && sprite->GetSpeed() == 0.0 &&
                    sprite->GetPhysicsMode() == ePhysicsMode_Floor && !smallwindow::Inside(sprite->GetDrawRect(), view))
                    play.restingToys.Add(std::string(sprite->GetLoadInfo().itsName) + " at " +
                                         smallwindow::Text(sprite->GetDrawRect()));
            }
        }
        return play;
    }
};

class SmallWindowTest : public SmallWindowFixture, public ::testing::WithParamInterface<smallwindow::Drag> {};

// The two babies let go together at the front right of the floor, where the
// smaller window's edge and the banner strip will cut them, and the window
// dragged smaller: each ends on the floor in view, nothing is lost, and the
// room's toys and chest are in the play area; then they play, in view.
TEST_P(SmallWindowTest, TwoBabiesAndTheRoomsThingsStayInViewAfterTheWindowShrinks)
{
    const smallwindow::Drag& drag = GetParam();
    SetScreen(drag.screenWidth, drag.screenHeight);
    BabySprite* first = nullptr;
    BabySprite* second = nullptr;
    StartWithTwins(first, second);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_STREQ(g_Oberon.GetHere().GetAreaName(), "Playroom");
    const int thingsBefore = smallwindow::HereNow().GetSize();

    const XRect before = g_ShlGlobals->GetShlRect();
    const XPoint corner(before.right - 120, before.bottom - 150);
    for (BabySprite* baby : {first, second})
        ASSERT_TRUE(LetGoAt(*baby, corner));
    DragTo(drag.width, drag.height);
    const XRect after = g_ShlGlobals->GetShlRect();
    ASSERT_LT(after.right, before.right);
    const Misplaced resized = OutOfPlaceNow();
    EXPECT_EQ(resized.count, 0) << resized.named;

    // Once the drop has played out (the slide aside over, the dropped
    // state left) each baby is on its own on the floor, in view.
    BabySprite* const babies[2] = {first, second};
    for (BabySprite* baby : babies) {
        const auto settled = [&] {
            return baby->GetCurState() != eBabyState_Dropped && baby->m_glideFrame < 0;
        };
        for (int i = 0; i < 10 * smallwindow::cFramesPerSecond && !settled(); ++i)
            g_FuzloApp.DoWM_TIMER();
        EXPECT_TRUE(settled());
        EXPECT_TRUE(smallwindow::OnItsOwn(*baby));
        EXPECT_TRUE(smallwindow::Inside(baby->GetDrawRect(), smallwindow::PlayArea()))
            << smallwindow::Text(baby->GetDrawRect()) << " in " << smallwindow::Text(smallwindow::PlayArea());
        const XPoint at = baby->GetSpriteLocation1(baby);
        EXPECT_GE(at.y, g_Oberon.GetHere().GetHorizonAt(at)) << "on the floor";
    }
    EXPECT_EQ(smallwindow::HereNow().GetSize(), thingsBefore);

    const Play play = LeaveToPlay(babies);
    std::printf("[ in view  ] %s, play area %s: babies in view in %d and %d of %d samples, longest out %d and %d "
                "frames\n",
        drag.name, smallwindow::Text(smallwindow::PlayArea()).c_str(), play.inView[0], play.inView[1], play.samples,
        play.longestOut[0], play.longestOut[1]);
    for (int b = 0; b < 2; ++b) {
        EXPECT_GE(play.inView[b] * 100, smallwindow::cInViewPercent * play.samples) << "baby " << b;
        EXPECT_LE(play.longestOut[b], smallwindow::cLongestOutFrames) << "baby " << b;
    }
    EXPECT_EQ(play.restingToys.count, 0) << play.restingToys.named;
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

namespace smallwindow {
const Drag cDrags[] = {
    {"To800x600", 1024, 768, 800, 600},
    {"ToTheSmallest", 1280, 1024, 1, 1},
};
} // namespace smallwindow

INSTANTIATE_TEST_SUITE_P(Drags, SmallWindowTest, ::testing::ValuesIn(smallwindow::cDrags),
    [](const ::testing::TestParamInfo<smallwindow::Drag>& info) { return std::string(info.param.name); });

// The toy chest in a window about 800 pixels wide, the first window on an
// 800 x 600 screen: its first place (taken from the window's right and
// bottom edges) would cover the playroom's toy closet; it stands beside it.
TEST_F(SmallWindowFixture, TheChestsFirstPlaceInANarrowWindowIsClearOfTheCloset)
{
    SetScreen(800, 600);
    BabySprite* baby = nullptr;
    StartWithTheBaby(baby);
    ASSERT_STREQ(g_Oberon.GetHere().GetAreaName(), "Playroom");
    ASSERT_NE(g_Case.Get(), nullptr);
    ASSERT_EQ(g_Case.Get()->GetInHost(), &g_Oberon.GetHere());
    const Misplaced out = OutOfPlaceNow();
    EXPECT_EQ(out.count, 0) << out.named;
}

// The window dragged narrower step by step from the largest room window to
// the smallest, and the player going to the nursery and back at the
// smallest: at every size the chest stands whole in the play area and
// clear of the closet, its toys with it.
TEST_F(SmallWindowFixture, AtEveryWindowSizeTheChestStandsClearOfTheCloset)
{
    SetScreen(1280, 1024);
    BabySprite* baby = nullptr;
    StartWithTheBaby(baby);
    ASSERT_NE(g_Case.Get(), nullptr);
    Sprite_Case& chest = *g_Case.Get();
    ToySprite* ball = TakeOut("\\Resource\\Voda\\Bouncestar.toy", Middle(chest));
    ASSERT_NE(ball, nullptr);
    chest.MoveZuraInside(*ball, g_CursorSprite);
    RunFrames(5);
    ASSERT_EQ(ball->GetInHost(), &chest);
    for (int32_t width = 1040; width >= 800; width -= 30) {
        DragTo(width, width * 3 / 4);
        RunFrames(3);
        const Misplaced out = OutOfPlaceNow();
        EXPECT_EQ(out.count, 0) << "window " << width << ": " << out.named;
        EXPECT_EQ(ball->GetInHost(), &chest);
        const XRect r = chest.GetDrawRect();
        EXPECT_TRUE(r.left <= ball->GetDrawPoint().x && ball->GetDrawPoint().x < r.right) << "window " << width;
    }
    DragTo(1, 1);
    ASSERT_NO_FATAL_FAILURE(GoToTheNursery(*baby));
    Misplaced out = OutOfPlaceNow();
    EXPECT_EQ(out.count, 0) << "nursery: " << out.named;
    g_Oberon.SetHere("Playroom");
    RunFrames(60);
    ASSERT_STREQ(g_Oberon.GetHere().GetAreaName(), "Playroom");
    out = OutOfPlaceNow();
    EXPECT_EQ(out.count, 0) << "playroom again: " << out.named;
}
